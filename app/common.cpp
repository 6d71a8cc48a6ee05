/*
 * Measures the screen into a Common and keeps a pointer to the runtime in it, which the Android
 * routines use to add key listeners and set the system bars. A Common made without measure has no
 * runtime, and those routines then return at once. The listeners capture the runtime pointer and
 * copies of the callbacks, not the Common itself, so they do not depend on how long it lives.
 */
#include "app/common.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "app/context.h"
#include "engine/runtime.h"

namespace app {

namespace {

// Reads a text as a number the way the original's number conversion does: surrounding blanks
// allowed, the whole text must be the number, and neither "inf" nor "nan" counts.
std::optional<double> readNumber(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b == e) return std::nullopt;
  std::string s = text.substr(b, e - b);
  std::size_t first = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  // Checked by hand because strtod itself accepts "inf" and "nan"; a lone sign has no character
  // left to look at and is refused too.
  if (first >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[first])) || s[first] == '.')) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it cannot use, so an earlier end means trailing text, as
  // in "4.x"; an overflow such as "1e999" comes back infinite and is refused.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

double Common::round(double n, std::optional<int> places) {
  if (!places) return std::floor(n + 0.5);
  // With n = 1.25 and one place: 12.5 + 0.5 floors to 13, which gives 1.3.
  double scale = std::pow(10.0, *places);
  return std::floor(n * scale + 0.5) / scale;
}

Common Common::measure(engine::Runtime& rt) {
  const engine::ContentMetrics& m = rt.metrics();
  const engine::DeviceProfile& d = rt.device();
  Common c;
  c.rt_ = &rt;
  c.w = m.contentWidth;
  c.h = m.contentHeight;
  c.centerX = m.centerX();
  c.centerY = m.centerY();
  c.fullw = m.actualContentWidth;
  c.fullh = m.actualContentHeight;
  c.unusedWidth = c.fullw - c.w;
  c.unusedHeight = c.fullh - c.h;
  // The margin is split evenly, but halves go up on both sides: a content width of 320 in a
  // visible width of 365 leaves 45, so left is -22 (from -22.5) and right is 343 (from 342.5).
  c.left = round(-c.unusedWidth / 2);
  c.top = round(-c.unusedHeight / 2);
  c.right = round(c.w + c.unusedWidth / 2);
  c.bottom = round(c.h + c.unusedHeight / 2);
  c.onSimulator = d.environment == "simulator";
  c.oniOS = d.platformName == "iPhone OS";
  c.onAndroid = d.platformName == "Android";
  c.onOSX = d.platformName == "Mac OS X";
  c.onWin = d.platformName == "Win";
  return c;
}

void Common::captureBackButton(Action onNo, Action onYes) const {
  if (!onAndroid || !rt_) return;
  engine::Runtime* rt = rt_;
  // Stays for the rest of the run, as on the phone: nothing ever removes it.
  rt->input.addKeyListener([rt, onNo, onYes](const engine::KeyEvent& e) {
    if (e.keyName == "volumeUp" || e.keyName == "volumeDown") return false;
    if (e.keyName == "back" && e.phase == "down") {
      rt->alerts.show("EXIT", "ARE YOU SURE?", {"NO", "YES"}, [rt, onNo, onYes](const engine::AlertEvent& a) {
        if (a.action != "clicked") return;
        // Indexes count from 1 in the order of the labels, so 1 is "NO" and 2 is "YES".
        if (a.index == 1) {
          if (onNo) onNo();
        } else if (a.index == 2) {
          if (onYes) onYes();
          rt->platform.requestExit();
        }
      });
    }
    return true;
  });
}

void Common::captureVolumeButtons(std::optional<bool> consume, Action onUp, Action onDown) const {
  if (!onAndroid || !rt_) return;
  const bool answer = consume.value_or(true);
  // The phase is not looked at: one press runs its action on "down" and again on "up".
  rt_->input.addKeyListener([answer, onUp, onDown](const engine::KeyEvent& e) {
    if (e.keyName == "volumeUp") {
      if (onUp) onUp();
      return answer;
    }
    if (e.keyName == "volumeDown") {
      if (onDown) onDown();
      return answer;
    }
    return true;
  });
}

std::string Common::visibilityModeFor(const std::string& platformVersion, const std::string& mode) {
  // "4.4.2" is read as 4.4 and keeps the mode, "4.3.1" as 4.3 and does not; "10.0" becomes "10.",
  // which still reads as 10.
  auto version = readNumber(platformVersion.substr(0, 3));
  if (version && *version < 4.4) return "lowProfile";
  return mode;
}

void Common::easyAndroidUIVisibility(std::optional<std::string> mode) const {
  if (!onAndroid || !rt_) return;
  rt_->platform.setAndroidSystemUiVisibility(
      visibilityModeFor(rt_->device().platformVersion, mode.value_or("immersiveSticky")));
}

namespace common {

std::shared_ptr<Common> load(AppContext& ctx) {
  if (!ctx.common) ctx.common = std::make_shared<Common>(Common::measure(ctx.rt));
  return ctx.common;
}

}  // namespace common

}  // namespace app
