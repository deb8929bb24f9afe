/*
 * Records a frame's 2D drawing calls as a list of items in call order; nothing is drawn here. Text
 * items refer to a range of one shared character buffer and sprites to an image id, so both are
 * resolved later through TextOf and image. BeginFrame starts a new list, while registered images
 * stay and keep their ids across frames.
 */
#include "platform/Canvas2D.h"

#include <algorithm>
#include <cstring>

namespace rs {

Canvas2D& Canvas2D::Get() {
  static Canvas2D canvas;
  return canvas;
}

// The size is kept at 1 or more, so dividing by it is possible even for a window of zero size.
// Clearing the text makes views from TextOf and items of the last frame unusable.
void Canvas2D::BeginFrame(int inWidth, int inHeight) {
  width_ = std::max(1, inWidth);
  height_ = std::max(1, inHeight);
  items_.clear();
  text_.clear();
}

void Canvas2D::Rect(float inX, float inY, float inWidth, float inHeight, const Color& inColor, float inRotation) {
  Item& it = items_.emplace_back();
  it.kind = Item::Kind::Rect;
  it.x = inX;
  it.y = inY;
  it.width = inWidth;
  it.height = inHeight;
  it.rotation = inRotation;
  it.color = inColor;
}

void Canvas2D::Sprite(int inImage, float inX, float inY, float inWidth, float inHeight, const Color& inTint,
                      float inFill, FillMethod inMethod, float inRotation) {
  Item& it = items_.emplace_back();
  it.kind = Item::Kind::Sprite;
  it.x = inX;
  it.y = inY;
  it.width = inWidth;
  it.height = inHeight;
  it.rotation = inRotation;
  it.color = inTint;
  // An unknown id is stored as -1 and the item is still recorded. The check happens now, so
  // registering the image later does not repair this item.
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
  Item& it = items_.emplace_back();
  it.kind = Item::Kind::Text;
  it.x = inX;
  it.y = inY;
  it.color = inColor;
  it.fontSize = inSize;
  it.align = inAlign;
  it.outline = inOutline;
  // The offset has to be taken before the append. After "Coins", the text "12" gets offset 5 and
  // length 2, counted in bytes. Offsets stay valid when the buffer grows and moves, which pointers
  // would not.
  it.textOffset = static_cast<uint32_t>(text_.size());
  it.textLength = static_cast<uint32_t>(inText.size());
  text_.append(inText);
}

void Canvas2D::Circle(float inX, float inY, float inRadius, const Color& inColor) {
  Item& it = items_.emplace_back();
  it.kind = Item::Kind::Circle;
  it.x = inX;
  it.y = inY;
  it.width = it.height = inRadius * 2.0f;
  it.color = inColor;
}

// The returned view points into the shared buffer, so use it before the next Text or BeginFrame
// call.
std::string_view Canvas2D::TextOf(const Item& inItem) const {
  if (inItem.kind != Item::Kind::Text || inItem.textOffset + inItem.textLength > text_.size()) return {};
  return std::string_view(text_).substr(inItem.textOffset, inItem.textLength);
}

// Registering a known name again replaces its size and pixels under the same id, so ids held
// elsewhere stay valid.
int Canvas2D::RegisterImage(std::string_view inName, int inWidth, int inHeight, const uint8_t* inRgba) {
  int id = FindImage(inName);
  if (id < 0) {
    id = static_cast<int>(images_.size());
    images_.emplace_back().name = std::string(inName);
  }
  ImageData& img = images_[static_cast<size_t>(id)];
  img.width = std::max(0, inWidth);
  img.height = std::max(0, inHeight);
  // The casts come before the multiplication so that it runs in size_t rather than int; 64 by 32
  // gives 8192 bytes. A non-null inRgba must hold that many.
  const size_t bytes = static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4;
  // Zero filling first means a null inRgba gives a fully transparent image of the requested size.
  img.rgba.assign(bytes, 0);
  if (inRgba != nullptr && bytes > 0) std::memcpy(img.rgba.data(), inRgba, bytes);
  ++img.version;
  return id;
}

int Canvas2D::FindImage(std::string_view inName) const {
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
