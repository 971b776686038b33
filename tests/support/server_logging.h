#pragma once
#include "net/server.h"

// Turns the debug log of a development build on for one scope, as the lines it guards are what
// a test checks.
class ServerLogging {
 public:
  ServerLogging() { Server::LOGGING = true; }
  ~ServerLogging() { Server::LOGGING = false; }
  ServerLogging(const ServerLogging&) = delete;
  ServerLogging& operator=(const ServerLogging&) = delete;
};
