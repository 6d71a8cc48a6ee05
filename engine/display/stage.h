#pragma once
#include <string>
#include <vector>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/display/object.h"
#include "engine/render/variants.h"
#include "engine/system/device.h"

namespace engine {

class Console;
class TextMeasurer;
class ImageInfo;

// The build configuration's content area, as the engine applies it at start.
struct ContentConfig {
  double width = 320, height = 480;  // logical units
  std::string scale = "letterbox";   // "letterbox": fits whole; "zoomEven": fills the screen, cropping
  std::string xAlign = "center";     // "left", "center" or "right"
  std::string yAlign = "center";     // "top", "center" or "bottom"
  int fps = 60;
  using ImageSuffix = ImageVariant;
  std::vector<ImageSuffix> imageSuffix;  // higher-resolution variants of the image files
};

// The content area (by default 320 x 480, letterboxed and centred) in the device's screen.
struct ContentMetrics {
  double contentWidth = 320, contentHeight = 480;
  double scale = 1;  // device pixels per content unit
  double screenOriginX = 0, screenOriginY = 0;  // top-left of the visible area, content units
  double actualContentWidth = 320, actualContentHeight = 480;  // the visible area, content units
  double safeScreenOriginX = 0, safeScreenOriginY = 0;
  double safeActualContentWidth = 320, safeActualContentHeight = 480;
  double topStatusBarContentHeight = 0;
  double centerX() const { return contentWidth / 2; }
  double centerY() const { return contentHeight / 2; }
  static ContentMetrics forDevice(const DeviceProfile& device, const ContentConfig& content = {});
};

class Stage {
 public:
  Stage(const DeviceProfile& device, Console& console, const ContentConfig& content = {});
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;
  ~Stage();

  const ContentMetrics& metrics() const { return metrics_; }
  const DeviceProfile& device() const { return device_; }
  Console& console() const { return console_; }

  // Everything the app shows: the scene views first, then objects put straight onto the stage.
  Group& root() { return *root_; }
  const Group& root() const { return *root_; }
  Group& scenes() { return *scenes_; }
  // Engine-drawn modal dialogs (alerts), above everything else.
  Group& overlay() { return *overlay_; }
  const Group& overlay() const { return *overlay_; }

  Color background{0, 0, 0, 1};

  // Told of every object the stage loses (the runtime drops what is bound to it).
  std::function<void(const DisplayObject&)> onRemoved;

  TextMeasurer* measurer = nullptr;
  ImageInfo* images = nullptr;

  // True when something visible changed since the last call that returned true.
  bool takeChanged();

  // Damage: the device pixels a frame must draw again. A change of an object (position, size,
  // scale, alpha, tint, text, image, visibility, order, insertion, removal) damages the pixels it
  // covered in the last frame and those it covers now. Changes are found by comparing each object
  // with what the last frame drew of it (objects are plain data that the app changes directly).
  // Brings the damage up to date with the tree; true when some is pending.
  bool updateDamage();
  // The damage since the last call, as disjoint boxes (none: nothing to draw), and resets it. The
  // records it leaves (DisplayObject::drawn()) say what the frame now drawn shows.
  std::vector<PixelBox> takeDamage();
  // Everything, as for the first frame (the renderer lost its frame).
  void damageAll() { all_ = true; }
  // The shown leaves in drawing order, as the last updateDamage() found them.
  const std::vector<const DisplayObject*>& drawOrder() const { return drawOrder_; }
  PixelBox screenBox() const { return {0, 0, std::max(1, device_.pixelWidth), std::max(1, device_.pixelHeight)}; }

  // Keeps an object put straight on the stage above the others, as a phone's native views are:
  // whenever the stage's top-level order changes (an object put on it, moved to the front or the
  // back), the kept ones go back in front, the one kept last frontmost. Ends with the object.
  void keepInFront(DisplayObject& object);

  // The tree as text: kind, name, bounds, visible, text, image file, tint; one object per line.
  std::string dump() const;
  // The topmost shown object that carries this name or shows exactly this text (or contains it
  // when `partial`), searched front to back.
  Handle<DisplayObject> find(const std::string& nameOrText, bool partial = false) const;
  // The part of an object's bounds that can be seen: cut by every clipping ancestor and by the
  // visible area. Nothing when none of it shows. Scripts and tests aim their taps inside it.
  std::optional<Bounds> visibleBounds(const DisplayObject& object) const;
  // Removes every object put on the stage (the scenes group itself stays, empty).
  void clear();
  // Every text shown on the stage, front to back.
  std::vector<std::string> shownTexts() const;

 private:
  friend class DisplayObject;
  friend class Group;
  struct Xform {
    double a, d, e, f;  // device x = a*x + e, y = d*y + f
  };
  struct Clip {
    double x0, y0, x1, y1;  // device pixels
  };
  void track(DisplayObject& o, const Xform& t, double alpha, const Clip& clip, bool shown, bool moved);
  void markMoved(Group& g, std::vector<char>& moved);
  void damage(const PixelBox& b);
  // An object leaves the stage (or its parent): what it drew is damaged.
  void noteGone(DisplayObject& o);
  // The children of the root changed order, or one came or went.
  void topOrderChanged();

  DeviceProfile device_;
  Console& console_;
  ContentMetrics metrics_;
  std::shared_ptr<Group> root_;
  std::shared_ptr<Group> overlay_;
  Group* scenes_ = nullptr;
  std::vector<PixelBox> damage_;
  bool all_ = true;        // the first frame draws everything
  bool changed_ = true;    // damage came since takeChanged() last answered
  Color drawnBackground_;
  std::uint32_t order_ = 0;
  std::vector<const DisplayObject*> drawOrder_;
  std::vector<Handle<DisplayObject>> inFront_;
  bool reordering_ = false;
};

// Makers in the style the app was written against. Each puts the new object into `parent`.
struct TextOptions {
  std::string text;
  double x = 0, y = 0;
  double width = 0, height = 0;  // width > 0: wrapped to that width
  std::string font;
  double fontSize = 14;
  std::string align = "left";
};

Handle<Group> newGroup(Group& parent);
Handle<Rect> newRect(Group& parent, double x, double y, double w, double h);
Handle<RoundedRect> newRoundedRect(Group& parent, double x, double y, double w, double h, double radius);
Handle<Line> newLine(Group& parent, std::vector<Point> points);
// An image scaled to w x h. A missing or unreadable file shows a placeholder and prints one line.
Handle<Image> newImageRect(Group& parent, const std::string& file, double w, double h);
// An image at its own size (pixels taken as content units).
Handle<Image> newImage(Group& parent, const std::string& file);
std::shared_ptr<ImageSheet> newImageSheet(const std::string& file, int frameWidth, int frameHeight, int numFrames);
Handle<Image> newImageRect(Group& parent, std::shared_ptr<ImageSheet> sheet, int frame, double w, double h);
Handle<Text> newText(Group& parent, const TextOptions& options);

}  // namespace engine
