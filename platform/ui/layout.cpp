/*
 * Arranges the children of layout groups in lines or grids and keeps scroll views clamped. Groups
 * and views enlist in a process-wide registry, and Refresh walks it when something has changed
 * since its last pass: groups deepest first, then views. A group compares its settings, its own
 * placement and its children with what it saw last time, and only on a difference calls Arrange,
 * which has the subclass's Place set the children's rectangles and return the size they need. Code
 * that reads positions must call Refresh first to see pending changes.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/properties.h"
#include "platform/engine/quoted.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "platform/ui/widgets.h"

namespace platform {

VARNHOLD_COMPONENT_NAMED(VerticalLayoutGroup, "VerticalLayoutGroup", VerticalLayoutGroup);
VARNHOLD_COMPONENT_NAMED(HorizontalLayoutGroup, "HorizontalLayoutGroup", HorizontalLayoutGroup);
VARNHOLD_COMPONENT_NAMED(GridLayoutGroup, "GridLayoutGroup", GridLayoutGroup);

namespace {
// Axis 0 is x and 1 is y, so rows and columns can share the same code.
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
Watched<float>& At(WatchedVec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// The order must match the values of TextAnchor, because a name's index is cast to it; AlignX and
// AlignY also rely on three names to a row.
constexpr std::string_view kAnchors[] = {"UpperLeft",  "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                         "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

Vec2 SizeIn(const GameObject* o, Vec2 parentSize) {
  const Rect r = o->LocalRectIn(parentSize);
  return {r.w, r.h};
}

bool Same(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

bool TakesPart(const GameObject* child) { return child->ActiveSelf() && !child->IsDestroyed(); }

size_t Depth(const GameObject* o) {
  size_t d = 0;
  for (const GameObject* p = o->Parent(); p; p = p->Parent()) ++d;
  return d;
}

// A list property of four or two numbers; fewer or more are reported and ignored.
bool Numbers(const Properties& p, std::string_view key, size_t count, std::vector<double>& out, const GameObject* o) {
  // A missing key is no error and leaves the caller's setting alone. With a wrong count `out` is
  // already overwritten, so it may be used only when this returns true.
  if (!p.Has(key)) return false;
  out = p.Numbers(key);
  if (out.size() == count) return true;
  log::Error(Quoted(o->Name()) + ": " + Quoted(key) + " needs " + std::to_string(count) + " numbers");
  return false;
}
}  // namespace

std::optional<TextAnchor> ParseTextAnchor(std::string_view name) {
  // The match is exact, including case: "LowerLeft" is found at index 6 and becomes the value 6.
  auto it = std::find(std::begin(kAnchors), std::end(kAnchors), name);
  if (it == std::end(kAnchors)) return std::nullopt;
  return static_cast<TextAnchor>(it - std::begin(kAnchors));
}

// ---- LayoutGroup ----

void LayoutGroup::Configure(const Properties& p) {
  // Properties that are missing or malformed keep the group's current value, so templates can set
  // just some of them.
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
  fitContent = p.Bool("fitContent", fitContent);
}

// Enlisting happens before the group has an object, so code that walks the registry must cope with
// a null Object().
LayoutGroup::LayoutGroup() { layout::detail::Enlist(this); }

// The registry holds plain pointers, so a group has to leave before its memory goes.
LayoutGroup::~LayoutGroup() { layout::detail::Leave(this); }

LayoutGroup::SettingValues LayoutGroup::Settings() const {
  // Everything that affects the arrangement is flattened to numbers for NeedsArrange to compare. A
  // setting left out here could change without the children moving.
  const Padding pad = padding;
  return {pad.left,
          pad.right,
          pad.top,
          pad.bottom,
          static_cast<float>(childAlignment.Get()),
          fitContent ? 1.0f : 0.0f,
          static_cast<float>(GrowAxis())};
}

// The remainder gives the column and the quotient the row, each halved to 0, 0.5 or 1. MiddleRight
// is 5: 5 % 3 = 2 gives 1 across, 5 / 3 = 1 gives 0.5 down.
float LayoutGroup::AlignX() const { return static_cast<float>(static_cast<int>(childAlignment.Get()) % 3) / 2; }
float LayoutGroup::AlignY() const { return static_cast<float>(static_cast<int>(childAlignment.Get()) / 3) / 2; }

void LayoutGroup::Arrange() {
  GameObject* o = Object();
  std::vector<GameObject*> children;
  for (size_t i = 0; i < o->ChildCount(); ++i)
    if (TakesPart(o->Child(i))) children.push_back(o->Child(i));
  // A root has no parent and is measured against a size of zero.
  const Vec2 parentSize = o->Parent() ? o->Parent()->Size() : Vec2{};
  const Rect own = o->LocalRectIn(parentSize);
  const Vec2 used = Place(children, {own.w, own.h});
  // The group takes its content's size along its grow axis only, keeping its left or top edge
  // where it was. When the size already fits nothing is written, so the anchors stay as they were.
  if (fitContent) {
    const int axis = GrowAxis();
    const float start = axis == 0 ? own.x : own.y;
    if (At(used, axis) != (axis == 0 ? own.w : own.h)) layout::PlaceAlong(o, axis, start, At(used, axis));
  }

  // The snapshot is taken after placing, so the group's own writes do not look like changes to it
  // next time.
  arranged_ = true;
  seenParentSize_ = parentSize;
  seenOwn_ = layout::detail::Placement::Of(*o);
  seenSettings_ = Settings();
  // Children that take no part are recorded as well, so that switching one on is noticed.
  seenChildren_.clear();
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    const GameObject* c = o->Child(i);
    seenChildren_.push_back({c, TakesPart(c), layout::detail::Placement::Of(*c)});
  }
}

bool LayoutGroup::NeedsArrange() const {
  if (!arranged_) return true;
  const GameObject* o = Object();
  // The child count is compared first, which also keeps the index in the loop below within both
  // lists.
  if (o->ChildCount() != seenChildren_.size() || !(layout::detail::Placement::Of(*o) == seenOwn_) ||
      Settings() != seenSettings_)
    return true;
  for (size_t i = 0; i < seenChildren_.size(); ++i) {
    const GameObject* c = o->Child(i);
    const SeenChild& seen = seenChildren_[i];
    const bool takesPart = TakesPart(c);
    // The remembered pointer is only compared, never followed, as that child may be gone. Moves of
    // a child that takes no part are ignored.
    if (c != seen.object || takesPart != seen.takesPart ||
        (takesPart && !(layout::detail::Placement::Of(*c) == seen.placement)))
      return true;
  }
  // Last, as it walks up to the root.
  return !Same(o->Parent() ? o->Parent()->Size() : Vec2{}, seenParentSize_);
}

// ---- lines ----

LayoutGroup::SettingValues HorizontalOrVerticalLayoutGroup::Settings() const {
  SettingValues values = LayoutGroup::Settings();
  // Slots from kOwnSettings on belong to the subclass; the ones before hold the base group's
  // values.
  values[kOwnSettings] = spacing;
  values[kOwnSettings + 1] = controlChildSize ? 1.0f : 0.0f;
  return values;
}

void HorizontalOrVerticalLayoutGroup::Configure(const Properties& p) {
  LayoutGroup::Configure(p);
  spacing = static_cast<float>(p.Number("spacing", spacing));
  controlChildSize = p.Bool("controlChildSize", controlChildSize);
}

Vec2 HorizontalOrVerticalLayoutGroup::Place(const std::vector<GameObject*>& children, Vec2 room) {
  // `a` is the axis the line runs along and `c` the one across it.
  const int a = GrowAxis(), c = 1 - a;
  const Padding pad = padding;
  const Vec2 padStart{pad.left, pad.top}, padEnd{pad.right, pad.bottom};
  const Vec2 inner{room.x - pad.left - pad.right, room.y - pad.top - pad.bottom};
  const Vec2 align{AlignX(), AlignY()};
  std::vector<Vec2> sizes;
  float used = 0;
  for (GameObject* child : children) {
    // Children are measured against the whole room, padding included; only the stretch across the
    // line uses the inner size.
    Vec2 size = SizeIn(child, room);
    if (controlChildSize) At(size, c) = At(inner, c);
    sizes.push_back(size);
    used += At(size, a);
  }
  // The check for no children matters: size() - 1 is unsigned and would wrap to a huge number.
  if (!children.empty()) used += spacing * static_cast<float>(children.size() - 1);
  // Room 300 with padding 10 on both sides leaves 280. Two children of 100 with spacing 20 use
  // 220, so centred they start at 10 + 60 * 0.5 = 40 and 160. With fitContent there is no free
  // space to share out, and they start at 10 and 130.
  float along = At(padStart, a) + (fitContent ? 0 : (At(inner, a) - used) * At(align, a));
  for (size_t i = 0; i < children.size(); ++i) {
    Vec2 pos;
    At(pos, a) = along;
    At(pos, c) = At(padStart, c) + (At(inner, c) - At(sizes[i], c)) * At(align, c);
    children[i]->SetRect({pos.x, pos.y, sizes[i].x, sizes[i].y});
    along += At(sizes[i], a) + spacing;
  }
  // Across the line the room is returned unchanged; along it the example needs 10 + 220 + 10 =
  // 240.
  Vec2 total = room;
  At(total, a) = At(padStart, a) + used + At(padEnd, a);
  return total;
}

// ---- grid ----

LayoutGroup::SettingValues GridLayoutGroup::Settings() const {
  SettingValues values = LayoutGroup::Settings();
  const float own[] = {cellSize.x, cellSize.y, spacing.x, spacing.y, static_cast<float>(constraint.Get()),
                       static_cast<float>(constraintCount.Get())};
  // The array needs room for these six values after kOwnSettings.
  std::copy(std::begin(own), std::end(own), values.begin() + kOwnSettings);
  return values;
}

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
  constraintCount = static_cast<int>(p.Number("constraintCount", constraintCount));
}

Vec2 GridLayoutGroup::Place(const std::vector<GameObject*>& children, Vec2 room) {
  const int n = static_cast<int>(children.size());
  const Padding pad = padding;
  const Vec2 inner{room.x - pad.left - pad.right, room.y - pad.top - pad.bottom};
  // Flexible and FixedColumnCount fill row by row, FixedRowCount column by column.
  const bool rowsFirst = constraint != Constraint::FixedRowCount;
  int columns = 1, rows = 1;
  if (constraint == Constraint::Flexible) {
    const float step = cellSize.x + spacing.x;
    // One gap is added to the width because the last column has none after it: width 320 with
    // cells of 100 and gaps of 10 gives 330 / 110 = 3 columns. A step of 0 or less would break the
    // division and gives one column, and a cell wider than the room still gets one.
    columns = step > 0 ? std::max(1, static_cast<int>(std::floor((inner.x + spacing.x) / step))) : 1;
  } else if (rowsFirst) {
    columns = std::max(1, constraintCount.Get());
  } else {
    rows = std::max(1, constraintCount.Get());
  }
  // The division rounds up so that a part-filled line counts: 7 children in 3 columns give (7 + 2)
  // / 3 = 3 rows.
  if (rowsFirst)
    rows = n == 0 ? 0 : (n + columns - 1) / columns;
  else
    columns = n == 0 ? 0 : (n + rows - 1) / rows;
  // A single short row or column is aligned by the cells it has.
  const int usedColumns = rowsFirst ? std::min(columns, n) : columns;
  const int usedRows = rowsFirst ? rows : std::min(rows, n);
  // Three cells of 100 with gaps of 10 take 320. No cells take 0 rather than a negative gap.
  auto extent = [](int count, float cell, float gap) { return count > 0 ? count * cell + (count - 1) * gap : 0.0f; };
  const Vec2 block{extent(usedColumns, cellSize.x, spacing.x), extent(usedRows, cellSize.y, spacing.y)};
  const int grow = GrowAxis();
  // Along the axis being fitted the block starts right at the padding, since the group will shrink
  // or grow to it; on the other axis the free space is shared by alignment.
  const float startX = pad.left + (fitContent && grow == 0 ? 0 : (inner.x - block.x) * AlignX());
  const float startY = pad.top + (fitContent && grow == 1 ? 0 : (inner.y - block.y) * AlignY());
  for (int i = 0; i < n; ++i) {
    // Child 5 lands in column 2, row 1 with three fixed columns, but in column 1, row 2 with three
    // fixed rows.
    const int column = rowsFirst ? i % columns : i / rows;
    const int row = rowsFirst ? i / columns : i % rows;
    children[static_cast<size_t>(i)]->SetRect({startX + column * (cellSize.x + spacing.x),
                                               startY + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y});
  }
  // Both axes are returned, though Arrange reads only the one the group grows along.
  return {pad.left + block.x + pad.right, pad.top + block.y + pad.bottom};
}

// ---- refresh ----

namespace layout {
void PlaceAlong(GameObject* o, int axis, float start, float length) {
  // With both anchors at the parent's start edge, sizeDelta is the length itself and no longer
  // follows the parent's size. The other axis is left alone.
  At(o->anchorMin, axis) = 0;
  At(o->anchorMax, axis) = 0;
  At(o->sizeDelta, axis) = length;
  // The position is that of the pivot: start 20, length 100 and pivot 0.5 give 70.
  At(o->anchoredPosition, axis) = start + At(Vec2(o->pivot), axis) * length;
}

namespace detail {
Placement Placement::Of(const GameObject& o) {
  // These are the stored values, not the resolved rectangle, so taking a snapshot needs no walk up
  // the tree.
  return {o.anchorMin, o.anchorMax, o.pivot, o.anchoredPosition, o.sizeDelta};
}

bool Placement::operator==(const Placement& other) const {
  return Same(anchorMin, other.anchorMin) && Same(anchorMax, other.anchorMax) && Same(pivot, other.pivot) &&
         Same(anchoredPosition, other.anchoredPosition) && Same(sizeDelta, other.sizeDelta);
}

namespace {
struct Registry {
  std::vector<LayoutGroup*> groups;
  std::vector<ScrollRect*> views;
  // The groups deepest first, made again when a group comes or goes or objects move.
  std::vector<LayoutGroup*> order;
  // Enlist and Leave clear this for groups; without it `order` could keep a pointer to a destroyed
  // group.
  bool orderValid = false;
  // The hierarchy version `order` was built for; a different one means depths may have changed.
  uint64_t orderHierarchy = 0;
  // The count of layout changes the last refresh began from.
  bool refreshed = false;
  uint64_t refreshedAt = 0;
};
// Never freed: the world's objects may still go after static destruction has begun.
Registry& R() {
  static auto* registry = new Registry;
  return *registry;
}

template <class T>
void Remove(std::vector<T*>& all, T* item) {
  // The item must be in the list, as erasing the end iterator is undefined. Each Enlist therefore
  // needs exactly one Leave.
  all.erase(std::find(all.begin(), all.end(), item));
}
}  // namespace

const std::vector<LayoutGroup*>& Groups() { return R().groups; }
const std::vector<ScrollRect*>& ScrollViews() { return R().views; }

void Enlist(LayoutGroup* group) {
  R().groups.push_back(group);
  R().orderValid = false;
  // Counts as a layout change, or Refresh would return early and never look at the new group.
  platform::detail::NoteLayoutChange();
}
void Leave(LayoutGroup* group) {
  Remove(R().groups, group);
  R().orderValid = false;
  platform::detail::NoteLayoutChange();
}
void Enlist(ScrollRect* view) {
  R().views.push_back(view);
  platform::detail::NoteLayoutChange();
}
void Leave(ScrollRect* view) {
  Remove(R().views, view);
  platform::detail::NoteLayoutChange();
}
}  // namespace detail

namespace {
// Groups and views stay enlisted while inactive, so Refresh has to filter them here.
bool Live(const Component* c) { return !c->IsDestroyed() && c->Object() && c->Object()->ActiveInHierarchy(); }

const std::vector<LayoutGroup*>& DeepestFirst() {
  detail::Registry& r = detail::R();
  const uint64_t hierarchy = platform::detail::W().hierarchyVersion;
  if (r.orderValid && r.orderHierarchy == hierarchy) return r.order;
  std::vector<std::pair<size_t, LayoutGroup*>> byDepth;
  byDepth.reserve(r.groups.size());
  // A group without an object yet sorts as depth 0; Live then skips it.
  for (LayoutGroup* g : r.groups) byDepth.emplace_back(g->Object() ? Depth(g->Object()) : 0, g);
  // Inner groups come first so that one that fits its content has its new size before the outer
  // group measures it. Equal depths keep the order they enlisted in.
  std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  r.order.clear();
  for (const auto& [depth, g] : byDepth) r.order.push_back(g);
  r.orderValid = true;
  r.orderHierarchy = hierarchy;
  return r.order;
}
}  // namespace

void Refresh() {
  detail::Registry& r = detail::R();
  // Read before the pass. If it starts at 7 and its moves raise the count to 9, 7 is stored and
  // the next call runs again; once a pass changes nothing, later calls return at once.
  const uint64_t changes = platform::detail::layoutChanges;
  if (r.refreshed && changes == r.refreshedAt) return;
  for (LayoutGroup* g : DeepestFirst())
    if (Live(g) && g->Enabled() && g->NeedsArrange()) g->Arrange();
  // Views come after the groups, whose arranging may have resized the content being clamped.
  for (ScrollRect* s : detail::ScrollViews())
    if (Live(s) && s->Enabled() && s->NeedsClamp()) s->Clamp();
  // What this pass moved is a change too: an inner group resized by an outer one is seen by the
  // next pass.
  r.refreshed = true;
  r.refreshedAt = changes;
}
}  // namespace layout

}  // namespace platform
