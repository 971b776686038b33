/*
 * Reads a shadow's colour and offset from its template.
 */
#include "platform/ui/shadow.h"

#include "platform/engine/properties.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

namespace platform {

VARNHOLD_COMPONENT_NAMED(Shadow, "Shadow", Shadow);

void Shadow::Configure(const Properties& p) {
  effectColor = p.ColorValue("effectColor", effectColor);
  const std::vector<double> distance = p.Numbers("effectDistance");
  // Exactly two numbers replace the offset. Any other count keeps the current one, logged only if
  // the property is present.
  if (distance.size() == 2) effectDistance = {static_cast<float>(distance[0]), static_cast<float>(distance[1])};
  else if (p.Has("effectDistance")) log::Error(p.Context() + ": \"effectDistance\" is not [x, y]");
}

}  // namespace platform
