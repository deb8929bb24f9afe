#include "platform/render/SpriteLibrary.h"

#include <deque>
#include <optional>
#include <string>

#include "platform/render/Canvas2D.h"
#include "platform/render/SpritePainter.h"

namespace rs {

namespace {

Sprite PaintWhite() {
  SpritePainter p(1, 1);
  p.Fill([](Vec2) { return -1.0f; }, Color(1, 1, 1, 1));
  return p.Finish("white");
}

Sprite PaintCircle() {
  SpritePainter p(128, 128);
  p.Fill([](Vec2 q) { return sdf::Circle(q, {64, 64}, 63); }, Color(1, 1, 1, 1));
  return p.Finish("circle");
}

// In a deque: painted sprites are handed out by address, and a deque keeps its elements in
// place as it grows.
struct Entry {
  std::string name;
  SpriteLibrary::Paint paint;
  std::optional<Sprite> sprite;
};

std::deque<Entry>& Entries() {
  static std::deque<Entry> entries = [] {
    std::deque<Entry> e;
    e.push_back({"white", PaintWhite, std::nullopt});
    e.push_back({"circle", PaintCircle, std::nullopt});
    return e;
  }();
  return entries;
}

const Sprite& Painted(Entry& ioEntry) {
  if (!ioEntry.sprite) ioEntry.sprite.emplace(ioEntry.paint());
  return *ioEntry.sprite;
}

}  // namespace

bool SpriteLibrary::Register(std::string_view inName, Paint inPaint) {
  if (inPaint == nullptr) return false;
  std::deque<Entry>& entries = Entries();
  for (const Entry& e : entries) {
    if (e.name == inName) return false;
  }
  entries.push_back({std::string(inName), inPaint, std::nullopt});
  return true;
}

const Sprite* SpriteLibrary::Find(std::string_view inName) {
  for (Entry& e : Entries()) {
    if (e.name == inName) return &Painted(e);
  }
  return nullptr;
}

void SpriteLibrary::ForEach(const std::function<void(const Sprite&)>& inFn) {
  for (Entry& e : Entries()) inFn(Painted(e));
}

size_t SpriteLibrary::count() { return Entries().size(); }

void SpriteLibrary::HandOver(Canvas2D& ioList, size_t* ioHandedOver) {
  if (count() == *ioHandedOver) return;
  ForEach([&](const Sprite& s) {
    if (ioList.FindImage(s.name()) < 0) ioList.RegisterImage(s.name(), s.width(), s.height(), s.pixels());
  });
  *ioHandedOver = count();
}

}  // namespace rs
