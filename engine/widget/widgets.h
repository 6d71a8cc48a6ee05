#pragma once
// The widget set: buttons, switches (radio, check box, on/off), picker wheel, table view,
// progress bar and scroll view. Every maker reads the runtime's widget theme when it is called.
//
// Placement: every widget is a Group whose origin is the widget's centre; `x`, `y` in the options
// place that centre in the parent, or `left` / `top` (when set) place the widget's left / top edge.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/geometry.h"
#include "engine/display/handle.h"
#include "engine/display/object.h"
#include "engine/input/input.h"
#include "engine/loop/loop.h"
#include "engine/widget/drag.h"
#include "engine/widget/press.h"
#include "engine/widget/theme.h"

namespace engine {
class Runtime;
}

namespace engine::widget {

// A colour for the normal state and one for the pressed ("over") state.
struct StateColors {
  Color normal;
  Color over;
};

// Moves beyond this many units from the touch's start make a touch a drag (scrolls, hand-offs).
inline constexpr double kDragThreshold = 10;

// Base of every widget: a group with a fixed box of width x height centred on its origin.
class Widget : public Group {
 public:
  Widget(Runtime& rt, const char* widgetKind);
  ~Widget() override;

  std::string id;
  const char* widgetKind() const { return widgetKind_; }
  const std::string& themeName() const { return themeName_; }
  const Theme& theme() const { return themeNamed(themeName_); }

  Bounds localBox() const override;
  Bounds contentBounds() const override;
  void dumpExtra(std::string& out) const override;

 protected:
  Runtime& rt_;
  // Sets the id, and the name it is found by: the id, else `defaultName`.
  void identify(const std::string& widgetId, const char* defaultName);
  // Called each frame while running; return false to stop. Bound to this widget's lifetime.
  void startAnimation(std::function<bool()> step);
  void stopAnimation();
  bool animating() const { return animTimer_ != 0; }
  // A drag of content at `from` begins on this widget: it takes the touch and stops any fling.
  void startDrag(DragTracker& drag, double from, const TouchEvent& e);
  virtual void describe(std::string& out) const {}

 private:
  const char* widgetKind_;
  std::string themeName_;
  TimerId animTimer_ = 0;
};

// Something that scrolls and can take over a touch that began on a widget inside it.
class Scroller {
 public:
  virtual ~Scroller() = default;
  // `e` is the current event of a touch that began at (e.xStart, e.yStart): the scroller replays
  // the touch's start as its own, then the current event.
  void takeFocus(const TouchEvent& e);

 protected:
  virtual bool scrollTouch(TouchEvent& e) = 0;
  virtual Handle<DisplayObject> scrollerHandle() = 0;
};

// ---------------------------------------------------------------------------------------------
// Button

class Button;

struct ButtonEvent {
  TouchPhase phase = TouchPhase::Began;  // Ended: released inside; Cancelled: released outside, or cancelled
  double x = 0, y = 0;
  std::string id;
  Handle<Button> target;
};

struct ButtonOptions {
  std::string id;
  std::string label;
  double x = 0, y = 0;
  std::optional<double> left, top;
  double width = 0, height = 0;  // 0: fits the label
  std::string font;              // font file name; empty: the default font
  double fontSize = 14;
  std::string shape;  // "rect", "roundedRect"; empty: the theme's stock button
  double cornerRadius = 0;
  std::optional<StateColors> fillColor;    // absent: the theme's
  std::optional<StateColors> labelColor;   // absent: the theme's
  std::optional<StateColors> strokeColor;  // absent: no outline
  double strokeWidth = 0;
  bool emboss = false;
  bool isEnabled = true;
  // Every phase of a press. Its result is the button's answer to the touch event (the button keeps
  // the touch either way).
  std::function<bool(const ButtonEvent&)> onEvent;
  // Shortcuts: the start of a press, and its release inside the button.
  std::function<bool(const ButtonEvent&)> onPress;
  std::function<bool(const ButtonEvent&)> onRelease;
};

class Button : public Widget {
 public:
  explicit Button(Runtime& rt) : Widget(rt, "button") {}
  void setLabel(const std::string& label);
  const std::string& getLabel() const;
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isPressed() const { return pressed_; }
  Handle<Text> labelText() const { return label_; }
  Handle<DisplayObject> face() const { return face_; }

 private:
  friend Handle<Button> newButton(Runtime&, Group&, ButtonOptions);
  bool onTouch(TouchEvent& e);
  void showPressed(bool pressed);
  void describe(std::string& out) const override;
  ButtonOptions opt_;
  StateColors fill_, labelColors_;
  std::optional<StateColors> stroke_;
  Handle<DisplayObject> face_;
  Handle<Text> label_, embossLight_;
  std::string labelString_;
  bool enabled_ = true;
  bool pressed_ = false;
  PressTracker press_;
};

Handle<Button> newButton(Runtime& rt, Group& parent, ButtonOptions options);

// ---------------------------------------------------------------------------------------------
// Switches: radio buttons, check boxes and the on/off switch. A press (a touch that ends inside
// the switch) flips it; a radio button that is pressed turns on and turns off the other radio
// buttons in the same parent group.

class Switch;
struct RadioButtonOptions;
struct CheckboxOptions;
struct OnOffSwitchOptions;

struct SwitchEvent {
  std::string id;
  bool isOn = false;  // the state after the press
  Handle<Switch> target;
};

using SwitchHandler = std::function<void(const SwitchEvent&)>;

class Switch : public Widget {
 public:
  enum class Style { Radio, Checkbox, OnOff };
  Switch(Runtime& rt, Style style);

  Style style() const { return style_; }
  bool isOn() const { return on_; }
  // Sets the state without a press handler call; a radio button turned on turns its set off.
  void setState(bool isOn, bool animate = false);
  // The current sheet frame (check boxes drawn from a sheet), else 0.
  int frame() const;

 private:
  friend Handle<Switch> newRadioButton(Runtime&, Group&, RadioButtonOptions);
  friend Handle<Switch> newCheckbox(Runtime&, Group&, CheckboxOptions);
  friend Handle<Switch> newOnOffSwitch(Runtime&, Group&, OnOffSwitchOptions);
  // A new switch of `style` in `parent`, named by its id or else `defaultName`.
  static Handle<Switch> make(Runtime& rt, Group& parent, Style style, const std::string& switchId,
                             const char* defaultName, SwitchHandler onPress);
  // Places the switch (its width and height set), shows its first state and starts its press.
  void finish(double cx, double cy, const std::optional<double>& left, const std::optional<double>& top,
              bool initialState);
  bool onTouch(TouchEvent& e);
  void press();
  void apply(bool animate);
  void describe(std::string& out) const override;

  Style style_;
  bool on_ = false;
  PressTracker press_;
  SwitchHandler onPress_;
  // Sheet look.
  std::shared_ptr<ImageSheet> sheet_;
  int frameOff_ = 1, frameOn_ = 2;
  // Parts, by style.
  Handle<Image> image_;
  Handle<DisplayObject> box_, mark_, track_, knob_;
  double knobTravel_ = 0;
};

struct RadioButtonOptions {
  std::string id;
  double x = 0, y = 0;
  std::optional<double> left, top;
  double width = 0, height = 0;  // 0: the theme's size
  bool initialSwitchState = false;
  SwitchHandler onPress;
};
// Radio buttons made in the same parent group form one set.
Handle<Switch> newRadioButton(Runtime& rt, Group& parent, RadioButtonOptions options);

struct CheckboxOptions {
  std::string id;
  double x = 0, y = 0;
  std::optional<double> left, top;
  double width = 0, height = 0;  // 0: the theme's size (stock), or the sheet frame's size
  bool initialSwitchState = false;
  // Drawn from a sheet when set: frameOff while off, frameOn while on (frames count from 1).
  std::shared_ptr<ImageSheet> sheet;
  int frameOff = 1, frameOn = 2;
  SwitchHandler onPress;
};
Handle<Switch> newCheckbox(Runtime& rt, Group& parent, CheckboxOptions options);

struct OnOffSwitchOptions {
  std::string id;
  double x = 0, y = 0;
  std::optional<double> left, top;
  bool initialSwitchState = false;
  SwitchHandler onPress;
};
Handle<Switch> newOnOffSwitch(Runtime& rt, Group& parent, OnOffSwitchOptions options);

// ---------------------------------------------------------------------------------------------
// Picker wheel: one column of labels turned by dragging (with fling); it settles on a row, and the
// row under the selection band is the selected one.

struct PickerValue {
  int index = 0;  // from 1
  std::string value;
};

struct PickerWheelOptions {
  std::string id;
  double x = 0, y = 0;
  std::optional<double> left, top;
  double width = 0, height = 0;  // 0: 320 wide, 5 rows high
  std::vector<std::string> labels;
  int startIndex = 1;  // from 1; out of range: the nearest row
  std::string font;
  double fontSize = 22;
  double rowHeight = 0;  // 0: the theme's
  std::string align = "center";  // "left", "center", "right"
  std::optional<Color> fontColor, fontColorSelected;
  bool hideBackground = false;
  // After the wheel has settled on a row turned to by the user.
  std::function<void(const PickerValue&)> onValueSelected;
};

class PickerWheel : public Widget, public Scroller {
 public:
  explicit PickerWheel(Runtime& rt) : Widget(rt, "pickerWheel") {}
  // One value per column (this wheel has one).
  std::vector<PickerValue> getValues() const;
  // The row under the selection band, from 1 (while turning: the row it would settle on now).
  int selectedRow() const;
  std::string selectedLabel() const;
  // Turns to `row` (from 1), at once or in a short animation.
  void selectRow(int row, bool animate = false);
  bool isMoving() const { return animating() || drag_.active(); }
  std::size_t numRows() const { return labels_.size(); }
  bool scrollTouch(TouchEvent& e) override { return onTouch(e); }
  Handle<DisplayObject> scrollerHandle() override { return handle(); }

 private:
  friend Handle<PickerWheel> newPickerWheel(Runtime&, Group&, PickerWheelOptions);
  bool onTouch(TouchEvent& e);
  void setOffset(double offset);
  void refresh();
  void settle(bool notify);
  void describe(std::string& out) const override;
  double minOffset() const;
  double maxOffset() const;

  PickerWheelOptions opt_;
  std::vector<std::string> labels_;
  Handle<Group> rows_;
  std::vector<Handle<Text>> rowTexts_;
  Color color_, colorSelected_;
  double rowHeight_ = 40;
  double offset_ = 0;  // scroll of the row strip: row k is centred when offset_ == (k-1) * rowHeight
  DragTracker drag_;   // of offset_
  int lastNotified_ = 0;
};

Handle<PickerWheel> newPickerWheel(Runtime& rt, Group& parent, PickerWheelOptions options);

// ---------------------------------------------------------------------------------------------
// Scrolling shared by the scroll view and the table view: vertical content that follows a drag,
// flings with friction up to a maximum velocity, and bounces at its ends.

struct ScrollEvent {
  std::string phase;  // "began", "moved", "ended"; "stopped" when a fling comes to rest
  double x = 0, y = 0;
  double contentY = 0;
  bool limitReached = false;
};

class ScrollView;

struct ScrollViewOptions {
  std::string id;
  double x = 0, y = 0;
  std::optional<double> left, top;
  double width = 320, height = 480;
  double scrollHeight = 0;  // 0: as tall as the content inserted
  double topPadding = 0, bottomPadding = 0;
  bool horizontalScrollDisabled = true;  // vertical only, whatever is asked
  bool verticalScrollDisabled = false;
  bool isBounceEnabled = true;
  bool hideBackground = false;
  std::optional<Color> backgroundColor;  // absent: the theme's surface
  double friction = 0.972;  // velocity kept per frame of a fling
  double maxVelocity = 2;   // units per ms
  std::function<bool(const ScrollEvent&)> listener;
};

class ScrollView : public Widget, public Scroller {
 public:
  ScrollView(Runtime& rt, const char* kind = "scrollView") : Widget(rt, kind) {}

  // Content goes here, in coordinates from the view's top-left corner.
  Group& content() { return *content_.get(); }
  // Puts `child` into the content. (Group::insert, reached through a Group&, would put it beside
  // the content instead.)
  void insert(const Handle<DisplayObject>& child);
  // The content's vertical position: 0 at the top, negative when scrolled down.
  double getContentPosition() const { return 0.0 - scrollY_; }
  // Scrolls to a content position (as getContentPosition gives it), at once when time is 0.
  void scrollToPosition(double toY, double timeMs = 0, std::function<void()> onComplete = {});
  void scrollToTop(double timeMs = 0) { scrollToPosition(0, timeMs); }
  void scrollToBottom(double timeMs = 0);
  void setScrollHeight(double h);
  double scrollHeight() const;
  double viewHeight() const { return height; }
  bool isScrolling() const { return animating() || drag_.active(); }

  bool scrollTouch(TouchEvent& e) override { return onTouch(e); }
  Handle<DisplayObject> scrollerHandle() override { return handle(); }

 protected:
  friend Handle<ScrollView> newScrollView(Runtime&, Group&, ScrollViewOptions);
  void build(const ScrollViewOptions& o);
  // The touch on the view (after a hand-off too). Answers whether it was handled.
  virtual bool onTouch(TouchEvent& e);
  void describe(std::string& out) const override;
  void setScroll(double s);
  // After every change of the scroll position.
  virtual void onScrolled() {}
  void notify(const std::string& phase, double px, double py);
  double maxScroll() const;
  void fling();
  void springBack();

  ScrollViewOptions opt_;
  Handle<Rect> background_;
  Handle<Group> content_;
  double scrollY_ = 0;  // how far the content has moved up
  DragTracker drag_;  // of scrollY_
};

Handle<ScrollView> newScrollView(Runtime& rt, Group& parent, ScrollViewOptions options);

// ---------------------------------------------------------------------------------------------
// Table view: rows are rendered through onRowRender when they come near the view and dropped when
// they are far out of it.

class TableView;

// A row's group: its origin is the row's top-left corner; the row is `rowWidth` x `rowHeight`.
class TableRow : public Group {
 public:
  int index = 0;  // from 1
  double rowWidth = 0, rowHeight = 0;
  nlohmann::json params;
  bool isCategory = false;
  Handle<TableView> table;
  Bounds localBox() const override;
  Bounds contentBounds() const override;
  void dumpExtra(std::string& out) const override;
};

struct RowRenderEvent {
  TableRow& row;
  int index;
};

struct RowTouchEvent {
  std::string phase;  // "press" (after the row touch delay), "release" (a tap), "cancelled"
  int index = 0;
  Handle<TableRow> row;
  Handle<TableView> target;
};

struct RowOptions {
  double rowHeight = 40;
  std::optional<StateColors> rowColor;  // absent: the theme's; alpha 0 for a transparent row
  std::optional<Color> lineColor;       // absent: the theme's separator
  bool isCategory = false;
  nlohmann::json params;
};

struct TableViewOptions {
  std::string id;
  double x = 0, y = 0;
  std::optional<double> left, top;
  double width = 320, height = 480;
  bool hideBackground = false;
  std::optional<Color> backgroundColor;
  bool noLines = false;
  bool isBounceEnabled = true;
  double friction = 0.972;
  double maxVelocity = 2;      // units per ms
  double rowTouchDelay = 110;  // ms a still finger waits before the row shows pressed
  std::function<void(RowRenderEvent&)> onRowRender;
  std::function<bool(const RowTouchEvent&)> onRowTouch;
  std::function<bool(const ScrollEvent&)> listener;
};

class TableView : public ScrollView {
 public:
  explicit TableView(Runtime& rt) : ScrollView(rt, "tableView") {}

  void insertRow(const RowOptions& row);
  void deleteRow(int index);
  void deleteAllRows();
  int getNumRows() const { return static_cast<int>(rows_.size()); }
  // The row's group while it is rendered, else an empty handle.
  Handle<TableRow> getRowAtIndex(int index) const;
  // Indices of the rows rendered now, ascending.
  std::vector<int> renderedRows() const;
  // Scrolls so that the content's top lies `y` above the view's top (y <= 0 scrolls down).
  void scrollToY(double toY, double timeMs = 0) { scrollToPosition(toY, timeMs); }
  void scrollToIndex(int index, double timeMs = 0);
  // Renders every shown row again.
  void reloadData();

 private:
  friend Handle<TableView> newTableView(Runtime&, Group&, TableViewOptions);
  struct RowData {
    RowOptions options;
    double top = 0;
    Handle<TableRow> group;
  };
  bool onTouch(TouchEvent& e) override;
  void startRowPress();
  void rowEvent(const std::string& phase, int index);
  void onScrolled() override { updateRows(); }
  void updateRows();
  void render(std::size_t i);
  void drop(std::size_t i);
  void layout();
  void setRowPressed(std::size_t i, bool pressed);
  bool pressedIndex(std::size_t i) const;
  int rowAt(double contentY) const;
  void describe(std::string& out) const override;

  TableViewOptions topt_;
  std::vector<RowData> rows_;
  int touchedRow_ = 0;   // index from 1 of the row under the current touch, 0 when none
  bool rowPressed_ = false;
  PressTracker rowPress_;
  TimerId pressTimer_ = 0;
  bool updating_ = false;
};

Handle<TableView> newTableView(Runtime& rt, Group& parent, TableViewOptions options);

// ---------------------------------------------------------------------------------------------
// Progress bar: a track and a fill, each a left end, a stretched middle and a right end.

struct ProgressViewOptions {
  std::string id;
  double x = 0, y = 0;
  std::optional<double> left, top;
  double width = 200;
  double height = 0;  // 0: the theme's bar (stock look), or 16 with a sheet
  // Drawn from a six-frame sheet when set: frames 1-3 the track's left end, middle and right end,
  // frames 4-6 the fill's.
  std::shared_ptr<ImageSheet> sheet;
  int trackLeftFrame = 1, trackMiddleFrame = 2, trackRightFrame = 3;
  int fillLeftFrame = 4, fillMiddleFrame = 5, fillRightFrame = 6;
  double endWidth = 0;  // 0: as wide as the bar is high
  bool isAnimated = true;
  double animationTime = 500;  // ms for a change of the whole bar; shorter changes take less
  std::optional<Color> trackColor, fillColor;  // stock look only
};

class ProgressView : public Widget {
 public:
  explicit ProgressView(Runtime& rt) : Widget(rt, "progressView") {}
  // The fill moves to `fraction` (clamped to 0..1) in an animation, or at once when not animated.
  void setProgress(double fraction);
  // The fraction last set (where the fill lands).
  double getProgress() const { return target_; }
  // The fraction the fill shows now.
  double shownProgress() const { return shown_; }

 private:
  friend Handle<ProgressView> newProgressView(Runtime&, Group&, ProgressViewOptions);
  void layoutFill(double fraction);
  void describe(std::string& out) const override;
  ProgressViewOptions opt_;
  Handle<Group> fill_;
  Handle<DisplayObject> fillLeft_, fillMiddle_, fillRight_;
  double target_ = 0, shown_ = 0;
  double from_ = 0, animStart_ = 0, animTime_ = 0;
};

Handle<ProgressView> newProgressView(Runtime& rt, Group& parent, ProgressViewOptions options);

}  // namespace engine::widget
