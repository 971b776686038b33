/*
 * Draws a scene view with OpenGL into a texture that belongs to SDL's renderer, inside the
 * renderer's own context. Draw flushes the renderer, finds the texture's OpenGL name, saves the
 * state, attaches the texture to a framebuffer with a depth buffer and draws the view's runs as
 * triangles. The order matters: NameOf works through SDL and so comes before Saved, and what
 * follows runs under Saved, whose destructor puts the state back on every later return. Textures
 * made from sprites stay cached between draws.
 */
#include "platform/window/scene_gl.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <string_view>

#include "platform/engine/log.h"

namespace platform::window {

// The context's functions, looked up through SDL: nothing links the system's OpenGL library.
// Only the fixed-function parts of the compatibility profile SDL's renderer itself runs on.
#define VARNHOLD_GL_1(X)                                                                                                  \
  X(GetIntegerv, glGetIntegerv) X(GetString, glGetString) X(Viewport, glViewport) X(ClearColor, glClearColor)            \
  X(ClearDepth, glClearDepth) X(Clear, glClear) X(Enable, glEnable) X(Disable, glDisable) X(DepthFunc, glDepthFunc)       \
  X(DepthMask, glDepthMask) X(BlendFunc, glBlendFunc) X(AlphaFunc, glAlphaFunc) X(GenTextures, glGenTextures)             \
  X(DeleteTextures, glDeleteTextures) X(BindTexture, glBindTexture) X(TexImage2D, glTexImage2D)                           \
  X(TexParameteri, glTexParameteri) X(TexEnvi, glTexEnvi) X(EnableClientState, glEnableClientState)                       \
  X(DisableClientState, glDisableClientState) X(VertexPointer, glVertexPointer) X(TexCoordPointer, glTexCoordPointer)     \
  X(ColorPointer, glColorPointer) X(DrawArrays, glDrawArrays) X(MatrixMode, glMatrixMode) X(PushMatrix, glPushMatrix)    \
  X(PopMatrix, glPopMatrix) X(LoadIdentity, glLoadIdentity) X(PushAttrib, glPushAttrib) X(PopAttrib, glPopAttrib)         \
  X(PushClientAttrib, glPushClientAttrib) X(PopClientAttrib, glPopClientAttrib) X(PixelStorei, glPixelStorei)            \
  X(ShadeModel, glShadeModel) X(ClientActiveTexture, glClientActiveTexture)
#define VARNHOLD_GL_EXT(X)                                                                                                \
  X(GenFramebuffers, glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                         \
  X(DeleteFramebuffers, glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                                \
  X(BindFramebuffer, glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                         \
  X(FramebufferTexture2D, glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                          \
  X(GenRenderbuffers, glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                      \
  X(DeleteRenderbuffers, glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                             \
  X(BindRenderbuffer, glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                      \
  X(RenderbufferStorage, glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                                             \
  X(FramebufferRenderbuffer, glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                 \
  X(CheckFramebufferStatus, glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                    \
  X(UseProgram, glUseProgram, PFNGLUSEPROGRAMPROC) X(ActiveTexture, glActiveTexture, PFNGLACTIVETEXTUREPROC)            \
  X(BindBuffer, glBindBuffer, PFNGLBINDBUFFERPROC)

// The two lists expand into members here and into lookups in Load, so a function added to a list
// is both declared and loaded. For discards an Api whose Load names a missing function, so the
// drawing code calls the pointers without testing them.
struct SceneGl::Api {
#define VARNHOLD_GL_FIELD_1(name, fn) decltype(&fn) name = nullptr;
#define VARNHOLD_GL_FIELD_EXT(name, fn, type) type name = nullptr;
  VARNHOLD_GL_1(VARNHOLD_GL_FIELD_1)
  VARNHOLD_GL_EXT(VARNHOLD_GL_FIELD_EXT)
  // The name of what failed to load; empty when all did.
  std::string Load() {
#define VARNHOLD_GL_LOAD_1(name, fn)                                       \
  name = reinterpret_cast<decltype(&fn)>(SDL_GL_GetProcAddress(#fn)); \
  if (!name) return #fn;
#define VARNHOLD_GL_LOAD_EXT(name, fn, type)                     \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#fn)); \
  if (!name) return #fn;
    VARNHOLD_GL_1(VARNHOLD_GL_LOAD_1)
    VARNHOLD_GL_EXT(VARNHOLD_GL_LOAD_EXT)
    return {};
  }
};

namespace {
constexpr float kNear = 0.05f, kFar = 200;

// SDL's renderer keeps its own idea of the context's state: whatever is changed here is put back.
class Saved {
 public:
  // The values are read before anything changes. Unit 0 is selected before the pushes, so that the
  // texture matrix saved here is the one popped later. The attribute stacks hold neither the
  // matrices nor the program nor the framebuffer binding, which is why those are kept separately.
  explicit Saved(SceneGl::Api& gl) : gl_(gl) {
    gl_.GetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
    gl_.GetIntegerv(GL_CURRENT_PROGRAM, &program_);
    gl_.GetIntegerv(GL_ACTIVE_TEXTURE, &unit_);
    gl_.GetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientUnit_);
    gl_.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer_);
    gl_.GetIntegerv(GL_UNPACK_ALIGNMENT, &unpack_);
    gl_.GetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength_);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.ClientActiveTexture(GL_TEXTURE0);
    gl_.PushAttrib(GL_ALL_ATTRIB_BITS);
    gl_.PushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    gl_.MatrixMode(GL_TEXTURE);
    gl_.PushMatrix();
    gl_.LoadIdentity();
    gl_.MatrixMode(GL_PROJECTION);
    gl_.PushMatrix();
    gl_.LoadIdentity();
    gl_.MatrixMode(GL_MODELVIEW);
    gl_.PushMatrix();
    gl_.LoadIdentity();
    gl_.UseProgram(0);
    // With a buffer bound, the array pointers given in Draw would be read as offsets into it
    // instead of addresses in memory.
    gl_.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  // The matrices are popped while unit 0 is still active, since each unit has its own texture
  // matrix stack. PopAttrib then brings back the caller's matrix mode. The caller's active unit is
  // set after it, because PopAttrib itself restores the unit 0 chosen before the push.
  ~Saved() {
    gl_.MatrixMode(GL_TEXTURE);
    gl_.PopMatrix();
    gl_.MatrixMode(GL_PROJECTION);
    gl_.PopMatrix();
    gl_.MatrixMode(GL_MODELVIEW);
    gl_.PopMatrix();
    gl_.PopClientAttrib();
    gl_.PopAttrib();
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, unpack_);
    gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, rowLength_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer_));
    gl_.ClientActiveTexture(static_cast<GLenum>(clientUnit_));
    gl_.ActiveTexture(static_cast<GLenum>(unit_));
    gl_.UseProgram(static_cast<GLuint>(program_));
    gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
  }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;

 private:
  SceneGl::Api& gl_;
  GLint framebuffer_ = 0, program_ = 0, unit_ = GL_TEXTURE0, clientUnit_ = GL_TEXTURE0, buffer_ = 0, unpack_ = 4, rowLength_ = 0;
};
}  // namespace

// Null means that the caller has to draw another way. The name must be exactly "opengl", and the
// renderer must support target textures, because Draw renders into one.
std::unique_ptr<SceneGl> SceneGl::For(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string_view(info.name) != "opengl" ||
      !(info.flags & SDL_RENDERER_TARGETTEXTURE))
    return nullptr;
  auto api = std::make_unique<Api>();
  if (const std::string missing = api->Load(); !missing.empty()) {
    log::Warning("window: the 3D scene is drawn without the graphics card: OpenGL has no " + missing);
    return nullptr;
  }
  return std::unique_ptr<SceneGl>(new SceneGl(renderer, std::move(api)));
}

SceneGl::SceneGl(SDL_Renderer* renderer, std::unique_ptr<Api> api) : renderer_(renderer), gl_(std::move(api)) {}

// The renderer must still exist here: its queued commands go out before the objects are deleted.
// The target texture is the caller's and is left alone.
SceneGl::~SceneGl() {
  SDL_RenderFlush(renderer_);
  for (auto& [_, p] : pictures_)
    if (p.texture) gl_->DeleteTextures(1, &p.texture);
  if (framebuffer_) gl_->DeleteFramebuffers(1, &framebuffer_);
  if (depth_) gl_->DeleteRenderbuffers(1, &depth_);
}

// Returns 0 for a sprite without a picture, which Draw shows in the corners' colours alone. An
// upload binds the new texture, so the caller binds the one it wants after this call.
unsigned SceneGl::TextureOf(const std::shared_ptr<const Sprite>& sprite, const SceneRaster::Pictures& pictures) {
  if (!sprite || sprite->released) return 0;
  auto it = pictures_.find(sprite.get());
  if (it != pictures_.end() && it->second.sprite.lock() == sprite) return it->second.texture;
  if (it != pictures_.end()) {  // an old sprite's address
    if (it->second.texture) gl_->DeleteTextures(1, &it->second.texture);
    pictures_.erase(it);
  }
  Picture picture{sprite, 0};
  const ScenePicture* pixels = pictures(sprite);
  if (pixels && !pixels->levels.empty()) {
    gl_->GenTextures(1, &picture.texture);
    gl_->BindTexture(GL_TEXTURE_2D, picture.texture);
    // The rasteriser's own levels, so a far face reads the same smaller picture.
    for (size_t level = 0; level < pixels->levels.size(); ++level) {
      const ScenePicture::Level& l = pixels->levels[level];
      // Each pixel is one 32-bit word with alpha in its highest byte; this pair of format and type
      // reads the word that way on either byte order.
      gl_->TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, l.width, l.height, 0, GL_BGRA,
                      GL_UNSIGNED_INT_8_8_8_8_REV, l.argb.data());
    }
    // Without this limit OpenGL expects levels down to 1x1 and treats a shorter chain as
    // incomplete. With 4 levels the last one is number 3.
    gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(pixels->levels.size() - 1));
    gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // Pictures of sprites that are gone go with them.
  for (auto p = pictures_.begin(); p != pictures_.end();)
    if (p->second.sprite.expired()) {
      if (p->second.texture) gl_->DeleteTextures(1, &p->second.texture);
      p = pictures_.erase(p);
    } else {
      ++p;
    }
  // A sprite without pixels is kept as well, with texture 0, so its picture is not asked for again
  // at every draw.
  return pictures_.emplace(sprite.get(), picture).first->second.texture;
}

unsigned SceneGl::NameOf(SDL_Texture* texture) {
  // Through the renderer, which then knows what it bound and unbound.
  float tw = 0, th = 0;
  if (SDL_GL_BindTexture(texture, &tw, &th) != 0) return 0;
  GLint name = 0;
  gl_->GetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  SDL_GL_UnbindTexture(texture);
  return tw == 1 && th == 1 ? static_cast<unsigned>(name) : 0;  // else not a whole 2D texture
}

// Leaves the framebuffer with the depth buffer bound on success. The attachment is kept between
// draws and redone when the texture or its size differs, so the name is needed only then.
bool SceneGl::Target(SDL_Texture* into, unsigned name, int width, int height) {
  if (into == target_ && width == width_ && height == height_ && framebuffer_) {
    gl_->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
  }
  // The renderer's texture, as the colour of a framebuffer of our own with a depth buffer.
  if (name == 0) return false;
  if (!framebuffer_) gl_->GenFramebuffers(1, &framebuffer_);
  if (!depth_) gl_->GenRenderbuffers(1, &depth_);
  gl_->BindRenderbuffer(GL_RENDERBUFFER, depth_);
  gl_->RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  // Saved does not record this binding, so it is cleared here.
  gl_->BindRenderbuffer(GL_RENDERBUFFER, 0);
  gl_->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
  gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Forgetting the target makes the next call attach and check again instead of taking the early
    // return above.
    target_ = nullptr;
    return false;
  }
  target_ = into;
  width_ = width;
  height_ = height;
  return true;
}

// False tells the caller to draw another way. An empty view still counts as drawn, as a black
// picture.
bool SceneGl::Draw(const SceneView& view, SDL_Texture* into, int width, int height, const SceneRaster::Pictures& pictures) {
  if (!into || width <= 0 || height <= 0) return false;
  SDL_RenderFlush(renderer_);  // what the renderer queued goes first
  const bool known = into == target_ && width == width_ && height == height_;
  const unsigned name = known ? 0 : NameOf(into);
  if (!known && name == 0) return false;
  Saved saved(*gl_);
  if (!Target(into, name, width, height)) return false;
  gl_->Viewport(0, 0, width, height);
  // Clear obeys the scissor rectangle and the depth mask, so the renderer's clip goes off and
  // depth writing goes on before it.
  gl_->Disable(GL_SCISSOR_TEST);
  gl_->Disable(GL_CULL_FACE);
  gl_->ClearColor(0, 0, 0, 1);
  gl_->ClearDepth(1);
  gl_->DepthMask(GL_TRUE);
  gl_->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (view.screen.x <= 0 || view.screen.y <= 0 || view.vertices.empty()) return true;

  // Each corner in clip space, its distance as w: the card divides, which gives the pictures
  // their perspective and the depth buffer what is nearer. The texture's first row is its top,
  // so the view's top is the framebuffer's bottom.
  const size_t n = view.vertices.size();
  // DrawArrays reads these arrays straight from memory, so they must not be resized or changed
  // until the last run is drawn.
  clip_.resize(n * 4);
  uv_.resize(n * 2);
  colors_.resize(n * 4);
  // After the divide kNear lands at -1 and kFar at 1. za is about 1.0005 and zb about -0.1: w =
  // 200 gives 200.1 - 0.1 = 200, which divided by 200 is 1, and w = 0.05 gives 0.05 - 0.1 = -0.05,
  // which divided by 0.05 is -1.
  const float za = (kFar + kNear) / (kFar - kNear), zb = -2 * kFar * kNear / (kFar - kNear);
  for (size_t i = 0; i < n; ++i) {
    const SceneVertex& v = view.vertices[i];
    // The lower bound keeps w above zero; a corner at or behind the eye would otherwise be divided
    // by zero or by a negative number.
    const float w = std::max(v.depth, kNear);
    // The factor w cancels in the card's divide. On a screen 1080 wide, x = 270 gives -0.5, which
    // at distance 4 is stored as -2 with w = 4.
    clip_[4 * i] = (2 * v.position.x / view.screen.x - 1) * w;
    clip_[4 * i + 1] = (2 * v.position.y / view.screen.y - 1) * w;
    clip_[4 * i + 2] = za * w + zb;
    clip_[4 * i + 3] = w;
    uv_[2 * i] = v.uv.x;
    uv_[2 * i + 1] = v.uv.y;
    colors_[4 * i] = std::clamp(v.color.r, 0.0f, 1.0f);
    colors_[4 * i + 1] = std::clamp(v.color.g, 0.0f, 1.0f);
    colors_[4 * i + 2] = std::clamp(v.color.b, 0.0f, 1.0f);
    colors_[4 * i + 3] = std::clamp(v.color.a, 0.0f, 1.0f);
  }
  gl_->EnableClientState(GL_VERTEX_ARRAY);
  gl_->EnableClientState(GL_TEXTURE_COORD_ARRAY);
  gl_->EnableClientState(GL_COLOR_ARRAY);
  gl_->DisableClientState(GL_NORMAL_ARRAY);
  gl_->VertexPointer(4, GL_FLOAT, 0, clip_.data());
  gl_->TexCoordPointer(2, GL_FLOAT, 0, uv_.data());
  gl_->ColorPointer(4, GL_FLOAT, 0, colors_.data());
  gl_->ShadeModel(GL_SMOOTH);
  gl_->Enable(GL_DEPTH_TEST);
  gl_->DepthFunc(GL_LESS);
  gl_->TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  gl_->BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const SceneRun& run : view.runs) {
    // A run that reaches past the vertices is left out whole: with n = 6, first = 3 and count = 6
    // would end at 9.
    if (run.count < 3 || run.first + run.count > n) continue;
    const unsigned texture = run.picture ? TextureOf(run.picture, pictures) : 0;
    if (texture) {
      gl_->Enable(GL_TEXTURE_2D);
      gl_->BindTexture(GL_TEXTURE_2D, texture);
    } else {
      gl_->Disable(GL_TEXTURE_2D);
    }
    const GLint first = static_cast<GLint>(run.first);
    const GLsizei count = static_cast<GLsizei>(run.count - run.count % 3);
    if (!run.blended) {
      // Solid: the picture's own opacity plays no part.
      gl_->Disable(GL_BLEND);
      gl_->Disable(GL_ALPHA_TEST);
      gl_->DepthMask(GL_TRUE);
      gl_->DrawArrays(GL_TRIANGLES, first, count);
      continue;
    }
    // See-through: the solid part hides what comes later behind it, the rim does not.
    gl_->Enable(GL_BLEND);
    gl_->Enable(GL_ALPHA_TEST);
    // The test sees the picture's alpha times the corner colour's: 0.8 times 0.5 is 0.4 and waits
    // for the second pass. Exactly 0.5 belongs to the first, so no pixel of a triangle is drawn by
    // both.
    gl_->AlphaFunc(GL_GEQUAL, 0.5f);
    gl_->DepthMask(GL_TRUE);
    gl_->DrawArrays(GL_TRIANGLES, first, count);
    gl_->AlphaFunc(GL_LESS, 0.5f);
    // Depth is still tested, so nearer solid parts hide the rim, but it is not written. The next
    // run turns writing on again, and after the last one Saved restores the caller's setting.
    gl_->DepthMask(GL_FALSE);
    gl_->DrawArrays(GL_TRIANGLES, first, count);
  }
  return true;
}

}  // namespace platform::window
