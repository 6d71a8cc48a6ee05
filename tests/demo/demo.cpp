/*
 * Builds the demo's menu and the parts its screens share, and puts the run together. Registering a
 * scene also appends its name and title to a JSON array in the run's scene variables. The menu
 * reads that array when it is created and turns it into buttons that open scenes by name. The menu
 * itself must be opened after the scene sets have registered, or its list would lack them. Buttons
 * hold the runtime by reference, so it has to outlive the screens.
 */
#include "tests/demo/demo.h"

#include <algorithm>

namespace demo {

namespace {

constexpr const char* kListVariable = "demo.scenes";
const engine::Color kBackground{0.11, 0.13, 0.17, 1};
const engine::Color kStatus{0.85, 0.9, 1, 1};

// The first screen: one button per demo scene, in the order they were added.
class MenuScene : public engine::Scene {
 public:
  explicit MenuScene(engine::Runtime& rt) : rt_(rt) {}

  void create(engine::SceneEvent&) override {
    engine::Group& v = view();
    const auto& m = rt_.metrics();
    auto bg = engine::newRect(v, m.centerX(), m.centerY(), m.actualContentWidth, m.actualContentHeight);
    bg->setFillColor(kBackground);

    engine::TextOptions t;
    t.text = "Moravique engine";
    t.font = "WC_Wunderbach_Mix.ttf";
    t.fontSize = 30;
    t.x = m.centerX();
    t.y = 40;
    auto title = engine::newText(v, t);
    title->name = "menuTitle";
    title->setFillColor({1, 0.85, 0.35, 1});

    t.text = "Each screen shows one mechanism. Tap one to open it.";
    t.font = "subtitles.ttf";
    t.fontSize = 12;
    t.y = 72;
    engine::newText(v, t)->setFillColor(engine::Color::gray(0.8));

    auto list = rt_.scenes.getVariable(kListVariable).value_or(nlohmann::json::array());
    // Two columns once one does not hold them all.
    std::size_t count = list.size();
    // Nine scenes in one column keep the full gap of 40, as 370 / 9 is about 41. Nineteen scenes
    // need ten rows in two columns, and the gap drops to 37. The max keeps an empty list from
    // dividing by zero.
    bool twoColumns = count > 9;
    std::size_t rows = twoColumns ? (count + 1) / 2 : count;
    double gap = std::min(40.0, 370.0 / std::max<std::size_t>(1, rows));
    for (std::size_t i = 0; i < count; ++i) {
      std::string name = list[i].value("name", "");
      std::string label = list[i].value("title", name);
      double x = twoColumns ? (i % 2 == 0 ? 84 : 236) : m.centerX();
      // Integer division puts two neighbours on one row: i = 3 lands in the right column of row 1,
      // at y 150 with a gap of 40.
      double y = 110 + static_cast<double>(twoColumns ? i / 2 : i) * gap;
      auto button = addButton(v, label, x, y, twoColumns ? 144 : 220, [this, name] { rt_.scenes.gotoScene(name); });
      button->name = "open " + name;
    }
  }

 private:
  engine::Runtime& rt_;
};

}  // namespace

void addDemoScene(engine::Runtime& rt, const std::string& sceneName, const std::string& title,
                  engine::SceneManager::Factory factory) {
  rt.scenes.registerScene(sceneName, std::move(factory));
  // This is a local copy, an empty array for the first scene, so the longer list must be stored
  // back.
  auto list = rt.scenes.getVariable(kListVariable).value_or(nlohmann::json::array());
  list.push_back({{"name", sceneName}, {"title", title}});
  rt.scenes.setVariable(kListVariable, list);
}

// Call it before adding the screen's own content, because its background covers the whole view.
void addHeader(engine::Runtime& rt, engine::Group& view, const std::string& title) {
  const auto& m = rt.metrics();
  auto bg = engine::newRect(view, m.centerX(), m.centerY(), m.actualContentWidth, m.actualContentHeight);
  bg->setFillColor(kBackground);
  auto bar = engine::newRect(view, m.centerX(), 22, m.actualContentWidth, 44);
  bar->setFillColor({0.18, 0.22, 0.3, 1});

  engine::TextOptions t;
  t.text = title;
  t.font = "Oswald-SemiBold.ttf";
  t.fontSize = 18;
  // The title sits right of centre to clear the menu button, which spans x 6 to 66.
  t.x = m.centerX() + 30;
  t.y = 22;
  auto text = engine::newText(view, t);
  text->name = "title";
  text->setFillColor({1, 1, 1, 1});

  auto menu = addButton(view, "Menu", 36, 22, 60, [&rt] { rt.scenes.gotoScene(kMenuScene); });
  menu->name = "menuButton";
}

engine::Handle<engine::Group> addButton(engine::Group& parent, const std::string& label, double x, double y,
                                        double width, std::function<void()> onTap) {
  // The face and label are placed around the group's own origin, so moving the returned group
  // moves the whole button.
  auto group = engine::newGroup(parent);
  group->x = x;
  group->y = y;
  auto face = engine::newRoundedRect(*group, 0, 0, width, 30, 8);
  face->setFillColor({0.2, 0.45, 0.85, 1});
  face->setStrokeColor({0.55, 0.75, 1, 1});
  face->strokeWidth = 1.5;
  face->addTapListener([onTap = std::move(onTap)](engine::TapEvent&) {
    onTap();
    return true;
  });

  engine::TextOptions t;
  t.text = label;
  t.font = "Oswald-SemiBold.ttf";
  t.fontSize = 14;
  auto text = engine::newText(*group, t);
  text->setFillColor({1, 1, 1, 1});
  return group;
}

// The caller must keep the returned pointer while scenes can still be opened: the button maker
// scene reaches its run state through a plain pointer.
std::shared_ptr<void> startDemo(engine::Runtime& rt) {
  rt.stage.background = {0, 0, 0, 1};
  rt.scenes.registerScene(kMenuScene, [&rt] { return std::make_unique<MenuScene>(rt); });
  registerCoreDemo(rt);
  registerWidgetsDemo(rt);
  registerServicesDemo(rt);
  auto easy = registerEasyDemo(rt);
  rt.scenes.gotoScene(kMenuScene);
  return easy;
}

engine::Handle<engine::Text> addStatus(engine::Group& parent, double y, const std::string& text) {
  engine::TextOptions t;
  t.text = text;
  t.font = "subtitles.ttf";
  t.fontSize = 13;
  t.x = 160;
  t.y = y;
  // Centred on 160, the line runs from x 15 to 305.
  t.width = 290;
  t.align = "center";
  auto h = engine::newText(parent, t);
  h->setFillColor(kStatus);
  return h;
}

void setStatus(const engine::Handle<engine::Text>& line, const std::string& text) {
  if (auto* t = line.get()) t->setText(text);
}

}  // namespace demo
