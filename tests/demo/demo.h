#pragma once
// The demo: small scenes that show each engine mechanism, run by the same host code as the app.
// Each scene set lives in its own file and adds its scenes to the menu with addDemoScene.
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime.h"

namespace demo {

inline constexpr const char* kMenuScene = "demo.menu";

// Registers every demo scene set and opens the menu that lists them.
std::shared_ptr<void> startDemo(engine::Runtime& rt);

// Registers a scene and lists it on the menu under `title`, in the order added. The list is kept
// in the run's scene variables ("demo.scenes"), so every run has its own.
void addDemoScene(engine::Runtime& rt, const std::string& sceneName, const std::string& title,
                  engine::SceneManager::Factory factory);

// The scene sets.
void registerCoreDemo(engine::Runtime& rt);      // display tree, timers, touch, keys, scenes, bad input
void registerWidgetsDemo(engine::Runtime& rt);   // the widget set
void registerServicesDemo(engine::Runtime& rt);  // platform services, ads, analytics
// The app's button maker and sound manager; returns what their modules need for the run.
std::shared_ptr<void> registerEasyDemo(engine::Runtime& rt);

// Shared pieces of demo screens.
// A title bar with a "Menu" button (named "menuButton") that goes back to the menu.
void addHeader(engine::Runtime& rt, engine::Group& view, const std::string& title);
// A button: a rounded rectangle with a centred label; `onTap` runs when it is tapped.
engine::Handle<engine::Group> addButton(engine::Group& parent, const std::string& label, double x, double y,
                                        double width, std::function<void()> onTap);
// A status line: a centred text at `y`, 290 units wide, in the status colour.
engine::Handle<engine::Text> addStatus(engine::Group& parent, double y, const std::string& text);
// Sets a status line's text; nothing when the line has gone.
void setStatus(const engine::Handle<engine::Text>& line, const std::string& text);

}  // namespace demo
