// The asset list of a login answer: whatever it holds, only plain file names with a digest are
// listed for download.
#include "net/server_asset.h"
#include "platform/json/json.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TheProcess();
  platform::JsonDocument document;
  if (!document.Parse(fuzz::Text(data, size))) return 0;
  const platform::JsonValue root = document.Root();
  Server::ParseServerAssetArray(root.IsObject() ? root["aServerAsset"] : root);
  for (const ServerAsset& asset : Server::m_ServerAssets) {
    fuzz::Require(ServerAsset::IsPlainName(asset.GetName()), "a listed name is a plain file name");
    fuzz::Require(!asset.GetMD5().empty(), "a listed file has a digest");
    (void)asset.GetPath();
    (void)asset.ValidateLocal();
  }
  return 0;
}
