/*
 * Forwards the transport's message and busy-overlay requests to the functions in one shared table,
 * which registration swaps as a whole. Each forwarder tests its own entry first, so a partly
 * filled table works: a missing messageOpen reads as false, and a missing overlay function does
 * nothing.
 */
#include "net/transport_screen.h"

#include <utility>

#include "state/client_log.h"

namespace {
// Constant-initialised: the shell's registrar may run before anything of this file.
constinit TransportScreen g_Screen;
}  // namespace

TransportScreen SetTransportScreen(const TransportScreen& screen) { return std::exchange(g_Screen, screen); }

namespace transport_screen {

void ShowMessage(std::optional<std::string> headline, std::string content, void (*onButton)()) {
  if (g_Screen.showMessage) return g_Screen.showMessage(std::move(headline), std::move(content), onButton);
  ClientLog::LogWarning("Transport: no screen for the message \"" + content + "\"");
}

bool MessageOpen() { return g_Screen.messageOpen && g_Screen.messageOpen(); }

void ShowLoading() {
  if (g_Screen.showLoading) g_Screen.showLoading();
}

void CloseLoading() {
  if (g_Screen.closeLoading) g_Screen.closeLoading();
}

}  // namespace transport_screen
