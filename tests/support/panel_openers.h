#pragma once
#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DataItem;

namespace test_support {

// A sword of the sample world with all four attributes, as the player's item `id`.
std::shared_ptr<DataItem> SampleSword(int64_t id);
// A coded battle log of three waves, longer than a log's view.
std::string SampleBattleLog();
// A coded battle log of one raid attack on the boss of definition `raidBaseId`.
std::string SampleRaidLog(int32_t raidBaseId);

// How each panel class of the client opens through its own Show, with the least player state
// it needs to stay open, by class name; true when it opened. The templates are "prefab/" + name.
const std::map<std::string, std::function<bool()>>& PanelOpeners();

// The prefabs whose top object carries a panel class, by that class's name; a template that
// does not load goes to `broken`.
std::set<std::string> PanelTemplates(const std::filesystem::path& resources, std::vector<std::string>* broken = nullptr);

}  // namespace test_support
