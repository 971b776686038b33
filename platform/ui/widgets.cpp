/*
 * Implements the canvas, text, image and control components, and finds which object on the screen
 * a point touches. Configure stores a component's properties, and Awake does the work that needs
 * the object tree, such as finding a toggle's group or a scroll view's content. Pointer handlers
 * check IsInteractable and then go through the same setters as code does; those setters invoke the
 * callbacks, while the WithoutNotify forms leave out the component's own. Text is parsed once into
 * plain text, spans and links, which drawing and link lookup read. Hit tests and the scroll calls
 * that measure first bring the layout up to date.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/frame.h"
#include "platform/engine/log.h"
#include "platform/engine/properties.h"
#include "platform/engine/quoted.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_clip.h"

namespace platform {

VARNHOLD_COMPONENT_NAMED(Canvas, "Canvas", Canvas);
VARNHOLD_COMPONENT_NAMED(CanvasGroup, "CanvasGroup", CanvasGroup);
VARNHOLD_COMPONENT_NAMED(Text, "Text", Text);
VARNHOLD_COMPONENT_NAMED(Image, "Image", Image);
VARNHOLD_COMPONENT_NAMED(Button, "Button", Button);
VARNHOLD_COMPONENT_NAMED(Toggle, "Toggle", Toggle);
VARNHOLD_COMPONENT_NAMED(ToggleGroup, "ToggleGroup", ToggleGroup);
VARNHOLD_COMPONENT_NAMED(Slider, "Slider", Slider);
VARNHOLD_COMPONENT_NAMED(InputField, "InputField", InputField);
VARNHOLD_COMPONENT_NAMED(ScrollRect, "ScrollRect", ScrollRect);

namespace {
// Characters of UTF-8 text: the byte offset where each begins.
std::vector<size_t> CharacterStarts(std::string_view s) {
  std::vector<size_t> starts;
  // A byte of the form 10xxxxxx continues a character and is passed over: an "a" followed by a
  // two-byte letter gives the starts 0 and 1.
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

// Every CanvasGroup from the object up, nearest first.
template <class Fn>
bool AllGroups(const GameObject* o, Fn test) {
  // The walk stops at the first enabled group that fails the test, so a test that only gathers
  // values has to return true each time. With no groups the answer is true.
  for (; o; o = o->Parent())
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
      if (g->Enabled() && !test(*g)) return false;
  return true;
}
}  // namespace

// ---- Canvas, CanvasGroup, Graphic ----

void Canvas::SetReferenceResolution(Vec2 size) {
  width_ = size.x;
  height_ = size.y;
  Object()->SetRect({0, 0, width_, height_});
}

void Canvas::Configure(const Properties& p) {
  width_ = static_cast<float>(p.Number("width", kDefaultWidth));
  height_ = static_cast<float>(p.Number("height", kDefaultHeight));
}

void Canvas::Awake() { Object()->SetRect({0, 0, width_, height_}); }

void CanvasGroup::Configure(const Properties& p) {
  alpha = static_cast<float>(p.Number("alpha", 1));
  interactable = p.Bool("interactable", true);
  blocksRaycasts = p.Bool("blocksRaycasts", true);
}

std::string CanvasGroup::DebugText() const {
  // Four characters are enough for two decimals: 0.500000 is shown as 0.50.
  std::string s = "alpha " + std::to_string(alpha).substr(0, 4);
  if (!interactable) s += ", not interactable";
  if (!blocksRaycasts) s += ", no touches";
  return s;
}

void Graphic::Configure(const Properties& p) {
  // The present values serve as defaults, so a property that is left out keeps what the component
  // already had.
  color = p.ColorValue("color", color);
  raycastTarget = p.Bool("raycastTarget", raycastTarget);
}

float Graphic::EffectiveAlpha() const {
  // Fades multiply up the tree: a colour alpha of 0.5 under groups of 0.5 and 0.8 gives 0.2.
  // Disabled groups do not count.
  float a = color.a;
  AllGroups(Object(), [&a](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

// ---- Text ----

void Text::SetText(std::string text) {
  text_ = std::move(text);
  Parse();
}

void Text::Configure(const Properties& p) {
  Graphic::Configure(p);
  fontSize = static_cast<float>(p.Number("fontSize", fontSize));
  // A missing or unknown alignment leaves the present one in place, whereas the font style below
  // falls back to Normal for any name it does not know.
  if (p.Has("alignment")) {
    if (auto anchor = ParseTextAnchor(p.String("alignment")))
      alignment = *anchor;
    else
      log::Error(Quoted(Object()->Name()) + ": unknown alignment " + Quoted(p.String("alignment")));
  }
  const std::string style = p.String("fontStyle");
  fontStyle = style == "Bold" ? FontStyle::Bold
              : style == "Italic" ? FontStyle::Italic
              : style == "BoldAndItalic" ? FontStyle::BoldAndItalic
                                          : FontStyle::Normal;
  SetText(p.String("text"));
}

// Rebuilds everything derived from text_. Spans hold byte offsets into plain_, as Runs cuts
// substrings with them; links hold character indexes, as LinkAtCharacter is asked by character.
// The two differ as soon as the text has a character of more than one byte.
void Text::Parse() {
  plain_.clear();
  links_.clear();
  spans_.clear();
  characters_ = 0;
  // The style in force, kept as the stacks that the closing tags pop.
  std::vector<std::optional<Color>> colors{std::nullopt};
  std::vector<Span> sizes{Span{}};
  int bold = 0, italic = 0, underline = 0;
  auto append = [&](std::string_view s) {
    if (s.empty()) return;
    const Span& size = sizes.back();
    // The span's offsets are taken before the text is added to plain_, so they cover exactly the
    // new piece.
    Span span{plain_.size(), plain_.size() + s.size(), colors.back(), size.size, size.scale, size.add, bold, italic, underline};
    plain_ += s;
    characters_ += CharacterStarts(s).size();
    if (!spans_.empty()) {
      // A piece that looks the same as the one before extends it. Bold, italic and underline are
      // nesting depths, so only on or off is compared: going from depth 1 to 2 starts no new span.
      Span& last = spans_.back();
      if (last.end == span.begin && last.color == span.color && last.size == span.size && last.scale == span.scale &&
          last.add == span.add && (last.bold > 0) == (bold > 0) && (last.italic > 0) == (italic > 0) &&
          (last.underline > 0) == (underline > 0)) {
        last.end = span.end;
        return;
      }
    }
    spans_.push_back(span);
  };
  auto style = [&](std::string_view tag) {
    // The bottom entry is the text's own style and is never popped. A stray closing tag thus
    // changes nothing, and back() has an entry to return.
    auto pop = [](auto& stack) {
      if (stack.size() > 1) stack.pop_back();
    };
    if (tag.starts_with("#") || tag.starts_with("color=")) {
      std::string_view value = tag.starts_with("#") ? tag : tag.substr(6);
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      const std::optional<Color> c = ParseHexColor(value);
      // An unreadable colour repeats the one in force instead of being dropped, so that its
      // closing tag pops this entry and not an outer one.
      colors.push_back(c ? c : colors.back());
    } else if (tag == "/color") {
      pop(colors);
    } else if (tag.starts_with("size=")) {
      std::string value(tag.substr(5));
      // A percentage or a plain number replaces the size in force, while a signed number adds to
      // it. With font size 20, "50%" and then "+4" inside it give 20 * 0.5 + 4 = 14. A value that
      // is no finite number pushes the size unchanged, to pair with its closing tag.
      Span size = sizes.back();
      char* end = nullptr;
      const float n = std::strtof(value.c_str(), &end);
      if (end != value.c_str() && std::isfinite(n)) {
        if (*end == '%')
          size = {0, 0, std::nullopt, -1, n / 100, 0};
        else if (value[0] == '+' || value[0] == '-')
          size.add += n;
        else
          size = {0, 0, std::nullopt, n, 1, 0};
      }
      sizes.push_back(size);
    } else if (tag == "/size") {
      pop(sizes);
    } else if (tag == "b" || tag == "/b") {
      // The depth stops at zero, so a surplus closing tag does not cancel a later opening one.
      bold = std::max(0, bold + (tag == "b" ? 1 : -1));
    } else if (tag == "i" || tag == "/i") {
      italic = std::max(0, italic + (tag == "i" ? 1 : -1));
    } else if (tag == "u" || tag == "/u") {
      underline = std::max(0, underline + (tag == "u" ? 1 : -1));
    }
  };
  std::string_view rest = text_;
  std::vector<size_t> open;  // links not yet closed, as indexes into links_
  while (!rest.empty()) {
    size_t lt = rest.find('<');
    if (lt == std::string_view::npos) {
      append(rest);
      break;
    }
    append(rest.substr(0, lt));
    rest.remove_prefix(lt);
    size_t gt = rest.find('>');
    // A "<" that no ">" follows cannot begin a tag, so the remainder is shown as it stands.
    if (gt == std::string_view::npos) {
      append(rest);
      break;
    }
    std::string_view tag = rest.substr(1, gt - 1);
    bool known = true;
    if (tag == "noparse") {
      // Everything up to the closing tag is shown as written, markup included.
      rest.remove_prefix(gt + 1);
      constexpr std::string_view kClose = "</noparse>";
      const size_t close = rest.find(kClose);
      // Without a closing tag close is npos: substr then takes all that is left, and the line
      // below empties rest, which ends the loop.
      append(rest.substr(0, close));
      rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + kClose.size());
      continue;
    }
    if (tag.starts_with("link=")) {
      std::string_view id = tag.substr(5);
      if (id.size() >= 2 && id.front() == '"' && id.back() == '"') id = id.substr(1, id.size() - 2);
      // The link is empty until its end is known. It is remembered by index, because links_ may
      // move its elements as it grows.
      links_.push_back({characters_, characters_, std::string(id)});
      open.push_back(links_.size() - 1);
    } else if (tag == "/link") {
      if (!open.empty()) {
        // Closes the link opened last, so links may nest. A closing tag with no open link is
        // dropped and not shown.
        links_[open.back()].end = characters_;
        open.pop_back();
      }
    } else {
      static constexpr std::string_view kStyle[] = {"#", "color=", "/color", "b", "/b", "i", "/i", "size=", "/size", "u", "/u"};
      known = std::any_of(std::begin(kStyle), std::end(kStyle), [tag](std::string_view k) {
        // Names that carry a value need only begin the tag; the others must match it whole. A tag
        // "bar" is therefore not taken for "b" and is shown as written.
        return k.back() == '=' || k == "#" ? tag.starts_with(k) : tag == k;
      });
    }
    if (!known) append(rest.substr(0, gt + 1));  // not markup: shown as written
    else style(tag);
    rest.remove_prefix(gt + 1);
  }
  for (size_t i : open) links_[i].end = characters_;  // an unclosed link runs to the end
}

std::vector<TextRun> Text::Runs() const {
  const bool boldText = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  const bool italicText = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  std::vector<TextRun> runs;
  runs.reserve(spans_.size());
  for (const Span& s : spans_) {
    TextRun run;
    run.text = plain_.substr(s.begin, s.end - s.begin);
    // A colour from a tag replaces the text's colour but is still faded by its alpha: 0.5 in the
    // tag and 0.5 on the text give 0.25.
    run.color = s.color ? Color{s.color->r, s.color->g, s.color->b, s.color->a * color.a} : color;
    // A negative span size means no absolute size was given, so the font size times the scale
    // applies. Large negative additions stop at zero.
    run.size = std::max(0.0f, (s.size >= 0 ? s.size : fontSize * s.scale) + s.add);
    run.bold = boldText || s.bold > 0;
    run.italic = italicText || s.italic > 0;
    run.underline = s.underline > 0;
    runs.push_back(std::move(run));
  }
  return runs;
}

std::string Text::LinkAtCharacter(size_t index) const {
  // The end is exclusive. Links are stored in the order they open, so where two are nested the
  // outer one is found first.
  for (const Link& l : links_)
    if (index >= l.begin && index < l.end) return l.id;
  return {};
}

std::string Text::LinkAt(Vec2 point) const {
  // Laid out in the text's own units; the point is taken back through its scale.
  const ScreenFrame f = Object()->WorldFrame();
  // Sizes and scales that are divided by below must not be zero; such a text has no links to hit.
  if (!f.ToRect().Contains(point) || fontSize <= 0 || f.scale.x == 0 || f.scale.y == 0) return {};
  const Vec2 local{(point.x - f.origin.x) / f.scale.x, (point.y - f.origin.y) / f.scale.y};
  // A negative value has to be ruled out before the casts to size_t, which are undefined for it.
  if (local.x < 0 || local.y < 0) return {};
  const float charWidth = fontSize / 2, lineHeight = fontSize * 1.2f;
  const size_t perLine = std::max<size_t>(1, static_cast<size_t>(f.size.x / charWidth));
  const size_t wantLine = static_cast<size_t>(local.y / lineHeight);
  const size_t wantColumn = static_cast<size_t>(local.x / charWidth);
  size_t line = 0, column = 0, index = 0;
  const std::vector<size_t> starts = CharacterStarts(plain_);
  for (size_t start : starts) {
    // A line break takes no cell but does advance the index, because the links' character counts
    // include it.
    if (plain_[start] == '\n') {
      ++line;
      column = 0;
      ++index;
      continue;
    }
    // Wrapping happens before the comparison, so the character that no longer fits is tested at
    // the start of the next line.
    if (column == perLine) {
      ++line;
      column = 0;
    }
    if (line == wantLine && column == wantColumn) return LinkAtCharacter(index);
    ++column;
    ++index;
  }
  return {};
}

std::string Text::DebugText() const { return Quoted(plain_); }

// ---- Image ----

void Image::SetSprite(std::string_view path) {
  sprite = LoadSprite(path);
  // Keeps the path only when loading gave no sprite; a later success clears it.
  missing_ = sprite ? std::string() : std::string(path);
}

void Image::SetFillAmount(float amount) { fill_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::Configure(const Properties& p) {
  Graphic::Configure(p);
  if (p.Has("sprite")) SetSprite(p.String("sprite"));
  SetFillAmount(static_cast<float>(p.Number("fillAmount", 1)));
}

std::string Image::DebugText() const { return sprite ? sprite->path : std::string(); }

// ---- controls ----

bool Selectable::IsInteractable() const {
  // One group that is not interactable, at any height above the control, turns it off. The
  // control's own flag stays as it was and holds again once the group allows it.
  return interactable && IsActiveAndEnabled() && AllGroups(Object(), [](const CanvasGroup& g) { return g.interactable; });
}

void Selectable::Configure(const Properties& p) { interactable = p.Bool("interactable", true); }

void Button::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) onClick.Invoke();
}

std::string Button::DebugText() const { return interactable ? std::string() : "not interactable"; }

void ToggleGroup::Configure(const Properties& p) { allowSwitchOff = p.Bool("allowSwitchOff", false); }

void ToggleGroup::Add(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(t)) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Remove(Toggle* t) { std::erase(toggles_, Ref<Toggle>(t)); }

std::vector<Toggle*> ToggleGroup::Toggles() const {
  // A snapshot of the toggles that still exist. NotifyOn runs callbacks, and one that adds or
  // removes a toggle would otherwise change the vector under the loop.
  std::vector<Toggle*> out;
  for (const auto& r : toggles_)
    if (Toggle* t = r.Get()) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyOn(Toggle* on) {
  // The others go off through SetIsOn, so their callbacks run even when the new one was set
  // without notice. Switching off never comes back here, so this does not recurse.
  for (Toggle* t : Toggles())
    if (t != on && t->IsOn()) t->SetIsOn(false);
}

bool ToggleGroup::AnyOn() const {
  for (Toggle* t : Toggles())
    if (t->IsOn()) return true;
  return false;
}

void Toggle::Configure(const Properties& p) {
  Selectable::Configure(p);
  on_ = p.Bool("isOn", false);
  groupName_ = p.String("group");
}

void Toggle::Awake() {
  if (groupName_.empty()) return;
  // The nearest ancestor with both the name and a ToggleGroup wins; one that has only the name is
  // passed over.
  for (GameObject* o = Object()->Parent(); o; o = o->Parent()) {
    if (o->Name() == groupName_) {
      if (auto* g = o->GetComponent<ToggleGroup>()) {
        SetGroup(g);
        return;
      }
    }
  }
  log::Error("Toggle " + Quoted(Name()) + ": no ancestor " + Quoted(groupName_) + " with a ToggleGroup");
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.Get()) g->Remove(this);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get()) old->Remove(this);
  group_ = group;
  if (!group) return;
  group->Add(this);
  // A toggle that joins while on takes over: the members that were on before it go off.
  if (on_) group->NotifyOn(this);
}

void Toggle::Set(bool on, bool notify) {
  if (on_ == on) return;
  // The state changes first, then the group switches the others off, and only then does this
  // toggle's callback run, so the callback finds this one on and the previous one already off.
  on_ = on;
  if (ToggleGroup* g = group_.Get(); g && on) g->NotifyOn(this);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  ToggleGroup* g = group_.Get();
  if (on_ && g && !g->allowSwitchOff) return;  // a group keeps one on
  SetIsOn(!on_);
}

std::string Toggle::DebugText() const { return on_ ? "on" : "off"; }

float Slider::Clamp(float v) const {
  // std::clamp would let a NaN through, so it is turned into the minimum first. Rounding comes
  // after the limits.
  if (std::isnan(v)) v = min_;
  v = std::clamp(v, min_, max_);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float value) {
  float v = Clamp(value);
  // Compared after clamping, so pushing a slider past its end is silent: with a range of 0 to 1
  // and a value of 1, setting 3 invokes nothing.
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamp(value); }

void Slider::SetRange(float min, float max) {
  // std::clamp requires its limits in order, so reversed ends are swapped.
  if (max < min) std::swap(min, max);
  min_ = min;
  max_ = max;
  // Fits the old value into the new range and reports it if it moved: a value of 8 in a new range
  // of 0 to 5 becomes 5 with one callback.
  SetValue(value_);
}

void Slider::Configure(const Properties& p) {
  Selectable::Configure(p);
  wholeNumbers = p.Bool("wholeNumbers", false);
  float lo = static_cast<float>(p.Number("min", 0)), hi = static_cast<float>(p.Number("max", 1));
  if (hi < lo) std::swap(lo, hi);
  min_ = lo;
  max_ = hi;
  // Needs the range and wholeNumbers set above. Assigned directly, so loading a slider invokes no
  // callback.
  value_ = Clamp(static_cast<float>(p.Number("value", lo)));
}

void Slider::OnPointerDown(const PointerEvent& e) {
  if (!IsInteractable()) return;
  const Rect r = Object()->WorldRect();
  if (r.w <= 0) return;
  // The press's share of the width picks the value. On a slider at x 100 and 200 wide, a press at
  // 150 is a quarter along, which in a range of 0 to 10 gives 2.5.
  SetValue(min_ + (max_ - min_) * std::clamp((e.position.x - r.x) / r.w, 0.0f, 1.0f));
}

std::string Slider::DebugText() const { return std::to_string(value_); }

void InputField::Configure(const Properties& p) {
  Selectable::Configure(p);
  placeholder = p.String("placeholder");
  // Counted in characters, not bytes. Zero, and any negative number, means no limit.
  characterLimit = static_cast<size_t>(std::max(0.0, p.Number("characterLimit", 0)));
  password = p.Bool("password", false);
  text_ = p.String("text");
}

// Configure stores the text as given; passing it through Set applies the limit and fills the child
// texts, without a callback.
void InputField::Awake() { Set(text_, false); }

namespace {
// One reference shared by all fields, so at most one has the focus at a time.
Ref<InputField>& FocusedField() {
  static Ref<InputField> focused;
  return focused;
}
}  // namespace

InputField* InputField::Focused() {
  InputField* f = FocusedField().Get();
  // A field that cannot be used now does not count as focused, but the reference stays, so it
  // counts again if it becomes interactable while no other took its place.
  return f && f->IsInteractable() ? f : nullptr;
}

void InputField::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable() || IsFocused()) return;
  // The other field's edit ends, callback included, before the focus moves here.
  if (InputField* other = Focused()) other->EndEdit();
  FocusedField() = this;
}

void InputField::EndEdit() {
  if (!IsFocused()) return;
  // Cleared before the callback, so that a focus the callback gives to another field is not wiped
  // out afterwards.
  FocusedField() = {};
  onEndEdit.Invoke(text_);
}

void InputField::TypeWhileFocused(std::string_view typed) {
  if (IsFocused()) Set(text_ + std::string(typed), true);
}

void InputField::EraseLastCharacter() {
  if (!IsFocused() || text_.empty()) return;
  std::string text = text_;
  // Cuts at the start of the last character, so one of several bytes goes as a whole and leaves no
  // broken UTF-8.
  text.resize(CharacterStarts(text).back());
  Set(std::move(text), true);
}

void InputField::Set(std::string text, bool notify) {
  if (characterLimit > 0) {
    std::vector<size_t> starts = CharacterStarts(text);
    // The start of the first surplus character is the length to keep. With a limit of 2 and
    // characters starting at bytes 0, 1 and 3, three bytes remain.
    if (starts.size() > characterLimit) text.resize(starts[characterLimit]);
  }
  const bool changed = text != text_;
  text_ = std::move(text);
  // Runs even when the text is unchanged, as Awake relies on it to fill the children, and before
  // the callback, so listeners find the display up to date.
  Refresh();
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::Type(std::string_view typed) {
  if (!IsInteractable()) return;
  if (IsFocused()) FocusedField() = {};  // a whole edit: it ends here, once
  Set(text_ + std::string(typed), true);
  onEndEdit.Invoke(text_);
}

std::string InputField::DisplayText() const {
  // One star for each character, not for each byte.
  return password ? std::string(CharacterStarts(text_).size(), '*') : text_;
}

void InputField::Refresh() {
  if (!Object()) return;
  if (GameObject* shown = Object()->TryFind("Text"))
    if (auto* t = shown->GetComponent<Text>()) t->SetText(DisplayText());
  // Both children are optional. An empty placeholder property leaves the child's own text alone,
  // and the child is visible only while the field is empty.
  if (GameObject* ph = Object()->TryFind("Placeholder")) {
    if (auto* t = ph->GetComponent<Text>(); t && !placeholder.empty()) t->SetText(placeholder);
    ph->SetActive(text_.empty());
  }
}

std::string InputField::DebugText() const { return Quoted(DisplayText()); }

ScrollRect::ScrollRect() { layout::detail::Enlist(this); }

ScrollRect::~ScrollRect() { layout::detail::Leave(this); }

void ScrollRect::Configure(const Properties& p) {
  contentPath_ = p.String("content", contentPath_);
  horizontal = p.Bool("horizontal", false);
  vertical = p.Bool("vertical", true);
}

void ScrollRect::Awake() {
  // The configured path is tried first, then a child named "Content". With neither, content_ stays
  // null and the scrolling methods do nothing.
  content_ = Object()->TryFind(contentPath_);
  if (!content_) content_ = Object()->TryFind("Content");
  if (!content_) log::Error("ScrollRect " + Quoted(Name()) + ": no content " + Quoted(contentPath_));
  detail::NoteLayoutChange();
}

void ScrollRect::SetContent(GameObject* content) {
  content_ = content;
  detail::NoteLayoutChange();
}

namespace {
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float EdgeOf(const Rect& r, int axis) { return axis == 0 ? r.x : r.y; }
float ExtentOf(const Rect& r, int axis) { return axis == 0 ? r.w : r.h; }
}  // namespace

GameObject* ScrollRect::Viewport() const {
  // The viewport is whatever the content lies in. Content placed directly under the scroll view
  // makes the view its own viewport.
  GameObject* content = content_.Get();
  return content && content->Parent() ? content->Parent() : Object();
}

void ScrollRect::MoveTo(int axis, float start) {
  GameObject* content = content_.Get();
  if (!content) return;
  const Rect r = content->LocalRect(), view = Viewport()->LocalRect();
  // The start edge runs from 0, at the beginning, down to -range, at the end. Content of 500 in a
  // view of 200 has a range of 300, so a start of -400 becomes -300. Content that fits has range 0
  // and is held at 0.
  const float range = std::max(0.0f, ExtentOf(r, axis) - ExtentOf(view, axis));
  start = std::clamp(std::isnan(start) ? 0.0f : start, -range, 0.0f);
  // Placed only on a real change, so a call that moves nothing does not touch the layout.
  if (start != EdgeOf(r, axis)) layout::PlaceAlong(content, axis, start, ExtentOf(r, axis));
}

void ScrollRect::SetNormalizedPosition(float position) {
  layout::Refresh();
  GameObject* content = content_.Get();
  if (!content) return;
  position = std::clamp(std::isnan(position) ? 1.0f : position, 0.0f, 1.0f);
  const Rect r = content->LocalRect(), view = Viewport()->LocalRect();
  for (int axis : {0, 1}) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    const float range = std::max(0.0f, ExtentOf(r, axis) - ExtentOf(view, axis));
    // 1 is the beginning and 0 the end: with a range of 300, a position of 0.25 puts the start at
    // -225. Each axis that scrolls gets the same position.
    MoveTo(axis, -range * (1 - position));
  }
}

float ScrollRect::NormalizedPosition() const {
  GameObject* content = content_.Get();
  if (!content) return 1;
  // The vertical axis is reported unless only the horizontal one scrolls.
  const int axis = vertical || !horizontal ? 1 : 0;
  const Rect r = content->LocalRect(), view = Viewport()->LocalRect();
  const float range = ExtentOf(r, axis) - ExtentOf(view, axis);
  if (range <= 0) return 1;
  // The reverse of SetNormalizedPosition: a start of -225 in a range of 300 gives 0.25.
  return std::clamp(1 + EdgeOf(r, axis) / range, 0.0f, 1.0f);
}

bool ScrollRect::ScrollIntoView(const GameObject* descendant) {
  GameObject* content = content_.Get();
  bool below = false;
  // The walk starts at the parent, so the content itself is not accepted. A null content matches
  // nothing, since p is not null inside the loop.
  for (const GameObject* p = descendant ? descendant->Parent() : nullptr; p && !below; p = p->Parent())
    below = p == content;
  if (!below) return false;
  layout::Refresh();
  const ScreenFrame viewFrame = Viewport()->WorldFrame();
  const Rect view = viewFrame.ToRect(), target = descendant->WorldRect();
  Vec2 scale = viewFrame.scale;
  for (int axis : {0, 1}) {
    if (!(axis == 0 ? horizontal : vertical) || At(scale, axis) == 0) continue;
    // How far the content must move towards its start, on the screen.
    float shift = 0;
    // A target that begins before the view, or is longer than it, is lined up at its start;
    // otherwise one that runs past the end is lined up at its end. In a view from 0 to 200, a
    // target from 180 to 230 gives a shift of 30, which at scale 2 moves the content by 15 units.
    if (EdgeOf(target, axis) < EdgeOf(view, axis) || ExtentOf(target, axis) > ExtentOf(view, axis))
      shift = EdgeOf(target, axis) - EdgeOf(view, axis);
    else if (EdgeOf(target, axis) + ExtentOf(target, axis) > EdgeOf(view, axis) + ExtentOf(view, axis))
      shift = EdgeOf(target, axis) + ExtentOf(target, axis) - EdgeOf(view, axis) - ExtentOf(view, axis);
    if (shift != 0) MoveTo(axis, EdgeOf(content->LocalRect(), axis) - shift / At(scale, axis));
  }
  return true;
}

void ScrollRect::ScrollBy(Vec2 screenDelta) {
  GameObject* content = content_.Get();
  if (!content) return;
  Vec2 scale = Viewport()->WorldFrame().scale;
  for (int axis : {0, 1}) {
    if (!(axis == 0 ? horizontal : vertical) || At(scale, axis) == 0) continue;
    // The delta is in screen units and the content moves in the viewport's own: 30 on the screen
    // at scale 2 is 15. MoveTo stops it at either end.
    MoveTo(axis, EdgeOf(content->LocalRect(), axis) + At(screenDelta, axis) / At(scale, axis));
  }
}

void ScrollRect::Clamp() {
  GameObject* content = content_.Get();
  clamped_ = true;
  seenContent_ = content;
  seenHorizontal_ = horizontal;
  seenVertical_ = vertical;
  if (!content) return;
  for (int axis : {0, 1})
    if (axis == 0 ? horizontal : vertical) MoveTo(axis, EdgeOf(content->LocalRect(), axis));
  // Recorded after the moves above, so that this method's own correction does not make NeedsClamp
  // ask for another.
  seenPlacement_ = layout::detail::Placement::Of(*content);
  seenView_ = Viewport()->LocalRect();
}

bool ScrollRect::NeedsClamp() const {
  // True until the first Clamp; after that, only when the content, the scrolling axes, the
  // content's placement or the viewport's rectangle differ from what Clamp last recorded.
  if (!clamped_) return true;
  const GameObject* content = content_.Get();
  if (content != seenContent_ || horizontal != seenHorizontal_ || vertical != seenVertical_) return true;
  if (!content) return false;
  if (!(layout::detail::Placement::Of(*content) == seenPlacement_)) return true;
  const Rect view = Viewport()->LocalRect();
  return view.x != seenView_.x || view.y != seenView_.y || view.w != seenView_.w || view.h != seenView_.h;
}

// ---- hit test ----

namespace widgets {
bool ClipsChildren(const GameObject* o) {
  if (o->GetComponent<ScrollRect>()) return true;
  const GameObject* parent = o->Parent();
  // An object also clips when it is the viewport of a scroll view further up, so every ancestor is
  // asked.
  for (const GameObject* p = parent; p; p = p->Parent())
    if (auto* s = p->GetComponent<ScrollRect>(); s && s->Viewport() == o) return true;
  return false;
}

bool ClipsChild(const GameObject* o, const ScrollRect* view, bool clips, const GameObject* child) {
  // A scroll view that is its own viewport clips only the content it moves: a headline beside
  // the list stays whole.
  return clips && (!view || view->Viewport() != o || child == view->Content());
}

bool ClipsChild(const GameObject* o, const GameObject* child) {
  return ClipsChild(o, o->GetComponent<ScrollRect>(), ClipsChildren(o), child);
}

std::vector<Canvas*> ScreenCanvases() {
  std::vector<Canvas*> canvases = FindObjectsOfType<Canvas>();
  std::erase_if(canvases, [](const Canvas* c) {
    for (GameObject* p = c->Object()->Parent(); p; p = p->Parent())
      if (p->GetComponent<Canvas>()) return true;  // part of its outer canvas
    return false;
  });
  return canvases;
}

namespace {

template <class Wants>
Component* FirstUp(GameObject* o, Wants wants) {
  // The nearest object wins, and within it the earlier component. A null object gives null, so a
  // hit test that found nothing can be passed straight in.
  for (; o; o = o->Parent())
    for (size_t i = 0; i < o->ComponentCount(); ++i) {
      Component* c = o->ComponentAt(i);
      if (wants(*c) && c->IsActiveAndEnabled()) return c;
    }
  return nullptr;
}

// A graphic that shows nothing takes a touch only for what does something with it there: a
// control with a click of its own (a transparent button over a picture) or an area that takes
// presses itself (a stick's).
bool TakesUnseen(GameObject* o) {
  Component* target = FirstUp(o, [](const Component& c) { return c.WantsPointer(); });
  // The nearest component that wants the pointer decides alone: a control without a click of its
  // own ends the search, even if another further up would have one.
  if (const auto* control = dynamic_cast<const Selectable*>(target)) return control->HasClick();
  return target != nullptr;
}

GameObject* Hit(GameObject* o, const ScreenFrame& parentFrame, Vec2 p) {
  if (!o->ActiveInHierarchy() || o->IsDestroyed()) return nullptr;
  // A group faded fully out shows nothing below it, so nothing there takes the touch.
  for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
    if (g->Enabled() && (!g->blocksRaycasts || (g->alpha <= 0 && !g->coversWhenClear))) return nullptr;
  // The frame is built from the parent's and handed down, so one walk through the tree needs no
  // climb back to the root for each object.
  const ScreenFrame frame = o->FrameIn(parentFrame);
  const Rect r = frame.ToRect();
  const bool inside = r.Contains(p);
  // Children are asked before the object itself and the last one first, so of two overlapping
  // siblings the later takes the touch. A point outside the object can still hit a child that it
  // does not clip.
  for (size_t i = o->ChildCount(); i-- > 0;)
    if (inside || !ClipsChild(o, o->Child(i)))
      if (GameObject* hit = Hit(o->Child(i), frame, p)) return hit;
  if (!r.Contains(p)) return nullptr;
  for (Graphic* g : o->GetComponents<Graphic>())
    if (g->raycastTarget && g->IsActiveAndEnabled() && (g->color.a > 0 || TakesUnseen(o))) return o;
  // A list takes touches between its rows too, so that the wheel and a finger move it there.
  if (const auto* view = o->GetComponent<ScrollRect>(); view && view->IsActiveAndEnabled()) return o;
  return nullptr;
}
}  // namespace

GameObject* HitTest(Vec2 point) {
  // The frames read below depend on the layout, so pending changes are settled first.
  layout::Refresh();
  std::vector<Canvas*> canvases = ScreenCanvases();
  // The last canvas in the list is asked first, and the first hit ends the search.
  for (size_t i = canvases.size(); i-- > 0;) {
    GameObject* root = canvases[i]->Object();
    // A canvas may lie under plain objects, whose position and scale then count; a root canvas
    // starts from the default frame.
    const ScreenFrame parent = root->Parent() ? root->Parent()->WorldFrame() : ScreenFrame{};
    if (GameObject* hit = Hit(root, parent, point)) return hit;
  }
  return nullptr;
}

Component* PointerTargetAt(Vec2 point) {
  return FirstUp(HitTest(point), [](const Component& c) { return c.WantsPointer(); });
}

Component* DragTargetAt(Vec2 point) {
  // Searched separately from the press, so one touch may press one component and drag another
  // further up.
  return FirstUp(HitTest(point), [](const Component& c) { return c.WantsDrag(); });
}

bool ScreenTakes(Vec2 point) {
  GameObject* hit = HitTest(point);
  if (!hit) return false;
  if (hit->GetComponent<ScrollRect>()) return true;
  // Here the fades of all groups above count too, unlike in the hit test, which looks at the
  // colour's own alpha.
  for (const Graphic* g : hit->GetComponents<Graphic>())
    if (g->raycastTarget && g->IsActiveAndEnabled() && g->EffectiveAlpha() > 0) return true;
  // An invisible control (a transparent button, a stick's area) takes it too: the press is its own.
  return FirstUp(hit, [](const Component& c) { return c.WantsPointer(); }) != nullptr;
}
}  // namespace widgets

std::string EscapeMarkup(std::string_view text) {
  // A closing tag in the text is split by closing and reopening the span between its "<" and
  // the rest, so the span cannot be ended from inside.
  constexpr std::string_view kClose = "</noparse>";
  std::string out = "<noparse>";
  size_t from = 0;
  for (size_t at = text.find(kClose); at != std::string_view::npos; at = text.find(kClose, from)) {
    // The parser shows the lone "<" as text, closes the span, opens a new one and shows the rest
    // of the tag as text, so the reader sees the tag exactly as it was in the input.
    out.append(text.substr(from, at - from)).append("<</noparse><noparse>/noparse>");
    from = at + kClose.size();
  }
  // Adds what follows the last closing tag found, or the whole text when there was none.
  out.append(text.substr(from)).append("</noparse>");
  return out;
}

}  // namespace platform
