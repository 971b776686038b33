// Writes the seed corpora of the fuzz targets: the JSON texts that the test sources hold, sorted
// to the targets they fit, and the sandbox world's bundles, definitions, texts and asset list.
// Usage: varnhold_fuzz_seeds OUTDIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/bundle.h"
#include "platform/device/files.h"
#include "platform/device/md5.h"
#include "platform/engine/log.h"
#include "platform/json/json.h"
#include "tools/sandbox/world.h"

namespace fs = std::filesystem;

namespace {

// Set once by main before the three collecting steps, which write below it.
fs::path g_Out;

// The file is named by the MD5 of its bytes, so a text seeded twice for one target ends up as one
// file.
void Seed(const std::string& target, std::string_view bytes) {
  const fs::path dir = g_Out / target;
  fs::create_directories(dir);
  std::ofstream(dir / platform::md5::OfBytes(bytes), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Every raw string literal R"(...)" of a source file.
std::vector<std::string> RawStrings(const std::string& source) {
  std::vector<std::string> out;
  // In R"(ab)" found at 0, begin is 3, end is 5 and the search goes on at 7. A literal with a
  // delimiter between the quote and the bracket does not match, and one without an end stops the
  // scan.
  for (size_t at = source.find("R\"("); at != std::string::npos; at = source.find("R\"(", at)) {
    const size_t begin = at + 3;
    const size_t end = source.find(")\"", begin);
    if (end == std::string::npos) break;
    out.push_back(source.substr(begin, end - begin));
    at = end + 2;
  }
  return out;
}

void FromTestSources() {
  const fs::path tests = fs::path(VARNHOLD_SOURCE_DIR) / "tests";
  platform::JsonDocument document;
  for (const auto& entry : fs::recursive_directory_iterator(tests)) {
    if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")) continue;
    // Without this the raw literals of this very file would be collected as well.
    if (Contains(entry.path().string(), "/tests/fuzz/")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const std::string& text : RawStrings(source)) {
      // The four bytes in front are the chat target's header: 3 cuts, then the seed of their
      // places. The text is doubled so that two messages follow each other without a gap. This
      // comes before the parse check, since the framer also takes text that is not valid JSON.
      if (Contains(text, "\"r\"")) Seed("chat_stream_fuzz", std::string("\x03\x01\x02\x03", 4) + text + text);
      if (!document.Parse(text) || !document.Root().IsObject()) continue;
      // A text that parses goes here and may go to further targets too, as the tests below do not
      // exclude each other.
      Seed("answers_fuzz", text);
      if (Contains(text, "aServerAsset")) Seed("asset_list_fuzz", text);
      if (Contains(text, "langId") || Contains(text, "userId") || Contains(text, "aHelp")) Seed("settings_fuzz", text);
      if (Contains(text, "aBase") || Contains(text, "aLang")) Seed("definitions_fuzz", text);
    }
  }
}

void FromSandboxWorld() {
  const auto assets = sandbox::MakeAssets();
  Seed("asset_list_fuzz", sandbox::AssetListJson(assets));
  Seed("answers_fuzz", R"({"rc":1,"aServerAsset":)" + sandbox::AssetListJson(assets) +
                           R"(,"User":{"id":1001,"sid":"1001-s","lang_id":2}})");
  const fs::path scratch = g_Out / ".bundles";
  fs::create_directories(scratch);
  // Bundles are opened by a path under the data directory, so that directory has to point at the
  // scratch folder before the first write.
  platform::files::SetDataDir(scratch);
  for (const auto& asset : assets) {
    // The raw bytes are kept before the bundle is opened, so an asset that fails to open is still
    // a seed.
    Seed("bundles_fuzz", asset.bytes);
    const std::string path = "/" + asset.name + ".asset";
    platform::files::Write(path, asset.bytes);
    auto bundle = platform::Bundle::Open(path);
    if (!bundle) continue;
    for (std::string_view name : {"base", "dungeon", "qv_en", "qv_de"})
      if (bundle->Contains(name))
        if (auto text = bundle->LoadText(name)) Seed("definitions_fuzz", *text);
    bundle->Close(true);
  }
  // Only the corpora may stay under the output directory, so the unpacking folder goes again.
  fs::remove_all(scratch);
}

void Handmade() {
  // The indexes fit the four arguments the definitions target passes: {0} is -42, {1} is 2.5, {2}
  // is "x" and {3} is 1e300. The last placeholder asks for a width of 1000 to exercise the limit
  // on growth.
  Seed("definitions_fuzz", "{0} {1,5} {2,-3} {0:00} {1:0.##} {0:D3} {1:F1} {{}} {3,1000}");
  Seed("settings_fuzz", R"({"aHelp":["a"],"aBlocked":[],"eula":"01.03.2026","userId":"1001","langId":"2",)"
                        R"("volumeMusic":"0.25","markerChest":"False"})");
  // Five cuts over a stream with escaped quotes and braces inside a string, junk between two
  // messages, and a third message that never ends and so has to stay pending.
  Seed("chat_stream_fuzz", std::string("\x05\x10\x20\x30", 4) +
                               R"({"r":[{"msg":"21","uid":"5","id":"1","name":"A","text":"x \"}{\" y","ts":"0"}]})"
                               R"( junk {"r":[{"msg":"20"}]}{"r":[)");
  // Cell maps: size byte, start, monster, then the map's digits.
  for (const auto& [side, digits] : std::vector<std::pair<int, std::string>>{
           {8 + 4, "ffff"}, {8 + 10, std::string(25, 'a')}, {8 + 3, "f0"}, {8 + 100, std::string(2500, 'f')}})
    Seed("cell_map_fuzz", std::string{static_cast<char>(side), 1, 1, 2, 2} + digits);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: varnhold_fuzz_seeds OUTDIR\n");
    return 2;
  }
  g_Out = argv[1];
  platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
  FromTestSources();
  FromSandboxWorld();
  Handmade();
  return 0;
}
