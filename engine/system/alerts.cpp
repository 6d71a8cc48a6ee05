/*
 * Shows dialogs on the stage's overlay and gives each listener at most one answer. show builds the
 * view from the dialog's data and then adds its record to the list. A button, answerTopmost and
 * cancel all end in finish, which takes the view and the record away before it calls the listener.
 * clear drops every dialog without calling listeners.
 */
#include <algorithm>

#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/system/system.h"

namespace engine {

namespace {
constexpr double kPanelWidth = 280;
constexpr double kPadding = 16;
constexpr double kButtonHeight = 40;
constexpr double kButtonGap = 8;
const Color kBackdrop{0, 0, 0, 0.4};
const Color kButtonFill = Color::gray(0.93);
const Color kButtonPressed = Color::gray(0.8);
const Color kButtonLabel{0.1, 0.4, 0.8, 1};
}  // namespace

struct Alerts::Impl {
  struct Dialog {
    Open info;
    Handle<Group> group;
    std::function<void(const AlertEvent&)> listener;
  };

  explicit Impl(Runtime& r) : rt(r) {}
  Runtime& rt;
  std::vector<Dialog> dialogs;  // oldest first; the newest is drawn on top
  AlertId nextId = 1;

  void build(Dialog& d);
  // Closes the dialog first, so that its listener may open another alert or change scenes.
  void finish(AlertId id, const AlertEvent& event);
};

void Alerts::Impl::build(Dialog& d) {
  Stage& stage = rt.stage;
  const ContentMetrics& m = stage.metrics();
  Group& group = *newGroup(stage.overlay());
  group.name = "alert";
  d.group = group.handleAs<Group>();

  double cx = m.screenOriginX + m.actualContentWidth / 2;
  double cy = m.screenOriginY + m.actualContentHeight / 2;

  // The backdrop takes every touch: nothing below a dialog can be reached while it is open.
  auto backdrop = newRect(group, cx, cy, m.actualContentWidth, m.actualContentHeight);
  backdrop->name = "alertBackdrop";
  backdrop->setFillColor(kBackdrop);
  backdrop->addTouchListener([](TouchEvent&) { return true; });
  backdrop->addTapListener([](TapEvent&) { return true; });

  // A 320 wide screen gives min(280, 288) = 280 and a text width of 248; a 300 wide one gives 268
  // and 236.
  double panelW = std::min(kPanelWidth, m.actualContentWidth - 32);
  double textW = panelW - 2 * kPadding;

  // The height of 100 only holds the place until the texts and buttons have been measured below.
  auto panel = newRoundedRect(group, cx, cy, panelW, 100, 12);
  panel->name = "alertPanel";
  panel->setFillColor(Color::gray(1));
  panel->addTouchListener([](TouchEvent&) { return true; });

  TextOptions to;
  to.width = textW;
  to.align = "center";
  to.text = d.info.title;
  to.fontSize = 17;
  auto title = newText(group, to);
  title->name = "alertTitle";
  title->setFillColor({0, 0, 0, 1});

  to.text = d.info.message;
  to.fontSize = 14;
  auto message = newText(group, to);
  message->name = "alertMessage";
  message->setFillColor(Color::gray(0.25));

  // Buttons side by side when two or fewer fit, else one under another, as phones lay them out.
  std::size_t count = d.info.buttons.size();
  bool row = count <= 2;
  if (row && count == 2) {
    // With a text width of 248 each half is (248 - 8) / 2 = 120, so a label wider than 112 forces
    // a column. Without a measurer a label counts 8.25 per byte: 13 bytes give 107.25 and fit, 14
    // give 115.5 and do not.
    double half = (textW - kButtonGap) / 2;
    for (const auto& label : d.info.buttons) {
      Size s = stage.measurer ? stage.measurer->measureText(label, TextStyle{"", 15, 0, 0, "left"})
                              : Size{0.55 * 15 * static_cast<double>(label.size()), 18};
      if (s.width > half - 8) row = false;
    }
  }
  // Zero is handled first because count - 1 is unsigned and would wrap. Three buttons take 3 * 40
  // + 2 * 8 = 136.
  double buttonsH = count == 0 ? 0
                    : row      ? kButtonHeight
                               : static_cast<double>(count) * kButtonHeight + static_cast<double>(count - 1) * kButtonGap;
  // An empty text counts as no height, whatever its text object measures, and then the gap between
  // title and message goes too.
  double titleH = d.info.title.empty() ? 0 : title->height;
  double messageH = d.info.message.empty() ? 0 : message->height;
  double gapTitle = (titleH > 0 && messageH > 0) ? 8 : 0;
  double gapButtons = count > 0 ? kPadding : 0;
  double panelH = kPadding + titleH + gapTitle + messageH + gapButtons + buttonsH + kPadding;
  panel->height = panelH;

  // From here top is the upper edge of the next item, while each y is a centre, hence the half
  // heights.
  double top = cy - panelH / 2 + kPadding;
  title->y = top + titleH / 2;
  title->x = cx;
  top += titleH + gapTitle;
  message->y = top + messageH / 2;
  message->x = cx;
  top += messageH + gapButtons;

  // The button listeners keep the id, not a reference to d, because show moves the dialog into the
  // list after this call.
  AlertId id = d.info.id;
  for (std::size_t i = 0; i < count; ++i) {
    double w = row ? (count == 2 ? (textW - kButtonGap) / 2 : textW) : textW;
    // With cx 160, a text width of 248 and w 120, two buttons in a row land at 160 - 124 + 60 = 96
    // and 96 + 128 = 224.
    double bx = row ? (count == 2 ? cx - textW / 2 + w / 2 + static_cast<double>(i) * (w + kButtonGap) : cx) : cx;
    double by = row ? top + kButtonHeight / 2
                    : top + kButtonHeight / 2 + static_cast<double>(i) * (kButtonHeight + kButtonGap);
    auto button = newRoundedRect(group, bx, by, w, kButtonHeight, 8);
    int index = static_cast<int>(i) + 1;
    button->name = "alertButton" + std::to_string(index);
    button->setFillColor(kButtonFill);
    TextOptions lo;
    lo.text = d.info.buttons[i];
    lo.fontSize = 15;
    lo.x = bx;
    lo.y = by;
    auto label = newText(group, lo);
    label->setFillColor(kButtonLabel);

    Handle<RoundedRect> self = button;
    Input* input = &rt.input;
    button->addTouchListener([this, self, input, id, index](TouchEvent& e) {
      RoundedRect* b = self.get();
      if (!b) return true;
      if (e.phase == engine::TouchPhase::Began) {
        input->setFocus(self, e.id);
        b->setFillColor(kButtonPressed);
      } else if (e.phase == engine::TouchPhase::Moved) {
        b->setFillColor(b->contentBounds().contains(e.x, e.y) ? kButtonPressed : kButtonFill);
      } else if (e.phase == engine::TouchPhase::Ended) {
        // The colour is put back before finish, which removes the button along with its dialog.
        b->setFillColor(kButtonFill);
        if (b->contentBounds().contains(e.x, e.y)) finish(id, AlertEvent{"clicked", index});
      } else {
        b->setFillColor(kButtonFill);
      }
      return true;
    });
  }
}

void Alerts::Impl::finish(AlertId id, const AlertEvent& event) {
  auto it = std::find_if(dialogs.begin(), dialogs.end(), [&](const Dialog& d) { return d.info.id == id; });
  // An id already finished is ignored, so a second answer or a late cancel does nothing.
  if (it == dialogs.end()) return;
  // Moved out first, since erasing the record would destroy the listener before it could be
  // called.
  auto listener = std::move(it->listener);
  if (auto* g = it->group.get()) g->removeSelf();
  dialogs.erase(it);
  if (listener) listener(event);
}

Alerts::Alerts(Runtime& rt) : impl_(std::make_unique<Impl>(rt)) {}

Alerts::~Alerts() = default;

AlertId Alerts::show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                     std::function<void(const AlertEvent&)> listener) {
  Impl::Dialog d;
  // A phone's alert always has a way out.
  d.info = Open{impl_->nextId++, title, message, buttons.empty() ? std::vector<std::string>{"OK"} : buttons};
  d.listener = std::move(listener);
  impl_->build(d);
  AlertId id = d.info.id;
  impl_->dialogs.push_back(std::move(d));
  return id;
}

bool Alerts::answerTopmost(int index) {
  if (impl_->dialogs.empty()) return false;
  const Impl::Dialog& top = impl_->dialogs.back();
  // Buttons count from 1; an index out of range answers nothing and leaves the dialog open.
  if (index < 1 || index > static_cast<int>(top.info.buttons.size())) return false;
  impl_->finish(top.info.id, AlertEvent{"clicked", index});
  return true;
}

void Alerts::cancel(AlertId id) { impl_->finish(id, AlertEvent{"cancelled", 0}); }

void Alerts::clear() {
  auto dialogs = std::move(impl_->dialogs);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  impl_->dialogs.clear();
  for (auto& d : dialogs)
    if (auto* g = d.group.get()) g->removeSelf();
}

std::size_t Alerts::openCount() const { return impl_->dialogs.size(); }

std::vector<Alerts::Open> Alerts::open() const {
  std::vector<Open> out;
  for (const auto& d : impl_->dialogs) out.push_back(d.info);
  return out;
}

}  // namespace engine
