#include "app/scenes/opt.h"

#include <algorithm>

#include "app/context.h"
#include "app/layout.h"
#include "app/loadsave.h"
#include "build_settings.h"
#include "engine/runtime.h"

namespace app::scenes {

namespace {

using engine::Color;
namespace palette = layout::palette;
namespace style = layout::style;

constexpr lang::Text kRestart{"Changes will take effect after a restart",
                              "Los cambios entrarán en vigor después de un reinicio",
                              "As alterações entrarão em vigor após um reinício"};
constexpr lang::Text kConsent{
    "Personalize your advertising experience with ads directed according to your interests.",
    "Personalice su experiencia publicitaria con anuncios dirigidos según sus intereses.",
    "Personalize sua experiência de publicidade com anúncios direcionados de acordo com seus interesses"};
constexpr lang::Text kPrivacy{"Privacy Policy", "Politica de privacidad", "Política de privacidade"};

constexpr const char* kConsentId = "onOffSwitchGDPR";

// Layout under the header, in content units. The texts are black: the frame's light background image
// covers the black backdrop, letterbox margins included.
constexpr double kTop = 24;         // from the header's bottom edge to the first language image
constexpr double kImageWidth = 150;
constexpr double kImageHeight = 50;
constexpr double kLanguageGap = 14;  // between two language images
constexpr double kRadioGap = 16;     // between a radio switch and its image
constexpr double kTextWidth = 0.68;  // of the visible width, for the note and the consent text
constexpr double kSide = 16;
constexpr double kPrivacyWidth = 200;
constexpr double kPrivacyHeight = 34;
constexpr Color kClear{0, 0, 0, 0};

}  // namespace

const std::array<Opt::LanguageSwitch, 3> Opt::kLanguages{{
    {"1", "assets/images/enLang.png", "en"},
    {"2", "assets/images/esLang.png", "es"},
    {"3", "assets/images/pLang.png", "pt"},
}};

void Opt::consentPressed(AppContext& ctx, const engine::widget::SwitchEvent& e) {
  engine::Runtime& rt = ctx.rt;
  const bool wasOn = !e.isOn;  // the switch has moved already
  rt.console.print("Switch with ID '" + e.id + "' is on: " + (wasOn ? "true" : "false"));
  if (wasOn) {
    rt.console.print("Aqui Switch que desactiva");
    rt.prefs.set("app", "myString", "false");
  } else {
    rt.console.print("Aqui Switch que enciende");
    rt.prefs.set("app", "myString", "true");
  }
  rt.console.print(rt.prefs.get("app", "myString").value_or(""));
}

void Opt::chooseLanguage(const LanguageSwitch& which) {
  // Every press writes, the language already stored included; a failed write is told by the store.
  loadsave::saveTable(ctx_, nlohmann::json::array({which.code}), "settings.json");
}

void Opt::content(const FrameContent& c) {
  engine::Runtime& rt = ctx_.rt;
  const FrameMetrics& m = c.metrics;
  const double W = m.width;
  const double cx = m.left + W / 2;
  layout::Column column(m.headerBottom + kTop, kLanguageGap);

  // 1. The languages: each image with its radio switch on the left; the three switches are one set.
  auto set = engine::newGroup(c.group);
  set->name = "languages";
  const double radio = engine::widget::themeNamed(rt.widgetTheme).controlSize;
  const double rowLeft = cx - (radio + kRadioGap + kImageWidth) / 2;
  for (std::size_t k = 0; k < kLanguages.size(); ++k) {
    const LanguageSwitch& which = kLanguages[k];
    const double top = column.take(kImageHeight);
    layout::Row row(rowLeft, top + kImageHeight / 2, kRadioGap);
    engine::widget::RadioButtonOptions ro;
    ro.id = which.id;
    ro.left = row.take(radio);
    ro.y = top + kImageHeight / 2;
    ro.initialSwitchState = c.storedCode && *c.storedCode == which.code;
    ro.onPress = [this, &which](const engine::widget::SwitchEvent&) { chooseLanguage(which); };
    langs_[k] = engine::widget::newRadioButton(rt, *set, ro);
    langs_[k]->name = std::string("lang") + which.id;
    auto image = engine::newImageRect(*set, which.image, kImageWidth, kImageHeight);
    image->anchorX = 0;
    image->name = std::string("langImage") + which.id;
    row.add(image);
  }
  column.skip(10 - kLanguageGap);

  // 2. The restart note.
  const double textWidth = W * kTextWidth;
  auto note = layout::text(c.group, style::system8, lang::pick(kRestart, c.language), textWidth,
                           "center");
  note->name = "restartNote";
  note->x = cx;
  column.add(note);
  column.skip(18 - kLanguageGap);

  // 3. The consent text on the left, its switch on the right.
  auto consentText = layout::text(c.group, style::system8, lang::pick(kConsent, c.language),
                                  textWidth, "left");
  consentText->name = "consentText";
  consentText->anchorX = 0;
  consentText->x = m.left + kSide;
  const double textTop = column.next();
  column.add(consentText);
  const double consentMiddle = textTop + consentText->height / 2;
  ctx_.onOffSwitchGDPR = [ctx = &ctx_](const engine::widget::SwitchEvent& e) { consentPressed(*ctx, e); };
  engine::widget::OnOffSwitchOptions so;
  so.id = kConsentId;
  so.y = consentMiddle;
  so.x = m.left + W - kSide - engine::widget::themeNamed(rt.widgetTheme).switchWidth / 2;
  so.initialSwitchState = rt.prefs.get("app", "myString") == std::optional<std::string>("true");
  so.onPress = ctx_.onOffSwitchGDPR;
  consent_ = engine::widget::newOnOffSwitch(rt, c.group, so);
  column.skip(std::max(0.0, consent_->height - consentText->height) / 2 + 18 - kLanguageGap);

  // 4. The privacy button: red in both states, on the black ground.
  engine::widget::ButtonOptions bo;
  bo.id = "privacy";
  bo.label = lang::pick(kPrivacy, c.language);
  layout::setFont(bo, style::system12);
  bo.shape = "rect";
  bo.width = kPrivacyWidth;
  bo.height = kPrivacyHeight;
  bo.x = cx;
  bo.top = column.take(kPrivacyHeight);
  bo.fillColor = engine::widget::StateColors{kClear, kClear};
  bo.labelColor = engine::widget::StateColors{palette::linkRed, palette::linkRed};
  bo.onEvent = [&rt](const engine::widget::ButtonEvent& e) {
    if (e.phase == engine::TouchPhase::Ended)
      rt.platform.openURL(std::string("https://") + build_settings::privacyHost + "/privacy-policy/");
    return true;
  };
  engine::widget::newButton(rt, c.group, bo);
}

}  // namespace app::scenes
