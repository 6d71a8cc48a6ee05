// The widget set, once in each theme: the default look, and the dark Android-style look that every
// widget takes once the run has made its first scroll area.
#include <memory>
#include <string>

#include "engine/ui/ui.h"
#include "engine/widget/widgets.h"
#include "tests/demo/demo.h"

namespace demo {

namespace {

namespace w = engine::widget;

// Every widget of the set, laid out on one screen inside `into` (content units from its top-left).
class WidgetBoard {
 public:
  // Holds the runtime and the group by reference and owns neither. The widgets' callbacks capture
  // this board, so it must live as long as they can fire; the scenes keep it in a member for that
  // reason.
  WidgetBoard(engine::Runtime& rt, engine::Group& into, bool dark) : rt_(rt), g_(into), dark_(dark) {}

  // Places everything by fixed coordinates from top to bottom. The status text comes last; until
  // then status() reaches only the console.
  void build() {
    const engine::Color ink = dark_ ? engine::Color{0.85, 0.85, 0.85, 1} : engine::Color{0.1, 0.1, 0.12, 1};
    // Centred at 160, 222, the panel covers x 4 to 316 and y 4 to 440, which is the space all the
    // rows below have to fit in.
    auto panel = engine::newRect(g_, 160, 222, 312, 436);
    panel->setFillColor(dark_ ? engine::Color{0.07, 0.07, 0.07, 1} : engine::Color{0.96, 0.96, 0.97, 1});

    // Buttons: stock, rounded with emboss and pressed colours, plain rectangle.
    caption("buttons", 10, 14, ink);
    w::ButtonOptions stock;
    stock.id = "stockButton";
    stock.label = "Stock";
    stock.x = 44;
    stock.y = 42;
    // status() returns true, so it can serve directly as the callback's result.
    stock.onRelease = [this](const w::ButtonEvent&) { return status("stock button released"); };
    w::newButton(rt_, g_, stock);

    w::ButtonOptions calc;
    calc.id = "calcButton";
    calc.label = "CALCULATE";
    calc.font = "Oswald-SemiBold.ttf";
    calc.fontSize = 16;
    calc.x = 140;
    calc.y = 42;
    calc.width = 104;
    calc.height = 32;
    calc.shape = "roundedRect";
    calc.cornerRadius = 8;
    // The first colour of each pair is for rest and the second for the pressed state: the fill
    // turns white and the label half transparent.
    calc.fillColor = w::StateColors{engine::ui::hexColor("#F5B335"), {1, 1, 1, 1}};
    calc.labelColor = w::StateColors{{0, 0, 0, 1}, {0, 0, 0, 0.5}};
    calc.emboss = true;
    // This callback is given the event's phase and has to pick out the end of the touch itself, or
    // other phases would be reported too.
    calc.onEvent = [this](const w::ButtonEvent& e) {
      if (e.phase == engine::TouchPhase::Ended) status("CALCULATE ended");
      return true;
    };
    w::newButton(rt_, g_, calc);

    w::ButtonOptions privacy;
    privacy.id = "privacyButton";
    privacy.label = "Privacy Policy";
    privacy.fontSize = 12;
    privacy.x = 254;
    privacy.y = 42;
    privacy.width = 104;
    privacy.height = 28;
    privacy.shape = "rect";
    // Both states have the same red, so the label does not change when pressed.
    privacy.labelColor = w::StateColors{{1, 0, 0, 1}, {1, 0, 0, 1}};
    privacy.onRelease = [this](const w::ButtonEvent&) { return status("privacy released"); };
    w::newButton(rt_, g_, privacy);

    // Switches: a radio set, an on/off switch, stock check boxes and sheet check boxes.
    caption("radio set · on/off", 10, 70, ink);
    // The radio buttons get a group of their own, apart from the other switches on the board.
    auto radios = engine::newGroup(g_);
    radios->name = "radioSet";
    for (int i = 1; i <= 3; ++i) {
      w::RadioButtonOptions r;
      r.id = "radio" + std::to_string(i);
      // Buttons stand at x 24, 80 and 136, each with its label starting 16 to the right.
      r.x = 24 + (i - 1) * 56;
      r.y = 96;
      r.initialSwitchState = i == 1;
      r.onPress = [this](const w::SwitchEvent& e) { status(e.id + " on"); };
      w::newRadioButton(rt_, *radios, r);
      label(std::string(i == 1 ? "en" : i == 2 ? "es" : "pt"), 40 + (i - 1) * 56, 96, ink);
    }
    w::OnOffSwitchOptions sw;
    sw.id = "onOffSwitchGDPR";
    sw.x = 210;
    sw.y = 96;
    sw.initialSwitchState = true;
    sw.onPress = [this](const w::SwitchEvent& e) { status(e.id + (e.isOn ? " on" : " off")); };
    w::newOnOffSwitch(rt_, g_, sw);
    // The copy keeps the row, the size and the callback. Sharing the callback works because it
    // takes the name from the event's id and not from a captured value.
    w::OnOffSwitchOptions sw2 = sw;
    sw2.id = "switchOff";
    sw2.x = 272;
    sw2.initialSwitchState = false;
    w::newOnOffSwitch(rt_, g_, sw2);

    caption("check boxes: stock · from a two-frame sheet", 10, 122, ink);
    for (int i = 0; i < 2; ++i) {
      w::CheckboxOptions c;
      c.id = "stockBox" + std::to_string(i + 1);
      c.x = 24 + i * 36;
      c.y = 148;
      c.initialSwitchState = i == 1;
      c.onPress = [this](const w::SwitchEvent& e) { status(e.id + (e.isOn ? " ticked" : " cleared")); };
      w::newCheckbox(rt_, g_, c);
    }
    // One sheet of two 200 by 200 frames serves both boxes, which draw it at 32 by 32.
    auto sheet = engine::newImageSheet("assets/images/diamondSheet.png", 200, 200, 2);
    for (int i = 0; i < 2; ++i) {
      w::CheckboxOptions c;
      c.id = "sheetBox" + std::to_string(i + 1);
      c.x = 116 + i * 40;
      c.y = 148;
      c.width = 32;
      c.height = 32;
      c.sheet = sheet;
      // The second box of each pair starts ticked, so both states can be seen without a tap.
      c.initialSwitchState = i == 1;
      c.onPress = [this](const w::SwitchEvent& e) { status(e.id + (e.isOn ? " ticked" : " cleared")); };
      w::newCheckbox(rt_, g_, c);
    }

    // Colour push button of the UI conveniences, beside the check boxes.
    engine::ui::ColorPushButtonOptions rate;
    rate.label = "Rate";
    rate.font = "Oswald-SemiBold.ttf";
    rate.fontSize = 16;
    rate.x = 254;
    rate.y = 148;
    rate.width = 90;
    rate.height = 30;
    rate.fillColor = engine::ui::hexColor("#8FD3FE");
    rate.action = [this](const engine::TouchEvent&) { return status("rate released"); };
    engine::ui::newColorPushButton(rt_, g_, rate);

    // Picker wheel and table view side by side.
    caption("picker wheel", 10, 174, ink);
    w::PickerWheelOptions p;
    p.id = "currencyWheel";
    p.labels = {"Euro", "US Dollar", "Peso", "Real", "Yen", "Rupee", "Pound", "Franc"};
    p.startIndex = 2;
    p.left = 8;
    p.top = 184;
    p.width = 146;
    p.height = 120;
    // At 30 per row, the height of 120 has room for four of the eight labels, so the rest must be
    // scrolled to.
    p.rowHeight = 30;
    p.font = "subtitles.ttf";
    p.fontSize = 16;
    p.onValueSelected = [this](const w::PickerValue& v) { status("picked " + v.value); };
    w::newPickerWheel(rt_, g_, p);

    caption("table view", 166, 174, ink);
    w::TableViewOptions t;
    t.id = "emoteTable";
    t.left = 164;
    t.top = 184;
    t.width = 148;
    t.height = 120;
    t.rowTouchDelay = 110;
    engine::Runtime* prt = &rt_;
    // The renderer may run after build has returned, so it takes the colour by value and the
    // runtime as a pointer, and refers to no local of build.
    t.onRowRender = [ink, prt](w::RowRenderEvent& e) {
      engine::TextOptions to;
      to.text = "Row " + std::to_string(e.index);
      to.font = "subtitles.ttf";
      to.fontSize = 13;
      auto text = engine::newText(e.row, to);
      text->anchorX = 0;
      text->x = 34;
      // Half the row's height centres the text, at 15 for these rows. It starts at x 34, clear of
      // the check box, which spans 7 to 25.
      text->y = e.row.rowHeight / 2;
      text->setFillColor(ink);
      w::CheckboxOptions c;
      c.x = 16;
      c.y = e.row.rowHeight / 2;
      c.width = 18;
      c.height = 18;
      // Made without an id or a callback, so ticking a row's box writes no status.
      w::newCheckbox(*prt, e.row, c);
    };
    t.onRowTouch = [this](const w::RowTouchEvent& e) {
      // Row phases are strings here, unlike the buttons' TouchPhase. Only a release is reported,
      // yet every phase returns true.
      if (e.phase == "release") status("row " + std::to_string(e.index) + " tapped");
      return true;
    };
    auto table = w::newTableView(rt_, g_, t);
    // Thirty rows of 30 make 900 units in a table 120 high, enough to show scrolling.
    for (int i = 0; i < 30; ++i) {
      w::RowOptions r;
      r.rowHeight = 30;
      table->insertRow(r);
    }

    // Progress bars: from the six-frame sheet, and the stock look.
    caption("progress bars", 10, 312, ink);
    auto bars = engine::newImageSheet("progress.png", 64, 64, 6);
    // One value per bar, picked by the loop's index, so the array's length and the loop's limit
    // must change together.
    const double fractions[] = {0.3, 0.74, 1};
    for (int i = 0; i < 3; ++i) {
      w::ProgressViewOptions o;
      o.id = "bar" + std::to_string(i + 1);
      o.left = 10;
      o.top = 322 + i * 20;
      o.width = 200;
      o.sheet = bars;
      o.isAnimated = false;
      w::newProgressView(rt_, g_, o)->setProgress(fractions[i]);
    }
    w::ProgressViewOptions stockBar;
    stockBar.id = "stockBar";
    stockBar.left = 222;
    stockBar.top = 340;
    stockBar.width = 88;
    stockBar.isAnimated = false;
    w::newProgressView(rt_, g_, stockBar)->setProgress(0.6);

    // Scroll view with a column of lines.
    caption("scroll view", 10, 384, ink);
    w::ScrollViewOptions so;
    so.id = "demoScrollView";
    so.left = 8;
    so.top = 394;
    so.width = 200;
    so.height = 44;
    // The eight lines stand 18 apart and the last is centred at y 136, about three times the
    // view's height of 44, so there is something to scroll.
    auto sv = w::newScrollView(rt_, g_, so);
    for (int i = 0; i < 8; ++i) {
      engine::TextOptions to;
      to.text = "Line " + std::to_string(i + 1) + " of the scroll view";
      to.fontSize = 12;
      // The text goes into the view's content group, so that it moves with the scrolling.
      auto text = engine::newText(sv->content(), to);
      text->anchorX = 0;
      text->x = 8;
      text->y = 10 + i * 18;
      // Takes its colour from the view's own theme and not from ink, so it shows which theme the
      // widget was given.
      text->setFillColor(sv->theme().text);
    }

    // The values are matched by position, so they depend on the order of the fields in
    // TextOptions. The zero position is replaced below: x 218 is just right of the scroll view,
    // which ends at 208, and y 416 is its middle.
    status_ = engine::newText(g_, engine::TextOptions{"tap a widget", 0, 0, 0, 0, "subtitles.ttf", 12, "left"});
    status_->name = "widgetStatus";
    status_->anchorX = 0;
    status_->x = 218;
    status_->y = 416;
    status_->setFillColor(ink);
  }

 private:
  // With anchorX at 0, left is the text's left edge, while cy is its vertical middle.
  void caption(const std::string& text, double left, double cy, const engine::Color& ink) {
    engine::TextOptions to;
    to.text = text;
    to.font = "Oswald-SemiBold.ttf";
    to.fontSize = 11;
    auto t = engine::newText(g_, to);
    t->anchorX = 0;
    t->x = left;
    t->y = cy;
    t->setFillColor(ink);
    t->alpha = 0.7;
  }
  void label(const std::string& text, double left, double cy, const engine::Color& ink) {
    engine::TextOptions to;
    to.text = text;
    to.fontSize = 13;
    auto t = engine::newText(g_, to);
    t->anchorX = 0;
    t->x = left;
    t->y = cy;
    t->setFillColor(ink);
  }
  // Prints to the console even when the text object has gone. The constant true lets button
  // callbacks return this call directly.
  bool status(const std::string& text) {
    if (auto* s = status_.get()) s->setText(text);
    rt_.console.print("widgets demo: " + text);
    return true;
  }

  engine::Runtime& rt_;
  engine::Group& g_;
  bool dark_;
  engine::Handle<engine::Text> status_;
};

// The default look: built with the light theme whatever the run has made before.
class LightWidgetsScene : public engine::Scene {
 public:
  explicit LightWidgetsScene(engine::Runtime& rt) : rt_(rt) {}
  void create(engine::SceneEvent&) override {
    addHeader(rt_, view(), "Widgets: default");
    auto area = engine::newGroup(view());
    // Moves the board below the header bar, which is 44 high.
    area->y = 44;
    // The theme belongs to the whole run, so it is saved, switched for the time of the build and
    // put back. Without that, visiting this screen would change the look of widgets made later
    // elsewhere.
    std::string theme = rt_.widgetTheme;
    rt_.widgetTheme = "default";
    // The flag picks only the board's own ink and panel colours; the widgets' look comes from the
    // runtime's theme, so the two have to agree.
    board_ = std::make_unique<WidgetBoard>(rt_, *area, false);
    board_->build();
    rt_.widgetTheme = theme;
  }

 private:
  engine::Runtime& rt_;
  std::unique_ptr<WidgetBoard> board_;
};

// The dark look: a scroll area first, so every widget made after it takes the dark theme.
class DarkWidgetsScene : public engine::Scene {
 public:
  explicit DarkWidgetsScene(engine::Runtime& rt) : rt_(rt) {}
  void create(engine::SceneEvent&) override {
    addHeader(rt_, view(), "Widgets: after a scroll area");
    // Must come before the board, since making the area is what switches the theme. Nothing here
    // switches it back.
    auto area = engine::ui::newScrollArea(rt_, view(), 0, 44, 320, 436);
    area->name = "widgetsScrollArea";
    // Building into the area's content, and not into the view, makes the whole board scroll.
    board_ = std::make_unique<WidgetBoard>(rt_, area->content(), true);
    board_->build();
    // A little room below the board, so the area scrolls and bounces.
    auto pad = engine::newRect(area->content(), 160, 470, 10, 40);
    pad->isVisible = false;
  }

 private:
  engine::Runtime& rt_;
  std::unique_ptr<WidgetBoard> board_;
};

}  // namespace

// The two scenes share the board's code but need separate names, as the menu opens scenes by name.
void registerWidgetsDemo(engine::Runtime& rt) {
  addDemoScene(rt, "demo.widgets", "Widgets", [&rt] { return std::make_unique<LightWidgetsScene>(rt); });
  addDemoScene(rt, "demo.widgetsDark", "Widgets (dark)", [&rt] { return std::make_unique<DarkWidgetsScene>(rt); });
}

}  // namespace demo
