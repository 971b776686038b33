/*
 * Turns battle logs, chat notices, task types and language ids into text and images, and answers
 * small questions about the platform and running events. A battle log is cut at ";" into records
 * and at "," into fields; one BattleLog reader takes the records in order and remembers the names
 * they declare, so a declaration has to precede the attacks that use it. Tasks and languages are
 * looked up in constant tables, with a fixed fallback for an id that has no row.
 */
#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

namespace {

// Returns at least one part, even for empty text, so a caller may read the first part unchecked.
// Empty parts are kept: "a,,b" gives three. The parts are views into the input and must not
// outlive it.
std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t end = s.find(separator, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// Accepts a number only when it fills the whole text apart from outer blanks: " 12 " gives 12,
// while "12x", an empty text and 3000000000, which does not fit 32 bits, give none.
std::optional<int32_t> ParseInt(std::string_view s) {
  s = Trim(s);
  int32_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Reads one battle-log record into lines; false when the record is broken.
class BattleLog {
 public:
  // Needs at least one field, which Split guarantees. An unknown kind counts as read and adds no
  // line; so does the empty record after a closing ";", which therefore causes no warning.
  bool Read(const std::vector<std::string_view>& f, std::string& out) {
    std::string_view kind = f[0];
    if (kind == "p") {
      auto number = Int(f, 1), nameKind = Int(f, 2);
      // Fields are checked before anything is stored or written, so a broken record leaves no
      // trace in the names or the text.
      if (!number || !nameKind || f.size() < 4) return false;
      std::string name(Trim(f[3]));
      // A nonzero name kind marks the name as a language key to translate. With 0 the name is
      // shown as it stands, except "M", which becomes the translated word for the mercenary.
      if (*nameKind != 0) {
        name = Language::Get(name);
      } else if (name == "M") {
        name = Language::Get("Heroes.Mercenary");
      }
      // A later record for the same number replaces the earlier name.
      names_[*number] = std::move(name);
    } else if (kind == "w") {
      auto wave = Int(f, 1);
      if (!wave) return false;
      Line(out, Language::Get("BattleLog.Wave", *wave));
    } else if (kind == "pb") {
      Line(out, Language::Get("BattleLog.PhaseBoss"));
    } else if (kind == "pa") {
      // "a" and "k" carry the same fields; "k" adds a second line saying that the target fell.
      Line(out, Language::Get("BattleLog.PhaseAdd"));
    } else if (kind == "a" || kind == "k") {
      auto attacker = Int(f, 1), target = Int(f, 2), damage = Int(f, 3);
      if (!attacker || !target || !damage) return false;
      // Looked up once and used for both lines, so an undeclared target is warned about once per
      // record.
      std::string targetName = Name(*target);
      Line(out, Language::Get("BattleLog.Attack", Name(*attacker), targetName, *damage));
      if (kind == "k") Line(out, Language::Get("BattleLog.Kill", targetName));
    }
    return true;
  }

 private:
  // A missing field and an unreadable one look the same to the caller.
  static std::optional<int32_t> Int(const std::vector<std::string_view>& f, size_t i) {
    return i < f.size() ? ParseInt(f[i]) : std::nullopt;
  }
  static void Line(std::string& out, const std::string& text) {
    out += text;
    out += '\n';
  }
  // A participant that no record declared shows by its number.
  std::string Name(int32_t number) {
    // Uses find because the index operator would insert an empty name for an unknown number, and
    // later lines would then show a blank.
    auto it = names_.find(number);
    if (it != names_.end()) return it->second;
    platform::log::Warning("Battle log names undeclared participant " + std::to_string(number));
    return std::to_string(number);
  }

  std::map<int32_t, std::string> names_;
};

struct LanguageRow {
  int32_t id;
  std::string_view code, name;
};
constexpr LanguageRow kLanguages[] = {
    {1, "DE", "Deutsch"},  {2, "EN", "English"}, {3, "FR", "Français"}, {4, "ES", "Español"},
    {5, "PT", "Português"}, {6, "RU", "русский"}, {7, "ZH", "中文"},      {8, "KO", "한국어"},
    {9, "JA", "日本語"},   {10, "ID", "Bahasa Indonesia"}, {11, "VN", "Tiếng Việt"}, {12, "TH", "ไทย"},
};

// Null for an unknown id; otherwise a pointer into the constant table, which the caller must not
// free.
const LanguageRow* FindLanguage(int32_t id) {
  for (const auto& row : kLanguages) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// An image of the rules' tables: an item image of the item bundle or a built-in one.
struct TableImage {
  AssetSource source;
  std::string_view name;
  // The tables hold only names so that they can be compile-time constants; the image is fetched
  // when a row is used.
  Image Get() const {
    if (source == AssetSource::ItemBundle) return BaseItem::GetIconByName(name);
    return assets::Resource(name);
  }
};
constexpr TableImage Res(std::string_view name) { return {AssetSource::Resources, name}; }
constexpr TableImage ItemImage(std::string_view name) { return {AssetSource::ItemBundle, name}; }

struct TaskRow {
  int32_t first, last;  // the task types of the row
  TableImage image;
};
// Both ends of a range belong to it: type 12 falls in the row 10 to 14. The ranges do not overlap,
// so the row order does not matter, and types in the gaps, such as 4, get kNoTaskImage.
constexpr TaskRow kTasks[] = {
    {1, 3, Res("menu/trading")},          {10, 14, Res("menu/mission")},       {30, 30, Res("menu/mission")},
    {41, 42, Res("menu/mission")},        {20, 20, Res("menu/craftsman")},     {21, 21, Res("craftsman/craftsman1")},
    {22, 22, Res("craftsman/craftsman2")}, {23, 23, Res("craftsman/craftsman3")}, {24, 24, Res("craftsman/craftsman4")},
    {25, 25, Res("craftsman/craftsman5")}, {31, 31, ItemImage("ore1")},        {32, 32, ItemImage("fur1")},
    {33, 33, ItemImage("wool1")},         {34, 34, ItemImage("gemstone1")},    {35, 35, ItemImage("wood1")},
    {51, 51, Res("menu/ticket_craftsman")}, {52, 52, Res("menu/ticket_mission")},
};

struct GuildTaskRow {
  int32_t type;
  TableImage image;
  std::string_view label;
};
// Several types share an image and label, such as 1 and 7, but each type has a single row.
constexpr GuildTaskRow kGuildTasks[] = {
    {1, Res("menu/trading"), "Menu.Trading"},         {7, Res("menu/trading"), "Menu.Trading"},
    {2, Res("menu/mission"), "Menu.Heroes"},          {3, Res("hero/dwarf_icon"), "Heroes.Mercenary"},
    {6, Res("hero/dwarf_icon"), "Heroes.Mercenary"},  {4, Res("menu/craftsman"), "Menu.Craftsmen"},
    {5, Res("menu/craftsman"), "Menu.Craftsmen"},     {8, Res("menu/competition"), "Menu.Competition"},
    {9, ItemImage("shard1"), "Menu.Craftsmen"},       {10, ItemImage("ticket_skill"), "Heroes.Overview.Headline"},
    {11, Res("misc/duels"), "Menu.Duels"},
};

const GuildTaskRow* FindGuildTask(int32_t type) {
  for (const auto& row : kGuildTasks) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

constexpr TableImage kNoTaskImage = ItemImage("none");

}  // namespace

std::string Helper::BattleLogFormatter(std::string_view log) {
  // One reader serves the whole log because names declared by early records are needed by later
  // ones. It ends with the call, so no name carries over into another log.
  BattleLog reader;
  std::string out;
  for (std::string_view record : Split(log, ';')) {
    auto fields = Split(record, ',');
    // A broken record is logged and left out, and reading goes on. For example,
    // "p,1,0,A;p,2,0,B;a,1,x,5;k,1,2,50" skips the third record and still gives the attack and
    // kill lines of the fourth.
    if (!reader.Read(fields, out)) platform::log::Warning("Battle log record skipped: " + std::string(record));
  }
  return out;
}

// The code selects both the sentence and the meaning of its parameters. For 101, 102, 201 and 202
// the first parameter is an id whose name is looked up before it goes into the sentence; for 103
// to 105 it goes in directly.
std::optional<std::string> Helper::FormatChatNotification(const DataChatMessage& msg) {
  const std::string key = Language::Format("ChatNotification:{0}", msg.m_Info);
  switch (msg.m_Info) {
    case 101:
      return Language::Get(key, Language::Get(Language::Format("Region:{0}", msg.m_Param1)));
    case 102:
      return Language::Get(key, Language::Get(Language::Format("DuelRank:{0}", msg.m_Param1)));
    case 103:
    case 104:
    case 105:
      return Language::Get(key, msg.m_Param1);
    case 201:
    case 202:
      return Language::Get(key, Language::Get(Language::Format("BaseItem:{0}", msg.m_Param1)), msg.m_Param2);
    default:
      return std::nullopt;
  }
}

// An unknown id gives "--" here, while GetLangName falls back to "English".
std::string Helper::GetLang(int32_t id) {
  const LanguageRow* row = FindLanguage(id);
  return std::string(row ? row->code : "--");
}

std::string Helper::GetLangName(int32_t id) {
  const LanguageRow* row = FindLanguage(id);
  return std::string(row ? row->name : "English");
}

int32_t Helper::GetPlatformId() {
  switch (platform::device::GetPlatformId()) {
    case platform::device::PlatformId::Android:
      return 1;
    case platform::device::PlatformId::IPhone:
      return 2;
    default:
      return 0;
  }
}

bool Helper::IsEventLabelActive(std::string_view label) {
  // Read once, so that all events are measured against the same moment.
  auto now = platform::clock::Now();
  for (const auto& [id, event] : Data::m_Event) {
    // Both ends are exclusive: an event is not active at its exact start or end. The times are
    // tested first, which spares the label search for events that are not running.
    if (event->m_TimestampStart < now && event->m_TimestampEnd > now &&
        std::find(event->m_LabelList.begin(), event->m_LabelList.end(), label) != event->m_LabelList.end()) {
      return true;
    }
  }
  return false;
}

Image Helper::GetTaskIcon(int32_t type) {
  for (const auto& row : kTasks) {
    if (type >= row.first && type <= row.last) return row.image.Get();
  }
  return kNoTaskImage.Get();
}

Image Helper::GetGuildTaskIcon(int32_t type) {
  const GuildTaskRow* row = FindGuildTask(type);
  return row ? row->image.Get() : kNoTaskImage.Get();
}

// Empty for a type without a row, so no language key is looked up for it.
std::string Helper::GetGuildTaskLabel(int32_t type) {
  const GuildTaskRow* row = FindGuildTask(type);
  return row ? Language::Get(row->label) : std::string();
}

void Helper::DestroyChilds(const platform::GameObject* node) {
  if (!node) return;
  // Counting upwards works because Destroy takes effect only at the end of the frame. If children
  // left at once, the rest would move down and every second one would be missed.
  for (size_t i = 0; i < node->ChildCount(); ++i) platform::Destroy(node->Child(i));
}
