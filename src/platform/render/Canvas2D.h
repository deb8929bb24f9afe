// The 2D draw list of a frame: rectangles, sprites, text and circles in screen space.
//
// The user interface records what it wants drawn, in order, between `BeginFrame` and the
// draw of the frame; the window renderer draws the list on top of the 3D scene (later items
// on top), and headless tests read the same list to see what would be on screen.
//
// Coordinates are screen pixels with the origin at the CENTRE of the screen, x right and
// y up (the game's UI local positions times its canvas scale). A rectangle is given by its centre and
// size; rotation is in degrees, counter-clockwise, about the centre. `ToScreen` /
// `ToCanvas` convert to and from screen pixels (origin bottom-left, y up).
//
// Sprites are RGBA images registered by name (straight alpha, 8 bits per channel, rows
// from top to bottom). Registering a name again replaces its pixels
// and bumps its version under the same id. An unknown sprite draws as a plain rectangle of
// its tint, so a missing image is visible rather than silently absent.
//
// An image's bytes may be let go (`ReleasePixels`) by a renderer that holds the picture
// itself, in a texture, so the CPU copy does not stay for the run: the record keeps its
// name, size, version and opacity, and registering the name again brings new pixels as ever.
// Until then the list keeps them, so a backend that does not say so (headless, the browser)
// has every image's pixels at hand.
//
// Memory: `BeginFrame` clears the list and the text buffer but keeps their capacity, so a
// steady UI records its frames without allocating. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

enum class FillMethod {
  Horizontal,  // fills from the left edge
  Vertical,    // fills from the bottom edge
  Radial360,   // fills clockwise from the top, around the centre
};

enum class TextAlign { Left, Center, Right };

class Canvas2D {
 public:
  struct Item {
    enum class Kind { Rect, Sprite, Text, Circle };
    Kind kind = Kind::Rect;
    float x = 0, y = 0;           // centre (Text: anchor, see Text()), canvas pixels
    float width = 0, height = 0;  // pixels (Circle: the diameter; Text: 0)
    float rotation = 0;           // degrees, counter-clockwise
    Color color;                  // colour or tint, straight alpha
    int image = -1;               // Sprite: image id, -1 when unknown
    float fill = 1.0f;            // Sprite: 0..1
    FillMethod fillMethod = FillMethod::Horizontal;
    float fontSize = 0;  // Text: pixels from the lowest descender to the highest ascender
    TextAlign align = TextAlign::Center;
    bool outline = false;     // Text: dark outline around the glyphs
    uint32_t textOffset = 0;  // Text: range in the frame's text buffer (see TextOf)
    uint32_t textLength = 0;
  };

  struct ImageData {
    std::string name;
    int width = 0, height = 0;  // pixels
    // width * height * 4 bytes, rows top to bottom; possibly shared with the sprite the
    // image shows (never written through here). Null once released.
    std::shared_ptr<const std::vector<uint8_t>> pixels;
    // Changes when the pixels are replaced; unique in the process, so a renderer that
    // outlives the list never takes a later list's image for one it holds under that id.
    uint64_t version = 0;
    bool opaque = false;   // every pixel has alpha 255
    bool hasPixels() const { return pixels != nullptr; }
    // The bytes; empty once released.
    const std::vector<uint8_t>& rgba() const;
  };
  // What the list hides: when its items from `firstVisible` on cover the whole screen with
  // opaque pixels (unrotated, untinted-alpha rectangles and whole opaque sprites), the 3D
  // scene and every earlier item are out of sight and need no drawing.
  struct Cover {
    bool screen = false;
    size_t firstVisible = 0;
  };

  // The engine context's draw list (the context owns it).
  static Canvas2D& Get();

  // Starts a frame's list for a screen of inWidth x inHeight pixels.
  void BeginFrame(int inWidth, int inHeight);
  int width() const { return width_; }
  int height() const { return height_; }

  void Rect(float inX, float inY, float inWidth, float inHeight, const Color& inColor, float inRotation = 0.0f);
  void Sprite(int inImage, float inX, float inY, float inWidth, float inHeight, const Color& inTint,
              float inFill = 1.0f, FillMethod inMethod = FillMethod::Horizontal, float inRotation = 0.0f);
  void Sprite(std::string_view inImage, float inX, float inY, float inWidth, float inHeight, const Color& inTint,
              float inFill = 1.0f, FillMethod inMethod = FillMethod::Horizontal, float inRotation = 0.0f);
  // Text anchored at (inX, inY): the block's vertical centre, and its left edge, centre or
  // right edge by alignment. Lines break at '\n'. UTF-8.
  void Text(std::string_view inText, float inX, float inY, float inSize, const Color& inColor,
            TextAlign inAlign = TextAlign::Center, bool inOutline = true);
  void Circle(float inX, float inY, float inRadius, const Color& inColor);

  const std::vector<Item>& items() const { return items_; }
  Cover FindCover() const;
  std::string_view TextOf(const Item& inItem) const;

  // Images, by name. Returns the image id (stable for the run).
  int RegisterImage(std::string_view inName, int inWidth, int inHeight, const uint8_t* inRgba);
  int RegisterImage(std::string_view inName, int inWidth, int inHeight, const std::vector<uint8_t>& inRgba) {
    return RegisterImage(inName, inWidth, inHeight, inRgba.data());
  }
  // The same, keeping inRgba's bytes instead of copying them (a sprite's pixels); a buffer
  // of the wrong size is copied into one of the right size, padded with transparent black.
  int RegisterImage(std::string_view inName, int inWidth, int inHeight,
                    std::shared_ptr<const std::vector<uint8_t>> inRgba);
  // The holder of a copy of image inId's picture (a renderer, once it is in a texture) says
  // the list need not keep the bytes: the list lets go of its share (freed when no sprite
  // shares them any more). Nothing else of the image changes; unknown ids are ignored.
  void ReleasePixels(int inId);
  int FindImage(std::string_view inName) const;  // -1 when unknown
  const ImageData* image(int inId) const;
  int imageCount() const { return static_cast<int>(images_.size()); }

  Vec2 ToScreen(const Vec2& inCanvas) const { return {inCanvas.x + width_ * 0.5f, inCanvas.y + height_ * 0.5f}; }
  Vec2 ToCanvas(const Vec2& inScreen) const { return {inScreen.x - width_ * 0.5f, inScreen.y - height_ * 0.5f}; }

 private:
  // Appends an item with what every kind has: where it stands, its size, turn and colour.
  Item& Add(Item::Kind inKind, float inX, float inY, float inWidth, float inHeight, float inRotation,
            const Color& inColor);
  bool HidesWhatIsBelow(const Item& inItem) const;
  std::vector<Item> items_;
  std::string text_;
  std::vector<ImageData> images_;
  int width_ = 720;
  int height_ = 1280;
};

}  // namespace rs
