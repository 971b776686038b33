#include "net/transport_screen.h"

#include <utility>

#include "shell/loading_panel.h"
#include "shell/message_panel.h"

namespace {
// The transport's messages and busy overlay are the shell's dialogs. Registered from here, which
// every program links whole, so net/ includes none of them.
const bool registered = [] {
  TransportScreen screen;
  screen.showMessage = [](std::optional<std::string> headline, std::string content, void (*onButton)()) {
    MessagePanel* message =
        headline ? MessagePanel::Show(std::move(*headline), std::move(content)) : MessagePanel::Show(std::move(content));
    if (message && onButton) message->OnClose.AddListener(onButton);
  };
  screen.messageOpen = &MessagePanel::IsOpen;
  screen.showLoading = [] { LoadingPanel::Show(true); };
  screen.closeLoading = &LoadingPanel::Close;
  SetTransportScreen(screen);
  return true;
}();
}  // namespace
