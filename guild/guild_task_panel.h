#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/resources.h"
#include "shell/default_panel.h"

class DataGuildTaskElement;

// The guild's tasks of the week: each task with its progress, the reward steps, a bar and the
// time left. Fetches the next week by itself when the week ends while it is open. Invisible
// until the first answer; closed on a refused answer or when the guild has no tasks.
class GuildTaskPanel : public DefaultPanel<GuildTaskPanel> {
 public:
  std::shared_ptr<const platform::Template> m_TemplateGuildTaskElement;
  platform::ObjectRef m_ProgressPanel, m_Tasks;
  int32_t m_Done = 0;
  bool m_RequestUpdate = false;

  static GuildTaskPanel* Show();
  void RequestGuildTask(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Refresh();
  void AddTask(const DataGuildTaskElement& task);
  void RefreshCountdown();
};
