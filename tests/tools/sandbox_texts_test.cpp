#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "tools/sandbox/world.h"

// The sample world must carry a text for every language key the client can ask for, or a new
// player meets raw keys on the screens.
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = VARNHOLD_SOURCE_DIR;

// The client's own sources; tests and tools ask for no texts a player sees.
constexpr const char* kClientFolders[] = {"ads",    "chests", "duel",   "dungeon", "events", "guild",
                                          "heroes", "home",   "items",  "missions", "net",  "shell",
                                          "state",  "tavern", "platform"};

bool IsKeyShaped(std::string_view s) {
  // "Panel.Part.Name": capitalised words joined by dots, the first a name. A lower-case word marks
  // a record path of the answer readers ("Present.aItem"), no text; digits alone are a date.
  if (s.empty() || s.find('.') == std::string_view::npos || !(s[0] >= 'A' && s[0] <= 'Z')) return false;
  bool wordStart = true;
  for (const char c : s) {
    if (c == '.') {
      if (wordStart) return false;
      wordStart = true;
      continue;
    }
    if (wordStart && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) return false;
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    wordStart = false;
  }
  return !wordStart;
}

// A family of keys the code builds from a record's id ("BaseItem:{0}"), with where in the sample
// definitions those ids are.
struct Family {
  const char* prefix;
  const char* table;
  const char* column;
};
constexpr Family kFamilies[] = {
    {"BaseItem", "aBaseItem", "id"},         {"BaseHero", "aBaseHero", "id"},   {"BaseMission", "aBaseMission", "id"},
    {"BaseRaid", "aBaseRaid", "id"},         {"Region", "aBaseMission", "region"},
    {"Region.Short", "aBaseMission", "region"}, {"Craftsman", "aBaseRecipe", "craftsman"},
    {"ItemType", "aBaseItem", "type"},       {"SkillName", "aBaseSkill", "id"}, {"SkillDesc", "aBaseSkill", "id"},
    {"CompetitionTaskQuality", "aBaseItem", "quality"}, {"BaseSet", "aBaseSet", "id"},
};

// Families whose numbers come from no definition: the key pattern as the code writes it and the
// numbers it can be given (the guild pages' task ids, and the week of the year of "GuildTask:{0}0").
struct NumberedFamily {
  const char* pattern;
  int from, to;
};
constexpr NumberedFamily kNumberedFamilies[] = {{"GuildTask:{0}", 1, 5}, {"GuildTask:{0}0", 1, 52}};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct Literal {
  std::string text;
  bool asked;     // the argument of Language::Get or Language::Exists itself
  bool joined;    // a piece of a key put together with "+"
  bool leads;     // the first piece of what Language::Get or Language::Exists is given
  std::string where;
};

// The string literals of a C++ source outside comments, with what stands right around them.
std::vector<Literal> Literals(const std::string& source, const std::string& file) {
  std::vector<Literal> found;
  size_t line = 1;
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '\n') ++line;
    if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
      while (i < source.size() && source[i] != '\n') ++i;
      ++line;
      continue;
    }
    if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
      const size_t end = source.find("*/", i + 2);
      for (size_t k = i; k < std::min(end, source.size()); ++k) line += source[k] == '\n';
      i = end == std::string::npos ? source.size() : end + 1;
      continue;
    }
    if (c == '\'') {  // a character literal, '"' among them
      i += source[i + 1] == '\\' ? 3 : 2;
      continue;
    }
    if (c != '"') continue;
    if (i > 0 && source[i - 1] == 'R') {  // a raw text: JSON of the code, no key
      const size_t open = source.find('(', i);
      const std::string close = ")" + source.substr(i + 1, open - i - 1) + "\"";
      const size_t end = source.find(close, open);
      for (size_t k = i; k < std::min(end, source.size()); ++k) line += source[k] == '\n';
      i = end == std::string::npos ? source.size() : end + close.size() - 1;
      continue;
    }
    std::string text;
    size_t j = i + 1;
    for (; j < source.size() && source[j] != '"'; ++j) {
      if (source[j] == '\\') ++j;
      text += source[j];
    }
    size_t before = i;
    while (before > 0 && std::isspace(static_cast<unsigned char>(source[before - 1]))) --before;
    size_t after = j + 1;
    while (after < source.size() && std::isspace(static_cast<unsigned char>(source[after]))) ++after;
    const std::string_view head = std::string_view(source).substr(0, before);
    const bool asked = head.ends_with("Language::Get(") || head.ends_with("Language::Exists(");
    const bool joined = (before > 0 && source[before - 1] == '+') || (after < source.size() && source[after] == '+');
    const bool leads = asked || head.ends_with("Language::Get(std::string(") || head.ends_with("Language::Exists(std::string(");
    found.push_back({text, asked, joined, leads, file + ":" + std::to_string(line)});
    i = j;
  }
  return found;
}

std::vector<fs::path> SourcesBelow(const fs::path& folder) {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") sources.push_back(entry.path());
  return sources;
}

std::vector<fs::path> ClientSources() {
  std::vector<fs::path> sources = {kRoot / "main.cpp"};
  for (const char* folder : kClientFolders)
    for (fs::path& path : SourcesBelow(kRoot / folder)) sources.push_back(std::move(path));
  return sources;
}

// The keys the client can ask for, each with one place that names it.
struct AskedKeys {
  std::map<std::string, std::string> keys;
  std::map<std::string, std::string> families;  // "BaseItem" of "BaseItem:{0}"
  // Keys put together at run time from a first piece ("HeroPanel.Button." + a tab's name): no
  // text can be checked for them, so the code names such keys whole.
  std::map<std::string, std::string> built;
};

AskedKeys CollectKeys() {
  AskedKeys asked;
  const auto add = [&asked](const Literal& literal) {
    const std::string& text = literal.text;
    if (literal.leads && text.ends_with(".") && IsKeyShaped(text + "X")) {
      asked.built.emplace(text, literal.where);
      return;
    }
    if (literal.joined) return;
    if (text.size() > 4 && text.ends_with(":{0}") && IsKeyShaped(text.substr(0, text.size() - 4) + ".X")) {
      asked.families.emplace(text.substr(0, text.size() - 4), literal.where);
      return;
    }
    if (text.find_first_of("{} /") != std::string::npos || text.empty()) return;
    if (literal.asked || IsKeyShaped(text)) asked.keys.emplace(text, literal.where);
  };
  for (const fs::path& path : ClientSources())
    for (const Literal& literal : Literals(ReadFile(path), fs::relative(path, kRoot).string())) add(literal);
  // A template names a key wherever one of its texts is key-shaped.
  for (const auto& entry : fs::recursive_directory_iterator(kRoot / "resources"))
    if (entry.path().extension() == ".json")
      for (Literal literal : Literals(ReadFile(entry.path()), fs::relative(entry.path(), kRoot).string())) {
        literal.asked = false;
        add(literal);
      }
  return asked;
}

// "CompetitionTaskType:Melee1H": a key of a family that the code names in a table of its own rather
// than asking for it where it is looked up. A number after the colon names an object
// ("StorageItem:211") as often as a key, so only named members count.
bool IsFamilyMember(std::string_view s) {
  const size_t colon = s.find(':');
  if (colon == std::string_view::npos || colon + 1 >= s.size() || s.find(':', colon + 1) != std::string_view::npos) return false;
  const std::string_view name = s.substr(0, colon), member = s.substr(colon + 1);
  if (!IsKeyShaped(std::string(name) + ".X") || !(member[0] >= 'A' && member[0] <= 'Z')) return false;
  for (const char c : member)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

std::map<std::string, int> DefinedKeys() {
  std::map<std::string, int> defined;
  for (const auto& [key, text] : sandbox::EnglishTexts()) ++defined[key];
  return defined;
}

TEST(SandboxTexts, EveryKeyTheClientAsksForHasOneEnglishText) {
  const std::map<std::string, int> defined = DefinedKeys();
  for (const auto& [key, count] : defined) EXPECT_EQ(count, 1) << "\"" << key << "\" is defined " << count << " times";

  const AskedKeys asked = CollectKeys();
  ASSERT_GT(asked.keys.size(), 500u) << "the sources were not found below " << kRoot;
  for (const auto& [key, where] : asked.keys)
    EXPECT_TRUE(defined.contains(key)) << "no text for \"" << key << "\" (" << where << ")";
  for (const auto& [prefix, where] : asked.built)
    ADD_FAILURE() << "a key built at run time from \"" << prefix << "\" (" << where << "): name each key whole";

  platform::JsonDocument base;
  ASSERT_TRUE(base.Parse(sandbox::BaseDefinitions())) << base.Error();
  for (const Family& family : kFamilies) {
    if (!asked.families.contains(family.prefix)) continue;
    std::set<int64_t> ids;
    for (const platform::JsonValue row : base.Root()[family.table].EachItem())
      if (const auto id = row[family.column].GetInt64(); id && *id > 0) ids.insert(*id);  // 0: none
    EXPECT_FALSE(ids.empty()) << family.table;
    for (const int64_t id : ids) {
      const std::string key = std::string(family.prefix) + ":" + std::to_string(id);
      EXPECT_TRUE(defined.contains(key)) << "no text for \"" << key << "\" (" << asked.families.at(family.prefix) << ")";
    }
  }
}

TEST(SandboxTexts, KeysPutTogetherFromNumbersAndTablesHaveTexts) {
  const std::map<std::string, int> defined = DefinedKeys();
  std::map<std::string, std::string> listed;
  std::set<std::string> patterns;
  for (const fs::path& path : ClientSources())
    for (const Literal& literal : Literals(ReadFile(path), fs::relative(path, kRoot).string())) {
      if (literal.text.find("{0}") != std::string::npos) patterns.insert(literal.text);
      else if (IsFamilyMember(literal.text)) listed.emplace(literal.text, literal.where);
    }
  ASSERT_TRUE(listed.contains("CompetitionTaskType:Melee1H")) << "the sources were not found below " << kRoot;
  for (const auto& [key, where] : listed) EXPECT_TRUE(defined.contains(key)) << "no text for \"" << key << "\" (" << where << ")";

  for (const NumberedFamily& family : kNumberedFamilies) {
    // A pattern the code no longer writes leaves its numbers unchecked: the table must follow.
    EXPECT_TRUE(patterns.contains(family.pattern)) << family.pattern;
    const std::string_view pattern = family.pattern;
    const size_t at = pattern.find("{0}");
    for (int n = family.from; n <= family.to; ++n) {
      const std::string key = std::string(pattern.substr(0, at)) + std::to_string(n) + std::string(pattern.substr(at + 3));
      EXPECT_TRUE(defined.contains(key)) << "no text for \"" << key << "\"";
    }
  }
}

// The tutorial writes "Tutorial", its step in two digits and an ending: every headline and body
// text its steps ask for.
TEST(SandboxTexts, EveryTutorialStepHasItsTexts) {
  const std::map<std::string, int> defined = DefinedKeys();
  const std::string source = ReadFile(kRoot / "shell/tutorial_panel.cpp");
  std::map<std::string, std::string> endings;  // kContent -> ".Content"
  const std::regex constant(R"re((k\w+) = "(\.\w+)")re");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), constant); it != std::sregex_iterator(); ++it)
    endings[(*it)[1]] = (*it)[2];
  ASSERT_TRUE(endings.contains("kContent")) << source.size();
  std::set<std::string> keys;
  const std::regex call(R"((Headline|Body)\((\d+)([^;]*);)"), name(R"(k\w+)");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator(); ++it) {
    char step[16];
    std::snprintf(step, sizeof step, "Tutorial%02d", std::stoi((*it)[2]));
    if ((*it)[1] == "Headline") {
      keys.insert(std::string(step) + ".Headline");
      continue;
    }
    // "Body(14, NoPanel() ? kContent : kPanelOther)": each ending it may choose.
    const std::string rest = (*it)[3];
    size_t chosen = 0;
    for (auto n = std::sregex_iterator(rest.begin(), rest.end(), name); n != std::sregex_iterator(); ++n)
      if (endings.contains(n->str())) {
        keys.insert(step + endings[n->str()]);
        ++chosen;
      }
    EXPECT_GT(chosen, 0u) << (*it)[0];
  }
  EXPECT_GT(keys.size(), 50u);
  for (const std::string& key : keys) EXPECT_TRUE(defined.contains(key)) << "no text for \"" << key << "\"";
}

// A refusal of the sandbox is shown as the text of its key.
TEST(SandboxTexts, EveryRefusalTheSandboxSendsHasAText) {
  const std::map<std::string, int> defined = DefinedKeys();
  size_t refusals = 0;
  for (const fs::path& path : SourcesBelow(kRoot / "tools/sandbox"))
    for (const Literal& literal : Literals(ReadFile(path), fs::relative(path, kRoot).string()))
      if (literal.text.starts_with("Response.") && IsKeyShaped(literal.text)) {
        ++refusals;
        EXPECT_TRUE(defined.contains(literal.text)) << "no text for \"" << literal.text << "\" (" << literal.where << ")";
      }
  EXPECT_GT(refusals, 50u);
}

}  // namespace
