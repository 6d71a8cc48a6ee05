#pragma once
// A second ad wrapper, for the second ad network's client: the ad wrapper core with this network's
// row. Nothing in the app loads it.
#include <memory>

#include "app/easy/ads/wrapper.h"

namespace app::easy::ads {

class ApplovinAds final : public AdWrapper {
 public:
  // The module, made once per run (with the utility module and the simulated adverts).
  static std::shared_ptr<ApplovinAds> load(AppContext& ctx);
  using AdWrapper::load;  // and the wrapper's `load(adType)`

  explicit ApplovinAds(AppContext& ctx);
};

}  // namespace app::easy::ads
