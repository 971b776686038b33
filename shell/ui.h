#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/types.h"
#include "platform/widgets.h"
#include "state/base_image.h"

// Small steps that every screen repeats on its named parts.
namespace ui {
// Writes the text of the Text at `path` below `root`; a missing part is reported once by Find.
void SetText(const platform::GameObject* root, std::string_view path, std::string text);
// Writes a bound text part; nothing when it is missing (its binding reported that).
void SetText(const platform::Ref<platform::Text>& part, std::string text);
// The tap action of a bound button, for as long as `owner` lives.
void OnClick(const platform::Ref<platform::Button>& part, const platform::Component* owner, std::function<void()> action);
// A badge is the image "New" and its child "Icon", switched together.
void SetBadge(const platform::GameObject* owner, bool on);
platform::Color ToPlatform(const Color& c);
// The text without blanks at either end.
std::string Trim(std::string_view text);
// Shows a picked image; one of a bundle that is not loaded (or lacks it) shows the question mark.
void SetImage(platform::Image* target, const Image& image);
}  // namespace ui
