/*
 * Rewrites a material's blend factors, depth writing, keywords and render queue as one set, taken
 * from four constant modes. The public methods differ only in the mode they pass to Apply.
 */
#include "shell/standard_shader_utils.h"

namespace {
// Blend factors of the platform: 0 zero, 1 one, 5 source opacity, 10 one minus source opacity.
struct Mode {
  int mode, srcBlend, dstBlend, zWrite;
  bool alphaTest, alphaBlend, alphaPremultiply;
  int queue;
};
constexpr Mode kOpaque{0, 1, 0, 1, false, false, false, -1};
constexpr Mode kCutout{1, 1, 0, 1, true, false, false, 2450};
// At opacity 0.25 the source counts for a quarter and the background for three quarters.
constexpr Mode kFade{2, 5, 10, 0, false, true, false, 3000};
// The source is added in full, so its colour must already be multiplied by its opacity when it is
// blended.
constexpr Mode kTransparent{3, 1, 10, 0, false, false, true, 3000};

void Apply(Material& m, const Mode& mode) {
  m.values["_Mode"] = mode.mode;
  m.values["_SrcBlend"] = mode.srcBlend;
  m.values["_DstBlend"] = mode.dstBlend;
  m.values["_ZWrite"] = mode.zWrite;
  const std::pair<const char*, bool> keywords[] = {
      {"_ALPHATEST_ON", mode.alphaTest}, {"_ALPHABLEND_ON", mode.alphaBlend}, {"_ALPHAPREMULTIPLY_ON", mode.alphaPremultiply}};
  for (const auto& [keyword, on] : keywords) {
    if (on) {
      m.keywords.insert(keyword);
    } else {
      // Without this a fading material turned opaque would keep _ALPHABLEND_ON.
      m.keywords.erase(keyword);
    }
  }
  m.renderQueue = mode.queue;
}
}  // namespace

void StandardShaderUtils::ChangeRenderModeOpaque(Material& m) { Apply(m, kOpaque); }
void StandardShaderUtils::ChangeRenderModeCutout(Material& m) { Apply(m, kCutout); }
void StandardShaderUtils::ChangeRenderModeFade(Material& m) { Apply(m, kFade); }
void StandardShaderUtils::ChangeRenderModeTransparent(Material& m) { Apply(m, kTransparent); }
