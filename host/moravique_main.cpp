// The app's executable: the app's start-up on the window or the headless host.
#include "app/config.h"
#include "app/context.h"
#include "host/host.h"

int main(int argc, char** argv) {
  return host::runMain(
      argc, argv, [](engine::Runtime& rt) { return std::static_pointer_cast<void>(app::start(rt)); }, "moravique", "",
      app::config::engineContent());
}
