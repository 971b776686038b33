#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace test_support {

// How each panel class of the client opens through its own Show, with the least player state
// it needs to stay open, by class name; true when it opened. The templates are "prefab/" + name.
const std::map<std::string, std::function<bool()>>& PanelOpeners();

// The prefabs whose top object carries a panel class, by that class's name; a template that
// does not load goes to `broken`.
std::set<std::string> PanelTemplates(const std::filesystem::path& resources, std::vector<std::string>* broken = nullptr);

}  // namespace test_support
