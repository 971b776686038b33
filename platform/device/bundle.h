#pragma once
#include <zip.h>

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/sprite.h"

namespace platform {

class BundleOpening;

// A downloaded asset bundle: a zip file in the data directory ("/item.asset"). An asset is
// named by its entry's path ("icons/gold.png") or by the entry's file name without its
// ending ("gold"); the first entry wins when several share a name.
class Bundle {
 public:
  // None, with a warning, when the file is missing or is no readable zip.
  static std::shared_ptr<Bundle> Open(std::string_view path);
  // Opens off the frame loop; the result arrives with the platform polls.
  static std::shared_ptr<BundleOpening> OpenAsync(std::string_view path);
  // Openings whose result has not yet arrived with the polls.
  static size_t OpeningsInFlight();

  Bundle(std::string path, zip_t* zip);
  ~Bundle();  // closes, keeping what was loaded
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  const std::string& Path() const { return path_; }
  bool IsOpen() const { return zip_ != nullptr; }
  bool Contains(std::string_view name) const;
  // None, with a warning, when the bundle lacks it or it cannot be read.
  std::optional<std::string> LoadText(std::string_view name);
  // None also when it is no PNG. The same sprite each time for the same entry.
  std::shared_ptr<Sprite> LoadSprite(std::string_view name);
  // Closes the file. With `releaseLoaded` every sprite loaded from it is emptied as well.
  void Close(bool releaseLoaded);

 private:
  std::optional<zip_uint64_t> Find(std::string_view name) const;

  std::string path_;
  zip_t* zip_;
  std::map<std::string, zip_uint64_t, std::less<>> index_;
  std::map<zip_uint64_t, std::shared_ptr<Sprite>> loaded_;  // by entry: loaded once
};

// An opening in progress: an awaitable operation (`IsDone`, then `Result`).
class BundleOpening {
 public:
  bool IsDone() const { return done_; }
  const std::shared_ptr<Bundle>& Result() const { return bundle_; }  // none when it failed

 private:
  friend class Bundle;
  friend struct BundleOpenings;
  std::string path_;
  std::future<std::pair<zip_t*, std::string>> opening_;
  bool done_ = false;
  std::shared_ptr<Bundle> bundle_;
};

}  // namespace platform
