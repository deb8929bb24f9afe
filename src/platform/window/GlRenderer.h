// The window backend's renderer: draws a frame of the scene and the 2D list with OpenGL.
//
// Use: create the SDL window and a GL 3.3 core (or GLES 3.0) context, make it current,
// then construct a GlRenderer with the window. Each frame call `Render`, then swap the
// window's buffers yourself. `ok()` tells whether the context was usable; when it is not,
// `error()` says why and Render does nothing.
//
// A frame is drawn into an offscreen target of the window's drawable size (multisampled
// when `Options::msaaSamples` > 1, then resolved), and then copied to the window. The
// resolved picture stays after the swap, so `Screenshot` and `ReadPixels` return exactly
// the last frame drawn. The 3D scene is seen through the given camera (or
// `Camera::main()`); without any camera only the sky colour and the 2D list are drawn.
// The camera's projection uses Camera::screenWidth() / screenHeight(), which the window
// backend keeps at the drawable size; the canvas maps its BeginFrame size onto the frame.
// The window itself needs no depth buffer or multisampling: the renderer draws offscreen
// and copies the finished picture (a multisampled window could not take the copy).
//
// For the developer panel: `drawCalls()` of the last frame and `lastFrameMs()`, the CPU
// time Render took (the GPU may still be working; `Finish()` waits for it, for
// measurements).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace rs {

class Camera;
class Scene;

class GlRenderer {
 public:
  struct Options {
    // Samples per pixel of the offscreen target; 0 or 1: none. -1 (default): 4 on a GPU,
    // none on a software rasteriser (llvmpipe), where 4x costs about as much as the scene.
    int msaaSamples = -1;
  };
  explicit GlRenderer(SDL_Window* inWindow);
  GlRenderer(SDL_Window* inWindow, const Options& inOptions);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool ok() const;
  const std::string& error() const;
  // "renderer / version" of the GL driver, for logs.
  const std::string& driverName() const;

  // Draws one frame (scene, then the Canvas2D list) and copies it to the window.
  void Render(Scene& ioScene, const Camera* inCamera = nullptr);
  // Waits until the GPU has finished the frames drawn so far.
  void Finish();

  // The last frame as RGBA rows from top to bottom.
  bool ReadPixels(std::vector<uint8_t>& outRgba, int& outWidth, int& outHeight) const;
  // Writes the last frame as a PNG file; false (and a log line) when it cannot.
  bool Screenshot(const std::string& inPath) const;

  // OpenGL errors seen at the end of frames since the start (the first one is logged).
  int glErrorCount() const;
  int drawCalls() const;
  double lastFrameMs() const;
  int width() const;
  int height() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rs
