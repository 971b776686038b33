#include "guild/guild_seams.h"

#include "platform/log.h"
#include "shell/blocked_panel.h"

namespace guild_seams {
namespace {
std::function<void(const std::string&, const std::string&)>& ReportOpener() {
  static std::function<void(const std::string&, const std::string&)> show;
  return show;
}
}  // namespace

void ShowPanel(std::string_view className) {
  platform::log::Warning(std::string(className) + ".Show(): this guild panel is not built yet");
}

void SetShowReport(std::function<void(const std::string&, const std::string&)> show) { ReportOpener() = std::move(show); }

void ShowReport(const std::string& type, const std::string& data) {
  if (ReportOpener()) ReportOpener()(type, data);
  else ReportPanel::Show(type, data);
}
}  // namespace guild_seams
