// The end of a run: what refers to the app context goes before the context does.
#include <cmath>
#include <memory>

#include "app/easy/ads/fake.h"
#include "app/easy/utils.h"
#include "tests/support/run_fixture.h"

namespace {

// A scene that looks at the context from its destructor, as a screen's members may.
struct Probe : engine::Scene {
  Probe(app::AppContext& c, std::shared_ptr<bool> saw) : ctx(c), sawContext(std::move(saw)) {}
  ~Probe() override { *sawContext = ctx.hasModule<app::easy::Utils>() && ctx.adParams.value("probe", false); }
  app::AppContext& ctx;
  std::shared_ptr<bool> sawContext;
};

class RunEndTest : public testsupport::RunFixture {};

TEST_F(RunEndTest, ScenesFactoriesAndCallbacksGoBeforeTheContext) {
  launch({.beforeStart = [](engine::Runtime& rt) { rt.prefs.set("app", "myString", "true"); }});
  auto sawContext = std::make_shared<bool>(false);
  app::AppContext* c = &ctx();
  rt().scenes.registerScene("probe", [c, sawContext] { return std::make_unique<Probe>(*c, sawContext); });
  advance(4000);
  ASSERT_EQ(currentScene(), "scenes.launcher");
  rt().scenes.gotoScene("probe");
  rt().scenes.gotoScene("scenes.launcher");
  ctx().adParams["probe"] = true;

  // A screen still shown, with what a screen leaves running: a banner kept in front each frame,
  // an alert waiting for an answer, a timer and an application-wide listener that use the context.
  auto b = rt().stage.find("tile2")->contentBounds();
  tap(b.centerX(), b.yMin + 40);
  advance(300);
  ASSERT_EQ(currentScene(), "scenes.diamond");
  ctx().module<app::easy::ads::Fake>()->showBanner("TEST");
  ctx().module<app::easy::Utils>()->easyAlert("T", "M", {{"OK", [c] { ++c->quelo; }}});
  rt().loop.performWithDelay(100000, [c] { ++c->quelo; });
  rt().loop.addEventListener("ping", [c](const engine::AppEvent&) { ++c->quelo; });

  endApp();
  EXPECT_TRUE(*sawContext);
  EXPECT_EQ(rt().scenes.current(), nullptr);
  EXPECT_FALSE(rt().scenes.isRegistered("scenes.launcher"));
  EXPECT_EQ(rt().alerts.openCount(), 0u);
  EXPECT_EQ(rt().input.keyListeners(), 0u);
  EXPECT_TRUE(std::isinf(rt().loop.nextWakeTime(false)));
  EXPECT_EQ(rt().stage.scenes().numChildren(), 0u);
  EXPECT_EQ(rt().stage.root().numChildren(), 1u);  // the empty scenes group
  EXPECT_EQ(rt().stage.overlay().numChildren(), 0u);
  // The runtime outlives the app: time and events still run, and reach nothing of it.
  rt().loop.dispatchEvent(engine::AppEvent{"ping"});
  advance(200000);
}

}  // namespace
