/*
 * Builds a guild's row in a list from a template and equips its buttons. AddGuildRow comes first
 * and hides both action buttons; ShowRowButton then brings back those the caller needs.
 */
#include "guild/guild_list_row.h"

#include "guild/guild_icon.h"
#include "platform/ui/widgets.h"
#include "shell/ui.h"

namespace {
platform::Button* ButtonOf(platform::GameObject* row, const char* name) {
  platform::GameObject* go = row->TryFind(name);
  return go ? go->GetComponent<platform::Button>() : nullptr;
}
}  // namespace

platform::GameObject* AddGuildRow(const platform::Template* row, platform::GameObject* list,
                                  const platform::Component* owner, const std::string& icon, const std::string& name,
                                  std::string info, std::function<void()> openProfile) {
  // Null means no row was made; check it before calling ShowRowButton, which dereferences the row.
  if (!row || !list) return nullptr;
  platform::GameObject* go = platform::Instantiate(*row, list);
  if (!go) return nullptr;
  if (platform::Button* profile = ButtonOf(go, "GuildButton")) {
    profile->onClick.RemoveAllListeners();
    profile->onClick.AddListener(owner, std::move(openProfile));
  }
  if (auto* emblem = go->Find<GuildIcon>("GuildIcon")) emblem->Set(icon);
  // The name is escaped so that markup in it shows as plain text; info is passed on as given, so
  // its markup stays active.
  ui::SetText(go, "Name", platform::EscapeMarkup(name));
  ui::SetText(go, "Info", std::move(info));
  for (const char* button : {"Button1", "Button2"})
    if (platform::GameObject* b = go->TryFind(button)) b->SetActive(false);
  return go;
}

void ShowRowButton(platform::GameObject* row, const char* button, const std::string& caption, bool interactable,
                   const platform::Component* owner, std::function<void()> action) {
  platform::Button* b = ButtonOf(row, button);
  if (!b) return;
  b->Object()->SetActive(true);
  if (!caption.empty()) ui::SetText(b->Object(), "Text", caption);
  b->interactable = interactable;
  // Replaces earlier listeners, so repeated calls do not stack actions; an empty action leaves
  // none.
  b->onClick.RemoveAllListeners();
  if (action) b->onClick.AddListener(owner, std::move(action));
}
