#pragma once
// The options screen: the interface language (written to the settings file), the ad-personalisation
// consent (written to the preference store) and the privacy-policy page.
#include <array>
#include <string>

#include "app/scenes/frame.h"
#include "engine/widget/widgets.h"

namespace app::scenes {

class Opt : public FramedScene {
 public:
  struct LanguageSwitch {
    const char* id;     // the radio switch's id
    const char* image;  // the image beside it
    const char* code;   // the language it writes
  };
  static const std::array<LanguageSwitch, 3> kLanguages;

  explicit Opt(AppContext& ctx) : FramedScene(ctx, "scenes.opt") {}

  // The consent switch's press handler, as the options screen publishes it.
  static void consentPressed(AppContext& ctx, const engine::widget::SwitchEvent& e);

  // For tests.
  engine::Handle<engine::widget::Switch> languageSwitch(int id) const { return langs_.at(static_cast<std::size_t>(id - 1)); }
  engine::Handle<engine::widget::Switch> consentSwitch() const { return consent_; }

 private:
  void content(const FrameContent& c) override;
  void chooseLanguage(const LanguageSwitch& which);

  std::array<engine::Handle<engine::widget::Switch>, 3> langs_;
  engine::Handle<engine::widget::Switch> consent_;
};

}  // namespace app::scenes
