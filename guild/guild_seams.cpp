/*
 * Keeps one replaceable callback through which guild code opens a report without depending on the
 * dialog's code.
 */
#include "guild/guild_seams.h"

#include <utility>

#include "platform/engine/log.h"

namespace guild_seams {
namespace {
// A local static is constructed on first use, so installing works even during static
// initialization.
std::function<void(const std::string&, const std::string&)>& ReportOpener() {
  static std::function<void(const std::string&, const std::string&)> show;
  return show;
}
}  // namespace

void SetShowReport(std::function<void(const std::string&, const std::string&)> show) { ReportOpener() = std::move(show); }

void ShowReport(const std::string& type, const std::string& data) {
  if (ReportOpener()) ReportOpener()(type, data);
  else platform::log::Error("guild_seams.ShowReport(): no report opener installed (\"" + type + "\")");
}
}  // namespace guild_seams
