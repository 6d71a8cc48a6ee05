#pragma once

namespace app {
struct AppContext;
}

namespace app::scenes {
// Registers every screen of the app (the splash aside) with the scene manager.
void registerScreens(AppContext& ctx);
}  // namespace app::scenes
