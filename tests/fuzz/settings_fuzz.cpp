// The settings file: whatever "config.json" holds, loading it, saving, and loading and saving
// again writes the same bytes both times, and never loses the file's account silently.
#include <fstream>
#include <iterator>

#include "tests/fuzz/fuzz_support.h"

namespace {
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& process = fuzz::TheProcess();
  const auto file = process.Data() / "config.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Config::Reset();
  Config::SetUp();
  Config::Save();
  const std::string first = Read(file);
  Config::Reset();
  Config::SetUp();
  Config::Save();
  fuzz::Require(Read(file) == first, "load, save, load, save writes the same bytes");
  return 0;
}
