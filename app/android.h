#pragma once
// The device's back key for one screen: while active, every key event of the app comes here and is
// answered as handled (so the system never closes the app or changes the volume behind the screen's
// back); the back key runs the screen's back action, or asks whether to leave the app.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/input.h"
#include "engine/loop/loop.h"

namespace engine {
class Runtime;
}

namespace app {
struct AppContext;
}

namespace app::android {

// The options table of `new_`. The handler keeps it for its whole life; `new_` writes the defaults
// of `title` and `msg` into this same table.
struct Options {
  std::function<void()> onBack;  // the screen's back action; empty: ask whether to exit
  std::function<void()> onExit;  // run when the user confirms the exit, before the exit request
  bool debugEn = false;          // the escape key's release acts as the back key
  std::optional<std::string> title;
  std::optional<std::string> msg;
};

class Handler : public std::enable_shared_from_this<Handler> {
 public:
  Handler(engine::Runtime& rt, std::shared_ptr<Options> options);
  ~Handler();
  Handler(const Handler&) = delete;
  Handler& operator=(const Handler&) = delete;

  // One key event; always true (handled).
  bool key(const engine::KeyEvent& event);
  // Registers the handler as a key listener 1 ms from now, so the key event being handled at this
  // moment never reaches it.
  void activate();
  // Removes the handler from the key listeners at once (and drops a registration still pending).
  void deactivate();

  bool isActive() const { return listener_ != 0; }
  const Options& options() const { return *options_; }

 private:
  void confirmExit();

  engine::Runtime& rt_;
  std::shared_ptr<Options> options_;
  engine::TimerId pending_ = 0;
  engine::ListenerId listener_ = 0;
};

// Makes a handler; registers nothing yet. Without a table it makes one with no back action, no exit
// action and the debug flag off.
std::shared_ptr<Handler> new_(AppContext& ctx, std::shared_ptr<Options> options = nullptr);

}  // namespace app::android
