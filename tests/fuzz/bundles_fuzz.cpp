// Bundles: any bytes stored as an asset file are opened, searched and read as the definitions,
// texts and images would be.
#include <fstream>

#include "platform/device/bundle.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& process = fuzz::TheProcess();
  {
    std::ofstream out(process.Data() / "fuzz.asset", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (auto bundle = platform::Bundle::Open("/fuzz.asset")) {
    for (std::string_view name : {"base", "dungeon", "qv_en", "gold", "icons/gold.png"}) {
      if (!bundle->Contains(name)) continue;
      (void)bundle->LoadText(name);
      (void)bundle->LoadSprite(name);
    }
    bundle->Close(true);
  }
  Server::ParseJsonFromAsset("fuzz", "base");
  return 0;
}
