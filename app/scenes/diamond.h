#pragma once
// The price calculator: a wheel of 32 currencies, six diamond packs with their prices in the chosen
// currency, a rate button to the store listing and a prompt to rate the app.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/lang.h"
#include "app/scenes/frame.h"
#include "engine/widget/widgets.h"

namespace app::scenes {

class Diamond : public FramedScene {
 public:
  static constexpr int kCurrencies = 32;
  static constexpr int kPacks = 6;

  struct Pack {
    const char* label;
    double factor;
  };
  static const std::array<Pack, kPacks> kPackTable;

  // A price rounded half up to two decimals, on the double's value.
  static double price(double factor, double rate);
  // The price's text: shortest form, a blank and the symbol (no blank without a symbol).
  static std::string priceText(double factor, double rate, const std::string& symbol);

  explicit Diamond(AppContext& ctx);

  // What the calculate button does on its "ended" event.
  void calculate();

  // For tests and the tour.
  engine::Handle<engine::widget::PickerWheel> wheel() const { return wheel_; }
  const std::vector<std::string>& wheelLabels() const { return labels_; }
  engine::Handle<engine::Text> priceTextOf(int pack) const { return packs_.at(pack - 1).price; }
  engine::Handle<engine::Group> priceBoxOf(int pack) const { return packs_.at(pack - 1).box; }
  engine::Handle<engine::widget::Switch> tickBoxOf(int pack) const { return packs_.at(pack - 1).tick; }

 private:
  struct PackView {
    engine::Handle<engine::widget::Switch> tick;
    engine::Handle<engine::Text> label;
    engine::Handle<engine::Group> box;
    engine::Handle<engine::Text> price;
  };
  void content(const FrameContent& c) override;
  void readCurrencies();
  double buildPacks(const FrameContent& c, double top);

  std::vector<std::string> labels_;
  std::vector<std::optional<double>> rates_;
  std::vector<std::optional<std::string>> symbols_;
  engine::Handle<engine::widget::PickerWheel> wheel_;
  std::array<PackView, kPacks> packs_;
};

}  // namespace app::scenes
