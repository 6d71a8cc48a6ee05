#pragma once
// The app's one way to the outside ad network (the first network's client): the ad wrapper core
// with this network's row. The app publishes it as `adsHelper`.
#include <memory>

#include "app/easy/ads/wrapper.h"

namespace app::easy::ads {

class AppodealAds final : public AdWrapper {
 public:
  // Made once per run through `ctx.module<AppodealAds>()` (with the utility module and the
  // simulated adverts).

  explicit AppodealAds(AppContext& ctx);
};

}  // namespace app::easy::ads
