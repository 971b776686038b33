#pragma once
#include <functional>
#include <string>
#include <string_view>

// What the guild screens open that is not built yet: the guild panels of later screens
// (members, buffs, settings, bank, raids, shop, exchange, tasks), whose Show is written to the
// log; and the report dialog, which a test may replace to see the report's content.
namespace guild_seams {
void ShowPanel(std::string_view className);

void SetShowReport(std::function<void(const std::string& type, const std::string& data)> show);
// The report dialog (ReportPanel::Show(type, data)).
void ShowReport(const std::string& type, const std::string& data);
}  // namespace guild_seams
