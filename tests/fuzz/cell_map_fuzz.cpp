// The dungeon level's cell map: a size, a start cell, a monster and the map's text from the
// input. A level that is taken has every cell its size needs and its placements on the map.
#include "platform/json/json.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TheProcess();
  if (size < 5) return 0;
  const auto number = [](uint8_t byte) { return static_cast<int64_t>(static_cast<int8_t>(byte)); };
  const int64_t side = data[0] % 128 - 8;  // also a few sizes outside 0 to 100
  platform::JsonNode level = platform::JsonNode::Object();
  level.Set("id", int64_t{1}).Set("size", side).Set("start_x", number(data[1])).Set("start_y", number(data[2]));
  // JSON carries text: the map's characters are kept to ASCII.
  std::string cells(fuzz::Text(data + 5, size - 5));
  for (char& c : cells) c = static_cast<char>(c & 0x7f);
  level.Set("data", cells);
  level.Set("aMonster", platform::JsonNode::Array().Add(
                            platform::JsonNode::Object().Set("id", int64_t{2}).Set("x", number(data[3])).Set("y", number(data[4]))));
  const std::string json = platform::WriteJson(platform::JsonNode::Object().Set("Dungeon", level));
  platform::JsonDocument document;
  fuzz::Require(document.Parse(json), "the level's JSON parses");
  Server::Parse(document.Root());

  const DataDungeon& dungeon = *Data::m_Dungeon;
  const int32_t n = dungeon.m_Size;
  fuzz::Require(n >= 0 && n <= 100, "the size is within 0 to 100");
  if (n > 0) {
    fuzz::Require(dungeon.m_Map && dungeon.m_Map->size() >= static_cast<size_t>(n) * static_cast<size_t>(n),
                  "the map holds every cell");
    fuzz::Require(dungeon.m_StartX >= 0 && dungeon.m_StartX < n && dungeon.m_StartY >= 0 && dungeon.m_StartY < n,
                  "the start lies on the map");
    for (const auto& monster : dungeon.m_MonsterList)
      fuzz::Require(monster->m_X >= 0 && monster->m_X < n && monster->m_Y >= 0 && monster->m_Y < n,
                    "every monster stands on the map");
  }
  return 0;
}
