#pragma once
#include <memory>
#include <string_view>

#include "platform/engine/sprite.h"

// The images of the avatar and emblem parts, loaded from the "icon" bundle together with the
// definitions ("aBaseIcon"). They outlive the closed bundle; drawing code turns a part's
// Image{IconBundle, id} into one of these.
namespace icon_images {
// None when the last definitions load gave that part no image.
std::shared_ptr<platform::Sprite> Find(std::string_view id);
}  // namespace icon_images
