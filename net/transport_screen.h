#pragma once
#include <optional>
#include <string>

// What the transport shows while it works: its messages and the busy overlay. The shell's dialogs
// register here when the program starts (shell/transport_dialogs.cpp), so net/ includes none of
// them; without a registration the transport logs its messages and goes on.
struct TransportScreen {
  // Closes an open message and shows this one, with `headline` or the dialog's own; `onButton`,
  // when given, runs once the message's button closes it.
  void (*showMessage)(std::optional<std::string> headline, std::string content, void (*onButton)()) = nullptr;
  bool (*messageOpen)() = nullptr;
  // The busy overlay over a dimmed screen; nested shows share one.
  void (*showLoading)() = nullptr;
  void (*closeLoading)() = nullptr;
};

// Returns what it replaces, so that a test can put it back.
TransportScreen SetTransportScreen(const TransportScreen& screen);

namespace transport_screen {
void ShowMessage(std::optional<std::string> headline, std::string content, void (*onButton)() = nullptr);
bool MessageOpen();
void ShowLoading();
void CloseLoading();
}  // namespace transport_screen
