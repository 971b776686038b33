#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/device/http.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"

// Completion of a request: true only when the answer was accepted ("rc" 1).
using ServerRequestEvent = platform::Event<bool>;

// One player action on its way to the game server: a form POST to one page, retried, with the
// answer handed to `Server::Parse`. Lives on its own scene object "ServerRequest" and ends with
// it: by itself once answered or given up, or with its scene.
class ServerRequest : public platform::Component {
 public:
  static constexpr int32_t MAX_RETRY = 3;  // repeats of a failed transfer

  std::string m_Url;
  platform::HttpForm m_Form;
  int32_t m_Retry = 0;
  bool m_UseDefaultParams = true;  // append "sid" and "rvc" when the request starts
  bool m_ShowLoading = true;       // the spinner while the transfer runs
  ServerRequestEvent OnComplete;
  // The component the answer is for (its callback's owner); told, if it still lives and is an
  // `AnswerWaiter`, when the request is given up.
  platform::Handle m_AnswerFor;

  // A new request on a new scene object; it starts on the next frame, so everything set up in
  // this frame is sent and nothing set later.
  static ServerRequest* Instantiate();

  void SetPath(std::string_view page);  // `Server::HOST` + page
  void AddField(std::string_view name, std::string_view value);
  void AddField(std::string_view name, const char* value) { AddField(name, std::string_view(value)); }
  void AddField(std::string_view name, const std::string& value) { AddField(name, std::string_view(value)); }
  void AddField(std::string_view name, int32_t value);
  void AddField(std::string_view name, int64_t value);
  void AddField(std::string_view name, float value);
  void AddField(std::string_view name, double value);
  void SetUseDefaultParams(bool use) { m_UseDefaultParams = use; }
  void SetShowLoading(bool show) { m_ShowLoading = show; }

  // Attempts with `form` until the answer is handled or the retries are spent; while the
  // network is missing it shows the network message and tries again once that message is gone.
  platform::Task Execute(platform::HttpForm form);

 protected:
  void Start() override;
};
