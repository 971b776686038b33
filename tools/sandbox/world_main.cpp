// Writes the sandbox's sample world: DIR/assets/<name> for every bundle, and prints the asset list.
// Usage: varnhold_sandbox_world DIR
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/sandbox/world.h"

// Packs every bundle in memory, writes them one by one, and prints the asset list only once all
// are written, so a failed run leaves standard output empty.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: varnhold_sandbox_world DIR\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "assets";
  std::error_code ec;
  // The error code keeps this from throwing; a directory that could not be made shows below as a
  // failed open.
  std::filesystem::create_directories(dir, ec);
  const auto assets = sandbox::MakeAssets();
  for (const auto& asset : assets) {
    // Empty bytes are how MakeZip reports failure.
    if (asset.bytes.empty()) {
      std::fprintf(stderr, "sandbox: cannot pack the bundle %s\n", asset.name.c_str());
      return 1;
    }
    std::ofstream out(dir / asset.name, std::ios::binary | std::ios::trunc);
    out << asset.bytes;
    if (!out) {
      std::fprintf(stderr, "sandbox: cannot write %s\n", (dir / asset.name).c_str());
      return 1;
    }
  }
  std::printf("%s\n", sandbox::AssetListJson(assets).c_str());
  return 0;
}
