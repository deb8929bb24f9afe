#include "platform/backends/window/GlRenderer.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Font.h"
#include "platform/base/Log.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/backends/window/CanvasDrawer.h"
#include "platform/backends/window/GlFunctions.h"
#include "platform/backends/window/GlProgram.h"
#include "platform/backends/window/GlTextures.h"
#include "platform/backends/window/SceneDrawer.h"
#include "shaders/upscale.frag.h"
#include "shaders/upscale.vert.h"

namespace rs {

namespace {
void* LoadProc(const char* inName) { return SDL_GL_GetProcAddress(inName); }
float ClampScale(float inScale) { return inScale > 0.0f ? std::clamp(inScale, 0.25f, 1.0f) : 1.0f; }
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
  // The picture is composed in the window's back buffer. The scene is drawn straight into
  // it when it can be (full scale, no multisampling, a window with a depth buffer);
  // otherwise into `sceneFbo` (the render scale's size, multisampled when samples > 1),
  // which is then resolved or scaled up into the back buffer. The 2D list is always drawn
  // over the back buffer at full resolution, so text stays sharp whatever the scene's scale.
  bool windowHasDepth = false;
  // OpenGL ES (WebGL2): its back buffer has no alpha, and a resolve blit needs the
  // formats to match, so the scene target is RGB there.
  bool es = false;
  // A software rasteriser (known from the driver): no multisampling, no mipmaps, and the
  // half-size scene doubled pixel for pixel (see HalfScene).
  bool software = false;
  // The colour is a renderbuffer when multisampled (resolved with a blit) and a texture
  // otherwise, stretched over the back buffer by `upscale`, one full-screen triangle: on a
  // software rasteriser a draw is far cheaper than a scaling blit, which it does pixel by
  // pixel on the main thread.
  GLuint sceneFbo = 0, sceneColor = 0, sceneTexture = 0, sceneDepth = 0;
  GlProgram upscale;
  GLint upscaleScene = -1;
  GLuint upscaleVao = 0;
  int width = 0, height = 0, samples = 0;
  int sceneWidth = 0, sceneHeight = 0;
  bool drawn = false;  // a frame is in the back buffer (until the swap)
  bool retarget = false;  // the render scale changed: the scene's target is made anew
  int drawCalls = 0;
  double lastMs = 0.0;
  int glErrors = 0;
  bool othersPending = false;  // surface variants to start after the first frame
  bool flushedFirst = false;  // the first frame's scene sent to the driver ahead of its 2D list
  bool fontReleased = false;  // the font's CPU atlas let go after its upload
  bool gpuPending = false;  // the driver not read yet, the programs started: at the first frame

  // Reads the driver's name and makes the choices that depend on it.
  void ReadDriver() {
    const auto* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    driver = std::string(renderer != nullptr ? renderer : "?") + " / " + (version != nullptr ? version : "?");
    Log::Info("renderer: " + driver);
    software = options.isSoftwareRasteriser != nullptr ? options.isSoftwareRasteriser()
                                                       : driver.find("llvmpipe") != std::string::npos ||
                                                             driver.find("softpipe") != std::string::npos ||
                                                             driver.find("swrast") != std::string::npos;
    if (options.msaaSamples < 0) options.msaaSamples = software ? 0 : 4;
    textures.SetMipmapFiltering(!software);
  }

  // Waits for the started programs and sets up what uses them; false (logged) on failure.
  bool FinishPrograms() {
    gpuPending = false;
    std::string err;
    if (!scene.Init(es, err) || !canvas.Init(es, err) || !upscale.Finish(err)) {
      error = err;
      ok = false;
      Log::Error("GlRenderer: " + err);
      return false;
    }
    upscaleScene = upscale.Location("uScene");
    gl::GenVertexArrays(1, &upscaleVao);
    return true;
  }

  // On a software rasteriser the scene at half size is stretched with nearest filtering:
  // every pixel of it becomes a 2x2 block (sharp, where bilinear filtering blurs; edges show
  // the half size's steps), and the rasteriser fetches one texel per pixel instead of
  // filtering four (on llvmpipe at 1440x3200 the stretch costs about half: 4-5 ms instead
  // of 8-10). Between half and full size nearest would repeat uneven rows and columns, so
  // those scales keep bilinear, and a governor there chooses only half or full (scaleStep).
  bool HalfScene() const { return software && options.renderScale == 0.5f; }

  // Stretches the scene's texture over the back buffer (bound, its viewport set). On a GPU
  // the back buffer is cleared first, so a tiled rasteriser starts its tiles fresh rather
  // than loading the last frame's; a software rasteriser would write every pixel of colour
  // and depth once more for nothing (about 2.5 ms at 1440x3200 on llvmpipe): the stretch
  // covers every pixel, and the 2D list drawn after it neither tests nor writes depth.
  void Upscale() {
    if (!software) {
      gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    upscale.Use();
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, sceneTexture);
    gl::BindSampler(0, 0);
    gl::Uniform1i(upscaleScene, 0);
    gl::BindVertexArray(upscaleVao);
    gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl::BindVertexArray(0);
    gl::Enable(GL_DEPTH_TEST);
  }

  void ReleaseTargets() {
    if (sceneFbo != 0) gl::DeleteFramebuffers(1, &sceneFbo);
    if (sceneColor != 0) gl::DeleteRenderbuffers(1, &sceneColor);
    if (sceneTexture != 0) gl::DeleteTextures(1, &sceneTexture);
    if (sceneDepth != 0) gl::DeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneTexture = sceneDepth = 0;
  }

  bool direct() const { return sceneFbo == 0; }

  bool EnsureTargets(int inWidth, int inHeight) {
    if (inWidth == width && inHeight == height && !retarget) return true;
    retarget = false;
    ReleaseTargets();
    width = inWidth;
    height = inHeight;
    sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * options.renderScale)));
    sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * options.renderScale)));
    const bool scaled = sceneWidth != width || sceneHeight != height;
    GLint maxSamples = 0;
    gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A multisampled target can only be resolved at its own size, so a scaled scene
    // (a software renderer's choice) goes without.
    samples = scaled ? 0 : std::min(options.msaaSamples, static_cast<int>(maxSamples));
    if (samples < 2) samples = 0;
    if (!scaled && samples == 0 && windowHasDepth) return true;

    auto storage = [&](GLuint inBuffer, GLenum inFormat) {
      gl::BindRenderbuffer(GL_RENDERBUFFER, inBuffer);
      if (samples > 0) {
        gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, inFormat, sceneWidth, sceneHeight);
      } else {
        gl::RenderbufferStorage(GL_RENDERBUFFER, inFormat, sceneWidth, sceneHeight);
      }
    };
    gl::GenFramebuffers(1, &sceneFbo);
    gl::GenRenderbuffers(1, &sceneDepth);
    if (samples > 0) {
      gl::GenRenderbuffers(1, &sceneColor);
      storage(sceneColor, es ? GL_RGB8 : GL_RGBA8);
    } else {
      gl::GenTextures(1, &sceneTexture);
      gl::BindTexture(GL_TEXTURE_2D, sceneTexture);
      const GLint filter = HalfScene() ? GL_NEAREST : GL_LINEAR;
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      gl::TexImage2D(GL_TEXTURE_2D, 0, es ? GL_RGB8 : GL_RGBA8, sceneWidth, sceneHeight, 0, es ? GL_RGB : GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
      gl::BindTexture(GL_TEXTURE_2D, 0);
    }
    // Depth without stencil: nothing uses a stencil, and a software rasteriser tests a
    // plain 24-bit depth faster than the packed depth-stencil format.
    storage(sceneDepth, GL_DEPTH_COMPONENT24);
    gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    if (samples > 0) {
      gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    } else {
      gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture, 0);
    }
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      error = "the offscreen scene target is incomplete";
      Log::Error("GlRenderer: " + error);
      ReleaseTargets();
      width = height = 0;
      return false;
    }
    return true;
  }
};

GlRenderer::GlRenderer(SDL_Window* inWindow) : GlRenderer(inWindow, Options{}) {}

GlRenderer::GlRenderer(SDL_Window* inWindow, const Options& inOptions) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.window = inWindow;
  m.options = inOptions;
  if (inOptions.prepareFontAhead) m.textures.PrepareFontAtlas(CanvasDrawer::kOutline);
  m.textures.SetReleasePixels(inOptions.releaseUploadedPixels);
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
  const bool es = profile == SDL_GL_CONTEXT_PROFILE_ES;
  m.es = es;
  // The driver compiles these while the rest is set up; the scene's programs follow.
  m.canvas.StartPrograms(es);
  int depthBits = inOptions.windowDepthBits;
  if (depthBits < 0) SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
  m.windowHasDepth = depthBits >= 16;
  m.options.renderScale = ClampScale(m.options.renderScale);
  // Waiting until the first frame, the surface variants that frame does not draw are
  // started after it, so the driver compiles nothing ahead of the first frame's programs.
  m.scene.StartPrograms(es, inOptions.waitForGpuAtFirstFrame);
  m.othersPending = inOptions.waitForGpuAtFirstFrame;
  m.upscale.Start("upscale", shaders::kUpscaleVert, shaders::kUpscaleFrag, es);
  // Sent on now: a browser's GPU process compiles them while the game sets up.
  gl::Flush();
  if (m.options.waitForGpuAtFirstFrame) {
    m.gpuPending = true;
    m.ok = true;
    return;
  }
  m.ReadDriver();
  m.ok = m.FinishPrograms();
}

GlRenderer::~GlRenderer() {
  if (impl_ && gl::loaded()) {
    impl_->ReleaseTargets();
    if (impl_->upscaleVao != 0) gl::DeleteVertexArrays(1, &impl_->upscaleVao);
  }
}

bool GlRenderer::ok() const { return impl_->ok; }
const std::string& GlRenderer::error() const { return impl_->error; }
const std::string& GlRenderer::driverName() const { return impl_->driver; }
int GlRenderer::drawCalls() const { return impl_->drawCalls; }
double GlRenderer::lastFrameMs() const { return impl_->lastMs; }
int GlRenderer::width() const { return impl_->width; }
int GlRenderer::height() const { return impl_->height; }
int GlRenderer::sceneWidth() const { return impl_->sceneWidth; }
int GlRenderer::sceneHeight() const { return impl_->sceneHeight; }
float GlRenderer::renderScale() const { return impl_->options.renderScale; }
float GlRenderer::scaleStep() const { return impl_->software ? 0.5f : 0.0f; }
float GlRenderer::StartScale(int inWidth, int inHeight) const {
  constexpr double kSoftwareFullPixels = 2.0e6;
  const double pixels = static_cast<double>(inWidth) * static_cast<double>(inHeight);
  return impl_->software && pixels > kSoftwareFullPixels ? 0.5f : 1.0f;
}

void GlRenderer::SetRenderScale(float inScale) {
  Impl& m = *impl_;
  const float scale = ClampScale(inScale);
  if (scale == m.options.renderScale) return;
  m.options.renderScale = scale;
  m.retarget = true;  // EnsureTargets remakes (or drops) the scene's target at the next frame
}

void GlRenderer::Finish() {
  if (impl_->ok) gl::Finish();
}

void GlRenderer::Render(Scene& ioScene, const Camera* inCamera) {
  Impl& m = *impl_;
  if (!m.ok) return;
  if (m.gpuPending) {
    m.ReadDriver();
    if (!m.FinishPrograms()) return;
  }
  const auto start = std::chrono::steady_clock::now();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m.window, &w, &h);
  if (w <= 0 || h <= 0 || !m.EnsureTargets(w, h)) return;

  gl::BindFramebuffer(GL_FRAMEBUFFER, m.sceneFbo);
  gl::Viewport(0, 0, m.sceneWidth, m.sceneHeight);
  gl::DepthMask(GL_TRUE);
  const Color clear = RenderSettings::fog ? RenderSettings::fogColor : RenderSettings::SkyBottom();
  gl::ClearColor(clear.r, clear.g, clear.b, 1.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  m.drawCalls = 0;
  // A screen-filling opaque panel hides the scene and what the list drew before it.
  const Canvas2D::Cover cover = Canvas2D::Get().FindCover();
  const Camera* camera = inCamera != nullptr ? inCamera : Camera::main();
  if (camera != nullptr && !cover.screen) {
    m.scene.Draw(ioScene, *camera, static_cast<float>(Time::realtime()), m.textures);
    m.drawCalls += m.scene.stats().drawCalls;
  }
  if (!m.direct()) {
    // Resolve the samples, or scale the smaller scene up with bilinear filtering; under a
    // cover there is nothing to show (the panels paint every pixel of the back buffer).
    if (!cover.screen && m.samples > 0) {
      gl::BindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFbo);
      gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      gl::BlitFramebuffer(0, 0, m.sceneWidth, m.sceneHeight, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, w, h);
    if (!cover.screen && m.samples == 0) {
      m.Upscale();
      ++m.drawCalls;
    }
  }
  if (!m.flushedFirst) {
    // The first frame's draws go to the driver before the 2D list is built: a driver that
    // compiles its pipelines at the first draw (SwiftShader in a browser's GPU process)
    // does so while the font atlas and the first pictures are made and uploaded here.
    gl::Flush();
    m.flushedFirst = true;
  }
  Font& font = Font::Default();
  m.drawCalls += m.canvas.Draw(Canvas2D::Get(), font, m.textures, cover.firstVisible);
  if (m.options.releaseUploadedPixels && !m.fontReleased && m.textures.HoldsFontAtlas(font)) {
    // In its texture now: the CPU atlas can go (it is baked again should anything ask).
    font.ReleaseAtlas();
    m.fontReleased = true;
  }
  m.drawn = true;
  m.lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // In a browser this read waits for the GPU process to finish the frame, which keeps the
  // frames evenly spaced: without it the page runs ahead and the browser drops animation
  // frames now and then (the same mean rate in uneven steps), so it stays there too.
  for (GLenum e = gl::GetError(); e != GL_NO_ERROR; e = gl::GetError()) {
    if (m.glErrors++ == 0) Log::Error("GlRenderer: OpenGL error " + std::to_string(e) + " during a frame");
  }
  if (m.othersPending) {
    m.othersPending = false;
    m.scene.StartOtherVariants();
    gl::Flush();
  }
}

void GlRenderer::Swap() {
  if (!impl_->ok) return;
  SDL_GL_SwapWindow(impl_->window);
  impl_->drawn = false;
}

int GlRenderer::glErrorCount() const { return impl_->glErrors; }
uint64_t GlRenderer::pixelReleases() const { return impl_->textures.releases() + (impl_->fontReleased ? 1 : 0); }

bool GlRenderer::ReadPixels(std::vector<uint8_t>& outRgba, int& outWidth, int& outHeight) const {
  const Impl& m = *impl_;
  outWidth = outHeight = 0;
  if (!m.ok || !m.drawn) return false;
  const size_t row = static_cast<size_t>(m.width) * 4;
  outRgba.resize(row * static_cast<size_t>(m.height));
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  gl::ReadBuffer(GL_BACK);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, m.width, m.height, GL_RGBA, GL_UNSIGNED_BYTE, outRgba.data());
  // OpenGL returns the bottom row first; images are stored top row first.
  std::vector<uint8_t> swap(row);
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
    Log::Error("Screenshot: no frame is drawn and not yet shown");
    return false;
  }
  // The picture is opaque; force alpha so viewers do not show the clear colour's alpha.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  if (stbi_write_png(inPath.c_str(), w, h, 4, pixels.data(), w * 4) == 0) {
    Log::Error("Screenshot: cannot write \"" + inPath + "\"");
    return false;
  }
  return true;
}

}  // namespace rs
