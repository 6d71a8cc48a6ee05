#include "app/android.h"

#include "app/context.h"
#include "engine/runtime.h"

namespace app::android {

Handler::Handler(engine::Runtime& rt, std::shared_ptr<Options> options) : rt_(rt), options_(std::move(options)) {}

Handler::~Handler() {
  // Only the runtime is touched here: the app context may already be gone when screens are torn down.
  if (pending_) rt_.loop.cancel(pending_);
  if (listener_) rt_.input.removeKeyListener(listener_);
}

bool Handler::key(const engine::KeyEvent& event) {
  bool back = event.keyName == "back" && event.phase == "down";
  bool escape = options_->debugEn && event.keyName == "escape" && event.phase == "up";
  if (back || escape) {
    if (options_->onBack) {
      auto action = options_->onBack;  // the action may change screens and deactivate this handler
      action();
    } else {
      confirmExit();
    }
  }
  return true;
}

void Handler::confirmExit() {
  std::weak_ptr<Handler> weak = weak_from_this();
  engine::Runtime* rt = &rt_;
  rt_.alerts.show(options_->title.value_or("Exit?"), options_->msg.value_or("Are you sure?"), {"NO", "YES"},
                  [weak, rt](const engine::AlertEvent& e) {
                    if (e.action != "clicked" || e.index != 2) return;
                    if (auto self = weak.lock())
                      if (self->options_->onExit) self->options_->onExit();
                    rt->platform.requestExit();
                  });
}

void Handler::activate() {
  if (pending_ || listener_) return;  // already registered, or about to be
  std::weak_ptr<Handler> weak = weak_from_this();
  pending_ = rt_.loop.performWithDelay(1, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->pending_ = 0;
    self->listener_ = self->rt_.input.addKeyListener([weak](const engine::KeyEvent& e) {
      auto h = weak.lock();
      return h ? h->key(e) : false;
    });
  });
}

void Handler::deactivate() {
  if (pending_) {
    rt_.loop.cancel(pending_);
    pending_ = 0;
  }
  if (listener_) {
    rt_.input.removeKeyListener(listener_);
    listener_ = 0;
  }
}

std::shared_ptr<Handler> new_(AppContext& ctx, std::shared_ptr<Options> options) {
  // The app defines no global back action, so a call without a table gets none.
  if (!options) options = std::make_shared<Options>();
  if (!options->title) options->title = "Exit?";
  if (!options->msg) options->msg = "Are you sure?";
  return std::make_shared<Handler>(ctx.rt, options);
}

}  // namespace app::android
