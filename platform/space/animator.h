#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/object.h"

namespace platform {

// The animation state machine's parameters: named flags, false until set. The machine itself
// (which clip a flag starts) is the renderer's; headless only the flags are kept, for tests.
class Animator : public Component {
 public:
  // The key of a parameter name, the same for the same name.
  static int StringToHash(std::string_view name);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int key, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int key) const;
  // The game time at which the flag last took its value (0 while never set): where the clip
  // it started has got to.
  double ChangedAt(std::string_view name) const { return ChangedAt(StringToHash(name)); }
  double ChangedAt(int key) const;

 private:
  struct Flag {
    bool value = false;
    double since = 0;
  };
  std::map<int, Flag> flags_;
};

}  // namespace platform
