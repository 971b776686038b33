#pragma once
#include "platform/space/renderer.h"

// One material of the standard 3D shader, as the renderers of the 3D scene carry them.
using Material = platform::Material;

// Switches a material between opaque, cut-out, fading and transparent drawing.
class StandardShaderUtils {
 public:
  static void ChangeRenderModeOpaque(Material& m);
  static void ChangeRenderModeCutout(Material& m);
  static void ChangeRenderModeFade(Material& m);
  static void ChangeRenderModeTransparent(Material& m);
};
