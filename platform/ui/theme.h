#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/engine/sprite.h"
#include "platform/engine/types.h"

namespace platform {

// How one kind of widget looks where its template gives it no colour of its own.
struct Look {
  Color fill{0, 0, 0, 0};
  Color back{0, 0, 0, 0};   // behind the fill: a bar's empty part, a scroll bar's track
  Color frame{0, 0, 0, 0};  // a border drawn inside the rectangle
  float frameWidth = 0;     // canvas units
  Color text{0, 0, 0, 0};   // a text of this kind (a placeholder), none: by contrast
  float width = 0;          // canvas units: a scroll bar's thickness, a caret's
  std::string sprite;       // a picture that stands for the widget (the close control's)
};

// The look of every widget kind, from the resource "theme" (a template whose children name the
// kinds, each with one "Look" component: "fill", "back", "frame", "frameWidth", "text", "width",
// "sprite"). The text node's "fill" and "back" are the light and the dark text colour, its "width"
// the smallest size a text shrinks to. "Close", which a theme may leave out, is the picture of a
// bare close control: a button named "Close" or "PanelClose" with no label of its own. "Tab" and
// "TabOn", which it may leave out too (then a tab is a plain button), are a tab one can switch to
// and the tab of the page shown, which its screen keeps not interactable.
struct Theme {
  Look screen;  // behind a scene's canvas
  Look panel;   // a bare surface on the screen: a dialog's box, a card
  Look card;    // a bare surface on a surface
  Look inset;   // one level deeper
  Look button, buttonOff, input, placeholder, toggle, bar, life, scrollBar, spinner, fade, close;
  Look headline;  // its "width": the margin a bare title keeps from the sides of its frame
  Look plate;  // behind a bare text that lies on a small picture (an amount on an item's tile)
  std::optional<Look> tab, tabOn;
  std::shared_ptr<const Sprite> closePicture;  // none: a close control is a plain button face
  Color lightText{1, 1, 1, 1}, darkText{0, 0, 0, 1};
  float minTextSize = 16;
};

// Marks an image that the theme draws as its spinner, a ring of dots going round.
class Spinner : public Component {};
// Marks a button as one of a row of tabs: while not interactable it is the page shown, not a
// control that is off.
class Tab : public Component {};

namespace theme {
// The theme of the resources in use, read again when they change; none without a "theme"
// resource (then nothing is restyled), one error line for a kind it lacks.
const Theme* Current();
// The contrast ratio of two colours (1 to 21), by their relative luminance; alpha is ignored.
float Contrast(Color a, Color b);
// `top` drawn over `below` at its own opacity; the result is opaque where `below` is.
Color Over(Color below, Color top);
}  // namespace theme

}  // namespace platform
