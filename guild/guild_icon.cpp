#include "guild/guild_icon.h"

#include "platform/registry.h"

VARNHOLD_COMPONENT(GuildIcon);

void GuildIcon::Set(std::string_view code) {
  m_Code = std::string(code);
  m_Guildless = false;
}

void GuildIcon::SetMenuGuildless() {
  m_Code.clear();
  m_Guildless = true;
}
