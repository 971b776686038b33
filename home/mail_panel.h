#pragma once
#include <cstdint>
#include <memory>

#include "platform/ui/parts.h"
#include "shell/default_panel.h"

class DataMail;

// The mailbox: mails from the game, each carrying one item the player takes. Invisible until
// the list arrives, closed when the server refuses it.
class MailPanel : public DefaultPanel<MailPanel> {
 public:
  std::shared_ptr<const platform::Template> m_TemplateMailElement;
  platform::ObjectRef m_List;

  static MailPanel* Show() { return Open(); }
  // With the mailbox's closing sound.
  void ClosePanel();
  void Refresh(bool visible);
  void RequestMailLoad(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline;
};

// One mail: its sender, subject, days left and the item it carries, with a take button.
class MailElement : public platform::PartsOwner {
 public:
  static constexpr int32_t kDaysKept = 30;
  static constexpr const char* kExpiredColor = "#f11";

  int64_t m_Mail = 0;  // the mail's id; the record is read from the state when needed
  platform::Ref<platform::Image> m_Icon;
  platform::Ref<platform::Text> m_Subject;
  platform::Ref<platform::Text> m_Age;

  void Initialize(const DataMail& mail);
  void OnClickTake();
  void RequestMailGet(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  void SetSender(int32_t code);
  platform::Ref<platform::Button> m_Button;
  platform::Ref<platform::Text> m_ButtonText, m_Amount;
  platform::Ref<platform::Image> m_ItemBackground, m_ItemIcon;
};
