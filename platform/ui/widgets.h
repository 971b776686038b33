#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/engine/types.h"
#include "platform/ui/layout.h"

namespace platform {

// The root of a screen: its rectangle is the reference resolution that every screen object's
// rectangle is given in. Objects placed later under it draw above earlier ones.
class Canvas : public Component {
 public:
  static constexpr float kDefaultWidth = 1080, kDefaultHeight = 1920;
  Vec2 ReferenceResolution() const { return {width_, height_}; }
  void SetReferenceResolution(Vec2 size);

 protected:
  void Configure(const Properties& p) override;
  void Awake() override;

 private:
  float width_ = kDefaultWidth, height_ = kDefaultHeight;
};

// Opacity and input for everything below its object.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;    // controls below react
  bool blocksRaycasts = true;  // anything below takes touches at all
  // Faded fully out, a group takes no touches, unless it is a screen held while its data loads.
  bool coversWhenClear = false;
  std::string DebugText() const override;

 protected:
  void Configure(const Properties& p) override;
};

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;  // takes touches (and so blocks what lies below)
  // Opacity after every group above.
  float EffectiveAlpha() const;

 protected:
  void Configure(const Properties& p) override;
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A stretch of a text's plain characters in one style, as the markup leaves it.
struct TextRun {
  std::string text;
  Color color;
  float size = 32;  // in the text's own units
  bool bold = false, italic = false, underline = false;
};

// A text with rich-text markup: colour tags ("<#0008>", "<color=#fff>", "</color>"), link
// spans ("<link=\"u12\">name</link>"), <b>, <i>, <u>, <size=..> (a size, a percentage or
// +/- a size), and "<noparse>...</noparse>", whose inside is shown as written. Headless layout:
// every character is fontSize/2 wide, lines are fontSize*1.2 high and wrap at the rectangle's
// width.
class Text : public Graphic {
 public:
  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  float fontSize = 32;
  // Where the lines sit in the rectangle ("alignment"; drawn, not used by the headless layout).
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;  // "fontStyle": "Bold", "Italic", "BoldAndItalic"
  // The plain text in styled stretches, with the text's colour, size and style where no tag
  // says otherwise.
  std::vector<TextRun> Runs() const;
  // The text without markup.
  const std::string& PlainText() const { return plain_; }
  // The link id at a character of the plain text (counted in characters), or "".
  std::string LinkAtCharacter(size_t index) const;
  // The link id under a point of the canvas, or "".
  std::string LinkAt(Vec2 point) const;
  std::string DebugText() const override;

 protected:
  void Configure(const Properties& p) override;

 private:
  struct Link {
    size_t begin, end;  // characters of the plain text
    std::string id;
  };
  // A styled stretch of plain_ (bytes), before the text's own colour, size and style apply.
  struct Span {
    size_t begin, end;
    std::optional<Color> color;
    float size = -1;  // an absolute size, or below 0: fontSize times `scale` plus `add`
    float scale = 1, add = 0;
    int bold = 0, italic = 0, underline = 0;
  };
  void Parse();
  std::string text_;
  std::string plain_;
  size_t characters_ = 0;
  std::vector<Link> links_;
  std::vector<Span> spans_;
};

// A text that others wrote (a player's name, a mail, a news text) made safe to put into a
// rich text: it shows exactly as written, and no tag inside it colours, links or ends anything.
std::string EscapeMarkup(std::string_view text);

class Image : public Graphic {
 public:
  std::shared_ptr<const Sprite> sprite;
  // Loads the sprite resource; a missing one is reported and leaves the image without sprite.
  void SetSprite(std::string_view path);
  // The path SetSprite (or a template's "sprite") last asked for and did not find, "" when it
  // found it: what a tool looking for pictures that are not there reads.
  const std::string& MissingSprite() const { return missing_; }
  float FillAmount() const { return fill_; }
  void SetFillAmount(float amount);  // clamped to 0..1
  std::string DebugText() const override;

 protected:
  void Configure(const Properties& p) override;

 private:
  float fill_ = 1;
  std::string missing_;
};

// A control: reacts only when interactable itself and under groups that let controls react.
class Selectable : public Component {
 public:
  bool interactable = true;
  bool IsInteractable() const;
  bool WantsPointer() const override { return true; }
  // Whether a tap does something here of the control's own; a control that shows nothing and
  // has none lets the tap through to what is drawn below it.
  virtual bool HasClick() const { return true; }

 protected:
  void Configure(const Properties& p) override;
};

class Button : public Selectable {
 public:
  Event<> onClick;
  bool HasClick() const override { return onClick.ListenerCount() > 0; }
  std::string DebugText() const override;

 protected:
  void OnPointerClick(const PointerEvent&) override;
};

class Toggle;

// Keeps at most one toggle on among those that join it (switched on by a tap: the others go off).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  void NotifyOn(Toggle* on);
  bool AnyOn() const;
  std::vector<Toggle*> Toggles() const;
  void Add(Toggle* t);
  void Remove(Toggle* t);

 protected:
  void Configure(const Properties& p) override;

 private:
  std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  bool IsOn() const { return on_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* Group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);
  std::string DebugText() const override;

 protected:
  void Configure(const Properties& p) override;
  void Awake() override;
  void OnDestroy() override;
  void OnPointerClick(const PointerEvent&) override;

 private:
  void Set(bool on, bool notify);
  bool on_ = false;
  std::string groupName_;  // an ancestor carrying the group, from the template
  Ref<ToggleGroup> group_;
};

class Slider : public Selectable {
 public:
  Event<float> onValueChanged;
  float Value() const { return value_; }
  void SetValue(float value);  // clamped to the range, rounded with whole numbers
  void SetValueWithoutNotify(float value);
  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  void SetRange(float min, float max);
  bool wholeNumbers = false;
  std::string DebugText() const override;

 protected:
  void Configure(const Properties& p) override;
  void OnPointerDown(const PointerEvent& e) override;

 private:
  float Clamp(float v) const;
  float value_ = 0, min_ = 0, max_ = 1;
};

// A one-line text entry. Shows its text on a child "Text" and its placeholder on a child
// "Placeholder" when those exist.
class InputField : public Selectable {
 public:
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;
  const std::string& GetText() const { return text_; }
  void SetText(std::string text);  // raises onValueChanged when it changes
  void SetTextWithoutNotify(std::string text);
  // A whole edit at once (the driver's typing): appends within the limit, raises
  // onValueChanged, then onEndEdit; the field keeps no focus.
  void Type(std::string_view typed);
  std::string placeholder;
  size_t characterLimit = 0;  // 0: none; counted in characters, never cutting one in half
  bool password = false;
  // What the field shows: the text, or one "*" per character in password mode.
  std::string DisplayText() const;
  std::string DebugText() const override;

  // A keyboard edit: a tap on the field focuses it; typed text is appended and the last
  // character erased while it has the focus (onValueChanged each time); Enter, a touch
  // elsewhere or another field taking the focus ends the edit (onEndEdit).
  static InputField* Focused();
  bool IsFocused() const { return Focused() == this; }
  void EndEdit();
  void TypeWhileFocused(std::string_view typed);
  void EraseLastCharacter();

 protected:
  void Configure(const Properties& p) override;
  void Awake() override;
  void OnPointerClick(const PointerEvent&) override;

 private:
  void Set(std::string text, bool notify);
  void Refresh();
  std::string text_;
};

// A viewport over a content container; touches outside the viewport never reach the content.
// The content moves inside its parent (the viewport), its top-left corner between 0 and the
// point where its far end meets the viewport's; a drag on anything in the view moves it.
class ScrollRect : public Component {
 public:
  ScrollRect();
  ~ScrollRect() override;
  ScrollRect(const ScrollRect&) = delete;
  ScrollRect& operator=(const ScrollRect&) = delete;

  GameObject* Content() const { return content_.Get(); }
  void SetContent(GameObject* content);
  // The content's parent, or the scroll view itself without content.
  GameObject* Viewport() const;
  Watched<bool> horizontal = false, vertical = true;
  // 1 shows the top (or left) end, 0 the bottom (or right) end; read from where the content
  // is, so it is 1 while the content fits the viewport.
  void SetNormalizedPosition(float position);
  float NormalizedPosition() const;
  void ScrollToTop() { SetNormalizedPosition(1); }
  // Scrolls the least distance that shows the whole of an object below the content (its start
  // when it is longer than the viewport). False when it is not below the content.
  bool ScrollIntoView(const GameObject* descendant);
  // Moves the content by a distance on the screen, as a finger does, within its ends.
  void ScrollBy(Vec2 screenDelta);
  // Brings the content back within its ends (after it shrank).
  void Clamp();
  // Whether clamping could move the content: never clamped, or the content, its placement, the
  // viewport's rectangle or the directions differ from what the last clamp left.
  bool NeedsClamp() const;
  bool WantsDrag() const override { return true; }

 protected:
  void Configure(const Properties& p) override;
  void Awake() override;
  void OnDrag(const PointerEvent& e) override { ScrollBy(e.delta); }

 private:
  // Moves the content's start along an axis to `start` (viewport units), clamped.
  void MoveTo(int axis, float start);
  std::string contentPath_ = "Viewport/Content";
  ObjectRef content_;
  // What the last clamp left.
  bool clamped_ = false;
  const GameObject* seenContent_ = nullptr;
  layout::detail::Placement seenPlacement_;
  Rect seenView_;
  bool seenHorizontal_ = false, seenVertical_ = false;
};

namespace widgets {
// The topmost graphic taking touches at a canvas point, over every canvas (later canvases
// above earlier ones); none when nothing is there.
GameObject* HitTest(Vec2 point);
// The component that a touch at that point reaches: the first that wants pointer events on
// the hit object or above it.
Component* PointerTargetAt(Vec2 point);
// The component that a drag beginning at that point moves: the first that wants drags there.
Component* DragTargetAt(Vec2 point);
// Whether a touch at that point stays on the screen rather than reaching the 3D scene behind
// the canvases: something drawn there takes touches, a list, or a control.
bool ScreenTakes(Vec2 point);
// The scroll view and its viewport: what lies below shows and takes touches only inside them.
bool ClipsChildren(const GameObject* o);
// The canvases at the top of their trees, in the order they draw (later ones above).
std::vector<Canvas*> ScreenCanvases();
}  // namespace widgets

}  // namespace platform
