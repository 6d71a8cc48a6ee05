/*
 * Builds the consent screen and passes on the choice made there. willShow draws a white page and a
 * coloured band with the logo, then leads one Column down through the texts, the link and the two
 * answer buttons, so the place of each item follows from those before it. Both buttons end in
 * answer, which stores the choice and changes scene; the link opens a web page and leaves the
 * scene as it is.
 */
#include "app/gdpr.h"

#include <algorithm>

#include "app/context.h"
#include "app/layout.h"
#include "build_settings.h"
#include "engine/runtime.h"
#include "engine/ui/ui.h"
#include "engine/widget/widgets.h"

namespace app {

namespace {

namespace palette = layout::palette;
using engine::Color;

constexpr double kMargin = 10;
constexpr double kGap = 10;
// Each of these heights is given to its widget and also reserved in the column; the two uses must
// agree, or the next item overlaps or drifts.
constexpr double kButtonHeight = 40;
constexpr double kLinkHeight = 30;
constexpr layout::TextStyle kTitleStyle{layout::faces::systemBold, 18};  // the bold system font
constexpr layout::TextStyle kBodyStyle = layout::style::system12;
constexpr layout::TextStyle kButtonStyle = layout::style::system14;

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

// A paragraph at the left margin, wrapped to `width`.
engine::Handle<engine::Text> paragraph(engine::Group& parent, const std::string& text, double width) {
  auto t = layout::text(parent, kBodyStyle, text, width, "left");
  t->anchorX = 0;
  t->anchorY = 0;
  t->x = kMargin;
  return t;
}

}  // namespace

// The buttons pass a string literal, "true" or "false", so the pointer stays valid in their
// handlers after willShow has returned.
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

  // Made first so that it lies under the rest. It covers the whole screen, not just the content
  // area: with a screen origin of -44 and an actual height of 568, its centre is at 240.
  auto page = engine::newRect(group, m.centerX(), m.screenOriginY + m.actualContentHeight / 2, m.actualContentWidth,
                              m.actualContentHeight);
  page->setFillColor(palette::white);

  // The band runs from the top of the screen to 50 units below the safe top, the logo in its lower part.
  const double bandTop = m.screenOriginY;
  // With the screen origin at 0 and the safe top at 20, the band runs from 0 to 70 and the logo's
  // centre is at 45.
  const double bandBottom = m.safeScreenOriginY + 50;
  auto band = engine::newRect(group, m.centerX(), (bandTop + bandBottom) / 2, m.actualContentWidth,
                              bandBottom - bandTop);
  band->setFillColor(palette::lineBlue);
  band->name = "gdpr.band";
  {
    // The size used when the image's own is unknown. Otherwise the width follows from the image's
    // proportions at height 30, so a 400 by 100 image gives 120, with the text width as the limit.
    double h = 30, w = 120;
    if (rt.stage.images)
      if (auto size = rt.stage.images->imageSize("appodeal.png"); size && size->height > 0)
        w = std::min(width, h * size->width / size->height);
    auto logo = engine::newImageRect(group, "appodeal.png", w, h);
    logo->x = m.centerX();
    logo->y = (m.safeScreenOriginY + bandBottom) / 2;
    logo->name = "gdpr.logo";
  }

  // Everything else, top to bottom under the band.
  layout::Column column(bandBottom + 14);
  auto title = layout::text(group, kTitleStyle, kTitle, width, "center");
  title->anchorY = 0;
  title->x = m.centerX();
  column.add(title);
  // The column was made without a gap of its own, so the spacing between items comes from skip.
  column.skip(kGap);

  column.add(paragraph(group, kIntro, width));

  {
    engine::widget::ButtonOptions o;
    o.label = "Learn more";
    layout::setFont(o, kButtonStyle);
    o.height = kLinkHeight;
    o.x = m.centerX();
    column.skip(2);
    o.top = column.take(kLinkHeight);
    column.skip(4);
    o.fillColor = engine::widget::StateColors{{1, 1, 1, 0}, {1, 1, 1, 0}};
    o.labelColor = engine::widget::StateColors{palette::linkRed, palette::linkRed};
    o.shape = "rect";
    o.onEvent = [&rt](const engine::widget::ButtonEvent& ev) {
      if (ev.phase != engine::TouchPhase::Ended) return true;
      rt.platform.openURL(std::string("https://") + build_settings::privacyHost + "/privacy-policy/");
      return true;
    };
    engine::widget::newButton(rt, group, o);
  }

  column.add(paragraph(group, kAge, width));
  column.skip(kGap + 4);

  // Each call takes 40 units and then skips 10, so the order of the calls is the order on the
  // screen.
  auto button = [&](const char* label, Color fill, Color fillOver, Color text, Color stroke, const char* consent) {
    engine::widget::ButtonOptions o;
    o.label = label;
    layout::setFont(o, kButtonStyle);
    o.width = width;
    o.height = kButtonHeight;
    o.x = m.centerX();
    o.top = column.take(kButtonHeight);
    column.skip(kGap);
    o.shape = "roundedRect";
    o.cornerRadius = 4;
    o.fillColor = engine::widget::StateColors{fill, fillOver};
    o.labelColor = engine::widget::StateColors{text, text};
    // A white button on the white page needs an edge to be seen as one.
    o.strokeColor = engine::widget::StateColors{stroke, stroke};
    o.strokeWidth = 1;
    // Captures by value, because the locals of willShow are gone by the time a button is touched.
    o.onEvent = [this, consent](const engine::widget::ButtonEvent& ev) {
      if (ev.phase == engine::TouchPhase::Ended) answer(consent);
      return true;
    };
    engine::widget::newButton(rt, group, o);
  };
  button("YES, I AGREE", palette::lineBlue, palette::linkRed, palette::white, palette::lineBlue, "true");
  button("NO, THANKS", palette::white, palette::white, palette::black, Color::gray(0.75), "false");

  column.add(paragraph(group, kStillAds, width));
}

}  // namespace app
