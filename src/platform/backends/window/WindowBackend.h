// The window backend: an SDL2 window with an OpenGL 3.3 core context, the event pump that
// turns mouse and touch into the engine's pointer, the frame pacing and the drawing of the
// scene and its canvas.
//
// Portrait 720x1280 by default, resizable, high-DPI aware (the drawable size is used for
// the screen size), F11 or Alt+Enter toggles fullscreen, Escape or the window's close button
// asks the app to quit. Vsync is requested; where the driver refuses it (Xvfb), frames are
// paced to the engine's target frame rate so a desktop does not spin at full power.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/backends/window/SdlAudioDevice.h"
#include "platform/backends/window/SdlRumble.h"
#include "platform/engine/Backend.h"
#include "platform/render/RenderScaleGovernor.h"

namespace rs {

class Scene;
class GlRenderer;

class WindowBackend final : public Backend {
 public:
  WindowBackend();
  ~WindowBackend() override;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  void SetSceneResolution(const SceneResolution& inResolution) override;
  bool Open(int inWidth, int inHeight, std::string* outError) override;
  bool hasWindow() const override { return true; }
  // Reads every pending SDL event: pointer input, resizes, quit.
  void PumpEvents() override;
  bool quitRequested() const override { return quit_; }
  // Seconds the coming frame stands for: the real time since the last one, clamped so a
  // stall does not make the game jump.
  float FrameSeconds() override;
  // Draws the scene and the canvas (the engine calls this at the end of each frame).
  void Draw(Scene& ioScene) override;
  // Presents the drawn frame (the swap; with vsync it waits for the display) and hands the
  // frame's working time (its start to the swap's end) to the scene's scale governor.
  void Present() override;
  // Records the frame interval for the developer panel, hands the memory of pictures the
  // renderer let go of this frame back to the system and, when vsync is not available,
  // sleeps out the rest of the target frame time.
  void Pace(double inFrameSeconds) override;
  // Draws the scene as it stands (without showing it) and writes that picture as PNG.
  bool Screenshot(Scene& ioScene, const std::string& inPath, std::string* outError) override;
  // Our mixer on SDL audio, and SDL's game controllers.
  AudioDevice& audio() override { return audio_; }
  RumbleDevice& rumble() override { return rumble_; }

 private:
  void UpdateScreenSize();
  void ApplySceneScale();

  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  std::unique_ptr<GlRenderer> renderer_;
  SdlAudioDevice audio_;
  SdlRumble rumble_;
  SceneResolution resolution_;
  RenderScaleGovernor governor_;
  float frameSeconds_ = 0.0f;  // what FrameSeconds gave this frame
  double intervalMs_ = 0.0;    // from the previous frame's start to this one's
  bool quit_ = false;
  bool vsync_ = false;
  bool fullscreen_ = false;
  bool mouseDown_ = false;
  long long touchFinger_ = -1;  // the finger that drives the pointer, -1 for none
  unsigned long long lastTicks_ = 0;
  unsigned long long pixelReleases_ = 0;  // the renderer's count when memory was last handed back
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
};

}  // namespace rs
