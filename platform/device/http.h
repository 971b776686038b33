#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/sprite.h"

namespace platform {

// How a transfer ended. Success: the server answered with a status below 400.
enum class HttpResult {
  InProgress,
  Success,
  ConnectionError,      // no connection, or no answer at all
  ProtocolError,        // the server answered with an HTTP error status
  DataProcessingError,  // the answer was not received completely, or is not what was asked for
};
const char* HttpResultName(HttpResult result);  // "Success", "ConnectionError", …

struct HttpSettings {
  long connectTimeoutSeconds = 15;
  // A transfer slower than this many bytes per second for this many seconds is given up.
  long lowSpeedBytesPerSecond = 1;
  long lowSpeedSeconds = 30;
  // An answer longer than this is given up as a data-processing error: no server answer or file
  // of this game comes near it, and an endless one must not fill the memory.
  size_t maxBodyBytes = size_t{256} << 20;
  // Every transfer ends within this, however the server drips its bytes.
  double deadlineSeconds = 30;
  // A GET of a known length (a bundle) gets as long again as that many bytes take at this
  // speed, a slow phone connection's.
  double deadlineBytesPerSecond = 32 * 1024;
};

// Form fields, posted url-encoded (UTF-8) in the order they were added.
class HttpForm {
 public:
  void Add(std::string_view name, std::string_view value) { fields_.emplace_back(name, value); }
  const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }
  std::string Encode() const;  // application/x-www-form-urlencoded

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// One transfer. The HTTP service completes it from its poll, once per frame; await it with
// `co_await platform::Await(transfer)` or look at `IsDone`. It runs only while somebody holds it.
class HttpTransfer {
 public:
  explicit HttpTransfer(std::string url) : url_(std::move(url)) {}

  bool IsDone() const { return result_ != HttpResult::InProgress; }
  HttpResult Result() const { return result_; }
  bool Succeeded() const { return result_ == HttpResult::Success; }
  long StatusCode() const { return status_; }  // 0 when no answer came
  const std::string& Body() const { return body_; }  // the answer's bytes, also of an error status
  double Progress() const { return progress_; }    // download share 0..1; 1 once succeeded
  const std::string& Error() const { return error_; }  // why it failed, for the log
  const std::string& Url() const { return url_; }
  // The downloaded image of `http::GetImage`, once succeeded.
  const std::shared_ptr<Sprite>& Image() const { return image_; }

 private:
  friend struct HttpTransferAccess;
  std::string url_;
  HttpResult result_ = HttpResult::InProgress;
  long status_ = 0;
  std::string body_;
  double progress_ = 0;
  std::string error_;
  bool wantsImage_ = false;
  size_t maxBody_ = 0;
  bool tooLarge_ = false;
  std::shared_ptr<Sprite> image_;
};

namespace http {
void SetSettings(const HttpSettings& settings);  // applies to transfers started afterwards
const HttpSettings& Settings();

std::shared_ptr<HttpTransfer> Post(std::string url, const HttpForm& form);
std::shared_ptr<HttpTransfer> Get(std::string url);
// A GET whose answer may be at most `maxBytes` long (and never over the settings' cap); its
// deadline grows with that length.
std::shared_ptr<HttpTransfer> Get(std::string url, size_t maxBytes);
// A GET of a file listed at `listedBytes`: its deadline grows with that length as above, but a
// longer answer is still taken (up to the settings' cap), for the caller to judge against its list.
std::shared_ptr<HttpTransfer> GetListed(std::string url, size_t listedBytes);
// A GET whose answer must be a PNG image; anything else ends as a data-processing error.
std::shared_ptr<HttpTransfer> GetImage(std::string url);
// Transfers still under way. One that every holder has let go of is dropped at the next poll.
size_t RunningTransfers();
}  // namespace http

}  // namespace platform
