/*
 * Keeps a picture's bytes in a shared buffer and moves them to and from a small binary file.
 * Readers index the buffer by width and height, so its length has to match them; Load therefore
 * checks the byte count before it fills a Sprite. A released sprite breaks that match on purpose,
 * and its flag is tested before saving or reading a pixel.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cstring>

#include "platform/base/LittleEndian.h"
#include "platform/storage/AtomicFile.h"

namespace rs {

using LittleEndian::GetU32;
using LittleEndian::PutU32;

namespace {
constexpr char kMagic[8] = {'R', 'S', 'S', 'P', 'R', 'I', 'T', 'E'};
constexpr size_t kHeaderBytes = 16;
constexpr uint32_t kMaxSide = 8192;


}  // namespace

Sprite::Sprite(std::string inName, int inWidth, int inHeight)
    : name_(std::move(inName)),
      width_(std::max(0, inWidth)),
      height_(std::max(0, inHeight)),
      nativeSize_(static_cast<float>(width_), static_cast<float>(height_)) {
  // The member initializer has already made rgba_ an empty vector, so it can be filled here: 2 x 3
  // pixels give 24 zero bytes.
  rgba_->assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

std::vector<uint8_t>& Sprite::pixels() {
  // Sharing is tested only at this call, so a reference kept across a later sharedPixels() writes
  // into bytes the new holder sees.
  if (rgba_.use_count() > 1) rgba_ = std::make_shared<std::vector<uint8_t>>(*rgba_);
  return *rgba_;
}

void Sprite::ReleasePixels() {
  // A fresh empty buffer instead of a clear leaves other holders' bytes intact and rgba_ non-null.
  rgba_ = std::make_shared<std::vector<uint8_t>>();
  released_ = true;
}

bool Sprite::Save(const std::string& inPath, std::string* outError) const {
  if (released_) {
    if (outError) *outError = "the pixels of sprite \"" + name_ + "\" were let go";
    return false;
  }
  std::string bytes(kMagic, sizeof kMagic);
  PutU32(bytes, static_cast<uint32_t>(width_));
  PutU32(bytes, static_cast<uint32_t>(height_));
  bytes.append(reinterpret_cast<const char*>(rgba_->data()), rgba_->size());
  return AtomicFile::Write(inPath, bytes, outError);
}

std::optional<Sprite> Sprite::Load(std::string inName, const std::string& inPath, std::string* outError) {
  std::optional<std::string> bytes = AtomicFile::Read(inPath, outError);
  if (!bytes) return std::nullopt;
  const auto refuse = [&](const std::string& inWhy) -> std::optional<Sprite> {
    if (outError) *outError = "\"" + inPath + "\" is no baked picture: " + inWhy;
    return std::nullopt;
  };
  // The length test comes first so the magic and both size fields lie within the data.
  if (bytes->size() < kHeaderBytes || std::memcmp(bytes->data(), kMagic, sizeof kMagic) != 0) {
    return refuse("it does not start with RSSPRITE");
  }
  const uint32_t w = GetU32(*bytes, 8), h = GetU32(*bytes, 12);
  if (w > kMaxSide || h > kMaxSide) return refuse("a side past " + std::to_string(kMaxSide) + " pixels");
  // With both sides capped at 8192 this is at most 268435456, which fits even a 32-bit size_t.
  const size_t pixelBytes = size_t{w} * size_t{h} * 4;
  if (bytes->size() != kHeaderBytes + pixelBytes) {
    return refuse(std::to_string(bytes->size() - kHeaderBytes) + " bytes of pixels for " + std::to_string(w) + "x" +
                  std::to_string(h));
  }
  Sprite s;
  s.name_ = std::move(inName);
  s.width_ = static_cast<int>(w);
  s.height_ = static_cast<int>(h);
  s.nativeSize_ = Vec2(static_cast<float>(w), static_cast<float>(h));
  s.rgba_->assign(bytes->begin() + kHeaderBytes, bytes->end());
  return s;
}

Color Sprite::PixelAt(int inX, int inY) const {
  if (released_ || inX < 0 || inY < 0 || inX >= width_ || inY >= height_) return {0, 0, 0, 0};
  // In a picture 4 wide, x 1 and y 2 give (2 * 4 + 1) * 4 = 36.
  const size_t i = (static_cast<size_t>(inY) * static_cast<size_t>(width_) + static_cast<size_t>(inX)) * 4;
  constexpr float k = 1.0f / 255.0f;
  const std::vector<uint8_t>& p = *rgba_;
  return {p[i] * k, p[i + 1] * k, p[i + 2] * k, p[i + 3] * k};
}

}  // namespace rs
