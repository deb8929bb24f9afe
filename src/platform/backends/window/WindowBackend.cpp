#include "platform/backends/window/WindowBackend.h"

#include "platform/backends/window/GlWindow.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <thread>

#include "platform/ui/Canvas.h"
#include "platform/render/Canvas2D.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/base/Log.h"
#include "platform/render/RenderStats.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/backends/window/GlRenderer.h"

namespace rs {

std::unique_ptr<Backend> Backend::MakeWindow() { return std::make_unique<WindowBackend>(); }

// The sound device opens and closes off the path to the first frame and to the exit, and
// the game's sprites are painted on a helper thread while it sets up.
WindowBackend::WindowBackend() {
  audio_.SetBackground(true);
  SpriteLibrary::SetPaintAhead(true);
}

WindowBackend::~WindowBackend() {
  SpriteLibrary::SetPaintAhead(false);
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  rumble_.Shutdown();
  audio_.Close();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void WindowBackend::SetSceneResolution(const SceneResolution& inResolution) {
  resolution_ = inResolution;
  governor_.Fix(inResolution.fixedScale);
}

bool WindowBackend::Open(int inWidth, int inHeight, std::string* outError) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");   // touches arrive as touches only
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (outError) *outError = SDL_GetError();
    return false;
  }
  // Gamepads are optional: rumble for haptics when one is connected.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::Warning(std::string("no game controller support: ") + SDL_GetError());
  GlWindow gl;
  const bool opened = OpenGlWindow(inWidth, inHeight, {.resizable = true}, &gl, outError);
  window_ = gl.window;
  context_ = gl.context;
  if (!opened) return false;
  SDL_Window* w = static_cast<SDL_Window*>(window_);
  vsync_ = SDL_GL_SetSwapInterval(1) == 0;  // refused under Xvfb: paced by hand then
  SDL_DisableScreenSaver();                  // keep the screen awake while the game runs
  GlRenderer::Options options;
  options.prepareFontAhead = true;
  // One renderer for the run, on a context that is never made again: the pictures it has
  // uploaded need no CPU copy.
  options.releaseUploadedPixels = true;
  options.renderScale = governor_.scale();
  renderer_ = std::make_unique<GlRenderer>(w, options);
  if (!renderer_->ok()) {
    if (outError) *outError = renderer_->error();
    return false;
  }
  // A software rasteriser gains only from the half-size scene: the governor chooses half or
  // full, and on a large screen begins at half.
  governor_.SetStep(renderer_->scaleStep());
  UpdateScreenSize();
  governor_.StartAt(renderer_->StartScale(pixelWidth_, pixelHeight_));
  ApplySceneScale();
  lastTicks_ = SDL_GetPerformanceCounter();
  return true;
}

void WindowBackend::UpdateScreenSize() {
  SDL_Window* w = static_cast<SDL_Window*>(window_);
  SDL_GL_GetDrawableSize(w, &pixelWidth_, &pixelHeight_);
  SDL_GetWindowSize(w, &windowWidth_, &windowHeight_);
  Engine::SetScreenSize(pixelWidth_, pixelHeight_);
  // A high-density display: the governed scene stays within the pixel-ratio cap.
  const float ratio = windowWidth_ > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_) : 1.0f;
  governor_.SetMaxScale(ratio > 0.0f ? resolution_.maxPixelRatio / ratio : 1.0f);
  ApplySceneScale();
}

void WindowBackend::ApplySceneScale() {
  if (renderer_ && renderer_->renderScale() != governor_.scale()) renderer_->SetRenderScale(governor_.scale());
}

void WindowBackend::PumpEvents() {
  audio_.Poll();  // sounds asked for while the device was opening start once it is open
  // Window coordinates (top-left, y down, in window points) to engine pixels (bottom-left, y up).
  auto toPixels = [this](float inX, float inY) {
    const float sx = windowWidth_ > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_) : 1.0f;
    const float sy = windowHeight_ > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_) : 1.0f;
    return Screen::Get().FromTopLeft(inX * sx, inY * sy);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
        if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
          fullscreen_ = !fullscreen_;
          SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateScreenSize();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          mouseDown_ = true;
          Input::FeedPointerDown(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && touchFinger_ < 0) {
          Input::FeedPointerMove(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && mouseDown_) {
          mouseDown_ = false;
          Input::FeedPointerUp(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      // Touch: the first finger down is the pointer; normalised coordinates.
      case SDL_FINGERDOWN:
        if (touchFinger_ < 0) {
          touchFinger_ = static_cast<long long>(e.tfinger.fingerId);
          Input::FeedPointerDown(toPixels(e.tfinger.x * static_cast<float>(windowWidth_), e.tfinger.y * static_cast<float>(windowHeight_)));
        }
        break;
      case SDL_FINGERMOTION:
        if (static_cast<long long>(e.tfinger.fingerId) == touchFinger_) {
          Input::FeedPointerMove(toPixels(e.tfinger.x * static_cast<float>(windowWidth_), e.tfinger.y * static_cast<float>(windowHeight_)));
        }
        break;
      case SDL_FINGERUP:
        if (static_cast<long long>(e.tfinger.fingerId) == touchFinger_) {
          touchFinger_ = -1;
          Input::FeedPointerUp(toPixels(e.tfinger.x * static_cast<float>(windowWidth_), e.tfinger.y * static_cast<float>(windowHeight_)));
        }
        break;
      default:
        break;
    }
  }
}

float WindowBackend::FrameSeconds() {
  const unsigned long long now = SDL_GetPerformanceCounter();
  const double dt = static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastTicks_ = now;
  intervalMs_ = dt * 1000.0;
  // The first frame and stalls (a dragged window, a breakpoint) count as one 1/60 s frame
  // at most a quarter second: the game slows down instead of jumping.
  frameSeconds_ = dt <= 0.0 || dt > 0.25 ? 1.0f / 60.0f : static_cast<float>(dt);
  return frameSeconds_;
}

void WindowBackend::Draw(Scene& ioScene) {
  Canvas::RecordFrame(ioScene, Canvas2D::Get(), pixelWidth_, pixelHeight_);
  renderer_->Render(ioScene);
  RenderStats::drawCalls = renderer_->drawCalls();
  RenderStats::renderMs = renderer_->lastFrameMs();
  RenderStats::sceneScale = renderer_->renderScale();
}

void WindowBackend::Present() {
  if (!renderer_) {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    return;
  }
  const unsigned long long beforeSwap = SDL_GetPerformanceCounter();
  renderer_->Swap();
  const double perMs = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  // Without vsync the swap is where a software rasteriser finishes the frame: the work
  // ends after it. With vsync the swap waits for the display, so the work ends before it,
  // and a frame that missed a refresh counts by its interval (the GPU's share shows there).
  double workMs = static_cast<double>((vsync_ ? beforeSwap : SDL_GetPerformanceCounter()) - lastTicks_) * perMs;
  if (vsync_ && intervalMs_ > 1.5 * governor_.settings().budgetMs) workMs = std::max(workMs, intervalMs_);
  if (governor_.AddFrame(workMs, frameSeconds_)) ApplySceneScale();
}

void WindowBackend::Pace(double inFrameSeconds) {
  RenderStats::frameMs = inFrameSeconds * 1000.0;
  // Pictures let go after upload were painted on the helper thread, so their bytes went
  // back to its heap, where they would stay resident: give the free pages back to the
  // system, after the frame is shown (a fraction of a millisecond, on the few frames that
  // first show a picture).
  if (renderer_ && renderer_->pixelReleases() != pixelReleases_) {
    pixelReleases_ = renderer_->pixelReleases();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  }
  if (!vsync_) {
    // Pace to the target frame rate from the start of this frame.
    const int fps = std::max(1, Engine::targetFrameRate());
    const double budget = 1.0 / fps;
    const double elapsed =
        static_cast<double>(SDL_GetPerformanceCounter() - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    if (elapsed < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - elapsed));
  }
}

bool WindowBackend::Screenshot(Scene& ioScene, const std::string& inPath, std::string* outError) {
  // The shown frame has left the back buffer: draw the scene as it stands once more (the
  // game does not move on) and take that picture, without showing it.
  if (renderer_) Draw(ioScene);
  if (!renderer_ || !renderer_->Screenshot(inPath)) {
    if (outError) *outError = "could not write " + inPath;
    return false;
  }
  return true;
}

}  // namespace rs
