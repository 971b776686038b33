#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/resources.h"
#include "shell/default_panel.h"

// The guild shop: a few offers bought with guild coins, better ones from higher guild levels,
// and new offers drawn after a watched video once four hours have passed since the last draw.
// Invisible until the first answer; closed when that answer is refused.
class GuildShopPanel : public DefaultPanel<GuildShopPanel> {
 public:
  platform::ObjectRef m_InfoControl, m_OfferList;
  std::shared_ptr<const platform::Template> m_TemplateGuildShopListElement;

  static GuildShopPanel* Show();
  // The shop's offers are due: more than four hours have passed since the own guild's last
  // shop refresh.
  static bool IsRefreshActive();
  void ClickButtonAds();
  void OnAdsComplete();
  void ClickBuyOffer(int32_t i);
  void RequestGuildShop(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Refresh();
  void RefreshButton();
  bool m_Loaded = false;
};
