#pragma once
// A second ad wrapper, for the second ad network's client: the ad wrapper core with this network's
// row. Nothing in the app loads it.
#include <memory>

#include "app/easy/ads/wrapper.h"

namespace app::easy::ads {

class ApplovinAds final : public AdWrapper {
 public:
  // Made once per run through `ctx.module<ApplovinAds>()`.

  explicit ApplovinAds(AppContext& ctx);
};

}  // namespace app::easy::ads
