// The asset list of a login answer: whatever it holds, only plain file names are listed for
// download (an entry without a digest is fetched at every login).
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
    (void)asset.GetPath();
    (void)asset.ValidateLocal();
  }
  return 0;
}
