// The two form requests of the ad mediation to its own advertising server.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "ads/ads_controller.h"
#include "platform/device/device.h"
#include "platform/device/http.h"
#include "platform/json/json.h"
#include "state/ads_helper.h"

namespace {
// A present value that is no JSON integer fails the reading; an absent one is 0.
bool ReadInteger(const platform::JsonValue& root, std::string_view key, int64_t& out) {
  // Cleared first, so a failed reading leaves 0 just as an absent key does; only the return value
  // tells them apart.
  out = 0;
  platform::JsonValue value = root[key];
  if (value.IsMissing()) return true;
  std::optional<int64_t> number = value.GetInt64();
  if (!number) return false;
  out = *number;
  return true;
}
}  // namespace

// Each part keeps its place, even an unreadable one: "11--x-12" gives 11, 0, 0, 12, and an empty
// text gives a single 0.
std::vector<int32_t> AdsController::ParseSequence(std::string_view seq) {
  std::vector<int32_t> ids;
  size_t start = 0;
  while (true) {
    // For the last part find returns npos, which min turns into the text's size; the exit test
    // below relies on that.
    const size_t end = std::min(seq.find('-', start), seq.size());
    const std::string_view part = seq.substr(start, end - start);
    int32_t id = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    // The pointer check refuses a number followed by other characters: "12a" becomes 0, not 12.
    if (ec != std::errc() || ptr != part.data() + part.size()) id = 0;
    ids.push_back(id);
    if (end == seq.size()) break;
    start = end + 1;
  }
  return ids;
}

// The placement is taken by value, because the task runs on across its waits after the caller's
// string may be gone.
platform::Task AdsController::RequestPlacementProvider(int32_t type, std::string placementId, bool loadAndShow) {
  const std::string did = platform::device::DeviceId();
  platform::HttpForm form;
  form.Add("do", "get");
  form.Add("app", appId);
  form.Add("pid", placementId);
  form.Add("typ", std::to_string(type));
  form.Add("did", did);
  Log("do=get app=" + appId + " pid=" + placementId + " typ=" + std::to_string(type) + " did=" + did);

  // A retry count below 1 means the server is not asked at all. The offline order then goes in
  // with id 0 and arc 0.
  if (remoteRetry < 1) {
    if (loadAndShow) OnSystemWaitChanged.Invoke(false);
    if (GetOfflineProviderDelegate) {
      SetProviderData(type, GetOfflineProviderDelegate(), placementId, loadAndShow, 0, 0);
    } else {
      Log("Could not retrieve placement provider data");
      Error("AdsController.NoOfflineSequence");
    }
    co_return;
  }

  if (platform::device::NetworkReachability() == platform::device::Reachability::None) {
    Log("RequestPlacementProvider() Network not reachable for WebRequest");
    // A single pause for the network to return; the request is posted afterwards in either case.
    co_await platform::Seconds(remoteRetryWait);
  }
  std::shared_ptr<platform::HttpTransfer> transfer = platform::http::Post(remoteUrl, form);
  co_await platform::Await(transfer);
  if (!transfer->Succeeded()) {
    Log("RequestPlacementProvider() problem occured during web request");
    co_await platform::Seconds(remoteRetryWait);
  }
  // Copied out before the transfer is released.
  const std::string body = transfer->Body();
  transfer.reset();
  Log("Response: " + body);

  platform::JsonDocument doc;
  doc.Parse(body);
  const platform::JsonValue root = doc.Root();
  int64_t rc = 0;
  int64_t id = 0;
  int64_t arc = 0;
  // Reading stops at the first bad value and the numbers after it stay 0. A body that is no object
  // leaves rc at 0, so it also takes the failure path at the end.
  const bool read = root.IsObject() && ReadInteger(root, "rc", rc) && ReadInteger(root, "id", id) &&
                    ReadInteger(root, "arc", arc);
  if (!read) {
    arc = 0;
    Error("AdsController.InvalidPlacement");
  }
  // An rc other than 0 means success, and only then is the order looked up.
  const std::optional<std::string_view> seq = rc != 0 ? root["seq"].GetString() : std::nullopt;
  if (rc != 0 && seq) {
    std::vector<int32_t> providers;
    // Ids without an adapter are dropped here: "11-99-12" with no adapter 99 gives {11, 12}. If
    // nothing remains, SetProviderData ends the request with the kind's sequence error.
    for (int32_t provider : ParseSequence(*seq))
      if (GetAdapter(provider)) providers.push_back(provider);
    SetProviderData(type, std::move(providers), placementId, loadAndShow, id, arc);
    co_return;
  }
  // A success without a text "seq" names no order: it is as good as no success.
  Log(rc == 0 ? "Could not retrieve placement provider data (rc: 0)"
              : "Could not retrieve placement provider data (no seq)");
  Error("AdsController.InvalidRequestData");
  // A plain load announced no wait, so only a show request has one to end.
  if (loadAndShow) OnSystemWaitChanged.Invoke(false);
}

// Works on a copy taken when the report came in, so a later skip or new request does not change
// what is sent. The server's answer is not read, and the completion events do not depend on it.
platform::Task AdsController::RequestValidation(AdsProviderData record, bool result) {
  const int32_t aid = record.AdapterId();
  // Test ads involve no provider that could be validated, so nothing is sent for them.
  if (aid == static_cast<int32_t>(EAdsAdapter::Test)) co_return;
  const std::string did = platform::device::DeviceId();
  const std::string avc = std::to_string(AdsHelper::AnswerAdServerChallenge(record.arc));
  const std::string res = result ? "1" : "0";
  platform::HttpForm form;
  form.Add("do", "val");
  form.Add("app", appId);
  form.Add("pid", record.placementId);
  form.Add("typ", std::to_string(record.type));
  form.Add("did", did);
  form.Add("id", std::to_string(record.id));
  form.Add("aid", std::to_string(aid));
  form.Add("avc", avc);
  form.Add("res", res);
  Log("do=val app=" + appId + " pid=" + record.placementId + " typ=" + std::to_string(record.type) + " did=" + did +
      " id=" + std::to_string(record.id) + " aid=" + std::to_string(aid) + " avc=" + avc + " res=" + res);
  std::shared_ptr<platform::HttpTransfer> transfer = platform::http::Post(remoteUrl, form);
  co_await platform::Await(transfer);
}
