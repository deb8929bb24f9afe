// A sprite of the SpriteLibrary, held by name and painted only when its picture or its
// size is first asked for.
//
// Building the interface names every sprite of every panel, hidden ones too; holding a
// SpriteRef instead of the painted Sprite leaves the painting to the moment a picture is
// first shown (or measured), so a panel nobody has opened yet costs nothing at start-up.
//
//   SpriteRef coin = SpriteLibrary::Ref("coin");   // nothing painted yet
//   coin.name();                                   // "coin", still nothing painted
//   coin.size();                                   // paints it (once for the run)
//
// Two refs are equal when they name the same sprite. A default ref names none. Refs stay
// valid for the run (the library never forgets a sprite); use them from the main thread.
#pragma once

#include <string>

#include "platform/base/Math.h"

namespace rs {

class Sprite;
struct SpriteEntry;  // the library's record of one sprite (SpriteLibrary.cpp)

class SpriteRef {
 public:
  SpriteRef() = default;

  explicit operator bool() const { return entry_ != nullptr; }
  bool operator==(const SpriteRef&) const = default;

  // The library name; empty for no sprite. Never paints.
  const std::string& name() const;
  // The painted sprite, painting it now when it is not yet; null for no sprite.
  const Sprite* get() const;
  // The native size in canvas pixels ((0, 0) for no sprite). A size declared when the
  // sprite was registered is known without painting; otherwise this paints.
  Vec2 size() const;
  // Whether the picture has been painted already (by a helper ahead of time counts only once
  // it has been taken over).
  bool painted() const;

 private:
  friend class SpriteLibrary;
  explicit SpriteRef(SpriteEntry* inEntry) : entry_(inEntry) {}
  SpriteEntry* entry_ = nullptr;
};

}  // namespace rs
