#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/clock.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/types.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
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
// The badge of one menu entry that is set again and again (every step): its parts are looked up
// once and held by handle, looked up again when one is gone or the entry is another, and left
// alone while neither what it shows nor the tree changed.
class Badge {
 public:
  void Set(const platform::GameObject* owner, bool on);
  // The badge's "Icon" image under `owner`; none when it has none.
  platform::Image* Icon(const platform::GameObject* owner);

 private:
  void Bind(const platform::GameObject* owner);
  platform::ObjectRef owner_, badge_, icon_;
  platform::Ref<platform::Image> image_;
  std::optional<bool> shown_;
  uint64_t tree_ = 0;  // platform::TreeChanges() when it was last set
};
platform::Color ToPlatform(const Color& c);
// The text without blanks at either end.
std::string Trim(std::string_view text);
// Shows a picked image; one of a bundle that is not loaded (or lacks it) shows the question mark.
void SetImage(platform::Image* target, const Image& image);

// Free uses that come back one per period (free duels, free runs), as the client counts them now:
// the number held, and the text of the number with the time to the next one, or "(MAX)". The
// next one counts from `timestamp`.
struct FreeCounter {
  int32_t m_Free = 0;
  std::string m_Text;
};
FreeCounter CountFree(int32_t free, platform::WallTime timestamp, int32_t periodSeconds, int32_t max);

// How long ago a past duel or run was, as its row shows it ("DuelResultElement.Time").
std::string ResultAge(platform::WallTime since);

// The row of one past duel or run in `Records`. It holds its record by id, in the field that
// `Row::kId` names, since answers replace the records.
template <class Row, auto& Records>
class ResultRow : public platform::PartsOwner {
  using R = typename std::remove_cvref_t<decltype(Records)>::mapped_type::element_type;

 public:
  void Initialize(const R& e) {
    static_cast<Row&>(*this).*Row::kId = e.m_Id;
    static_cast<Row&>(*this).Refresh();
  }
  // Every such row on screen redraws itself (the reward box calls it after an opening).
  static void RefreshAll() {
    for (Row* row : platform::FindObjectsOfType<Row>()) row->Refresh();
  }

 protected:
  std::shared_ptr<R> Record() const {
    const auto found = Records.find(static_cast<const Row&>(*this).*Row::kId);
    return found != Records.end() ? found->second : nullptr;
  }
  // The record to draw; none once it is gone or its box is opened to the end, and the row goes.
  std::shared_ptr<R> RecordOrRemove() {
    std::shared_ptr<R> record = Record();
    if (record && record->m_PresentOpen != 2) return record;
    platform::Destroy(Object());
    return nullptr;
  }
};
}  // namespace ui
