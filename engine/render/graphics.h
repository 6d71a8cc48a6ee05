#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/display/object.h"
#include "engine/render/variants.h"

namespace engine {

class Console;
class Stage;
struct TextStyle;

// Measures texts exactly as the renderer will draw them.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Width and height in content units. Wrapped texts (style.wrapWidth > 0) are wrapWidth wide.
  virtual Size measureText(const std::string& text, const TextStyle& style) = 0;
  // The box the glyphs ink, in content units from the top-left of the text's box; nothing when
  // not known (then the measured box stands for it).
  virtual std::optional<Bounds> inkExtents(const std::string& text, const TextStyle& style) { return std::nullopt; }
};

// Knows the resource images: their pixel size, or nothing when missing or unreadable.
class ImageInfo {
 public:
  virtual ~ImageInfo() = default;
  virtual std::optional<Size> imageSize(const std::string& file) = 0;
};

// Draws the stage into a pixel buffer at the device's pixel size (Cairo + Pango).
class Graphics : public TextMeasurer, public ImageInfo {
 public:
  // Draws what changed on the stage since the last frame onto the kept frame buffer (everything,
  // the first time); draws nothing when nothing changed.
  virtual void draw(Stage& stage) = 0;
  // The device pixel boxes the last draw() drew; none when it drew nothing.
  virtual const std::vector<PixelBox>& drawnBoxes() const = 0;
  // The last drawn frame: premultiplied ARGB32, native endian, `stride` bytes per row.
  virtual const std::uint8_t* pixels() const = 0;
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  virtual int stride() const = 0;
  // Draws the stage and writes it as PNG; false (with a console line) when the file cannot be written.
  virtual bool writePng(Stage& stage, const std::string& path) = 0;
  virtual std::uint64_t framesDrawn() const = 0;
  // Draws the whole stage afresh into a buffer of its own and compares it with the kept frame,
  // pixel for pixel: empty when they are equal, else how many pixels differ and the first one.
  // Guards the drawing of changed parts only; the kept frame and what is damaged stay as they were.
  virtual std::string compareWithFullRedraw(const Stage& stage) = 0;
};

// Fonts are looked up by file name at the top of resourcesDir; images relative to it.
// `variants`, best first, are the image files drawn in place of each base file (variantsFor()).
std::unique_ptr<Graphics> makeGraphics(const std::string& resourcesDir, int pixelWidth, int pixelHeight,
                                       Console& console, std::vector<ImageVariant> variants = {});

}  // namespace engine
