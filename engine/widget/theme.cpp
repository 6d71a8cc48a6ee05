/*
 * Builds two fixed looks and hands out shared references to them, chosen by name. A widget keeps
 * only the theme's name and looks the colours up again through themeNamed, so the name strings set
 * here are the keys that tie a widget to its look.
 */
#include "engine/widget/theme.h"

#include "engine/runtime.h"

namespace engine::widget {

namespace {
// Channels run 0 to 255 and are scaled to 0..1, while alpha is already a fraction: rgb(0, 122,
// 255, 0.4) becomes about {0, 0.478, 1, 0.4}.
Color rgb(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

// Sets every colour and size of Theme, so the struct's own defaults never show through. A field
// added to Theme needs a value here and in makeAndroidDark.
Theme makeDefault() {
  Theme t;
  t.name = "default";
  t.dark = false;
  t.text = rgb(0, 0, 0);
  t.textSelected = rgb(0, 0, 0);
  t.textDim = rgb(142, 142, 147);
  t.accent = rgb(0, 122, 255);
  t.accentPressed = rgb(0, 122, 255, 0.4);
  t.surface = rgb(255, 255, 255);
  t.surfaceRaised = rgb(242, 242, 247);
  t.surfacePressed = rgb(209, 209, 214);
  t.outline = rgb(199, 199, 204);
  t.separator = rgb(200, 199, 204);
  t.rowNormal = rgb(255, 255, 255);
  t.rowOver = rgb(217, 217, 217);
  t.switchTrackOff = rgb(229, 229, 234);
  t.switchTrackOn = rgb(76, 217, 100);
  t.switchKnob = rgb(255, 255, 255);
  t.switchKnobOn = rgb(255, 255, 255);
  t.progressTrack = rgb(216, 216, 220);
  t.progressFill = rgb(0, 122, 255);
  t.pickerBand = rgb(118, 118, 128, 0.12);
  t.buttonCornerRadius = 8;
  t.controlSize = 24;
  t.switchWidth = 51;
  t.switchHeight = 31;
  t.pickerRowHeight = 36;
  t.progressHeight = 4;
  return t;
}

Theme makeAndroidDark() {
  Theme t;
  t.name = "android-dark";
  t.dark = true;
  t.text = rgb(236, 236, 236);
  t.textSelected = rgb(51, 181, 229);
  t.textDim = rgb(150, 150, 150);
  t.accent = rgb(0, 150, 136);
  t.accentPressed = rgb(77, 182, 172);
  t.surface = rgb(33, 33, 33);
  t.surfaceRaised = rgb(66, 66, 66);
  t.surfacePressed = rgb(0, 150, 136);
  t.outline = rgb(176, 176, 176);
  t.separator = rgb(70, 70, 70);
  t.rowNormal = rgb(40, 40, 40);
  t.rowOver = rgb(0, 150, 136, 0.45);
  t.switchTrackOff = rgb(97, 97, 97);
  t.switchTrackOn = rgb(0, 105, 92);
  t.switchKnob = rgb(189, 189, 189);
  t.switchKnobOn = rgb(38, 166, 154);
  t.progressTrack = rgb(72, 72, 72);
  t.progressFill = rgb(51, 181, 229);
  t.pickerBand = rgb(51, 181, 229, 0.16);
  t.buttonCornerRadius = 3;
  t.controlSize = 24;
  t.switchWidth = 48;
  t.switchHeight = 26;
  t.pickerRowHeight = 40;
  t.progressHeight = 6;
  return t;
}
}  // namespace

// Both themes are built on the first call and kept, so returned references stay valid between
// calls. Only the dark name is compared.
const Theme& themeNamed(const std::string& name) {
  static const Theme light = makeDefault();
  static const Theme dark = makeAndroidDark();
  return name == dark.name ? dark : light;
}

// Reads the name at each call, so a switch affects widgets made afterwards.
const Theme& currentTheme(const Runtime& rt) { return themeNamed(rt.widgetTheme); }

}  // namespace engine::widget
