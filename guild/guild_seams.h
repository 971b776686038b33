#pragma once
#include <functional>
#include <string>

// The report dialog that the guild screens open, which lives in home/ above them: home/ installs
// it when the program starts; a test may replace it to see the report's content. Without one the
// report stays closed, with a log line.
namespace guild_seams {
void SetShowReport(std::function<void(const std::string& type, const std::string& data)> show);
// The report dialog (ReportPanel::Show(type, data)).
void ShowReport(const std::string& type, const std::string& data);
}  // namespace guild_seams
