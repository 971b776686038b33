#pragma once
#include "platform/object.h"

// The main screen's banner: one entry of the server's shows at a time.
class ShowControl : public platform::Component {
 public:
  bool m_Initialized = false;
  // Takes the shows of the last answer: with entries it keeps its place among them and shows
  // that entry; without any it stays idle.
  void Initialize();
};
