#pragma once
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/types.h"
#include "platform/ui/widgets.h"
#include "tools/screen_gallery/gallery.h"

// A dialog opened as the gallery opens it (its scene, the sample world, its opener's player
// state), for tests that draw it with the window's back end and look at what was drawn.
namespace test_support {

inline bool OpenAsInGallery(gallery::Stage& stage, const std::string& panel, std::string* reason) {
  for (const gallery::Screen& screen : gallery::Screens())
    if (screen.name == panel) return stage.Open(screen, reason);
  *reason = "no screen " + panel;
  return false;
}

inline bool IsBelow(const platform::GameObject* o, const platform::GameObject* root) {
  for (; o; o = o->Parent())
    if (o == root) return true;
  return false;
}

// Half a unit of slack for the rounding of scaled rectangles.
inline bool IsInside(const platform::Rect& inner, const platform::Rect& outer) {
  constexpr float kSlack = 0.5f;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.x + inner.w <= outer.x + outer.w + kSlack &&
         inner.y + inner.h <= outer.y + outer.h + kSlack;
}

// The same words as `label`, at the size it asks for, with all the room they want, drawn across
// the foot of the screen: a label drawn whole is as wide as this.
inline platform::GameObject* AddWholeCopy(const platform::GameObject* label) {
  const auto* source = label->GetComponent<platform::Text>();
  platform::GameObject* copy = platform::GameObject::Create("WholeCopy", platform::FindObject("Canvas"));
  copy->SetRect({0, 1840, 1080, 80});
  auto* text = copy->AddComponent<platform::Text>();
  text->SetText(source->PlainText());
  text->fontSize = source->fontSize * label->WorldFrame().scale.y;
  text->fontStyle = source->fontStyle;
  return copy;
}

inline const gallery::ScreenCapture::DrawnText* DrawnText(const gallery::ScreenCapture& capture, const platform::GameObject* o) {
  for (const auto& text : capture.Texts())
    if (text.draw.object == o) return &text;
  return nullptr;
}

// Shrunk to fit its rectangle, or cut with an ellipsis, a label is narrower than its whole copy.
inline bool DrawnWhole(const gallery::ScreenCapture& capture, const platform::GameObject* label, const platform::GameObject* copy) {
  const auto* drawn = DrawnText(capture, label);
  const auto* whole = DrawnText(capture, copy);
  return drawn && whole && drawn->inked && whole->inked && drawn->ink.w >= whole->ink.w - 2;
}

}  // namespace test_support
