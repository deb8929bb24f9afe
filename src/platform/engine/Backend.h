// The device under the engine: the window (or none), its events, the frame pacing, the
// drawing of a frame and the sound and rumble devices. The app picks one and drives it
// once per frame (App's RunOneFrame); nothing here blocks in a loop of its own, so a host
// that calls the game once per frame (a browser) drives it the same way.
//
// Backends: the null backend (headless runs and tests: no window, no sound card; what it
// would draw, play and rumble is recorded) and the window backend (SDL2 + OpenGL), when the
// build has it (RUNSTACK_WINDOW), or in the browser build the web backend (SDL2 on the
// page's canvas, WebGL2, Web Audio) in its place. No device types appear here.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace rs {

class AudioDevice;
class RumbleDevice;
class Scene;

class Backend {
 public:
  virtual ~Backend() = default;

  // How the 3D scene's resolution is chosen; set before Open. `fixedScale` in 0.25..1 draws
  // the scene at that share of the screen's pixels across and down (1: straight to the
  // screen); 0 lets a governor choose it from the frame times (RenderScaleGovernor), at most
  // `maxPixelRatio` device pixels per point of the page or window. The interface is always
  // drawn at the screen's full resolution. A backend that draws nothing ignores it.
  struct SceneResolution {
    float fixedScale = 0.0f;
    float maxPixelRatio = 2.0f;
  };
  virtual void SetSceneResolution(const SceneResolution& inResolution) { (void)inResolution; }

  // Opens the device with a screen of inWidth x inHeight pixels (sets the engine's screen
  // size). False with a reason when it cannot.
  virtual bool Open(int inWidth, int inHeight, std::string* outError) = 0;
  // A window shows the frames (screenshots need one).
  virtual bool hasWindow() const = 0;

  // Feeds what happened since the last frame into the pointer; handles resizes.
  virtual void PumpEvents() = 0;
  virtual bool quitRequested() const = 0;
  // Real seconds the coming frame stands for (always 1/60 without a window).
  virtual float FrameSeconds() = 0;
  // Records the canvas's 2D draw list and draws the frame (the engine's end of frame).
  virtual void Draw(Scene& ioScene) = 0;
  // Shows the drawn frame.
  virtual void Present() = 0;
  // Records the frame interval and waits out the rest of the frame when the device paces.
  virtual void Pace(double inFrameSeconds) = 0;
  // True when the host calls each frame and the drawing is finished out of the program's
  // sight (a browser: its GPU process draws after the frame callback has returned), so a
  // frame's time is the interval from the end of the previous one, not the call alone.
  virtual bool framesPacedByHost() const { return false; }
  // Draws the scene as it stands and writes the picture as PNG.
  virtual bool Screenshot(Scene& ioScene, const std::string& inPath, std::string* outError) = 0;

  // Runs the frames: calls inFrame until it returns false, then inDone once. The desktop
  // and headless backends loop here and return after inDone. A browser cannot loop: its
  // backend hands inFrame to the page's animation callback and does not return (the
  // caller's locals stay alive for the callbacks); inDone runs from the last callback.
  virtual void RunFrames(const std::function<bool()>& inFrame, const std::function<void()>& inDone) {
    while (inFrame()) {
    }
    inDone();
  }

  // The devices Audio and Haptics play through (owned by the backend).
  virtual AudioDevice& audio() = 0;
  virtual RumbleDevice& rumble() = 0;

  // The window backend when the build has one, else null (defined by the backend library
  // the executable links).
  static std::unique_ptr<Backend> MakeWindow();
};

}  // namespace rs
