// The sprites of the run, by name: pictures painted by code (see SpritePainter), so no
// image files are needed.
//
// A sprite is registered as a name and a function that paints it. It is painted the first
// time it is asked for and then kept for the whole run; `ForEach` paints whatever is still
// missing, so a backend that uploads all sprites at start-up moves the whole cost there.
// The engine registers two of its own: "white" (1x1) and "circle" (128x128, a white disc
// filling the picture). The game registers its own while it sets up, before it builds
// anything that shows them; a backend picks up sprites registered after it started by
// calling `ForEach` again when `count()` has grown.
//
// Painting ahead (SetPaintAhead, the window backend turns it on): a sprite registered from
// then on is painted on a helper thread while the game goes on setting up; asking for it
// takes the finished picture, waits for the one being painted, or paints it there and then
// when the helper has not reached it yet. The pictures are the same either way (painting
// is a pure function); off by default, so headless runs and tests start no thread.
//
// Call from the main thread only. Pointers returned stay valid for the run.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/render/Sprite.h"

namespace rs {

class Canvas2D;

class SpriteLibrary {
 public:
  // Paints a sprite; the sprite's name should be the name it is registered under.
  using Paint = Sprite (*)();

  // Adds a sprite under a new name. False (and nothing changes) when the name is taken, so
  // registering the same set again is harmless.
  static bool Register(std::string_view inName, Paint inPaint);
  // The sprite of that name, or null when there is none.
  static const Sprite* Find(std::string_view inName);
  // Every sprite, in the order of registration (the window backend uploads them with this).
  static void ForEach(const std::function<void(const Sprite&)>& inFn);
  static size_t count();
  static void SetPaintAhead(bool inOn);
  // Hands every sprite that ioList does not hold yet to it as an image, once the library
  // has grown past *ioHandedOver (the backends call it every frame: the game registers its
  // sprites as it sets up, after the backend opened).
  static void HandOver(Canvas2D& ioList, size_t* ioHandedOver);
};

}  // namespace rs
