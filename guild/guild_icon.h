#pragma once
#include <string>
#include <string_view>

#include "platform/object.h"

// A guild's emblem. Until the guild screens draw its border, inside and symbol, it keeps the
// code it was given ("" for the neutral emblem of a player without a guild).
class GuildIcon : public platform::Component {
 public:
  std::string m_Code;
  bool m_Guildless = false;
  void Set(std::string_view code);
  void SetMenuGuildless();
};
