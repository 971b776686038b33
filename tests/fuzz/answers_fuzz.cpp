// The response dispatcher: any JSON object an answer may hold goes through every record parser,
// and the log's session mask reads the raw text.
#include "platform/json/json.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TheProcess();
  const std::string_view text = fuzz::Text(data, size);
  const std::string masked = Server::MaskSession(text);
  (void)masked;
  platform::JsonDocument document;
  if (document.Parse(text) && document.Root().IsObject()) Server::Parse(document.Root());
  return 0;
}
