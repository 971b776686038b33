#pragma once
#include <functional>
#include <string>

// The report dialog that the guild screens open, which a test may replace to see the report's
// content.
namespace guild_seams {
void SetShowReport(std::function<void(const std::string& type, const std::string& data)> show);
// The report dialog (ReportPanel::Show(type, data)).
void ShowReport(const std::string& type, const std::string& data);
}  // namespace guild_seams
