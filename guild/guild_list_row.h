#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/resources.h"

// One guild row of the start and search panels ("GuildButton", "GuildIcon", "Name", "Info",
// "Button1", "Button2" with their "Text"s): the emblem, the name (as written by its founder) and
// the info line drawn, the emblem's button opening `openProfile` for as long as `owner` lives,
// both buttons hidden. None without a template or list.
platform::GameObject* AddGuildRow(const platform::Template* row, platform::GameObject* list,
                                  const platform::Component* owner, const std::string& icon, const std::string& name,
                                  std::string info, std::function<void()> openProfile);

// Shows a row button with its caption, its tap action (none: the button does nothing) and
// whether it reacts.
void ShowRowButton(platform::GameObject* row, const char* button, const std::string& caption, bool interactable,
                   const platform::Component* owner, std::function<void()> action);
