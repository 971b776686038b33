/*
 * Positions the children of layout groups in lines or grids, and can resize a group to fit them.
 * Groups enter a shared list when constructed. Refresh takes the live ones deepest first, so that
 * a nested group has its final size before its parent measures it, then clamps the scroll views.
 * For each group Arrange gathers the children that count, Place sets their rects and returns the
 * size used, and with fitContent that size is written back along the grow axis. OnDraw starts a
 * Refresh when its group has not been arranged in the current frame.
 */
#include "platform/layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/frame.h"
#include "platform/log.h"
#include "platform/properties.h"
#include "platform/quoted.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace platform {

VARNHOLD_COMPONENT_NAMED(VerticalLayoutGroup, "VerticalLayoutGroup", VerticalLayoutGroup);
VARNHOLD_COMPONENT_NAMED(HorizontalLayoutGroup, "HorizontalLayoutGroup", HorizontalLayoutGroup);
VARNHOLD_COMPONENT_NAMED(GridLayoutGroup, "GridLayoutGroup", GridLayoutGroup);

namespace {
// Axis 0 is x and 1 is y, so the line layout can be written once for both directions and reach the
// cross axis as 1 - axis.
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// The order is significant: an index here is cast straight to TextAnchor, and AlignX and AlignY
// split it into column (index % 3) and row (index / 3). "MiddleRight" is index 5, so column 2, row
// 1.
constexpr std::string_view kAnchors[] = {"UpperLeft",  "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                         "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

Vec2 SizeOf(const GameObject* o) {
  const Rect r = o->LocalRect();
  return {r.w, r.h};
}

size_t Depth(const GameObject* o) {
  size_t d = 0;
  for (const GameObject* p = o->Parent(); p; p = p->Parent()) ++d;
  return d;
}

// A list property of four or two numbers; fewer or more are reported and ignored.
bool Numbers(const Properties& p, std::string_view key, size_t count, std::vector<double>& out, const GameObject* o) {
  // A missing key is silent, as the property is optional. After a wrong count `out` still holds
  // the bad list, so callers must read it only when the result is true.
  if (!p.Has(key)) return false;
  out = p.Numbers(key);
  if (out.size() == count) return true;
  log::Error(Quoted(o->Name()) + ": " + Quoted(key) + " needs " + std::to_string(count) + " numbers");
  return false;
}
}  // namespace

// The match is exact and case-sensitive; an unknown name gives nullopt and leaves the choice of
// default to the caller.
std::optional<TextAnchor> ParseTextAnchor(std::string_view name) {
  auto it = std::find(std::begin(kAnchors), std::end(kAnchors), name);
  if (it == std::end(kAnchors)) return std::nullopt;
  return static_cast<TextAnchor>(it - std::begin(kAnchors));
}

// ---- LayoutGroup ----

void LayoutGroup::Configure(const Properties& p) {
  std::vector<double> n;
  if (Numbers(p, "padding", 4, n, Object()))
    padding = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]), static_cast<float>(n[3])};
  if (p.Has("childAlignment")) {
    const std::string name = p.String("childAlignment");
    auto it = std::find(std::begin(kAnchors), std::end(kAnchors), name);
    if (it == std::end(kAnchors))
      log::Error(Quoted(Object()->Name()) + ": unknown childAlignment " + Quoted(name));
    else
      childAlignment = static_cast<TextAnchor>(it - std::begin(kAnchors));
  }
  // The current value is the fallback, so a template without the key keeps what the group already
  // had.
  fitContent = p.Bool("fitContent", fitContent);
}

// Registration does not wait for enabling or for an object, so the list also holds groups that are
// not in use; Refresh has to filter them.
LayoutGroup::LayoutGroup() { layout::detail::Groups().push_back(this); }

LayoutGroup::~LayoutGroup() {
  auto& groups = layout::detail::Groups();
  // Relies on the entry made by the constructor: erasing at end() would be undefined.
  groups.erase(std::find(groups.begin(), groups.end(), this));
}

// Both give 0, 0.5 or 1, the share of the free room that goes before the content. LowerCenter is
// index 7: 7 % 3 = 1 gives 0.5 across, 7 / 3 = 2 gives 1 down.
float LayoutGroup::AlignX() const { return static_cast<float>(static_cast<int>(childAlignment) % 3) / 2; }
float LayoutGroup::AlignY() const { return static_cast<float>(static_cast<int>(childAlignment) / 3) / 2; }

void LayoutGroup::OnDraw() {
  // One Refresh stamps all the groups it arranges, so the first stale group drawn does the work
  // and the others find their frame number current.
  if (arrangedFrame_ != FrameCount()) layout::Refresh();
}

void LayoutGroup::Arrange() {
  arrangedFrame_ = FrameCount();
  GameObject* o = Object();
  std::vector<GameObject*> children;
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    GameObject* c = o->Child(i);
    // Inactive and destroyed children get no slot, so the remaining ones close the gap.
    if (c->ActiveSelf() && !c->IsDestroyed()) children.push_back(c);
  }
  const Rect own = o->LocalRect();
  const Vec2 used = Place(children, {own.w, own.h});
  if (!fitContent) return;
  const int axis = GrowAxis();
  const float start = axis == 0 ? own.x : own.y;
  // Only the grow axis changes, and the start edge stays where it was before Place. The comparison
  // matters because PlaceAlong also replaces the anchors: a group that already has the right
  // length keeps its own.
  if (At(used, axis) != (axis == 0 ? own.w : own.h)) layout::PlaceAlong(o, axis, start, At(used, axis));
}

// ---- lines ----

void HorizontalOrVerticalLayoutGroup::Configure(const Properties& p) {
  LayoutGroup::Configure(p);
  spacing = static_cast<float>(p.Number("spacing", spacing));
  controlChildSize = p.Bool("controlChildSize", controlChildSize);
}

// Measures all children first, since alignment needs the total, then places them. With room 200,
// padding 10 at both ends, spacing 10 and children of 50 and 30, used is 90 and the inner length
// 180. Centred, the first starts at 10 + 90 * 0.5 = 55 and the second at 55 + 50 + 10 = 115. The
// length returned is 10 + 90 + 10 = 110.
Vec2 HorizontalOrVerticalLayoutGroup::Place(const std::vector<GameObject*>& children, Vec2 room) {
  const int a = GrowAxis(), c = 1 - a;
  const Vec2 padStart{padding.left, padding.top}, padEnd{padding.right, padding.bottom};
  const Vec2 inner{room.x - padding.left - padding.right, room.y - padding.top - padding.bottom};
  const Vec2 align{AlignX(), AlignY()};
  std::vector<Vec2> sizes;
  float used = 0;
  for (GameObject* child : children) {
    Vec2 size = SizeOf(child);
    // Stretches the child across the line only; its length along the line remains its own.
    if (controlChildSize) At(size, c) = At(inner, c);
    sizes.push_back(size);
    used += At(size, a);
  }
  // The empty check is needed because size() - 1 is unsigned and would wrap to a huge count.
  if (!children.empty()) used += spacing * static_cast<float>(children.size() - 1);
  // A fitted group has no free room to share out, so its content starts right after the padding.
  // Otherwise the free room may be negative, and centred content then overflows equally at both
  // ends.
  float along = At(padStart, a) + (fitContent ? 0 : (At(inner, a) - used) * At(align, a));
  for (size_t i = 0; i < children.size(); ++i) {
    Vec2 pos;
    At(pos, a) = along;
    At(pos, c) = At(padStart, c) + (At(inner, c) - At(sizes[i], c)) * At(align, c);
    children[i]->SetRect({pos.x, pos.y, sizes[i].x, sizes[i].y});
    along += At(sizes[i], a) + spacing;
  }
  Vec2 total = room;
  // The cross axis keeps the given room; only the grow axis reports what the content needs.
  At(total, a) = At(padStart, a) + used + At(padEnd, a);
  return total;
}

// ---- grid ----

void GridLayoutGroup::Configure(const Properties& p) {
  LayoutGroup::Configure(p);
  std::vector<double> n;
  if (Numbers(p, "cellSize", 2, n, Object())) cellSize = {static_cast<float>(n[0]), static_cast<float>(n[1])};
  if (Numbers(p, "spacing", 2, n, Object())) spacing = {static_cast<float>(n[0]), static_cast<float>(n[1])};
  if (p.Has("constraint")) {
    const std::string name = p.String("constraint");
    if (name == "Flexible")
      constraint = Constraint::Flexible;
    else if (name == "FixedColumnCount")
      constraint = Constraint::FixedColumnCount;
    else if (name == "FixedRowCount")
      constraint = Constraint::FixedRowCount;
    else
      log::Error(Quoted(Object()->Name()) + ": unknown constraint " + Quoted(name));
  }
  // Not limited here; Place raises values below 1 to 1 before dividing by them.
  constraintCount = static_cast<int>(p.Number("constraintCount", constraintCount));
}

// Fixes one count from the constraint, derives the other from the number of children, then aligns
// the block of cells as a whole. Children always get the cell size, whatever size they had.
Vec2 GridLayoutGroup::Place(const std::vector<GameObject*>& children, Vec2 room) {
  const int n = static_cast<int>(children.size());
  const Vec2 inner{room.x - padding.left - padding.right, room.y - padding.top - padding.bottom};
  // True fills row by row; a fixed row count fills column by column instead.
  const bool rowsFirst = constraint != Constraint::FixedRowCount;
  int columns = 1, rows = 1;
  if (constraint == Constraint::Flexible) {
    const float step = cellSize.x + spacing.x;
    // The last cell needs no gap after it, hence the added spacing: an inner width of 320 with
    // cells of 100 and gaps of 10 gives floor(330 / 110) = 3 columns. A cell wider than the room
    // still gets one column, and a step of zero or less never reaches the division.
    columns = step > 0 ? std::max(1, static_cast<int>(std::floor((inner.x + spacing.x) / step))) : 1;
  } else if (rowsFirst) {
    columns = std::max(1, constraintCount);
  } else {
    rows = std::max(1, constraintCount);
  }
  // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
  if (rowsFirst)
    rows = n == 0 ? 0 : (n + columns - 1) / columns;
  else
    columns = n == 0 ? 0 : (n + rows - 1) / rows;
  // A single short row or column is aligned by the cells it has.
  const int usedColumns = rowsFirst ? std::min(columns, n) : columns;
  const int usedRows = rowsFirst ? rows : std::min(rows, n);
  // No cells means no extent; the formula alone would yield minus one gap.
  auto extent = [](int count, float cell, float gap) { return count > 0 ? count * cell + (count - 1) * gap : 0.0f; };
  const Vec2 block{extent(usedColumns, cellSize.x, spacing.x), extent(usedRows, cellSize.y, spacing.y)};
  const int grow = GrowAxis();
  const float startX = padding.left + (fitContent && grow == 0 ? 0 : (inner.x - block.x) * AlignX());
  const float startY = padding.top + (fitContent && grow == 1 ? 0 : (inner.y - block.y) * AlignY());
  for (int i = 0; i < n; ++i) {
    // With 3 columns, child 5 lands in column 2, row 1; with 2 fixed rows, it also lands in column
    // 2, row 1, but child 1 goes below child 0 instead of beside it.
    const int column = rowsFirst ? i % columns : i / rows;
    const int row = rowsFirst ? i / columns : i % rows;
    children[static_cast<size_t>(i)]->SetRect({startX + column * (cellSize.x + spacing.x),
                                               startY + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y});
  }
  return {padding.left + block.x + padding.right, padding.top + block.y + padding.bottom};
}

// ---- refresh ----

namespace layout {
// With both anchors at 0, sizeDelta is the length itself and anchoredPosition is where the pivot
// sits. Start 20, length 100 and pivot 0.5 give position 70.
void PlaceAlong(GameObject* o, int axis, float start, float length) {
  At(o->anchorMin, axis) = 0;
  At(o->anchorMax, axis) = 0;
  At(o->sizeDelta, axis) = length;
  At(o->anchoredPosition, axis) = start + At(o->pivot, axis) * length;
}

namespace detail {
// Never freed: the world's objects may still go after static destruction has begun.
std::vector<LayoutGroup*>& Groups() {
  static auto* groups = new std::vector<LayoutGroup*>;
  return *groups;
}
std::vector<ScrollRect*>& ScrollViews() {
  static auto* views = new std::vector<ScrollRect*>;
  return *views;
}
}  // namespace detail

namespace {
// Returns a separate list in registration order, so changes to the registry do not disturb a loop
// over the result. The Object() test comes before its use because a component can be listed
// without having an object.
template <class T>
std::vector<T*> Live(const std::vector<T*>& all) {
  std::vector<T*> out;
  for (T* t : all)
    if (!t->IsDestroyed() && t->Object() && t->Object()->ActiveInHierarchy()) out.push_back(t);
  return out;
}
}  // namespace

void Refresh() {
  std::vector<LayoutGroup*> groups = Live(detail::Groups());
  // Children must settle before parents, as a parent's Place reads their rects. The stable sort
  // keeps groups of equal depth in registration order.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const LayoutGroup* a, const LayoutGroup* b) { return Depth(a->Object()) > Depth(b->Object()); });
  for (LayoutGroup* g : groups)
    if (g->Enabled()) g->Arrange();
  // Comes after all groups, so that clamping works with the sizes of this refresh.
  for (ScrollRect* s : Live(detail::ScrollViews()))
    if (s->Enabled()) s->Clamp();
}
}  // namespace layout

}  // namespace platform
