// The window backend's renderer: draws a frame of the scene and the 2D list with OpenGL.
//
// Use: create the SDL window and a GL 3.3 core (or GLES 3.0) context, make it current,
// then construct a GlRenderer with the window. Each frame call `Render`, then `Swap` (or
// swap the window's buffers yourself). `ok()` tells whether the context was usable; when it
// is not, `error()` says why and Render does nothing.
//
// The picture is composed in the window's back buffer: the scene, drawn straight into it
// or, at a render scale below 1 or with multisampling, into an offscreen target that is
// then stretched over it (a textured quad) or resolved into it (a blit); then the 2D list over it at full resolution. Until
// the swap, `ReadPixels` and `Screenshot` return exactly that picture; after it they fail
// (render again to take a picture). The 3D scene is seen through the given camera (or
// `Camera::main()`); without any camera only the clear colour and the 2D list are drawn.
// When opaque panels of the 2D list cover the whole screen (Canvas2D::FindCover), neither
// the scene nor the items under them are drawn.
// The camera's projection uses Camera::screenWidth() / screenHeight(), which the window
// backend keeps at the drawable size; the canvas maps its BeginFrame size onto the frame.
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
    // Tells whether the GPU is a software rasteriser (no multisampling by default, images
    // without mipmaps: it never samples them). Null: known from the driver's name
    // (llvmpipe, softpipe, swrast); a browser masks that name and asks its own way.
    bool (*isSoftwareRasteriser)() = nullptr;
    // The 3D scene's size as a share of the picture's (0.25..1; 0 or less: 1); the 2D list
    // is always drawn at full size over it. Below 1 the scene is drawn into a texture that
    // one screen quad stretches over the back buffer (bilinear), and multisampling is off
    // (samples resolve only at their own size): for a GPU short of fill rate. On a software
    // rasteriser the stretch costs about as much as the smaller scene saves, except at 0.5,
    // where it doubles each pixel (nearest) at half the cost. SetRenderScale changes it
    // between frames.
    float renderScale = 1.0f;
    // Loads the default font and makes its atlas on a thread of its own while the game
    // sets up (where threads are at hand: the desktop window).
    bool prepareFontAhead = false;
    // The window's depth bits when the backend knows them (-1: ask SDL, which on some
    // platforms asks the GL context, a round trip in a browser).
    int windowDepthBits = -1;
    // Leaves everything that waits for the GPU until the first frame instead of the
    // constructor: the driver's name (and the choices made from it) and the programs'
    // compile and link. In a browser the GPU process sets up the context and compiles the
    // programs while the game sets up; any query before that waits for both. A program that
    // fails then shows at the first frame: ok() turns false, error() says why.
    bool waitForGpuAtFirstFrame = false;
    // Lets the CPU copy of each sprite's picture and of the font atlas go once a texture
    // holds it (GlTextures::SetReleasePixels, Font::ReleaseAtlas): for a renderer that is
    // the list's one renderer for the run and never loses its context (the desktop window).
    // Off: every image and the font keep their bytes.
    bool releaseUploadedPixels = false;
  };
  explicit GlRenderer(SDL_Window* inWindow);
  GlRenderer(SDL_Window* inWindow, const Options& inOptions);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool ok() const;
  const std::string& error() const;
  // "renderer / version" of the GL driver, for logs (logged as "renderer: ..." once known;
  // empty until the first frame with waitForGpuAtFirstFrame).
  const std::string& driverName() const;

  // Draws one frame (scene, then the Canvas2D list) into the window's back buffer.
  void Render(Scene& ioScene, const Camera* inCamera = nullptr);
  // Shows the frame drawn (swaps the window's buffers).
  void Swap();
  // Waits until the GPU has finished the frames drawn so far.
  void Finish();

  // The frame drawn and not yet swapped, as RGBA rows from top to bottom.
  bool ReadPixels(std::vector<uint8_t>& outRgba, int& outWidth, int& outHeight) const;
  // Writes that frame as a PNG file; false (and a log line) when it cannot.
  bool Screenshot(const std::string& inPath) const;

  // OpenGL errors seen at the end of frames since the start (the first one is logged).
  int glErrorCount() const;
  // How many pictures (images and the font atlas) have let go of their CPU pixels since the
  // start (releaseUploadedPixels).
  uint64_t pixelReleases() const;
  int drawCalls() const;
  double lastFrameMs() const;
  int width() const;
  int height() const;
  // The size the scene was drawn at (the picture's size times the render scale).
  int sceneWidth() const;
  int sceneHeight() const;
  // Changes the render scale from the next frame on (clamped like Options::renderScale);
  // the scene's target is remade at the new size then, or dropped at 1 where the scene can
  // be drawn straight into the back buffer. Meant for a governor: seldom, not every frame.
  void SetRenderScale(float inScale);
  float renderScale() const;
  // The step between the render scales that pay on this GPU, for a governor's grid: 0.5 on
  // a software rasteriser, where only the half-size scene (stretched pixel for pixel) is
  // cheaper than the full one; 0 where any scale pays. Known once the driver is (after the
  // first frame with waitForGpuAtFirstFrame).
  float scaleStep() const;
  // The scale a governor begins at for a picture of inWidth x inHeight pixels: half on a
  // software rasteriser above two million pixels, where the full size does not keep time
  // (llvmpipe on two cores: 12 ms a frame at 1080x2340 and 20 at 1440x3200, 14 there at
  // half, and the first second's frames at full size 30 to 55 ms); else 1.
  float StartScale(int inWidth, int inHeight) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rs
