// The browser backend: the page's canvas with a WebGL2 context (SDL2's emscripten video
// driver, an OpenGL ES 3.0 request) drawn by the window backend's GL renderer, touch and
// mouse as the pointer, Web Audio (WebAudioDevice), and the frames driven by the page's
// animation callback (emscripten_set_main_loop): nothing blocks.
//
// - The canvas fills the space the page gives it (CSS) at the device's pixel ratio: the
//   engine's screen is the canvas in device pixels, followed every frame; at least 720
//   pixels across, the width the game's interface is laid out for.
// - The pointer is the first finger down, or the left mouse button.
// - Sound starts on the first tap or click (browsers keep audio suspended until then): the
//   audio context is made on that first press (WebAudioDevice), off the way to the first
//   frame, and a touch's end resumes it where the browser refused it at touchstart.
// - While playing, the screen is kept awake where the browser allows it (Wake Lock).
// - A hidden page is paused: audio paused, no frames run, preferences and saves written
//   and copied to IndexedDB (WebStorage). Shown again, it goes on where it stopped. The
//   page can hold the frames the same way (Module.runstackHeld: a phone held sideways,
//   an ad container that does not show the ad).
// - The frames wait for a copy of the saves to IndexedDB to complete (a frame or two), so
//   nothing that follows a save (a result line, a reward screen) is seen before the save
//   would survive the tab's end.
// - Frame seconds are real time (clamped like the desktop's); `--fixed-step` gives 1/60.
// - Governed, the canvas holds at most `maxPixelRatio` pixels per CSS pixel (2: a 3x phone
//   draws scene and interface at 2x and the browser's compositor scales them to the
//   screen), and the 3D scene is drawn at the share of them the scale governor chooses from
//   the frames' working time (the frame callback's, which ends on a read that waits for the
//   GPU process) and missed refreshes. At a fixed scale the canvas has the screen's every
//   pixel and the scene that share of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/null/NullRumble.h"
#include "platform/backends/web/WebAudioDevice.h"
#include "platform/engine/Backend.h"
#include "platform/render/RenderScaleGovernor.h"

namespace rs {

class GlRenderer;
class Scene;

class WebBackend final : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void SetSceneResolution(const SceneResolution& inResolution) override;
  bool Open(int inWidth, int inHeight, std::string* outError) override;
  bool hasWindow() const override { return true; }
  // Follows the canvas size; drains SDL's queue (the pointer comes from html5.h callbacks).
  void PumpEvents() override;
  bool quitRequested() const override { return false; }
  float FrameSeconds() override;
  void Draw(Scene& ioScene) override;
  // The browser shows the frame when the callback returns; this only copies saves.
  void Present() override;
  void Pace(double inFrameSeconds) override;
  bool framesPacedByHost() const override { return true; }
  bool Screenshot(Scene& ioScene, const std::string& inPath, std::string* outError) override;
  // Hands the frames to the page's animation callback; does not return.
  void RunFrames(const std::function<bool()>& inFrame, const std::function<void()>& inDone) override;
  AudioDevice& audio() override { return audio_; }
  RumbleDevice& rumble() override { return rumble_; }

  // Called by the html5.h callbacks, between frames: queued for the next PumpEvents (the
  // engine's pointer takes feeds only during a frame's input step).
  void PointerDown(float inCssX, float inCssY);
  void PointerMove(float inCssX, float inCssY);
  void PointerUp(float inCssX, float inCssY);
  void SetHidden(bool inHidden);
  // Paused: the page is hidden or holds the frames.
  bool hidden() const { return hidden_; }
  long touchFinger = -1;  // the finger that drives the pointer, -1 for none
  bool mouseDown = false;

 private:
  struct PointerEvent {
    enum class Kind { Down, Move, Up } kind;
    float x, y;  // engine pixels, top-left origin
  };
  void Queue(PointerEvent::Kind inKind, float inCssX, float inCssY);
  void FollowCanvasSize();
  void FollowPause();
  void FrameCallback();
  static void FrameTrampoline(void* inSelf);

  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  std::unique_ptr<GlRenderer> renderer_;
  SceneResolution resolution_;
  RenderScaleGovernor governor_;
  double frameStartMs_ = 0;
  double intervalMs_ = 0;
  float frameSeconds_ = 0;
  WebAudioDevice audio_;
  NullRumble rumble_;
  std::vector<PointerEvent> pending_;
  std::function<bool()> frame_;
  std::function<void()> done_;
  static constexpr double kMaxSaveWaitMs = 2000;
  bool hidden_ = false;       // paused: pageHidden_ or heldByPage_
  bool pageHidden_ = false;   // the document is hidden
  bool heldByPage_ = false;   // the page holds the frames
  double saveWaitFromMs_ = 0;  // when the frames began to wait for a save copy, 0 for not
  bool reportedSlowSave_ = false;
  bool audioWasPaused_ = false;
  double lastMs_ = 0;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  double cssWidth_ = 0;
  double cssHeight_ = 0;
  bool spritesLeft_ = true;  // sprites not painted yet (see FrameCallback)
  bool reportedRenderFailure_ = false;
};

}  // namespace rs
