#include "net/server_request.h"

#include <charconv>
#include <memory>
#include <string>

#include "net/answer_waiter.h"
#include "net/server.h"
#include "net/transport_screen.h"
#include "platform/device/device.h"
#include "platform/engine/callback.h"
#include "state/data.h"
#include "state/language.h"

namespace {

template <class T>
std::string NumberText(T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}


// "[tag] text", the form of the transfer's log lines.
std::string TaggedLine(std::string_view tag, std::string_view text) {
  std::string line;
  line.reserve(tag.size() + text.size() + 3);
  line.append("[").append(tag).append("] ").append(text);
  return line;
}

bool NoMessageShown() { return !transport_screen::MessageOpen(); }

}  // namespace

ServerRequest* ServerRequest::Instantiate() {
  Server::SetUp();
  return platform::GameObject::Create("ServerRequest")->AddComponent<ServerRequest>();
}

void ServerRequest::SetPath(std::string_view page) { m_Url = Server::HOST + std::string(page); }

void ServerRequest::AddField(std::string_view name, std::string_view value) { m_Form.Add(name, value); }
void ServerRequest::AddField(std::string_view name, int32_t value) { m_Form.Add(name, NumberText(value)); }
void ServerRequest::AddField(std::string_view name, int64_t value) { m_Form.Add(name, NumberText(value)); }
// Invariant digits: the server reads "." as the decimal point whatever the device's language.
void ServerRequest::AddField(std::string_view name, float value) { m_Form.Add(name, NumberText(value)); }
void ServerRequest::AddField(std::string_view name, double value) { m_Form.Add(name, NumberText(value)); }

void ServerRequest::Start() {
  if (m_UseDefaultParams) {
    AddField("sid", Data::m_SessionId);
    AddField("rvc", Data::m_RequestValidationCode);
  }
  // Taken once: every attempt posts the same fields, whatever is added afterwards.
  StartTask(Execute(m_Form));
}

platform::Task ServerRequest::Execute(platform::HttpForm form) {
  for (;;) {
    if (platform::device::NetworkReachability() == platform::device::Reachability::None) {
      transport_screen::ShowMessage(Language::Get("Notification"), Language::Get("Error.NetworkUnavailable"));
      // However the message goes (its button, the back key, or another message replacing it),
      // the request tries again once no message is left; a network wait uses up no retry. At
      // least a frame apart, even when no message could be shown.
      co_await platform::NextFrame();
      co_await platform::Until(&NoMessageShown);
      continue;
    }
    if (m_ShowLoading) transport_screen::ShowLoading();

    const std::shared_ptr<platform::HttpTransfer> transfer = co_await platform::Await(platform::http::Post(m_Url, form));
    if (transfer->Succeeded()) {
      Server::Log(TaggedLine(std::to_string(transfer->StatusCode()), transfer->Body()));
      transport_screen::CloseLoading();
      const bool accepted = Server::Parse(*transfer);
      // A callback may change the scene, which ends this request at once.
      const platform::Ref<ServerRequest> self(this);
      OnComplete.Invoke(accepted);
      if (self) platform::Destroy(Object());
      co_return;
    }

    Server::LogWarning(TaggedLine(platform::HttpResultName(transfer->Result()), m_Url));
    if (m_Retry >= MAX_RETRY) break;
    ++m_Retry;
    co_await platform::Seconds(1.0);
  }
  transport_screen::CloseLoading();
  platform::Destroy(Object());
  if (auto* waiter = dynamic_cast<AnswerWaiter*>(platform::detail::LiveComponent(m_AnswerFor))) waiter->OnAnswerGivenUp();
}
