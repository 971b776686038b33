#pragma once
#include <map>
#include <set>
#include <string>

// One material of the standard 3D shader as the drawing modes set it: named shader values,
// switched keywords and the drawing queue (-1: the shader's own). The engine keeps no materials
// of its own yet; the dungeon's renderers will carry these.
struct Material {
  std::map<std::string, int> values;
  std::set<std::string> keywords;
  int renderQueue = -1;
};

// Switches a material between opaque, cut-out, fading and transparent drawing.
class StandardShaderUtils {
 public:
  static void ChangeRenderModeOpaque(Material& m);
  static void ChangeRenderModeCutout(Material& m);
  static void ChangeRenderModeFade(Material& m);
  static void ChangeRenderModeTransparent(Material& m);
};
