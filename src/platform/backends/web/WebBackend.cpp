#include "platform/backends/web/WebBackend.h"

#include "platform/backends/window/GlWindow.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/backends/web/WebStorage.h"
#include "platform/backends/window/GlRenderer.h"
#include "platform/base/Screen.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/feedback/Audio.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/RenderStats.h"
#include "platform/render/Sprite.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Canvas.h"

namespace rs {

std::unique_ptr<Backend> Backend::MakeWindow() { return std::make_unique<WebBackend>(); }

namespace {

constexpr const char* kCanvas = "#canvas";

// Asks the browser to keep the screen on (Wake Lock); browsers without it, or refusing it
// (no gesture yet, a battery saver), leave the screen to its own timeout. The lock ends
// whenever the page is hidden, so it is asked for again when the page shows.
// One side of the safe area in CSS pixels (0 top, 1 right, 2 bottom, 3 left), read from
// env(safe-area-inset-*) through a probe element; 0 where the browser has none.
EM_JS(double, rs_web_safe_inset, (int side), {
  let probe = document.getElementById('rs-safe-probe');
  if (!probe) {
    probe = document.createElement('div');
    probe.id = 'rs-safe-probe';
    probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
      'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
  }
  const style = getComputedStyle(probe);
  const value = [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft][side];
  return parseFloat(value) || 0;
});

EM_JS(void, rs_web_keep_awake, (), {
  if (!navigator.wakeLock || Module.runstackWakeLock) return;
  navigator.wakeLock.request("screen").then(function(lock) {
    Module.runstackWakeLock = lock;
    lock.addEventListener("release", function() { Module.runstackWakeLock = null; });
  }).catch(function() {});
});

// The page drops the inline size SDL gives the canvas: its stylesheet lays the canvas out.
EM_JS(void, rs_web_release_canvas_style, (), {
  if (Module.canvas) { Module.canvas.style.width = ""; Module.canvas.style.height = ""; }
});

// Whether the browser draws WebGL on the CPU (SwiftShader, llvmpipe: headless browsers, or
// a GPU the browser has blocked). WebGL names itself "WebKit WebGL"; the real renderer's
// name comes from the debug-info extension where the browser offers it.
EM_JS(int, rs_web_software_renderer, (), {
  if (typeof GLctx === "undefined" || !GLctx) return 0;
  const info = GLctx.getExtension("WEBGL_debug_renderer_info");
  const name = String(GLctx.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : GLctx.RENDERER));
  return /SwiftShader|llvmpipe|softpipe|Software/i.test(name) ? 1 : 0;
});

// Resumes the audio context where the browser made it suspended: a touchstart is no
// gesture that lets audio start in every browser, the touch's end is.
EM_JS(void, rs_web_resume_audio, (), {
  if (Module.runstackMuted && Module.runstackMuted()) return;  // the page keeps it silent
  const context = Module.runstackAudio && Module.runstackAudio.context;
  if (context && context.state === "suspended" && context.resume) context.resume().catch(function() {});
});

// Whether the page holds the game's frames (a phone held sideways, an ad not in view:
// web/page.js); held like a hidden page.
EM_JS(int, rs_web_page_holds, (), {
  return Module.runstackHeld && Module.runstackHeld() ? 1 : 0;
});

// Tells the page the first frame is on screen (it hides the loading bar).
EM_JS(void, rs_web_first_frame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});

// Where a point of the page (CSS pixels from the viewport's top-left, as events give
// clientX/clientY) falls on the canvas, in CSS pixels from the canvas's top-left: the
// canvas may sit anywhere on the page (a centred column on a wide screen) at any size.
// Events registered on the document measure from the page, those on the canvas from the
// canvas; this one rule serves both.
EM_JS(void, rs_web_canvas_origin, (double* outLeft, double* outTop), {
  const c = Module.canvas;
  const box = c ? c.getBoundingClientRect() : { left: 0, top: 0 };
  HEAPF64[outLeft >> 3] = box.left;
  HEAPF64[outTop >> 3] = box.top;
});

void OnCanvas(long inClientX, long inClientY, float* outX, float* outY) {
  double left = 0, top = 0;
  rs_web_canvas_origin(&left, &top);
  *outX = static_cast<float>(static_cast<double>(inClientX) - left);
  *outY = static_cast<float>(static_cast<double>(inClientY) - top);
}

EM_BOOL OnMouse(int inType, const EmscriptenMouseEvent* inEvent, void* inUser) {
  auto* self = static_cast<WebBackend*>(inUser);
  float x = 0, y = 0;
  OnCanvas(inEvent->clientX, inEvent->clientY, &x, &y);
  switch (inType) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (inEvent->button == 0 && self->touchFinger < 0) {
        self->mouseDown = true;
        self->PointerDown(x, y);
      }
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (self->touchFinger < 0) self->PointerMove(x, y);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (inEvent->button == 0 && self->mouseDown) {
        self->mouseDown = false;
        self->PointerUp(x, y);
      }
      return EM_FALSE;
    default:
      return EM_FALSE;
  }
}

EM_BOOL OnTouch(int inType, const EmscriptenTouchEvent* inEvent, void* inUser) {
  auto* self = static_cast<WebBackend*>(inUser);
  for (int i = 0; i < inEvent->numTouches; ++i) {
    const EmscriptenTouchPoint& t = inEvent->touches[i];
    if (!t.isChanged) continue;
    float x = 0, y = 0;
    OnCanvas(t.clientX, t.clientY, &x, &y);
    if (inType == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (self->touchFinger < 0 && !self->mouseDown) {
        self->touchFinger = t.identifier;
        self->PointerDown(x, y);
      }
    } else if (t.identifier == self->touchFinger) {
      if (inType == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        self->PointerMove(x, y);
      } else {
        self->touchFinger = -1;
        self->PointerUp(x, y);
      }
    }
  }
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events on the game
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* inEvent, void* inUser) {
  static_cast<WebBackend*>(inUser)->SetHidden(inEvent->hidden != 0);
  return EM_FALSE;
}

}  // namespace

// The sprites' pictures come baked with the data (painting them here, on the page's one
// thread, would hold up the first frame); the font's atlas likewise (Font::Default).
WebBackend::WebBackend() { SpriteLibrary::SetBakedFolder(RUNSTACK_DEFAULT_ASSETS "/pictures"); }

WebBackend::~WebBackend() {
  SpriteLibrary::SetBakedFolder({});
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  audio_.Close();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WebBackend::SetSceneResolution(const SceneResolution& inResolution) {
  resolution_ = inResolution;
  governor_.Fix(inResolution.fixedScale);
}

bool WebBackend::Open(int inWidth, int inHeight, std::string* outError) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (outError) *outError = SDL_GetError();
    return false;
  }
  GlWindow gl;
  const bool opened =
      OpenGlWindow(inWidth, inHeight, {.es = true, .major = 3, .minor = 0, .contextName = "WebGL2"}, &gl, outError);
  window_ = gl.window;
  context_ = gl.context;
  if (!opened) {
    // The page checked only that the browser knows WebGL 2; here it refused a context.
    if (outError) *outError = "needs WebGL 2, which this browser or device does not offer (or has turned off): " + *outError;
    return false;
  }
  SDL_Window* w = static_cast<SDL_Window*>(window_);
  rs_web_release_canvas_style();
  FollowCanvasSize();
  // As on the desktop: no multisampling and no mipmaps on a software rasteriser, where 4x
  // costs about as much as the scene itself. Asked at the first frame, like everything
  // that waits for the GPU process: the context is still being made there while the game
  // sets up.
  GlRenderer::Options options;
  options.isSoftwareRasteriser = [] { return rs_web_software_renderer() != 0; };
  // The game's context has a depth buffer (WebGL gives at least 16 bits).
  options.windowDepthBits = 16;
  options.waitForGpuAtFirstFrame = true;
  options.renderScale = governor_.scale();  // the pixel-ratio cap, set by FollowCanvasSize
  // The images keep their CPU pixels (releaseUploadedPixels stays off): a page can lose its
  // WebGL context, and whatever draws on after that needs the pictures again.
  renderer_ = std::make_unique<GlRenderer>(w, options);
  if (!renderer_->ok()) {
    if (outError) *outError = renderer_->error();
    return false;
  }

  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &OnMouse);
  // Moved or released outside the canvas (beside the column on a wide screen) still
  // steers and ends the drag.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, &OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, &OnMouse);
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &OnTouch);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibility);
  WebStorage::Install();
  if (Engine::keepScreenOn()) rs_web_keep_awake();
  lastMs_ = emscripten_get_now();
  return true;
}

void WebBackend::FollowCanvasSize() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  if (cssW <= 0 || cssH <= 0) return;  // not laid out (yet): keep the last size
  // The canvas's pixels: the interface scales itself to them (CanvasScaler). Governed, the
  // page draws at most maxPixelRatio of them per CSS pixel, as web 3D engines do, and the
  // browser's compositor scales the picture to a denser screen: on a 3x phone everything is
  // drawn at 2x, four ninths of the pixels of 3x for the 2D list, the scene's upscale and
  // the GPU process's copy, and the text stays sharp. A fixed scale keeps the screen's
  // every pixel (render-scale=1 is the full-resolution picture).
  const double device = emscripten_get_device_pixel_ratio();
  const double ratio = resolution_.fixedScale > 0.0f || !(resolution_.maxPixelRatio > 0.0f)
                           ? device
                           : std::min(device, static_cast<double>(resolution_.maxPixelRatio));
  const int w = static_cast<int>(std::lround(cssW * ratio));
  const int h = static_cast<int>(std::lround(cssH * ratio));
  cssWidth_ = cssW;
  cssHeight_ = cssH;
  if (w == pixelWidth_ && h == pixelHeight_) return;
  pixelWidth_ = w;
  pixelHeight_ = h;
  // SDL's window size is the drawable size the GL renderer reads: it sets the canvas's
  // pixel size too (no high-DPI flag, so it leaves the page's CSS size alone).
  SDL_SetWindowSize(static_cast<SDL_Window*>(window_), w, h);
  emscripten_set_canvas_element_size(kCanvas, w, h);
  Engine::SetScreenSize(w, h);
  governor_.SetMaxScale(ratio > 0.0 ? static_cast<float>(resolution_.maxPixelRatio / ratio) : 1.0f);
  if (renderer_) renderer_->SetRenderScale(governor_.scale());
  // A notched phone's safe area, from the page's CSS (viewport-fit=cover), in pixels.
  const double top = rs_web_safe_inset(0), right = rs_web_safe_inset(1), bottom = rs_web_safe_inset(2),
               left = rs_web_safe_inset(3);
  Screen::Get().SetSafeAreaInsets({static_cast<float>(top * ratio), static_cast<float>(right * ratio),
                                   static_cast<float>(bottom * ratio), static_cast<float>(left * ratio)});
}

void WebBackend::Queue(PointerEvent::Kind inKind, float inCssX, float inCssY) {
  const float sx = cssWidth_ > 0 ? static_cast<float>(pixelWidth_ / cssWidth_) : 1.0f;
  const float sy = cssHeight_ > 0 ? static_cast<float>(pixelHeight_ / cssHeight_) : 1.0f;
  // Moves between two frames only need the last position.
  if (inKind == PointerEvent::Kind::Move && !pending_.empty() && pending_.back().kind == PointerEvent::Kind::Move) {
    pending_.pop_back();
  }
  pending_.push_back(PointerEvent{inKind, inCssX * sx, inCssY * sy});
}

void WebBackend::PointerDown(float inCssX, float inCssY) {
  if (Engine::keepScreenOn()) rs_web_keep_awake();
  // Inside the browser's gesture: the audio context SDL makes now may start at once.
  if (!audio_.started()) audio_.Start();
  Queue(PointerEvent::Kind::Down, inCssX, inCssY);
}

void WebBackend::PointerMove(float inCssX, float inCssY) { Queue(PointerEvent::Kind::Move, inCssX, inCssY); }

void WebBackend::PointerUp(float inCssX, float inCssY) {
  if (audio_.started()) rs_web_resume_audio();
  Queue(PointerEvent::Kind::Up, inCssX, inCssY);
}

void WebBackend::SetHidden(bool inHidden) {
  pageHidden_ = inHidden;
  FollowPause();
}

void WebBackend::FollowPause() {
  const bool paused = pageHidden_ || heldByPage_;
  if (paused == hidden_) return;
  hidden_ = paused;
  if (hidden_) {
    audioWasPaused_ = Audio::Get().paused();
    Audio::Get().SetPaused(true);
    PreferenceStore::Get().Flush();
    WebStorage::Flush();
  } else {
    Audio::Get().SetPaused(audioWasPaused_);
    lastMs_ = emscripten_get_now();  // the paused time is no game time
    if (Engine::keepScreenOn()) rs_web_keep_awake();
  }
}

void WebBackend::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  FollowCanvasSize();
  for (const PointerEvent& p : pending_) {
    const Vec2 at = Screen::Get().FromTopLeft(p.x, p.y);
    switch (p.kind) {
      case PointerEvent::Kind::Down: Input::FeedPointerDown(at); break;
      case PointerEvent::Kind::Move: Input::FeedPointerMove(at); break;
      case PointerEvent::Kind::Up: Input::FeedPointerUp(at); break;
    }
  }
  pending_.clear();
}

float WebBackend::FrameSeconds() {
  const double now = emscripten_get_now();
  const double dt = (now - lastMs_) / 1000.0;
  lastMs_ = now;
  frameStartMs_ = now;
  intervalMs_ = dt * 1000.0;
  // As on the desktop: the first frame and stalls count as one 1/60 s frame.
  frameSeconds_ = dt <= 0.0 || dt > 0.25 ? 1.0f / 60.0f : static_cast<float>(dt);
  return frameSeconds_;
}

void WebBackend::Draw(Scene& ioScene) {
  Canvas::RecordFrame(ioScene, Canvas2D::Get(), pixelWidth_, pixelHeight_);
  renderer_->Render(ioScene);
  if (!renderer_->ok() && !reportedRenderFailure_) {
    reportedRenderFailure_ = true;
    std::fprintf(stderr, "runstack: the game cannot draw: %s\n", renderer_->error().c_str());
  }
  RenderStats::drawCalls = renderer_->drawCalls();
  RenderStats::renderMs = renderer_->lastFrameMs();
  RenderStats::sceneScale = renderer_->renderScale();
}

void WebBackend::Present() {
  WebStorage::SyncIfChanged();
  // The frame's work ends with the renderer's error read, which waits for the GPU process;
  // a refresh missed shows as an interval of one and a half frames or more.
  double workMs = emscripten_get_now() - frameStartMs_;
  if (intervalMs_ > 1.5 * governor_.settings().budgetMs) workMs = std::max(workMs, intervalMs_);
  if (governor_.AddFrame(workMs, frameSeconds_) && renderer_) renderer_->SetRenderScale(governor_.scale());
}

void WebBackend::Pace(double inFrameSeconds) { RenderStats::frameMs = inFrameSeconds * 1000.0; }

bool WebBackend::Screenshot(Scene& ioScene, const std::string& inPath, std::string* outError) {
  if (renderer_) Draw(ioScene);
  if (!renderer_ || !renderer_->Screenshot(inPath)) {
    if (outError) *outError = "could not write " + inPath;
    return false;
  }
  return true;
}

void WebBackend::FrameTrampoline(void* inSelf) { static_cast<WebBackend*>(inSelf)->FrameCallback(); }

void WebBackend::FrameCallback() {
  heldByPage_ = rs_web_page_holds() != 0;
  FollowPause();
  if (hidden_ || !frame_) return;
  // What was saved is on IndexedDB before the game goes on: a level won is kept by a tab
  // killed at any moment after the frame that saved it (its result line and reward screen
  // come in later frames). A copy takes a frame or two; one that hangs holds the game for
  // kMaxSaveWaitMs at most.
  if (WebStorage::Copying()) {
    const double now = emscripten_get_now();
    if (saveWaitFromMs_ == 0) saveWaitFromMs_ = now;
    if (now - saveWaitFromMs_ < kMaxSaveWaitMs) return;
    if (!reportedSlowSave_) {
      reportedSlowSave_ = true;
      Log::Warning("the copy of the saves to IndexedDB takes long: the game goes on without waiting for it");
    }
  } else {
    saveWaitFromMs_ = 0;
  }
  static bool first = true;
  if (!frame_()) {
    emscripten_cancel_main_loop();
    frame_ = nullptr;
    done_();
    WebStorage::Flush();
    return;
  }
  if (first) {
    first = false;
    rs_web_first_frame();
    return;
  }
  // The first frame paints only the pictures it shows; the rest follow one a frame, so a
  // panel finds its pictures ready when it first opens (there is no thread to paint them
  // on here).
  if (spritesLeft_) spritesLeft_ = SpriteLibrary::PaintNext();
}

void WebBackend::RunFrames(const std::function<bool()>& inFrame, const std::function<void()>& inDone) {
  frame_ = inFrame;
  done_ = inDone;
  // 0 fps: the browser's animation frames. Simulating an infinite loop unwinds to the
  // page without running the caller's destructors, so what the callbacks use stays alive.
  emscripten_set_main_loop_arg(&WebBackend::FrameTrampoline, this, 0, 1);
}

}  // namespace rs
