#include "shell/ui.h"

#include "platform/log.h"
#include "platform/resources.h"

namespace ui {

void SetText(const platform::GameObject* root, std::string_view path, std::string text) {
  if (auto* t = root->Find<platform::Text>(path)) t->SetText(std::move(text));
}

void SetText(const platform::Ref<platform::Text>& part, std::string text) {
  if (platform::Text* t = part.Get()) t->SetText(std::move(text));
}

void OnClick(const platform::Ref<platform::Button>& part, const platform::Component* owner, std::function<void()> action) {
  if (platform::Button* button = part.Get()) button->onClick.AddListener(owner, std::move(action));
}

void SetBadge(const platform::GameObject* owner, bool on) {
  for (std::string_view part : {"New", "New/Icon"})
    if (platform::GameObject* go = owner->Find(part)) go->SetActive(on);
}

std::string Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

platform::Color ToPlatform(const Color& c) { return {c.r, c.g, c.b, c.a}; }

void SetImage(platform::Image* target, const Image& image) {
  if (!target) return;
  const std::string path = assets::PathOf(image);
  target->SetSprite(platform::SpriteExists(path) ? std::string_view(path) : assets::kQuestion);
}

}  // namespace ui
