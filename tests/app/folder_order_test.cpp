/*
 * Checks the project's layering in two tests that both start from ReadTable. The first walks the
 * folders whose rule is checked, picks the quoted includes out of their sources and sorts those
 * the rule refuses into excused or wrong; the wrong ones are reported after the walk, so one run
 * shows them together. The second tests the table itself: its row order must rank the folders, and
 * the module list in CMakeLists.txt must follow that ranking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The README's layout table says which folder may include which; every #include of the source
// folders is held against it. Known exceptions stand in folder_order_exceptions.txt, each with
// its reason, and may only go: an entry whose include is gone fails too.
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = VARNHOLD_SOURCE_DIR;

struct Rule {
  bool checked = false;          // false: the folder may include anything
  std::set<std::string> allowed;  // besides itself
};

// Reads the rows "| `folder/` | what | may include |" of the README's layout table, in order.
std::vector<std::pair<std::string, Rule>> ReadTable(const std::string& readme) {
  // A vector, because row order matters: "every folder above" takes the rows gathered so far, and
  // TableIsAnOrder uses the index as rank.
  std::vector<std::pair<std::string, Rule>> rows;
  std::istringstream in(readme);
  std::string line;
  bool inTable = false;
  const std::regex row(R"(^\| `([a-z_]+)/` \|.*\| ([^|]*) \|\s*$)");
  const std::regex folder("`([a-z_]+)/`");
  while (std::getline(in, line)) {
    if (line.rfind("| folder | what it holds | may include |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    // The table ends at the first line without a leading bar, so later tables in the README are
    // not read.
    if (line.empty() || line[0] != '|') break;
    std::smatch m;
    // The dashes under the header start with a bar but do not match, so they are skipped; so is a
    // row whose folder name has anything but lower-case letters and underscores.
    if (!std::regex_match(line, m, row)) continue;
    Rule rule;
    const std::string cell = m[2];
    // A lone dash allows no folder besides the row's own. A cell that fits none of the three cases
    // leaves checked false, which lifts the rule.
    if (cell == "—") {
      rule.checked = true;
    } else if (cell == "every folder above") {
      rule.checked = true;
      for (const auto& [name, _] : rows) rule.allowed.insert(name);
    } else if (cell.find('`') != std::string::npos) {
      rule.checked = true;
      for (auto it = std::sregex_iterator(cell.begin(), cell.end(), folder); it != std::sregex_iterator(); ++it)
        rule.allowed.insert((*it)[1]);
    }
    rows.emplace_back(m[1], rule);
  }
  return rows;
}

// A file that cannot be opened reads as an empty string; for the README that then fails the table
// size check.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct Include {
  std::string file;  // relative to the root
  int line = 0;
  std::string target;
};

TEST(FolderOrder, EveryIncludeFollowsTheReadmeTable) {
  const auto table = ReadTable(ReadFile(kRoot / "README.md"));
  // Without this a renamed header would give an empty table, and the loop below would pass with
  // nothing checked.
  ASSERT_GE(table.size(), 10u) << "README.md has no layout table with a \"may include\" column";
  std::map<std::string, Rule> rules(table.begin(), table.end());

  // "file include  reason" per line; # starts a comment.
  std::map<std::string, std::string> exceptions;
  {
    std::istringstream in(ReadFile(kRoot / "tests/app/folder_order_exceptions.txt"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      // The first two words form the key and the rest of the line is the reason, so a path with
      // spaces cannot be entered.
      std::istringstream words(line);
      std::string file, target;
      words >> file >> target;
      std::string reason;
      std::getline(words, reason);
      EXPECT_NE(reason.find_first_not_of(' '), std::string::npos) << "exception without a reason: " << line;
      exceptions[file + " " + target] = reason;
    }
  }

  std::vector<Include> wrong;
  std::vector<std::string> upward;  // allowed by an exception, yet against the order
  std::set<std::string> used;
  const std::regex include(R"(^\s*#\s*include\s+"([^"]+)\")");
  for (const auto& [name, rule] : table) {
    if (!rule.checked || !fs::is_directory(kRoot / name)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / name)) {
      const auto ext = entry.path().extension();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
    }
    // Directory iteration has no set order; sorting keeps the reports the same between runs.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
      std::istringstream in(ReadFile(path));
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string target = m[1];
        const std::string top = target.substr(0, target.find('/'));
        // For "state/base.h" top is "state". Passed over are a folder's own headers, names without
        // a slash and first parts that have no table row.
        if (top == name || target.find('/') == std::string::npos || !rules.count(top)) continue;
        // Allowed includes leave before the exceptions are looked up, so an entry the table has
        // come to permit stays unused and fails below.
        if (rule.allowed.count(top)) continue;
        const std::string file = fs::relative(path, kRoot).string();
        const std::string key = file + " " + target;
        if (exceptions.count(key)) {
          used.insert(key);
          upward.push_back(file + ":" + std::to_string(number) + " " + target);
          continue;
        }
        wrong.push_back({file, number, target});
      }
    }
  }

  for (const auto& inc : wrong)
    ADD_FAILURE() << inc.file << ":" << inc.line << " includes \"" << inc.target
                  << "\", which the README's layout table does not let "
                  << inc.file.substr(0, inc.file.find('/')) << "/ include";
  for (const auto& [key, reason] : exceptions)
    if (!used.count(key)) ADD_FAILURE() << "folder_order_exceptions.txt: \"" << key << "\" is no longer included; remove the entry";

  if (upward.empty()) {
    std::cout << "folder order: no include runs up\n";
  } else {
    std::cout << "folder order: " << upward.size() << " include(s) against the order, each with a written reason:\n";
    for (const auto& line : upward) std::cout << "  " << line << "\n";
  }
}

// The table itself: every game folder that builds is in it, and each may include only folders
// above its own row, so the order has no cycle.
TEST(FolderOrder, TableIsAnOrder) {
  const auto table = ReadTable(ReadFile(kRoot / "README.md"));
  std::map<std::string, size_t> rank;
  for (size_t i = 0; i < table.size(); ++i) rank[table[i].first] = i;
  for (const auto& [name, rule] : table)
    for (const auto& other : rule.allowed) {
      // Has to stop the test here, as rank[other] would insert a missing name with rank 0.
      ASSERT_TRUE(rank.count(other)) << name << "/ may include " << other << "/, which has no row";
      EXPECT_LT(rank[other], rank[name]) << name << "/ may include " << other << "/, which stands below it";
    }
  const std::string cmake = ReadFile(kRoot / "CMakeLists.txt");
  std::smatch m;
  // The character class holds no line break, so the module list must stand on one line, separated
  // by spaces.
  ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(set\(VARNHOLD_MODULES ([a-z_ ]+)\))")));
  std::istringstream modules(m[1].str());
  std::string module;
  size_t last = 0;
  while (modules >> module) {
    ASSERT_TRUE(rank.count(module)) << module << "/ builds but has no row in the README's layout table";
    EXPECT_TRUE(table[rank[module]].second.checked) << module << "/ says nothing of what it may include";
    // Ranks may not fall from one module to the next: 0, 2, 5 passes, while 0, 5, 2 fails at the
    // third.
    EXPECT_GE(rank[module], last) << "CMakeLists.txt lists " << module << "/ before a folder it may not include";
    last = rank[module];
  }
}

}  // namespace
