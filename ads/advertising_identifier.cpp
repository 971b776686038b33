/*
 * Requests the device's advertising identifier and shows it in a message panel when the callback
 * runs.
 */
#include <string>

#include "platform/device/device.h"
#include "shell/message_panel.h"
#include "state/helper.h"

void Helper::GetAdvertisingIdentifier() {
  platform::device::RequestAdvertisingIdentifier(
      [](std::string identifier) { MessagePanel::Show("Advertising ID: " + identifier); });
}
