#include "platform/log.h"

int main() {
  platform::log::Debug("varnhold: no scene yet");
  return 0;
}
