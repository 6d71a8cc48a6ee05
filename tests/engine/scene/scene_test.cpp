/*
 * Drives a SceneManager through scene changes and checks which lifecycle calls it makes, and in
 * what order. Each name the rig registers builds a Probe, which appends a line per call to one
 * shared log, so a test compares plain strings such as "b:show:will:i=12". Timed changes move on
 * as the test advances the loop by hand, which lets it look just before and just after a change
 * ends.
 */
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include "engine/display/stage.h"
#include "engine/loop/loop.h"
#include "engine/system/console.h"

using namespace engine;

namespace {
struct Log {
  std::vector<std::string> lines;
};

class Probe : public Scene {
 public:
  Probe(std::string n, Log& log) : n_(std::move(n)), log_(log) {}
  void create(SceneEvent& e) override {
    ++builds;
    log_.lines.push_back(n_ + ":create");
    newRect(view(), 0, 0, 10, 10);
  }
  void show(SceneEvent& e) override {
    log_.lines.push_back(n_ + std::string(":show:") + engine::text(e.phase) + (e.params.contains("i") ? ":i=" + e.params["i"].dump() : ""));
    // Runs in both phases, after the line is logged, so a hook meant to act once must test
    // e.phase. The check is needed because calling an empty std::function throws.
    if (onShow) onShow(e);
  }
  void hide(SceneEvent& e) override { log_.lines.push_back(n_ + std::string(":hide:") + engine::text(e.phase)); }
  void destroy(SceneEvent&) override { log_.lines.push_back(n_ + ":destroy"); }
  int builds = 0;  // a field of the scene object: it outlives a discarded view
  std::function<void(SceneEvent&)> onShow;

 private:
  std::string n_;
  Log& log_;
};

struct SceneRig {
  Console console;
  Stage stage{DeviceProfile{}, console};
  Loop loop;
  // Takes the three members above, so it must stay declared after them: members are initialised in
  // declaration order.
  SceneManager scenes{stage, loop, console};
  Log log;
  void add(const std::string& name) {
    scenes.registerScene(name, [this, name]() { return std::make_unique<Probe>(name, log); });
  }
};
}  // namespace

TEST(Scenes, LifecycleWithATimeAndParameters) {
  SceneRig r;
  r.add("a");
  r.add("b");
  r.scenes.gotoScene("a");
  r.log.lines.clear();
  r.scenes.gotoScene("b", {.time = 500, .params = {{"i", 12}}});
  EXPECT_EQ(r.log.lines, (std::vector<std::string>{"a:hide:will", "b:create", "b:show:will:i=12"}));
  // One millisecond short of the 500 asked for, so neither did-phase has run and the old view
  // still shows. The further step of 1 ends the change, hide before show.
  r.loop.advance(499);
  EXPECT_EQ(r.log.lines.size(), 3u);
  EXPECT_TRUE(r.scenes.find("a")->view().isVisible);
  r.loop.advance(1);
  EXPECT_EQ(r.log.lines.back(), "b:show:did:i=12");
  EXPECT_EQ(r.log.lines[3], "a:hide:did");
  EXPECT_FALSE(r.scenes.find("a")->view().isVisible);
  EXPECT_EQ(r.scenes.currentName(), "b");
}

TEST(Scenes, ShownAgainWithoutRebuildAndUnknownNamesAreIgnored) {
  SceneRig r;
  r.add("a");
  r.add("b");
  r.scenes.gotoScene("a");
  r.scenes.gotoScene("b");
  r.scenes.gotoScene("a");
  auto* a = static_cast<Probe*>(r.scenes.find("a"));
  EXPECT_EQ(a->builds, 1);
  r.scenes.gotoScene("scenes.launcher");
  EXPECT_EQ(r.scenes.currentName(), "a");
  EXPECT_TRUE(r.console.contains("no such scene \"scenes.launcher\""));
  EXPECT_EQ(r.scenes.requests().back(), "scenes.launcher");
}

TEST(Scenes, ChangeAskedInsideAHandlerRunsAfterIt) {
  SceneRig r;
  r.add("gdpr");
  r.add("mainOriginal");
  r.add("locus");
  r.scenes.gotoScene("gdpr");
  r.scenes.gotoScene("mainOriginal");  // builds the scene object
  r.scenes.gotoScene("gdpr");
  auto* mo = static_cast<Probe*>(r.scenes.find("mainOriginal"));
  mo->onShow = [&](SceneEvent& e) {
    // Without the phase test the Did call would ask for locus again. The request waits until the
    // running change is over, which is why mainOriginal:show:did is logged before
    // mainOriginal:hide:will.
    if (e.phase == engine::ScenePhase::Will) r.scenes.gotoScene("locus", {.time = 500});
  };
  r.log.lines.clear();
  r.scenes.gotoScene("mainOriginal");
  EXPECT_EQ(r.log.lines, (std::vector<std::string>{"gdpr:hide:will", "mainOriginal:show:will", "gdpr:hide:did",
                                                   "mainOriginal:show:did", "mainOriginal:hide:will", "locus:create",
                                                   "locus:show:will"}));
  r.loop.advance(500);
  EXPECT_EQ(r.log.lines.back(), "locus:show:did");
  EXPECT_FALSE(r.scenes.find("gdpr")->view().isVisible);
  EXPECT_FALSE(r.scenes.find("mainOriginal")->view().isVisible);
}

TEST(Scenes, RemoveHiddenDiscardsViewsButKeepsSceneObjects) {
  SceneRig r;
  r.add("a");
  r.add("b");
  r.scenes.gotoScene("a");
  r.scenes.gotoScene("b");
  auto* a = static_cast<Probe*>(r.scenes.find("a"));
  auto oldView = a->viewHandle();
  r.scenes.setVariable("yScroll", 42);
  // Only a is hidden at this point, so b, the current scene, keeps its view. Variables are held
  // apart from views and survive.
  r.scenes.removeHidden();
  EXPECT_FALSE(oldView.valid());
  EXPECT_TRUE(r.scenes.find("b")->hasView());
  EXPECT_EQ(r.log.lines.back(), "a:destroy");
  r.scenes.gotoScene("a");
  EXPECT_EQ(a->builds, 2);  // same object, built anew
  EXPECT_EQ(r.scenes.getVariable("yScroll").value(), 42);
  EXPECT_FALSE(r.scenes.getVariable("nothing").has_value());
}
