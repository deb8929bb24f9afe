// The sprites of the run, by name: pictures painted by code (see SpritePainter), so no
// image files are needed.
//
// A sprite is registered as a name and a function that paints it. It is painted the first
// time its picture is needed and then kept for the whole run: `Find` and `ForEach` paint
// what they hand out; a `SpriteRef` (from `Ref`) names a sprite without painting it, and an
// image showing one paints it when it is first drawn (`ImageIn`), so the pictures of panels
// nobody has opened cost nothing at start-up. `PaintNext` paints the next sprite still
// missing: a backend without the helper below (the browser's) calls it once a frame after
// its first, so the pictures are ready before a panel first shows them. The engine
// registers two of its own: "white" (1x1) and "circle" (128x128, a white disc filling the
// picture). The game registers its own while it sets up, before it builds anything that
// shows them.
//
// Painting ahead (SetPaintAhead, the window backend turns it on): a sprite registered from
// then on is painted on a helper thread while the game goes on setting up; asking for it
// takes the finished picture, waits for the one being painted, or paints it there and then
// when the helper has not reached it yet. The pictures are the same either way (painting
// is a pure function); off by default, so headless runs and tests start no thread.
//
// Letting pixels go (ReleaseShownPixels, the window renderer's call once a sprite's picture
// is in a texture): the sprite and the draw list's image both drop the bytes they share, so
// they are freed, and keep their names, sizes and the image its version. Whoever asks for
// the picture afterwards (`Find`, `SpriteRef::get`, `ForEach`, `ImageIn` for a list that has
// no image of it yet) gets it painted again, the same picture in the same sprite; measuring
// it (`SpriteRef::size`) and drawing the list's image that already has it paint nothing.
//
// Baked pictures (SetBakedFolder; the browser's backend sets it): a sprite whose picture a
// build tool saved (SaveBaked, Sprite::Save) as `<folder>/<name>.sprite` is read from there
// instead of painted, the same bytes without the painting's cost on the first frame. A
// sprite with no such file is painted; a file that is no picture is said in a warning and
// the sprite painted. Only names of letters, digits, '_' and '-' are looked for.
//
// Call from the main thread only. Pointers returned stay valid for the run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRef.h"

namespace rs {

class Canvas2D;

class SpriteLibrary {
 public:
  // Paints a sprite; the sprite's name should be the name it is registered under.
  using Paint = Sprite (*)();

  // Adds a sprite under a new name. False (and nothing changes) when the name is taken, so
  // registering the same set again is harmless.
  static bool Register(std::string_view inName, Paint inPaint);
  // The same for a sprite whose native size is not its pixel size (a backdrop painted at a
  // quarter of its pixels and drawn stretched): the painted sprite takes inNativeSize, and
  // measuring it (`SpriteRef::size`) needs no painting.
  static bool Register(std::string_view inName, Paint inPaint, const Vec2& inNativeSize);
  // The sprite of that name, painted, or null when there is none.
  static const Sprite* Find(std::string_view inName);
  // The sprite of that name, not painted yet; an empty ref when there is none.
  static SpriteRef Ref(std::string_view inName);
  // The id of inSprite's image in ioList, painting the sprite and registering its picture
  // there the first time; -1 for no sprite.
  static int ImageIn(Canvas2D& ioList, const SpriteRef& inSprite);
  // A frame's share of painting before need: paints the first sprite, in the order of
  // registration, that is not painted yet. Sprites painted ahead by the helper are not
  // painted again: the finished ones are taken over, and it never waits for the helper.
  // False once nothing is left to paint.
  static bool PaintNext();
  // Every sprite, in the order of registration, painted.
  static void ForEach(const std::function<void(const Sprite&)>& inFn);
  // A renderer holds image inImage of ioList in a texture: when the image shows a sprite's
  // picture (the bytes ImageIn handed over), the sprite and the image let go of them (see
  // above) and this is true. An image of other bytes (registered some other way, or again)
  // keeps them, since nothing could make them again: false, and nothing changes.
  static bool ReleaseShownPixels(Canvas2D& ioList, int inImage);
  static size_t count();
  static void SetPaintAhead(bool inOn);
  // Where baked pictures are read from (see above); empty (the default): none. Set before
  // the sprites are registered.
  static void SetBakedFolder(std::string_view inFolder);
  // Paints every sprite and saves its picture into inFolder (which must exist); false with
  // the reason in outError at the first that fails.
  static bool SaveBaked(std::string_view inFolder, std::string* outError);
  static constexpr const char* kBakedSuffix = ".sprite";
};

}  // namespace rs
