#include "app/gdpr.h"

#include <algorithm>

#include "app/context.h"
#include "build_settings.h"
#include "engine/runtime.h"
#include "engine/ui/ui.h"
#include "engine/widget/widgets.h"

namespace app {

namespace {

using engine::Color;

constexpr double kMargin = 10;
constexpr double kGap = 10;
constexpr double kBodySize = 12;
constexpr double kButtonHeight = 40;
constexpr const char* kTitleFont = engine::kSystemFontBold;
constexpr const char* kBodyFont = "";

constexpr Color kBand{0x20 / 255.0, 0x95 / 255.0, 0xF2 / 255.0, 1};  // line blue
constexpr Color kRed{1, 0x33 / 255.0, 0x33 / 255.0, 1};               // link red
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

constexpr const char* kTitle = "Personalize Your Ad Experience";
constexpr const char* kIntro =
    "This app personalizes your advertising experience. Our partners may collect and process personal data "
    "such as device identifiers, and other demographic and interest data to provide advertising experience "
    "tailored to you. By consenting to this improved ad experience, you'll see ads ours partners believe are "
    "more relevant to you.";
constexpr const char* kAge =
    "By agreeing, you confirm that you are over the age of 13 and would like a personalized ad experience.";
constexpr const char* kStillAds =
    "I understand that i will still see ads, but they may not be as relevant to my interests.";

// A paragraph whose top edge lies at `top`; returns the paragraph's bottom.
double paragraph(engine::Group& parent, const std::string& text, double top, double width) {
  engine::TextOptions o;
  o.text = text;
  o.font = kBodyFont;
  o.fontSize = kBodySize;
  o.width = width;
  o.align = "left";
  auto t = engine::newText(parent, o);
  t->anchorX = 0;
  t->anchorY = 0;
  t->x = kMargin;
  t->y = top;
  t->setFillColor(kBlack);
  return top + t->height;
}

}  // namespace

void Gdpr::answer(const char* consent) {
  // Stored before the change, so the ad start-up scene always finds the answer.
  ctx_.rt.prefs.set("app", "myString", consent);
  ctx_.rt.scenes.gotoScene("mainOriginal");
}

void Gdpr::willShow(engine::SceneEvent& e) {
  engine::Runtime& rt = ctx_.rt;
  engine::Group& group = view();
  const auto& m = rt.metrics();
  const double width = m.contentWidth - 2 * kMargin;

  auto page = engine::newRect(group, m.centerX(), m.screenOriginY + m.actualContentHeight / 2, m.actualContentWidth,
                              m.actualContentHeight);
  page->setFillColor(kWhite);

  // The band runs from the top of the screen to 50 units below the safe top, the logo in its lower part.
  const double bandTop = m.screenOriginY;
  const double bandBottom = m.safeScreenOriginY + 50;
  auto band = engine::newRect(group, m.centerX(), (bandTop + bandBottom) / 2, m.actualContentWidth,
                              bandBottom - bandTop);
  band->setFillColor(kBand);
  band->name = "gdpr.band";
  {
    double h = 30, w = 120;
    if (rt.stage.images)
      if (auto size = rt.stage.images->imageSize("appodeal.png"); size && size->height > 0)
        w = std::min(width, h * size->width / size->height);
    auto logo = engine::newImageRect(group, "appodeal.png", w, h);
    logo->x = m.centerX();
    logo->y = (m.safeScreenOriginY + bandBottom) / 2;
    logo->name = "gdpr.logo";
  }

  double y = bandBottom + 14;
  {
    engine::TextOptions o;
    o.text = kTitle;
    o.font = kTitleFont;
    o.fontSize = 18;
    o.width = width;
    o.align = "center";
    auto title = engine::newText(group, o);
    title->anchorY = 0;
    title->x = m.centerX();
    title->y = y;
    title->setFillColor(kBlack);
    y += title->height + kGap;
  }

  y = paragraph(group, kIntro, y, width);

  {
    engine::widget::ButtonOptions o;
    o.label = "Learn more";
    o.fontSize = 14;
    o.height = 30;
    o.x = m.centerX();
    o.top = y + 2;
    o.fillColor = engine::widget::StateColors{{1, 1, 1, 0}, {1, 1, 1, 0}};
    o.labelColor = engine::widget::StateColors{kRed, kRed};
    o.shape = "rect";
    o.onEvent = [&rt](const engine::widget::ButtonEvent& ev) {
      if (ev.phase != engine::TouchPhase::Ended) return true;
      rt.platform.openURL(std::string("https://") + build_settings::privacyHost + "/privacy-policy/");
      return true;
    };
    engine::widget::newButton(rt, group, o);
    y += 2 + 30 + 4;
  }

  y = paragraph(group, kAge, y, width) + kGap + 4;

  auto button = [&](const char* label, Color fill, Color fillOver, Color text, Color stroke, const char* consent) {
    engine::widget::ButtonOptions o;
    o.label = label;
    o.fontSize = 14;
    o.width = width;
    o.height = kButtonHeight;
    o.x = m.centerX();
    o.top = y;
    o.shape = "roundedRect";
    o.cornerRadius = 4;
    o.fillColor = engine::widget::StateColors{fill, fillOver};
    o.labelColor = engine::widget::StateColors{text, text};
    // A white button on the white page needs an edge to be seen as one.
    o.strokeColor = engine::widget::StateColors{stroke, stroke};
    o.strokeWidth = 1;
    o.onEvent = [this, consent](const engine::widget::ButtonEvent& ev) {
      if (ev.phase == engine::TouchPhase::Ended) answer(consent);
      return true;
    };
    engine::widget::newButton(rt, group, o);
    y += kButtonHeight + kGap;
  };
  button("YES, I AGREE", kBand, kRed, kWhite, kBand, "true");
  button("NO, THANKS", kWhite, kWhite, kBlack, Color::gray(0.75), "false");

  paragraph(group, kStillAds, y, width);
}

}  // namespace app
