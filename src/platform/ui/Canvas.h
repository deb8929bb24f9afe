// The screen-space canvas: the root of the user interface.
//
// Guarantees
// - A canvas keeps its object unturned, scaled evenly by its `scaleFactor()` (1 unless a
//   CanvasScaler sets it), with its world position at the screen centre (screenWidth / 2,
//   screenHeight / 2). Its children's local positions are therefore canvas units (origin
//   at the screen centre, y up; one unit is scaleFactor screen pixels), and the WORLD
//   position of any canvas object is its screen point in pixels from the bottom-left
//   corner, as the common engines do it: moving a coin image to a touch point's screen
//   position is a plain world move.
// - `size()` is the screen in canvas units: what a full-screen panel measures, and how far
//   a panel moves to leave the screen.
// - Draw order: canvases by `sortingOrder`, then by creation; within a canvas a parent
//   before its children and earlier siblings before later ones, so the object drawn last
//   is on top. Inactive objects and everything under them are neither drawn nor hit.
//   A canvas under another canvas is drawn as part of the outer one.
//
// Screen size: set by the engine (720 x 1280 until the backend says otherwise).
// Main thread only. Canvases must not be created or destroyed inside ForEachInDrawOrder.
#pragma once

#include <climits>
#include <cstddef>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Screen.h"
#include "platform/scene/Scene.h"

namespace rs {

class Canvas2D;

class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;

  // Canvases of higher order draw later (on top); typical 0, a fade canvas 100.
  int sortingOrder = 0;

  // Screen pixels per canvas unit; > 0, typical 0.5..2.5.
  float scaleFactor() const { return scaleFactor_; }
  // Sets the factor (values <= 0 count as 1) and re-pins the canvas.
  void SetScaleFactor(float inFactor);
  // The screen in canvas units: screen size / scaleFactor.
  Vec2 size() const { return Screen::Get().size() / scaleFactor_; }

  // The engine context's screen (see Screen.h), pixels.
  static int screenWidth() { return Screen::Get().width(); }
  static int screenHeight() { return Screen::Get().height(); }
  // Re-centres every canvas on the screen after a change of its size, and lays out again
  // every canvas that has a CanvasScaler.
  static void ScreenResized();
  // Screen pixels from the bottom-left corner <-> screen pixels from the centre (the space of
  // UiRect and of the 2D draw list).
  static Vec2 ScreenToCanvas(const Vec2& inScreen);
  static Vec2 CanvasToScreen(const Vec2& inCanvas);

  // The canvas an object belongs to: the nearest canvas on it or above it, or null.
  static Canvas* Of(const GameObject& inObject);
  // The size() of that canvas, or the screen in pixels when it is on none.
  static Vec2 SizeOf(const GameObject& inObject);

  // Calls inFn(GameObject&) for every object active in the hierarchy on the scene's
  // canvases, in draw order (the canvas objects themselves included).
  template <class Fn>
  static void ForEachInDrawOrder(const Scene& inScene, Fn&& inFn);

  // Records every visible image and text of the scene's canvases, in draw order.
  static void DrawAll(const Scene& inScene, Canvas2D& ioList);
  // A backend's whole 2D step of a frame: starts a frame of inWidth x inHeight pixels and
  // fills it (pictures shown for the first time are handed to ioList as they are drawn).
  static void RecordFrame(const Scene& inScene, Canvas2D& ioList, int inWidth, int inHeight);

  const char* TypeName() const override { return "Canvas"; }
  void Describe(FieldWriter& ioOut) const override;
  void Awake() override;
  void OnEnable() override;

 private:
  void Pin();
  bool IsRootOf(const Scene& inScene) const;
  template <class Fn>
  static void Visit(GameObject& ioObject, Fn& inFn);

  static std::vector<Canvas*>& Registry();  // every live canvas, in creation order

  float scaleFactor_ = 1.0f;
};

template <class Fn>
void Canvas::Visit(GameObject& ioObject, Fn& inFn) {
  if (!ioObject.activeSelf()) return;
  inFn(ioObject);
  for (int i = 0; i < ioObject.childCount(); ++i) Visit(*ioObject.child(i), inFn);
}

template <class Fn>
void Canvas::ForEachInDrawOrder(const Scene& inScene, Fn&& inFn) {
  // Orders are few and canvases fewer: walk the distinct orders upwards without sorting
  // (and without allocating).
  const std::vector<Canvas*>& all = Registry();
  long long previous = static_cast<long long>(INT_MIN) - 1;
  for (;;) {
    long long next = static_cast<long long>(INT_MAX) + 1;
    for (const Canvas* c : all) {
      if (c->IsRootOf(inScene) && c->sortingOrder > previous && c->sortingOrder < next) next = c->sortingOrder;
    }
    if (next > INT_MAX) return;
    for (Canvas* c : all) {
      if (c->sortingOrder == next && c->IsRootOf(inScene)) Visit(*c->gameObject(), inFn);
    }
    previous = next;
  }
}

}  // namespace rs
