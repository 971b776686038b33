/*
 * Keeps two replaceable callbacks, so that callers reach the main menu and the profile dialog
 * without including either; the setters store a function, and the two calls run whatever is
 * stored.
 */
#include "shell/menu_seams.h"

#include <string>
#include <utility>

#include "platform/engine/log.h"

namespace menu_seams {
namespace {
// Built on first use, so a setter may already run during static initialisation.
std::function<void()>& Refresher() {
  static std::function<void()> refresh;
  return refresh;
}
std::function<void(int64_t)>& ProfileOpener() {
  static std::function<void(int64_t)> show;
  return show;
}
}  // namespace

void SetRefreshMenuNew(std::function<void()> refresh) { Refresher() = std::move(refresh); }
void RefreshMenuNew() {
  if (Refresher()) Refresher()();
}

void SetShowUserProfile(std::function<void(int64_t)> show) { ProfileOpener() = std::move(show); }
void ShowUserProfile(int64_t userId) {
  if (ProfileOpener()) ProfileOpener()(userId);
  else platform::log::Error("menu_seams.ShowUserProfile(): no profile opener installed (player " + std::to_string(userId) + ")");
}
}  // namespace menu_seams
