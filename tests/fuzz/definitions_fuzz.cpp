// The definitions and texts files: any JSON object goes through every table reader and the
// texts, and the input also serves as a composite format with arguments of each kind.
#include "platform/json/json.h"
#include "state/language.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TheProcess();
  const std::string_view text = fuzz::Text(data, size);
  platform::JsonDocument document;
  if (document.Parse(text) && document.Root().IsObject()) Server::ParseAsset(document.Root());
  const std::string formatted = Language::Format(text, int64_t{-42}, 2.5f, std::string_view("x"), 1e300);
  fuzz::Require(formatted.size() <= size * 1001 + 64, "a format cannot grow without bound");
  return 0;
}
