#pragma once
#include <string_view>

#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "state/base_image.h"

// A guild's emblem drawn from its 14-character code: seven fields of two characters (shield,
// border colour, inside colour, symbol, symbol colour, rivet, rivet colour). The four layers are
// the children "Border", "Inside", "Symbol" and "Rivet"; the code itself is not kept.
class GuildIcon : public platform::PartsOwner {
 public:
  static constexpr std::string_view kDefaultCode = "a1a1a1a1a10000";

  platform::Ref<platform::Image> m_Border, m_Inside, m_Symbol, m_Rivet;

  // A code of another length takes the default code's colours and symbol; its shield is still
  // its own first two characters. A part name without definition draws the default part "a1".
  void Set(std::string_view code);
  // The neutral emblem of a player without a guild.
  void SetMenuGuildless();
  // Border, inside and symbol together; the rivet always off.
  void Show(bool visible);

  static Color32 GetShieldColor(std::string_view code);
  static Color32 GetSymbolColor(std::string_view code);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
};
