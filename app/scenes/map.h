#pragma once
// The loot guide: the seven best places of the game's map to loot, numbered under a title, text
// only and nothing to tap.
#include <array>

#include "app/lang.h"
#include "app/scenes/frame.h"

namespace engine {
class Text;
}

namespace app::scenes {

class Map : public FramedScene {
 public:
  static constexpr int kPlaces = 7;
  static const lang::Text kTitle;
  static const lang::ByLanguage<std::array<const char*, kPlaces>> kPlaceNames;

  explicit Map(AppContext& ctx) : FramedScene(ctx, "scenes.map") {}

  // A title wider than `limit` is scaled in both directions by the smaller of limit / its width and
  // `visibleHeight` / its height; one that is not wider keeps its size. The caller anchors it at its
  // left edge and its vertical centre, which the scaling keeps.
  static void fitTitle(engine::Text& title, double limit, double visibleHeight);
  // Entry n (from 1) in the language: the number, a full stop, a blank and the place.
  static std::string entry(int n, lang::Language language);

 private:
  void content(const FrameContent& c) override;
};

}  // namespace app::scenes
