/*
 * Renders each frame into an offscreen target, resolves its multisampling and copies the picture
 * to the window's framebuffer. The constructor loads the GL functions, settles the sample count
 * and initialises both drawers; unless all of that succeeds, ok stays false and Render does
 * nothing. Render sizes the targets through EnsureTargets, then draws the scene and the canvas
 * over it. The picture stays in the offscreen target, where ReadPixels and Screenshot find it. The
 * GL context must be current for all of this, destruction included.
 */
#include "platform/window/GlRenderer.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/Camera.h"
#include "platform/Canvas2D.h"
#include "platform/Font.h"
#include "platform/Log.h"
#include "platform/RenderSettings.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/window/CanvasDrawer.h"
#include "platform/window/GlFunctions.h"
#include "platform/window/GlTextures.h"
#include "platform/window/SceneDrawer.h"

namespace rs {

namespace {
void* LoadProc(const char* inName) { return SDL_GL_GetProcAddress(inName); }
}  // namespace

struct GlRenderer::Impl {
  SDL_Window* window = nullptr;
  Options options;
  bool ok = false;
  std::string error;
  std::string driver;
  SceneDrawer scene;
  CanvasDrawer canvas;
  GlTextures textures;
  // Offscreen targets: `drawFbo` is rendered into (multisampled when samples > 1) and
  // resolved into `resolveFbo`, which holds the finished picture.
  GLuint drawFbo = 0, drawColor = 0, drawDepth = 0;
  GLuint resolveFbo = 0, resolveColor = 0;
  // `samples` is the count in use, 0 for no multisampling; options.msaaSamples is the count asked
  // for.
  int width = 0, height = 0, samples = 0;
  int drawCalls = 0;
  double lastMs = 0.0;
  int glErrors = 0;

  // Setting the ids back to 0 makes a repeated call harmless and tells EnsureTargets and
  // ReadPixels that no target exists.
  void ReleaseTargets() {
    if (drawFbo != 0) gl::DeleteFramebuffers(1, &drawFbo);
    if (resolveFbo != 0) gl::DeleteFramebuffers(1, &resolveFbo);
    if (drawColor != 0) gl::DeleteRenderbuffers(1, &drawColor);
    if (drawDepth != 0) gl::DeleteRenderbuffers(1, &drawDepth);
    if (resolveColor != 0) gl::DeleteRenderbuffers(1, &resolveColor);
    drawFbo = resolveFbo = drawColor = drawDepth = resolveColor = 0;
  }

  bool EnsureTargets(int inWidth, int inHeight) {
    // After a failed build the size is already stored but drawFbo is 0, so the next frame tries
    // again even at the same size.
    if (inWidth == width && inHeight == height && drawFbo != 0) return true;
    ReleaseTargets();
    width = inWidth;
    height = inHeight;
    GLint maxSamples = 0;
    gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 4 where the driver allows 2 gives 2. A result below 2 counts as none, and drawFbo
    // itself then holds the picture.
    samples = std::min(options.msaaSamples, static_cast<int>(maxSamples));
    if (samples < 2) samples = 0;

    auto storage = [&](GLuint inBuffer, GLenum inFormat, int inSamples) {
      gl::BindRenderbuffer(GL_RENDERBUFFER, inBuffer);
      if (inSamples > 0) {
        gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, inSamples, inFormat, width, height);
      } else {
        gl::RenderbufferStorage(GL_RENDERBUFFER, inFormat, width, height);
      }
    };
    gl::GenFramebuffers(1, &drawFbo);
    gl::GenRenderbuffers(1, &drawColor);
    gl::GenRenderbuffers(1, &drawDepth);
    // Colour and depth share one sample count, since a framebuffer with differing counts is
    // incomplete.
    storage(drawColor, GL_RGBA8, samples);
    storage(drawDepth, GL_DEPTH24_STENCIL8, samples);
    gl::BindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, drawDepth);
    bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Pixels cannot be read back directly from a multisampled framebuffer, so a single-sample
    // target receives the resolved copy.
    if (samples > 0) {
      gl::GenFramebuffers(1, &resolveFbo);
      gl::GenRenderbuffers(1, &resolveColor);
      storage(resolveColor, GL_RGBA8, 0);
      gl::BindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
      gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
      complete = complete && gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      error = "the offscreen frame target is incomplete";
      Log::Error("GlRenderer: " + error);
      ReleaseTargets();
      return false;
    }
    return true;
  }

  // The framebuffer that holds the finished picture.
  GLuint PictureFbo() const { return samples > 0 ? resolveFbo : drawFbo; }
};

GlRenderer::GlRenderer(SDL_Window* inWindow) : GlRenderer(inWindow, Options{}) {}

GlRenderer::GlRenderer(SDL_Window* inWindow, const Options& inOptions) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.window = inWindow;
  m.options = inOptions;
  // This and the other early returns leave `ok` false with the reason in `error`; the object can
  // still be used, but draws nothing.
  if (inWindow == nullptr || SDL_GL_GetCurrentContext() == nullptr) {
    m.error = "no window or no current OpenGL context";
    Log::Error("GlRenderer: " + m.error);
    return;
  }
  std::string missing;
  if (!gl::Load(&LoadProc, missing)) {
    m.error = "OpenGL functions missing: " + missing;
    Log::Error("GlRenderer: " + m.error);
    return;
  }
  int profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  // The canvas shaders carry no version line of their own, and ES and desktop GL expect different
  // ones, so the program build needs this flag.
  const bool es = profile == SDL_GL_CONTEXT_PROFILE_ES;
  const auto* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
  m.driver = std::string(renderer != nullptr ? renderer : "?") + " / " + (version != nullptr ? version : "?");
  // A negative request means automatic: 0 on the software rasterisers named here, where extra
  // samples cost CPU time, and 4 elsewhere. A request of 0 or more is kept.
  if (m.options.msaaSamples < 0) {
    const bool software = m.driver.find("llvmpipe") != std::string::npos ||
                          m.driver.find("softpipe") != std::string::npos ||
                          m.driver.find("swrast") != std::string::npos;
    m.options.msaaSamples = software ? 0 : 4;
  }
  std::string err;
  // Stops at the first failure, so `err` holds the message of the drawer that failed.
  if (!m.scene.Init(es, err) || !m.canvas.Init(es, err)) {
    m.error = err;
    Log::Error("GlRenderer: " + err);
    return;
  }
  m.ok = true;
}

GlRenderer::~GlRenderer() {
  // impl_'s members, the drawers and textures among them, are destroyed after this body, so the
  // context must stay current until the destructor has returned.
  if (impl_ && gl::loaded()) impl_->ReleaseTargets();
}

bool GlRenderer::ok() const { return impl_->ok; }
const std::string& GlRenderer::error() const { return impl_->error; }
const std::string& GlRenderer::driverName() const { return impl_->driver; }
int GlRenderer::drawCalls() const { return impl_->drawCalls; }
double GlRenderer::lastFrameMs() const { return impl_->lastMs; }
int GlRenderer::width() const { return impl_->width; }
int GlRenderer::height() const { return impl_->height; }

void GlRenderer::Finish() {
  // Blocks until the GL commands issued so far have completed; Render itself does not wait.
  if (impl_->ok) gl::Finish();
}

void GlRenderer::Render(Scene& ioScene, const Camera* inCamera) {
  Impl& m = *impl_;
  if (!m.ok) return;
  const auto start = std::chrono::steady_clock::now();
  int w = 0, h = 0;
  // The size is in pixels, which on high-DPI displays can exceed the window's size in screen
  // units.
  SDL_GL_GetDrawableSize(m.window, &w, &h);
  // A window without area ends the frame before the targets are touched, so the last picture stays
  // readable.
  if (w <= 0 || h <= 0 || !m.EnsureTargets(w, h)) return;

  gl::BindFramebuffer(GL_FRAMEBUFFER, m.drawFbo);
  gl::Viewport(0, 0, w, h);
  // Clearing depth obeys the depth mask; with writes off, the previous frame's depth would remain.
  gl::DepthMask(GL_TRUE);
  // With fog on, the background takes the fog's colour, so distant objects fade into it without a
  // visible edge.
  const Color clear = RenderSettings::fog ? RenderSettings::fogColor : RenderSettings::SkyBottom();
  gl::ClearColor(clear.r, clear.g, clear.b, 1.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  m.drawCalls = 0;
  const Camera* camera = inCamera != nullptr ? inCamera : Camera::main();
  // Without a camera the canvas is still drawn, over the clear colour.
  if (camera != nullptr) {
    m.scene.Draw(ioScene, *camera, static_cast<float>(Time::realtime()), m.textures);
    m.drawCalls += m.scene.stats().drawCalls;
  }
  m.drawCalls += m.canvas.Draw(Canvas2D::Get(), Font::Default(), m.textures);

  if (m.samples > 0) {
    // Resolving a multisampled source needs equal source and destination rectangles; both targets
    // are w by h.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, m.drawFbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, m.resolveFbo);
    gl::BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // The window gets a copy. Its back buffer is undefined after a swap, while the offscreen picture
  // remains for ReadPixels.
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, m.PictureFbo());
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl::BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  // This is the CPU time spent issuing the frame; the GPU may still be working on it.
  m.lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // GL can hold several error flags, so they are read until none is left. Each one is counted but
  // only the first is logged, which keeps an error repeated every frame from flooding the log.
  for (GLenum e = gl::GetError(); e != GL_NO_ERROR; e = gl::GetError()) {
    if (m.glErrors++ == 0) Log::Error("GlRenderer: OpenGL error " + std::to_string(e) + " during a frame");
  }
}

int GlRenderer::glErrorCount() const { return impl_->glErrors; }

bool GlRenderer::ReadPixels(std::vector<uint8_t>& outRgba, int& outWidth, int& outHeight) const {
  const Impl& m = *impl_;
  // A failure therefore reports a size of 0 by 0 and leaves outRgba as it was.
  outWidth = outHeight = 0;
  // The id is 0 before the first frame and after a failed target build; reading framebuffer 0
  // would fetch the window instead.
  if (!m.ok || m.PictureFbo() == 0) return false;
  const size_t row = static_cast<size_t>(m.width) * 4;
  outRgba.resize(row * static_cast<size_t>(m.height));
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, m.PictureFbo());
  // Rows are packed without padding, as the buffer size assumes: 1280 pixels take exactly 5120
  // bytes.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, m.width, m.height, GL_RGBA, GL_UNSIGNED_BYTE, outRgba.data());
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL returns the bottom row first; images are stored top row first.
  std::vector<uint8_t> swap(row);
  // Swaps rows from both ends towards the middle. At height 5, rows 0 and 4 and rows 1 and 3 trade
  // places, and row 2 stays.
  for (int y = 0; y < m.height / 2; ++y) {
    uint8_t* a = outRgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = outRgba.data() + static_cast<size_t>(m.height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  outWidth = m.width;
  outHeight = m.height;
  return true;
}

bool GlRenderer::Screenshot(const std::string& inPath) const {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  if (!ReadPixels(pixels, w, h)) {
    Log::Error("Screenshot: no frame has been drawn yet");
    return false;
  }
  // The picture is opaque; force alpha so viewers do not show the clear colour's alpha.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // The last argument is the distance between rows in bytes; a return value of 0 means the file
  // was not written.
  if (stbi_write_png(inPath.c_str(), w, h, 4, pixels.data(), w * 4) == 0) {
    Log::Error("Screenshot: cannot write \"" + inPath + "\"");
    return false;
  }
  return true;
}

}  // namespace rs
