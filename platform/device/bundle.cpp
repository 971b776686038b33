/*
 * Opens zip archives from the data directory, indexes their entries by path and by bare name, and
 * reads them into memory as text or sprites. Both ways of opening share OpenZip and Finish: Open
 * runs them in one go, while OpenAsync runs OpenZip on another thread and leaves Finish, which
 * logs and builds the Bundle, to the platform poll. Sprites are remembered by entry until Close,
 * which also ends all further loading.
 */
#include "platform/device/bundle.h"

#include <algorithm>

#include <cstring>
#include <filesystem>

#include "platform/device/files.h"
#include "platform/engine/log.h"
#include "platform/engine/poll.h"
#include "platform/json/json.h"

namespace platform {
namespace {
// The zip, or the reason it cannot be opened. Touches nothing shared: it runs off the frame
// loop for OpenAsync.
std::pair<zip_t*, std::string> OpenZip(const std::filesystem::path& file) {
  int error = 0;
  // The consistency check makes a damaged archive fail here rather than at a later read.
  zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (zip) return {zip, ""};
  // There is no archive to ask for the message, so it comes from a temporary error object and is
  // copied before that is freed.
  zip_error_t e;
  zip_error_init_with_code(&e, error);
  std::string why = zip_error_strerror(&e);
  zip_error_fini(&e);
  return {nullptr, why};
}

// Hands the zip over to the new Bundle, which closes it.
std::shared_ptr<Bundle> Finish(std::string path, std::pair<zip_t*, std::string> opened) {
  if (!opened.first) {
    log::Warning("bundle " + path + ": cannot open: " + opened.second);
    return nullptr;
  }
  return std::make_shared<Bundle>(std::move(path), opened.first);
}
}  // namespace

// Holds a share of each opening, so one finishes even if its caller has dropped it. The first use
// registers the poll, once.
struct BundleOpenings {
  std::vector<std::shared_ptr<BundleOpening>> pending;

  static BundleOpenings& Get() {
    static BundleOpenings openings = [] {
      RegisterPoll([] { Get().Poll(); });
      return BundleOpenings();
    }();
    return openings;
  }

  void Poll() {
    std::erase_if(pending, [](const std::shared_ptr<BundleOpening>& o) {
      // A wait of zero only asks whether the thread is done, so the frame loop never blocks on it.
      // A future gives its result once, hence the entry is removed right after.
      if (o->opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
      o->bundle_ = Finish(o->path_, o->opening_.get());
      o->done_ = true;
      return true;
    });
  }
};

std::shared_ptr<Bundle> Bundle::Open(std::string_view path) {
  auto file = files::Resolve(path);
  if (!file) return nullptr;
  return Finish(std::string(path), OpenZip(*file));
}

std::shared_ptr<BundleOpening> Bundle::OpenAsync(std::string_view path) {
  auto opening = std::make_shared<BundleOpening>();
  opening->path_ = path;
  auto file = files::Resolve(path);
  if (!file) {
    // A path that does not resolve is done at once, with no result, and never waits for a poll.
    opening->done_ = true;
    return opening;
  }
  // The async policy is needed: a deferred task would never report ready to the poll's zero wait.
  opening->opening_ = std::async(std::launch::async, OpenZip, *file);
  BundleOpenings::Get().pending.push_back(opening);
  return opening;
}

size_t Bundle::OpeningsInFlight() { return BundleOpenings::Get().pending.size(); }

Bundle::Bundle(std::string path, zip_t* zip) : path_(std::move(path)), zip_(zip) {
  zip_int64_t count = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entry = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
    if (!entry || !*entry || entry[std::strlen(entry) - 1] == '/') continue;  // directories
    const auto index = static_cast<zip_uint64_t>(i);
    // `emplace` keeps the earlier entry. With "icons/gold.png" before "gems/gold.png", "gold"
    // means the first, while both full paths still work.
    index_.emplace(entry, index);
    index_.emplace(std::filesystem::path(entry).stem().string(), index);
  }
}

Bundle::~Bundle() { Close(false); }

// Nothing was changed, so the zip is discarded rather than written back. Sprites are forgotten
// either way: after Close(false) a later Close(true) can no longer empty them.
void Bundle::Close(bool releaseLoaded) {
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
  index_.clear();
  if (releaseLoaded) {
    for (auto& [entry, sprite] : loaded_) {
      // Emptied in place, since others may share the sprite; they can tell by `released`.
      sprite->bytes = std::string();
      sprite->width = sprite->height = 0;
      sprite->released = true;
    }
  }
  loaded_.clear();
}

std::optional<zip_uint64_t> Bundle::Find(std::string_view name) const {
  auto it = index_.find(name);
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

bool Bundle::Contains(std::string_view name) const { return Find(name).has_value(); }

std::optional<std::string> Bundle::LoadText(std::string_view name) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    log::Warning("bundle " + path_ + ": " + std::string(name) + ": " + why);
    return std::nullopt;
  };
  // Checked before the lookup because closing empties the index, and the warning would otherwise
  // blame the name.
  if (!zip_) return fail("the bundle is closed");
  auto index = Find(name);
  if (!index) return fail("not in the bundle");
  zip_file_t* file = zip_fopen_index(zip_, *index, 0);
  if (!file) return fail(zip_strerror(zip_));
  // Read straight into a text sized from the entry's header, one byte more so the end shows
  // without growing it. The header may lie: the text still grows or ends with the data, and a
  // huge claim is not taken at its word.
  constexpr zip_uint64_t kLargestHint = zip_uint64_t{256} << 20;
  zip_stat_t stat;
  zip_uint64_t hint = 0;
  if (zip_stat_index(zip_, *index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) hint = std::min(stat.size, kLargestHint);
  // Room past the end lets the JSON parser read the text where it is.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(hint) + 1 + JsonDocument::kReadRoom);
  // For an entry of 1000 bytes this makes 1001: the first read can fill 1000 and the next, with
  // one byte of room, returns 0.
  bytes.resize(static_cast<size_t>(hint) + 1);
  size_t filled = 0;
  zip_int64_t n;
  for (;;) {
    // The constant makes small guesses grow quickly: 1 byte becomes 65538.
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2 + 64 * 1024);
    n = zip_fread(file, bytes.data() + filled, bytes.size() - filled);
    if (n <= 0) break;
    filled += static_cast<size_t>(n);
  }
  bytes.resize(filled);
  // Copied before the entry is closed, as the message belongs to it.
  std::string why = n < 0 ? zip_file_strerror(file) : "";
  zip_fclose(file);
  if (n < 0) return fail(why);
  return bytes;
}

// The cache goes by entry index, so "icons/gold.png" and "gold" give the same sprite. Failures are
// not remembered: each call tries, and warns, again.
std::shared_ptr<Sprite> Bundle::LoadSprite(std::string_view name) {
  if (auto index = Find(name))
    if (auto it = loaded_.find(*index); it != loaded_.end()) return it->second;
  auto bytes = LoadText(name);
  if (!bytes) return nullptr;
  auto sprite = MakeSprite(std::move(*bytes));
  if (!sprite) {
    log::Warning("bundle " + path_ + ": " + std::string(name) + ": no PNG image");
    return nullptr;
  }
  // The lookup cannot fail here, as LoadText has just found the same name.
  loaded_.emplace(*Find(name), sprite);
  return sprite;
}

}  // namespace platform
