#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/types.h"

namespace platform {

class ScrollRect;

// Where the children sit in the room the group has for them.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
// The anchor of that name ("UpperCenter"); none for any other text.
std::optional<TextAnchor> ParseTextAnchor(std::string_view name);

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Padding&) const = default;
};

namespace layout::detail {
// Where an object sits in its parent's rectangle: what a refresh compares with what it left.
struct Placement {
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  static Placement Of(const GameObject& object);
  bool operator==(const Placement& other) const;
};
}  // namespace layout::detail

// Places the children of its object (a list's content) in sibling order; inactive and
// destroyed children are skipped and take no room. Each child gets a fixed rectangle at the
// content's top-left corner (SetRect). The layout follows the children: every hit test and
// drawing pass refreshes it (layout::Refresh), arranging the groups where anything it depends
// on changed.
//
// Template properties: "padding": [left, right, top, bottom], "childAlignment" (a TextAnchor
// name such as "UpperCenter"), "fitContent"; the lines and the grid add their own.
class LayoutGroup : public Component {
 public:
  LayoutGroup();
  ~LayoutGroup() override;
  LayoutGroup(const LayoutGroup&) = delete;
  LayoutGroup& operator=(const LayoutGroup&) = delete;

  // The settings are watched, so a change takes effect in the next refresh.
  Watched<Padding> padding;
  Watched<TextAnchor> childAlignment = TextAnchor::UpperLeft;
  // The content's size follows its children along the direction the list grows (the height of a
  // vertical list, the width of a horizontal one, the grid's height unless it has a fixed row
  // count), its top-left corner staying where it is; off, the children are aligned in its room.
  Watched<bool> fitContent = true;

  // Lays the children out now.
  void Arrange();
  // Whether arranging again could place anything elsewhere: never arranged, or something the
  // last arrangement saw differs now (the group's placement or its parent's size, a setting,
  // which children take part, a child's placement).
  bool NeedsArrange() const;

 protected:
  // The settings' values in a fixed order, for telling whether one changed.
  using SettingValues = std::array<float, 14>;
  static constexpr size_t kOwnSettings = 7;  // where a subclass's values begin
  virtual SettingValues Settings() const;

  void Configure(const Properties& p) override;
  // Places the children in the content's inner room and returns the size that they take,
  // padding included.
  virtual Vec2 Place(const std::vector<GameObject*>& children, Vec2 room) = 0;
  // The direction the list grows in: 0 across (x), 1 down (y).
  virtual int GrowAxis() const = 0;
  // 0, 0.5 or 1: where the alignment puts things across x and down y.
  float AlignX() const;
  float AlignY() const;

 private:
  struct SeenChild {
    const GameObject* object;
    bool takesPart;
    layout::detail::Placement placement;
  };
  // What the last arrangement saw and left.
  bool arranged_ = false;
  Vec2 seenParentSize_;
  layout::detail::Placement seenOwn_;
  SettingValues seenSettings_{};
  std::vector<SeenChild> seenChildren_;
};

// One line of children, one after another.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  Watched<float> spacing = 0.0f;
  // The children's size across the line: the content's inner width of a vertical list, inner
  // height of a horizontal one. Off, each keeps its own.
  Watched<bool> controlChildSize = false;

 protected:
  SettingValues Settings() const override;
  void Configure(const Properties& p) override;
  Vec2 Place(const std::vector<GameObject*>& children, Vec2 room) override;
};

// Top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 protected:
  int GrowAxis() const override { return 1; }
};

// Left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 protected:
  int GrowAxis() const override { return 0; }
};

// Cells of one size, filled a row at a time (with a fixed row count: a column at a time).
// Template: "cellSize": [w, h], "spacing": [x, y], "constraint": "Flexible" (as many columns as
// fit the inner width), "FixedColumnCount" or "FixedRowCount", "constraintCount".
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  WatchedVec2 cellSize{Vec2{100, 100}};
  WatchedVec2 spacing{Vec2{}};
  Watched<Constraint> constraint = Constraint::Flexible;
  Watched<int> constraintCount = 2;

 protected:
  SettingValues Settings() const override;
  void Configure(const Properties& p) override;
  Vec2 Place(const std::vector<GameObject*>& children, Vec2 room) override;
  int GrowAxis() const override { return constraint == Constraint::FixedRowCount ? 0 : 1; }
};

namespace layout {
// Gives the object a fixed start and length along one axis (0: x, 1: y) of its parent's
// rectangle, anchored at the parent's top-left corner; the other axis stays as it is.
void PlaceAlong(GameObject* object, int axis, float start, float length);
// Every active layout group that needs it lays out (inner ones first, so an outer list sees
// their sizes), then every scroll view whose content or viewport moved clamps its content to
// the new size. Hit tests and the frame, before its drawing pass, call it; so can code that reads
// a row's rectangle in the frame the row was added. When nothing changed it places nothing.
void Refresh();

namespace detail {
// Every layout group and scroll view in being, in the order they were made: the refresh visits
// these, not every component of the scene. Their constructors and destructors add and remove
// themselves through Enlist and Leave.
const std::vector<LayoutGroup*>& Groups();
const std::vector<ScrollRect*>& ScrollViews();
void Enlist(LayoutGroup* group);
void Leave(LayoutGroup* group);
void Enlist(ScrollRect* view);
void Leave(ScrollRect* view);
}  // namespace detail
}  // namespace layout

}  // namespace platform
