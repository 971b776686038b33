#pragma once
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/task.h"
#include "platform/ui/widgets.h"

// Downloads a bundle from an address and places its object template "abc" at a point of the
// scene, replacing what it placed before. The scene sets the text field and the point.
class AssetDownloader : public platform::Component {
 public:
  static constexpr const char* kTemplate = "abc";

  platform::Ref<platform::Text> m_Text;
  platform::ObjectRef m_Point;
  platform::ObjectRef m_Placed;

  void Load(const std::string& name);

 private:
  platform::Task LoadBundle(std::string address);
};
