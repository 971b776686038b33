/*
 * Runs HTTP transfers through libcurl's multi interface without blocking the frame. Post and the
 * GET variants go through Start, which configures a handle and files it in the one shared Client.
 * From then on Poll moves the bytes, the callbacks fill the transfer's body and progress, and
 * HttpTransferAccess::Finish sets the result. Caller and client share ownership of a transfer, and
 * one that only the client still holds is dropped. Nothing here takes a lock, so calls belong on
 * the thread that runs the polls.
 */
#include "platform/device/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/engine/log.h"
#include "platform/engine/poll.h"

namespace platform {

const char* HttpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::InProgress: return "InProgress";
    case HttpResult::Success: return "Success";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::ProtocolError: return "ProtocolError";
    case HttpResult::DataProcessingError: return "DataProcessingError";
  }
  return "?";
}

// Letters, digits and "-._~" stay, a space becomes "+", and other bytes become "%" and two hex
// digits. A field "a b" with the value "é" (bytes C3 A9) gives "a+b=%C3%A9".
std::string HttpForm::Encode() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto escape = [](std::string& out, const std::string& text) {
    // Unsigned, because a negative char would index before the start of kHex.
    for (unsigned char c : text) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
          c == '_' || c == '~') {
        out += static_cast<char>(c);
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  };
  std::string body;
  for (const auto& [name, value] : fields_) {
    // After the first field the body holds at least its "=", so the separator is right even for an
    // empty name.
    if (!body.empty()) body += '&';
    escape(body, name);
    body += '=';
    escape(body, value);
  }
  return body;
}

// The friend through which this service writes a transfer's private state; other code gets only
// the getters.
struct HttpTransferAccess {
  static void Finish(HttpTransfer& t, CURLcode code, long status, const char* curlError) {
    t.status_ = status;
    // Checked first: OnData ends an oversized transfer by refusing bytes, so `code` is an error as
    // well, and the next branch would report a broken connection instead of the limit.
    if (t.tooLarge_) {
      t.result_ = HttpResult::DataProcessingError;
      t.error_ = "the answer is longer than " + std::to_string(t.maxBody_) + " bytes";
    } else if (code != CURLE_OK) {
      // Failed before any answer: no connection; failed after the status line: the answer broke off.
      t.result_ = status == 0 ? HttpResult::ConnectionError : HttpResult::DataProcessingError;
      // Start empties the error buffer, so an empty one means that libcurl left no detail and the
      // general text for the code is used.
      t.error_ = *curlError ? curlError : curl_easy_strerror(code);
    } else if (status >= 400) {
      // Comes before the image check, so an error page is never decoded as a picture.
      t.result_ = HttpResult::ProtocolError;
      t.error_ = "HTTP status " + std::to_string(status);
    } else if (t.wantsImage_ && !(t.image_ = MakeSprite(t.body_))) {
      t.result_ = HttpResult::DataProcessingError;
      t.error_ = "the answer is no PNG image";
    } else {
      t.result_ = HttpResult::Success;
      t.progress_ = 1;
    }
    if (t.result_ != HttpResult::Success)
      log::Warning("http: " + t.url_ + ": " + HttpResultName(t.result_) + ": " + t.error_);
  }
  // The transfer is already done when the caller gets it; no poll has to finish it.
  static void FailAtStart(HttpTransfer& t) {
    t.result_ = HttpResult::ConnectionError;
    t.error_ = "cannot start a transfer";
    log::Error("http: " + t.url_ + ": " + t.error_);
  }
  static double& Progress(HttpTransfer& t) { return t.progress_; }
  static void WantImage(HttpTransfer& t) { t.wantsImage_ = true; }
  static void Limit(HttpTransfer& t, size_t maxBody) { t.maxBody_ = maxBody; }
  // False once the bytes would pass the limit; the transfer is then given up.
  static bool Append(HttpTransfer& t, const char* data, size_t size) {
    // Compares with the room left instead of adding sizes, which could overflow. With a limit of
    // 100 and 90 bytes held, a chunk of 10 fits and one of 11 is refused whole. The min keeps the
    // subtraction from wrapping below zero.
    if (size > t.maxBody_ - std::min(t.maxBody_, t.body_.size())) {
      t.tooLarge_ = true;
      return false;
    }
    t.body_.append(data, size);
    return true;
  }
};

namespace {
using Access = HttpTransferAccess;

// The error buffer is on the heap so that its address, which libcurl keeps, stays the same when
// this struct is moved.
struct Running {
  std::shared_ptr<HttpTransfer> transfer;
  std::unique_ptr<char[]> error;  // CURLOPT_ERRORBUFFER
};

// `running` owns its easy handles: whoever erases an entry also removes the handle from `multi`
// and frees it.
struct Client {
  CURLM* multi = nullptr;
  std::map<CURL*, Running> running;
  HttpSettings settings;
};

void Poll();

// Sets up libcurl and registers the poll once, on first use. Poll calls this function itself, so
// it must not run before the initialiser has returned.
Client& TheClient() {
  static Client client = [] {
    Client c;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    c.multi = curl_multi_init();
    RegisterPoll(Poll);
    return c;
  }();
  return client;
}

size_t OnData(char* data, size_t size, size_t count, void* transfer) {
  // Any count other than the one given makes the library end the transfer.
  return Access::Append(*static_cast<HttpTransfer*>(transfer), data, size * count) ? size * count : 0;
}

// `total` is 0 while the length is unknown, and progress then stays as it was. 50 of 200 bytes
// give 0.25. Returning nonzero would abort the transfer.
int OnProgress(void* transfer, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  if (total > 0) Access::Progress(*static_cast<HttpTransfer*>(transfer)) = std::min(1.0, double(now) / double(total));
  return 0;
}

// A transfer nobody waits for any more (its request ended with its scene) is dropped silently
// rather than left to finish and report into whatever runs by then.
void DropAbandoned(Client& c) {
  for (auto it = c.running.begin(); it != c.running.end();) {
    // A count of 1 means that only this map still holds the transfer.
    if (it->second.transfer.use_count() == 1) {
      curl_multi_remove_handle(c.multi, it->first);
      curl_easy_cleanup(it->first);
      it = c.running.erase(it);
    } else {
      ++it;
    }
  }
}

// Abandoned transfers go first, so they get no more bytes and no result. curl_multi_perform does
// only what is possible without waiting.
void Poll() {
  Client& c = TheClient();
  DropAbandoned(c);
  if (c.running.empty()) return;
  int still = 0;
  curl_multi_perform(c.multi, &still);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(c.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // The message is no longer valid once its handle is removed, so handle and code are copied
    // out, and the status is read before the cleanup.
    CURL* easy = msg->easy_handle;
    CURLcode code = msg->data.result;
    auto it = c.running.find(easy);
    if (it == c.running.end()) continue;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // Moved out of the map so that the transfer and its error buffer outlive the handle until
    // Finish has read them.
    Running done = std::move(it->second);
    c.running.erase(it);
    curl_multi_remove_handle(c.multi, easy);
    curl_easy_cleanup(easy);
    Access::Finish(*done.transfer, code, status, done.error.get());
  }
}

// The deadline of a transfer: the settings' own, and for a GET of a known length, the time those
// bytes take at the slow speed on top.
long DeadlineMilliseconds(const HttpSettings& settings, std::optional<size_t> length) {
  double seconds = settings.deadlineSeconds;
  if (length && settings.deadlineBytesPerSecond > 0)
    seconds += static_cast<double>(std::min(*length, settings.maxBodyBytes)) / settings.deadlineBytesPerSecond;
  // At least 1, because libcurl takes 0 as no time limit.
  return std::max(1L, std::lround(seconds * 1000));
}

// `length`: the answer's expected length, which the deadline allows for; with `capped`, also its
// most.
std::shared_ptr<HttpTransfer> Start(std::string url, const std::string* postBody, bool image,
                                    std::optional<size_t> length = std::nullopt, bool capped = true) {
  Client& c = TheClient();
  auto transfer = std::make_shared<HttpTransfer>(std::move(url));
  if (image) Access::WantImage(*transfer);
  // For a length of 1000, a capped GET stops after 1000 bytes, while GetListed takes up to
  // maxBodyBytes. Without a length only the settings' cap applies.
  Access::Limit(*transfer, std::min(capped ? length.value_or(SIZE_MAX) : SIZE_MAX, c.settings.maxBodyBytes));
  // A multi handle that could not be made leads to the same failure as a missing easy handle.
  CURL* easy = c.multi ? curl_easy_init() : nullptr;
  if (!easy) {
    Access::FailAtStart(*transfer);
    return transfer;
  }
  Running run{transfer, std::make_unique<char[]>(CURL_ERROR_SIZE)};
  run.error[0] = '\0';
  curl_easy_setopt(easy, CURLOPT_URL, transfer->Url().c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 demands that the certificate names the host asked for.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, c.settings.connectTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, c.settings.lowSpeedBytesPerSecond);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, c.settings.lowSpeedSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, DeadlineMilliseconds(c.settings, length));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, run.error.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
  // Raw pointers are enough for the callbacks: the entry in `running` keeps the transfer alive as
  // long as the handle.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  // Without this libcurl never calls OnProgress.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
  if (postBody) {
    // The size must be set before the copy, or libcurl would measure the text itself. The copy is
    // needed because Post's body is gone once Start returns.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postBody->c_str());
  }
  if (curl_multi_add_handle(c.multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    Access::FailAtStart(*transfer);
    return transfer;
  }
  // No bytes move yet; the next poll starts the transfer. The caller must keep the returned
  // pointer, or that poll drops it.
  c.running.emplace(easy, std::move(run));
  return transfer;
}
}  // namespace

namespace http {
void SetSettings(const HttpSettings& settings) { TheClient().settings = settings; }
const HttpSettings& Settings() { return TheClient().settings; }

std::shared_ptr<HttpTransfer> Post(std::string url, const HttpForm& form) {
  const std::string body = form.Encode();
  return Start(std::move(url), &body, false);
}
std::shared_ptr<HttpTransfer> Get(std::string url) { return Start(std::move(url), nullptr, false); }
std::shared_ptr<HttpTransfer> Get(std::string url, size_t maxBytes) {
  return Start(std::move(url), nullptr, false, maxBytes);
}
std::shared_ptr<HttpTransfer> GetListed(std::string url, size_t listedBytes) {
  return Start(std::move(url), nullptr, false, listedBytes, false);
}
std::shared_ptr<HttpTransfer> GetImage(std::string url) { return Start(std::move(url), nullptr, true); }
size_t RunningTransfers() { return TheClient().running.size(); }
}  // namespace http

}  // namespace platform
