#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/display/handle.h"

namespace engine {

class Group;
class Stage;
struct TouchEvent;
struct TapEvent;
using ListenerId = std::uint64_t;

enum class Kind { Group, Rect, RoundedRect, Line, Image, Text };
const char* kindName(Kind kind);

// An image cut into equal frames, laid out left to right, then top to bottom.
struct ImageSheet {
  std::string file;
  int frameWidth = 0, frameHeight = 0, numFrames = 0;
};

// What fills a shape: nothing, a colour, a whole image, or one frame of a sheet.
struct Paint {
  enum class Type { None, Color, Image, SheetFrame } type = Type::Color;
  Color color;
  std::string file;                    // Image
  std::shared_ptr<ImageSheet> sheet;   // SheetFrame
  int frame = 1;                       // SheetFrame, from 1
};

// A box of device pixels: x0 <= x < x1, y0 <= y < y1.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool meets(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool covers(const PixelBox& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool operator==(const PixelBox&) const = default;
};

// What the last frame drew of an object, kept by the stage to find what a frame must draw again.
struct DrawnRecord {
  bool shown = false;       // drawn in the last frame
  PixelBox box;             // the pixels it may have touched (a group: all of its children's)
  PixelBox cover;           // pixels it paints opaque when its fill is (a plain rectangle or image)
  std::uint64_t state = 0;  // how it looked, with where it was and through which clip
  std::uint32_t order = 0;  // its place in the drawing order of the frame
};

// Base of every display object. Position is the anchor point in the parent's coordinates; the
// object's own box spans [-anchorX*width, (1-anchorX)*width] and likewise vertically.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  explicit DisplayObject(Kind kind) : kind_(kind) {}
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Kind kind() const { return kind_; }
  std::string name;

  double x = 0, y = 0;
  double anchorX = 0.5, anchorY = 0.5;
  double xScale = 1, yScale = 1;
  double alpha = 1;
  bool isVisible = true;
  bool isHitTestable = false;  // hit-testable even while invisible or fully transparent
  double width = 0, height = 0;

  Paint fill;
  Color tint;  // multiplies an image fill; plain white is no tint
  Color strokeColor{0, 0, 0, 1};
  double strokeWidth = 0;

  // A colour for a colour fill; the tint for an image fill (as the phone's engine does).
  void setFillColor(const Color& c);
  void setFillImage(const std::string& file);
  void setFillFrame(std::shared_ptr<ImageSheet> sheet, int frame);
  void setStrokeColor(const Color& c) { strokeColor = c; }

  Group* parent() const { return parent_; }
  Stage* stage() const;
  bool removed() const { return removed_; }
  // Takes the object out of its parent and destroys it once nothing uses it any more.
  void removeSelf();
  void toFront();
  void toBack();

  Handle<DisplayObject> handle() { return Handle<DisplayObject>(shared_from_this()); }
  template <class T>
  Handle<T> handleAs() {
    return Handle<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
  }

  // The box in the object's own coordinates (anchor applied, before position and scale).
  virtual Bounds localBox() const;
  // Bounds in content units, through every parent's position and scale.
  virtual Bounds contentBounds() const;
  Point localToContent(double lx, double ly) const;
  Point contentToLocal(double cx, double cy) const;
  // Visible with every ancestor.
  bool isShown() const;

  // Touch and tap listeners answer true when they handled the event.
  ListenerId addTouchListener(std::function<bool(TouchEvent&)> fn);
  ListenerId addTapListener(std::function<bool(TapEvent&)> fn);
  void removeListener(ListenerId id);
  bool hasTouchListeners() const { return !touchListeners_.empty(); }
  bool hasTapListeners() const { return !tapListeners_.empty(); }
  bool dispatchTouch(TouchEvent& e);
  bool dispatchTap(TapEvent& e);

  // How the object looks, folded into a hash: the stage's change detection compares it per frame.
  virtual void hashInto(std::uint64_t& h) const;
  virtual void dumpExtra(std::string& out) const {}
  const DrawnRecord& drawn() const { return drawn_; }

 protected:
  friend class Group;
  friend class Stage;
  DrawnRecord drawn_;
  Group* parent_ = nullptr;
  Stage* stage_ = nullptr;
  virtual void setStage(Stage* s) { stage_ = s; }
  virtual void markRemoved();

 private:
  Kind kind_;
  bool removed_ = false;
  ListenerId nextListener_ = 1;  // listener ids are per object
  std::vector<std::pair<ListenerId, std::function<bool(TouchEvent&)>>> touchListeners_;
  std::vector<std::pair<ListenerId, std::function<bool(TapEvent&)>>> tapListeners_;
};

// A group owns its children; later children draw above earlier ones.
class Group : public DisplayObject {
 public:
  Group() : DisplayObject(Kind::Group) { anchorX = anchorY = 0; }

  // Moves `child` here (out of any earlier parent), at the end or at a 0-based index.
  void insert(const Handle<DisplayObject>& child);
  void insertAt(std::size_t index, const Handle<DisplayObject>& child);
  void remove(DisplayObject* child);
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
  std::size_t numChildren() const { return children_.size(); }
  std::size_t indexOf(const DisplayObject* child) const;

  // Children are clipped to this box (own coordinates) when set: scroll views and containers.
  std::optional<Bounds> clip;

  Bounds localBox() const override;
  Bounds contentBounds() const override;
  void hashInto(std::uint64_t& h) const override;

  // Makes an object of type T inside this group.
  template <class T, class... Args>
  std::shared_ptr<T> make(Args&&... args) {
    auto obj = std::make_shared<T>(std::forward<Args>(args)...);
    adopt(obj, children_.size());
    return obj;
  }

 protected:
  void setStage(Stage* s) override;
  void markRemoved() override;

 private:
  friend class DisplayObject;
  friend class Stage;
  void adopt(const std::shared_ptr<DisplayObject>& obj, std::size_t index);
  void orderChanged();
  std::vector<std::shared_ptr<DisplayObject>> children_;
  std::vector<const DisplayObject*> drawnOrder_;  // the children the last frame drew, in order
};

class Rect : public DisplayObject {
 public:
  Rect() : DisplayObject(Kind::Rect) {}
  explicit Rect(Kind k) : DisplayObject(k) {}
};

class RoundedRect : public Rect {
 public:
  RoundedRect() : Rect(Kind::RoundedRect) {}
  double cornerRadius = 0;
  void hashInto(std::uint64_t& h) const override;
};

// A polyline in its own coordinates, drawn with strokeColor and strokeWidth.
class Line : public DisplayObject {
 public:
  Line() : DisplayObject(Kind::Line) {
    anchorX = anchorY = 0;
    strokeWidth = 1;
  }
  std::vector<Point> points;
  Bounds localBox() const override;
  void hashInto(std::uint64_t& h) const override;
};

// An image (a whole file or a sheet frame) scaled to width x height.
class Image : public Rect {
 public:
  Image() : Rect(Kind::Image) {}
  void setFrame(int frame);
  int frame() const { return fill.frame; }
  const std::string& file() const;
  void dumpExtra(std::string& out) const override;
};

struct TextStyle {
  std::string font;    // font file name; empty: the default font
  double fontSize = 14;
  double wrapWidth = 0;  // 0: a single line
  double boxHeight = 0;  // 0: as high as the text
  std::string align = "left";  // "left", "center", "right" (wrapped text)
};

// A text: one line, or wrapped to a width. Its size is measured by the stage's text measurer.
class Text : public DisplayObject {
 public:
  Text() : DisplayObject(Kind::Text) { fill.color = {0, 0, 0, 1}; }
  const std::string& text() const { return text_; }
  const TextStyle& style() const { return style_; }
  void setText(const std::string& t);
  void setStyle(const TextStyle& s);
  void setFontSize(double size);
  void hashInto(std::uint64_t& h) const override;
  void dumpExtra(std::string& out) const override;
  // The box its glyphs ink, in its own coordinates (accents and tails may reach past the box).
  const Bounds& inkBox() const { return ink_; }

 protected:
  void setStage(Stage* s) override;

 private:
  void measure();
  std::string text_;
  TextStyle style_;
  Bounds ink_;  // relative to the top-left of the text's box
};

}  // namespace engine
