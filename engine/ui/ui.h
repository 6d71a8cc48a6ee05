#pragma once
// The UI conveniences started at launch: image push button, colour push button, the vertical
// scroll area that relays touches to registered children, colour from hex text, content centre.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/display/handle.h"
#include "engine/display/object.h"
#include "engine/input/input.h"
#include "engine/widget/widgets.h"

namespace engine {
class Runtime;
}

namespace engine::ui {

// Starts the conveniences; once per run (later calls do nothing). With `reportLoadSize` it prints
// one console line saying what was loaded.
void start(Runtime& rt, bool reportLoadSize = false);

// "#FFB400", "0xFFB400", "FF B4 00 80": spaces, "0x" and "#" are dropped, the rest is padded with
// "F" to eight digits and read as RRGGBBAA. A digit that is not hexadecimal reads as 0.
Color hexColor(const std::string& hex);

// The centre of the content area.
Point contentCenter(const Runtime& rt);

// ---------------------------------------------------------------------------------------------
// Image push button: the released image, and the pressed image while a touch that began on it is
// inside its bounds. It takes the touch from its start; when the touch ends or is cancelled inside
// its bounds (edges included) it calls its action once, whose result is the button's answer.

using TouchAction = std::function<bool(const TouchEvent&)>;

class ImagePushButton : public Group {
 public:
  bool isPressed() const { return pressed_; }
  Handle<Image> releasedImage() const { return released_; }
  Handle<Image> pressedImage() const { return pressedImg_; }
  Bounds localBox() const override;
  Bounds contentBounds() const override;
  void dumpExtra(std::string& out) const override;

 private:
  friend Handle<ImagePushButton> newImagePushButton(Runtime&, Group&, const std::string&, const std::string&,
                                                    double, double, double, double, TouchAction);
  bool onTouch(TouchEvent& e);
  void showPressed(bool pressed);
  Handle<Image> released_, pressedImg_;
  double w_ = 0, h_ = 0;
  bool pressed_ = false;
  widget::PressTracker press_;
};

// `x`, `y` place the button's centre in `parent`; the images are drawn w x h.
Handle<ImagePushButton> newImagePushButton(Runtime& rt, Group& parent, const std::string& releasedFile,
                                           const std::string& pressedFile, double x, double y, double w, double h,
                                           TouchAction action);

// ---------------------------------------------------------------------------------------------
// Colour push button: a rounded face with an embossed label; its fill takes the pressed colour
// while a touch that began on it is inside; it runs its action on a release inside.

struct ColorPushButtonOptions {
  std::string label;
  double x = 0, y = 0;           // the centre, in the parent
  double width = 0, height = 0;  // 0: fits the label
  std::string font;
  double fontSize = 14;
  Color labelColor{0, 0, 0, 1};
  Color fillColor{0.85, 0.85, 0.85, 1};
  Color pressedColor{1, 1, 1, 1};
  Color strokeColor{0, 0, 0, 0};
  double strokeWidth = 0;
  double cornerRadius = 8;
  bool emboss = true;
  TouchAction action;  // called with the "ended" event of a release inside; its result is the answer
};

class ColorPushButton : public Group {
 public:
  bool isPressed() const { return pressed_; }
  Handle<Text> labelText() const { return label_; }
  Handle<RoundedRect> face() const { return face_; }
  Bounds localBox() const override;
  Bounds contentBounds() const override;
  void dumpExtra(std::string& out) const override;

 private:
  friend Handle<ColorPushButton> newColorPushButton(Runtime&, Group&, ColorPushButtonOptions);
  bool onTouch(TouchEvent& e);
  void showPressed(bool pressed);
  ColorPushButtonOptions opt_;
  Handle<RoundedRect> face_;
  Handle<Text> label_;
  double w_ = 0, h_ = 0;
  bool pressed_ = false;
  widget::PressTracker press_;
};

Handle<ColorPushButton> newColorPushButton(Runtime& rt, Group& parent, ColorPushButtonOptions options);

// ---------------------------------------------------------------------------------------------
// Vertical scroll area: transparent, vertical only, bouncing at its ends, clipping its content.
// It answers every touch as handled and relays each touch to the registered children whose
// content bounds contain the touch's start point (edges included), with a drag flag that turns
// true once the touch lies more than 10 units from its start horizontally or vertically, and
// stays true until the touch ends.

struct RelayEvent {
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;
  double xStart = 0, yStart = 0;
  int id = 0;
  bool drag = false;
};

using RelayHandler = std::function<bool(DisplayObject&, const RelayEvent&)>;

class ScrollArea : public widget::ScrollView {
 public:
  explicit ScrollArea(Runtime& rt) : widget::ScrollView(rt, "scrollArea") {}

  // The handler gets every event of each touch that began on the child; its answer is not used.
  void registerChild(const Handle<DisplayObject>& child, RelayHandler handler);
  void unregisterChild(const DisplayObject* child);
  std::size_t registeredChildren() const { return registered_.size(); }
  // Content position: getContentPosition() (0 at the top, negative when scrolled down).
  void scrollTo(double toY) { scrollToPosition(toY, 0); }

 protected:
  bool onTouch(TouchEvent& e) override;

 private:
  friend Handle<ScrollArea> newScrollArea(Runtime&, Group&, double, double, double, double);
  struct Entry {
    Handle<DisplayObject> child;
    RelayHandler handler;
  };
  struct Noted {
    Handle<DisplayObject> child;
    RelayHandler handler;
  };
  void relay(const TouchEvent& e);
  std::vector<Entry> registered_;
  std::vector<Noted> noted_;
  bool drag_ = false;
  int touchId_ = -1;
};

// The area's top-left corner at (left, top) in `parent`, width x height. Every widget made after
// it takes the dark Android-style theme.
Handle<ScrollArea> newScrollArea(Runtime& rt, Group& parent, double left, double top, double width, double height);

}  // namespace engine::ui
