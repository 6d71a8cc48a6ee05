/*
 * Draws the common frame around each screen's own content and handles its header and back-key
 * navigation, driven by a table with one row per screen. The constructor looks the row up by scene
 * name, and create then builds the lower layers, reads the language, calls the screen's content
 * and adds the buttons and back-key handler. The order matters because later objects in a view lie
 * over earlier ones, and the content needs the scroll area and language ready. Header button and
 * back key share one action, except on a screen with a quit title, where the back key gets a
 * prompt instead.
 */
#include "app/scenes/frame.h"

#include <algorithm>
#include <stdexcept>

#include "app/context.h"
#include "app/easy/ads/appodealAds.h"
#include "app/layout.h"
#include "build_settings.h"
#include "engine/runtime.h"

namespace app::scenes {

namespace {

constexpr double kHeaderHeight = 50;  // below the safe top
constexpr double kBannerBand = 50;    // above the safe bottom
constexpr double kLogoSize = 40;
constexpr double kButtonSize = 40;
constexpr double kEdge = 5;  // between the visible area's edges and the header's outer images

namespace palette = layout::palette;

// The two empty values at the end are the quit title and message. An empty quit title is what
// makes frameBackKey wire the back key to the header action, so only a row that fills it in later
// gets the prompt.
FrameVariant row(std::string scene, std::string title, HeaderButton button, std::string target, int odds,
                 bool scroll, Backdrop backdrop, LanguageUse language) {
  return FrameVariant{std::move(scene), std::move(title), button, std::move(target), odds, scroll, backdrop,
                      language, {}, {}};
}

std::vector<FrameVariant> makeVariants() {
  using B = HeaderButton;
  using L = LanguageUse;
  std::vector<FrameVariant> v;
  FrameVariant launcher =
      row("scenes.launcher", "Gemmarith", B::Options, "scenes.opt", 0, true, Backdrop::White, L::Ignored);
  launcher.quitTitle = "Quit App";
  launcher.quitMsg = "This will exit the app. Are you sure you want to quit?";
  v.push_back(launcher);
  v.push_back(row("scenes.emotes", "Moravique", B::Home, "scenes.launcher", 1, true, Backdrop::White, L::Texts));
  v.push_back(row("scenes.diamond", "Gemmarith", B::Home, "scenes.launcher", 1, true, Backdrop::White, L::Texts));
  v.push_back(row("scenes.guns", "Moravique", B::Home, "scenes.launcher", 1, true, Backdrop::White, L::None));
  for (int i = 1; i <= 9; ++i) {
    // Screens 5 and 9 ask for an interstitial on every way back, the other seven in one case of
    // four.
    int odds = (i == 5 || i == 9) ? 1 : 4;
    v.push_back(row("scenes.gunsDetailed" + std::to_string(i), "Moravique", B::Back, "scenes.guns", odds, true,
                    Backdrop::White, L::Texts));
  }
  v.push_back(row("scenes.map", "Moravique", B::Home, "scenes.launcher", 1, true, Backdrop::White, L::Texts));
  v.push_back(row("scenes.opt", "Gemmarith", B::Home, "scenes.launcher", 1, false, Backdrop::Black, L::Texts));
  // Unchanged matches neither backdrop test in frameTop, so the stage keeps the colour it had
  // before this screen was built.
  v.push_back(row("scenes.chars", "Moravique", B::Home, "scenes.launcher", 1, true, Backdrop::Unchanged, L::None));
  v.push_back(
      row("scenes.charDetailed", "Moravique", B::Back, "scenes.chars", 4, true, Backdrop::White, L::Texts));
  return v;
}

struct ButtonLook {
  const char* name;
  const char* released;
  const char* pressed;
};

// The default branch serves Options, so a new kind of button would show the options images until
// it gets a case of its own.
ButtonLook lookOf(HeaderButton kind) {
  switch (kind) {
    case HeaderButton::Home: return {"home", "assets/images/home.png", "assets/images/homeOver.png"};
    case HeaderButton::Back: return {"back", "assets/images/back.png", "assets/images/backO.png"};
    default: return {"options", "assets/images/oP.png", "assets/images/oPOver.png"};
  }
}

}  // namespace

const std::vector<FrameVariant>& frameVariants() {
  // Built on the first call and kept for the rest of the run. Scenes hold references into this
  // vector, so its rows must not be added, removed or moved afterwards.
  static const std::vector<FrameVariant> variants = makeVariants();
  return variants;
}

const FrameVariant& frameVariant(const std::string& scene) {
  for (auto& v : frameVariants())
    if (v.scene == scene) return v;
  throw std::out_of_range("no frame for the screen \"" + scene + "\"");
}

// With a safe top of 20 and a safe height of 460, the safe bottom is 480, the header ends at 70
// and the scroll area ends at 430.
FrameMetrics FrameMetrics::of(const engine::Runtime& rt) {
  const engine::ContentMetrics& m = rt.metrics();
  FrameMetrics f;
  f.left = m.screenOriginX;
  f.top = m.screenOriginY;
  f.width = m.actualContentWidth;
  f.height = m.actualContentHeight;
  f.safeTop = m.safeScreenOriginY;
  f.safeBottom = m.safeScreenOriginY + m.safeActualContentHeight;
  f.statusBar = m.topStatusBarContentHeight;
  f.headerBottom = f.safeTop + kHeaderHeight;
  f.scrollBottom = f.safeBottom - kBannerBand;
  return f;
}

engine::ui::ScrollArea& FrameContent::scrollArea() const {
  if (!area_) throw std::logic_error("the screen \"" + scene_ + "\" has no scroll area");
  return *area_;
}

void FrameContent::relay(const engine::Handle<engine::DisplayObject>& child, engine::ui::RelayHandler handler) const {
  scrollArea().registerChild(child, std::move(handler));
}

void requestInterstitial(AppContext& ctx) {
  if (ctx.adsHelper) ctx.adsHelper->showInterstitial();
}

// An unknown scene name throws here, before anything is drawn. The metrics are filled in now and
// taken again by frameTop at each build.
FramedScene::FramedScene(AppContext& ctx, const std::string& sceneName)
    : ctx_(ctx), variant_(frameVariant(sceneName)), metrics_(FrameMetrics::of(ctx.rt)) {}

void FramedScene::create(engine::SceneEvent& e) {
  frameTop();
  readLanguage();
  engine::ui::ScrollArea* area = scrollArea_.get();
  // Without a scroll area the content goes straight into the view, so group and view are then the
  // same object.
  engine::Group& group = area ? area->content() : view();
  // This object is local and holds references, among them the event's parameters. Callbacks that
  // outlive content() must copy what they need from it instead of capturing it.
  FrameContent c(group, view(), language_, metrics_, e.params, area, variant_.scene);
  c.storedCode = storedCode_;
  content(c);
  frameBottom();
  frameBackKey();
}

void FramedScene::readLanguage() {
  // Cleared first because a screen that reads no language would otherwise have nothing here to set
  // it.
  storedCode_.reset();
  switch (variant_.language) {
    case LanguageUse::None: language_ = lang::Language::En; break;
    case LanguageUse::Ignored:
      storedCode_ = lang::storedCode(ctx_);
      language_ = lang::fromCode(storedCode_);
      break;
    case LanguageUse::Texts:
      storedCode_ = lang::storedCode(ctx_);
      lang::reportCode(ctx_, storedCode_);
      language_ = lang::fromCode(storedCode_);
      break;
  }
}

void FramedScene::show(engine::SceneEvent& e) {
  // The handler is switched before the base class passes the phase on, and the test for null
  // covers a scene that has not been created yet.
  if (e.phase == engine::ScenePhase::Did && backHandler_) backHandler_->activate();
  ScreenScene::show(e);
}

void FramedScene::hide(engine::SceneEvent& e) {
  if (e.phase == engine::ScenePhase::Will && backHandler_) backHandler_->deactivate();
  ScreenScene::hide(e);
}

bool FramedScene::headerAction() {
  int odds = variant_.adOdds;
  // Odds of 0 fail both tests, and 1 passes without drawing a random number. With 4, a number from
  // 1 to 4 is drawn and only a 2 asks for the ad.
  if (odds == 1 || (odds > 1 && ctx_.rt.random.between(1, odds) == 2)) requestInterstitial(ctx_);
  // The scene change follows at once, whether or not an interstitial was requested.
  ctx_.rt.scenes.gotoScene(variant_.target);
  return true;
}

bool FramedScene::shareAction() {
  ctx_.rt.platform.share(kShareMessage, build_settings::storeUrl);
  return true;
}

void FramedScene::frameTop() {
  engine::Runtime& rt = ctx_.rt;
  engine::Group& view = this->view();
  // Refreshes the member as well as the local name, so content() and frameBottom work from the
  // same measurements as this build's header.
  const FrameMetrics& m = metrics_ = FrameMetrics::of(rt);

  // 1. The app-wide colour behind everything.
  if (variant_.backdrop == Backdrop::White) rt.stage.background = palette::white;
  if (variant_.backdrop == Backdrop::Black) rt.stage.background = palette::black;

  // 2. The background image, centred on the content area; scaled with its proportions kept so that
  // it covers the whole visible area, letterbox margins included.
  const double imgW = 320, imgH = 480;
  // The larger ratio wins, so neither side falls short. For a visible area of 360 by 640 the
  // ratios are 1.125 and 1.333, which gives an image of about 427 by 640 with the surplus width
  // cut off at the sides.
  double cover = std::max(m.width / imgW, m.height / imgH);
  auto bg = engine::newImageRect(view, "assets/images/background.png", imgW * cover, imgH * cover);
  bg->name = "background";
  bg->x = rt.metrics().centerX();
  bg->y = rt.metrics().centerY();

  // 3. Header bar, from the screen's top edge to 50 below the safe top.
  auto header = engine::newRect(view, m.left, m.top, m.width, m.headerBottom - m.top);
  header->anchorX = header->anchorY = 0;
  header->setFillColor(palette::headerGold);
  header->name = "header";

  // 4. Status strip over the device's status bar.
  auto strip = engine::newRect(view, m.left, m.top, m.width, m.statusBar);
  strip->anchorX = strip->anchorY = 0;
  strip->setFillColor(palette::orange);
  strip->name = "statusStrip";

  // 5. Logo at the header's left end.
  const double rowY = m.safeTop + kHeaderHeight / 2;
  auto logo = engine::newImageRect(view, "assets/images/logoVelk.png", kLogoSize, kLogoSize);
  // The image is placed by its centre, hence the added half size: 5 + 20 puts it 25 from the left
  // edge.
  logo->x = m.left + kEdge + kLogoSize / 2;
  logo->y = rowY;
  logo->name = "logo";

  // 6. Title beside it.
  auto title = layout::text(view, layout::style::title22, variant_.title);
  title->anchorX = 0;
  title->anchorY = 0.5;
  title->x = m.left + kEdge + kLogoSize + 8;
  title->y = rowY;
  title->name = "title";

  // 7. Scroll area between the header and the banner's band.
  if (variant_.scrollArea) {
    // The area spans the content width from x = 0, not the visible width, while the header and the
    // blue line reach into the side margins.
    scrollArea_ = engine::ui::newScrollArea(rt, view, 0, m.headerBottom, rt.metrics().contentWidth,
                                            m.scrollBottom - m.headerBottom);
    scrollArea_->name = "scrollArea";
  } else {
    // An empty handle makes create() pass the view as the content's group and makes
    // FrameContent::scrollArea() throw.
    scrollArea_ = {};
  }
}

void FramedScene::frameBottom() {
  engine::Runtime& rt = ctx_.rt;
  engine::Group& view = this->view();
  const FrameMetrics& m = metrics_;
  const double rowY = m.safeTop + kHeaderHeight / 2;

  // 8. The right-hand header button. Its action reaches the scene through the scene manager, which
  // owns the scene object for the run; the button itself can outlive nothing that it refers to.
  ButtonLook look = lookOf(variant_.button);
  // On a visible area 320 wide starting at 0 this is 320 - 5 - 20 = 295. The share button's centre
  // is then 295 - 40 - 4 = 251, leaving a gap of 4 between the two.
  const double rightX = m.left + m.width - kEdge - kButtonSize / 2;
  auto right = engine::ui::newImagePushButton(rt, view, look.released, look.pressed, rightX, rowY, kButtonSize,
                                              kButtonSize, [this](const engine::TouchEvent&) { return headerAction(); });
  right->name = look.name;

  // 9. The share button just left of it.
  auto share = engine::ui::newImagePushButton(rt, view, "assets/images/sHO.png", "assets/images/sHOver.png",
                                              rightX - kButtonSize - 4, rowY, kButtonSize, kButtonSize,
                                              [this](const engine::TouchEvent&) { return shareAction(); });
  share->name = "share";

  // 10. The blue line along the scroll area's bottom edge.
  if (variant_.scrollArea) {
    auto line = engine::newLine(view, {{m.left, m.scrollBottom}, {m.left + m.width, m.scrollBottom}});
    line->setStrokeColor(palette::lineBlue);
    line->strokeWidth = 2;
    line->name = "blueLine";
  }
}

void FramedScene::frameBackKey() {
  // A rebuild of the same scene keeps its first handler. That stays correct because the callback
  // reaches the scene through this pointer and the scene's table row does not change.
  if (backHandler_) return;
  auto options = std::make_shared<android::Options>();
  options->debugEn = true;
  if (variant_.quitTitle.empty()) {
    options->onBack = [this] { headerAction(); };
  } else {
    options->title = variant_.quitTitle;
    options->msg = variant_.quitMsg;
  }
  backHandler_ = android::new_(ctx_, options);
}

}  // namespace app::scenes
