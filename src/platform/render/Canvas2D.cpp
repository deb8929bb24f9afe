/*
 * Records a frame's 2D items in draw order and keeps the table of images they refer to. BeginFrame
 * empties the items and their shared text buffer but leaves the images, so ids stay valid from
 * frame to frame. The drawing calls go through Add and then fill in what their kind needs; sprites
 * keep an image id and texts keep a range, not pointers. FindCover reads the finished list from
 * the top down and relies on the opacity that RegisterImage worked out when the pixels arrived.
 */
#include "platform/render/Canvas2D.h"

#include "platform/base/Context.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace rs {

Canvas2D& Canvas2D::Get() { return Context::Current().Get<Canvas2D>(); }

void Canvas2D::BeginFrame(int inWidth, int inHeight) {
  // At least one pixel each way, so the cells in FindCover never have zero size.
  width_ = std::max(1, inWidth);
  height_ = std::max(1, inHeight);
  items_.clear();
  text_.clear();
}

// The returned reference is good only until the next Add, since growing items_ may move the items.
Canvas2D::Item& Canvas2D::Add(Item::Kind inKind, float inX, float inY, float inWidth, float inHeight,
                              float inRotation, const Color& inColor) {
  Item& it = items_.emplace_back();
  it.kind = inKind;
  it.x = inX;
  it.y = inY;
  it.width = inWidth;
  it.height = inHeight;
  it.rotation = inRotation;
  it.color = inColor;
  return it;
}

void Canvas2D::Rect(float inX, float inY, float inWidth, float inHeight, const Color& inColor, float inRotation) {
  Add(Item::Kind::Rect, inX, inY, inWidth, inHeight, inRotation, inColor);
}

void Canvas2D::Sprite(int inImage, float inX, float inY, float inWidth, float inHeight, const Color& inTint,
                      float inFill, FillMethod inMethod, float inRotation) {
  Item& it = Add(Item::Kind::Sprite, inX, inY, inWidth, inHeight, inRotation, inTint);
  // The id is checked when the item is recorded. An image registered later in the frame does not
  // change an item already stored with -1.
  it.image = image(inImage) != nullptr ? inImage : -1;
  it.fill = std::clamp(inFill, 0.0f, 1.0f);
  it.fillMethod = inMethod;
}

void Canvas2D::Sprite(std::string_view inImage, float inX, float inY, float inWidth, float inHeight,
                      const Color& inTint, float inFill, FillMethod inMethod, float inRotation) {
  Sprite(FindImage(inImage), inX, inY, inWidth, inHeight, inTint, inFill, inMethod, inRotation);
}

void Canvas2D::Text(std::string_view inText, float inX, float inY, float inSize, const Color& inColor,
                    TextAlign inAlign, bool inOutline) {
  Item& it = Add(Item::Kind::Text, inX, inY, 0.0f, 0.0f, 0.0f, inColor);
  it.fontSize = inSize;
  it.align = inAlign;
  it.outline = inOutline;
  // An offset survives the buffer moving as it grows. After "Hi", the text "Score" gets offset 2
  // and length 5.
  it.textOffset = static_cast<uint32_t>(text_.size());
  it.textLength = static_cast<uint32_t>(inText.size());
  text_.append(inText);
}

void Canvas2D::Circle(float inX, float inY, float inRadius, const Color& inColor) {
  Add(Item::Kind::Circle, inX, inY, inRadius * 2.0f, inRadius * 2.0f, 0.0f, inColor);
}

std::string_view Canvas2D::TextOf(const Item& inItem) const {
  // The range check also keeps substr from throwing on an item kept from before a BeginFrame. The
  // returned view points into text_, so it must not be kept past the next Text or BeginFrame.
  if (inItem.kind != Item::Kind::Text || inItem.textOffset + inItem.textLength > text_.size()) return {};
  return std::string_view(text_).substr(inItem.textOffset, inItem.textLength);
}

int Canvas2D::RegisterImage(std::string_view inName, int inWidth, int inHeight, const uint8_t* inRgba) {
  // Negative sizes count as 0 and the product is formed in size_t. A 2 x 3 image needs 24 bytes,
  // which inRgba must supply; a null inRgba gives transparent black.
  const size_t bytes = static_cast<size_t>(std::max(0, inWidth)) * static_cast<size_t>(std::max(0, inHeight)) * 4;
  auto copy = std::make_shared<std::vector<uint8_t>>(bytes, 0);
  if (inRgba != nullptr && bytes > 0) std::memcpy(copy->data(), inRgba, bytes);
  return RegisterImage(inName, inWidth, inHeight, std::move(copy));
}

int Canvas2D::RegisterImage(std::string_view inName, int inWidth, int inHeight,
                            std::shared_ptr<const std::vector<uint8_t>> inRgba) {
  int id = FindImage(inName);
  if (id < 0) {
    // The id is the index in images_. Entries are never removed or reordered, which keeps it
    // stable. Adding one may move the others, so a pointer from image() must not be held across a
    // new name.
    id = static_cast<int>(images_.size());
    images_.emplace_back().name = std::string(inName);
  }
  ImageData& img = images_[static_cast<size_t>(id)];
  img.width = std::max(0, inWidth);
  img.height = std::max(0, inHeight);
  const size_t bytes = static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4;
  // A 2 x 2 image needs 16 bytes: given 12, the last pixel stays zero, and given 20, the last 4
  // are dropped.
  if (inRgba == nullptr || inRgba->size() != bytes) {
    auto fitted = std::make_shared<std::vector<uint8_t>>(bytes, 0);
    if (inRgba != nullptr) std::memcpy(fitted->data(), inRgba->data(), std::min(bytes, inRgba->size()));
    inRgba = std::move(fitted);
  }
  img.pixels = std::move(inRgba);
  const std::vector<uint8_t>& rgba = *img.pixels;
  // An image without pixels is never opaque. The scan reads each fourth byte from index 3, the
  // alpha, and stops at the first below 255. It is done here because the flag must outlive
  // ReleasePixels.
  img.opaque = bytes > 0;
  for (size_t i = 3; i < bytes && img.opaque; i += 4) img.opaque = rgba[i] == 255;
  // Unique in the process, not only here: textures made from another list (an earlier
  // engine context) under the same id never pass for this picture.
  static std::atomic<uint64_t> nextVersion{1};
  img.version = nextVersion.fetch_add(1);
  return id;
}

const std::vector<uint8_t>& Canvas2D::ImageData::rgba() const {
  // A shared empty vector, so a reference can be returned after the pixels are released.
  static const std::vector<uint8_t> kNone;
  return pixels != nullptr ? *pixels : kNone;
}

void Canvas2D::ReleasePixels(int inId) {
  if (inId < 0 || static_cast<size_t>(inId) >= images_.size()) return;
  images_[static_cast<size_t>(inId)].pixels.reset();
}

// Walks from the top item down and returns the index at which the last cell becomes covered, so
// items from there on hide the rest. The answer errs towards "not covered": two items that each
// cover half of a cell do not count for it.
Canvas2D::Cover Canvas2D::FindCover() const {
  // Cells of the screen, with a boundary through the centre (items are often laid out from
  // it); an opaque item hides the cells wholly inside it.
  constexpr int kColumns = 8, kRows = 16;
  bool covered[kColumns * kRows] = {};
  int count = 0;
  const float cellW = static_cast<float>(width_) / kColumns, cellH = static_cast<float>(height_) / kRows;
  const float left = -static_cast<float>(width_) * 0.5f, bottom = -static_cast<float>(height_) * 0.5f;
  for (size_t i = items_.size(); i-- > 0;) {
    const Item& it = items_[i];
    if (!HidesWhatIsBelow(it)) continue;
    const float x0 = it.x - it.width * 0.5f, x1 = it.x + it.width * 0.5f;
    const float y0 = it.y - it.height * 0.5f, y1 = it.y + it.height * 0.5f;
    for (int r = 0; r < kRows; ++r) {
      const float cy0 = bottom + static_cast<float>(r) * cellH;
      // On a 720-pixel width cells are 90 wide, starting at -360. A rectangle from x -200 to 200
      // covers columns 2 to 5, that is -180 to 180; the cells it only partly overlaps are left
      // out.
      if (cy0 < y0 || cy0 + cellH > y1) continue;
      for (int c = 0; c < kColumns; ++c) {
        const float cx0 = left + static_cast<float>(c) * cellW;
        // Cells already covered are skipped so that count is the number of distinct cells.
        if (cx0 < x0 || cx0 + cellW > x1 || covered[r * kColumns + c]) continue;
        covered[r * kColumns + c] = true;
        ++count;
      }
    }
    if (count == kColumns * kRows) return {true, i};
  }
  return {false, 0};
}

bool Canvas2D::HidesWhatIsBelow(const Item& inItem) const {
  // Whole turns such as 360 or -720 count as unrotated. A quarter turn does not, although its
  // edges would still be straight.
  if (inItem.color.a < 1.0f || std::fmod(std::fabs(inItem.rotation), 360.0f) != 0.0f) return false;
  if (inItem.kind == Item::Kind::Rect) return true;
  if (inItem.kind != Item::Kind::Sprite || inItem.fill < 1.0f) return false;
  const ImageData* img = image(inItem.image);
  return img == nullptr || img->opaque;  // an unknown sprite draws as a plain rectangle
}

int Canvas2D::FindImage(std::string_view inName) const {
  // A linear search by exact name. RegisterImage looks here before adding, so a name has one
  // entry.
  for (size_t i = 0; i < images_.size(); ++i) {
    if (images_[i].name == inName) return static_cast<int>(i);
  }
  return -1;
}

const Canvas2D::ImageData* Canvas2D::image(int inId) const {
  if (inId < 0 || static_cast<size_t>(inId) >= images_.size()) return nullptr;
  return &images_[static_cast<size_t>(inId)];
}

}  // namespace rs
