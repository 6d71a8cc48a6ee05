#include "app/scenes/diamond.h"

#include <cmath>

#include "app/content.h"
#include "app/context.h"
#include "app/layout.h"
#include "app/loadsave.h"
#include "build_settings.h"
#include "engine/runtime.h"

namespace app::scenes {

const std::array<Diamond::Pack, Diamond::kPacks> Diamond::kPackTable = {{
    {"100", 1.02},
    {"310", 3.09},
    {"520", 4.83},
    {"1060", 10.36},
    {"2180", 20.05},
    {"5600", 47.72},
}};

namespace {

using engine::Color;

const char* const kRatesFile = "data/currency.json";
const char* const kSymbolsFile = "data/currencySymbols.json";
const char* const kNoName = "\xE2\x80\x94";  // an em dash on a row whose name is missing

constexpr lang::Text kCalculate{"CALCULATE", "CALCULAR", "CALCULAR"};
constexpr lang::Text kRate{"Rate and comment", "Calificar y comentar", "Classifique e comente"};
constexpr lang::Text kPrompt{"Please rate and comment this app, It will help us to improve",
                             "Por favor califique y comente esta aplicación, nos ayudará a mejorar.",
                             "Por favor, classifique e comente esta aplicação, ele nos ajudará a melhorar."};

namespace palette = layout::palette;
constexpr Color kHalfBlack{0, 0, 0, 0.5};  // the calculate button's label while pressed

// Layout of the scroll area's content, in content units.
constexpr double kWheelTop = 10;
constexpr double kSide = 10;          // margin at both sides of the wheel and the pack grid
constexpr double kCalcWidth = 104;
constexpr double kCalcHeight = 40;
constexpr double kTick = 34;
constexpr double kPackRow = 78;
constexpr double kBoxHeight = 28;
constexpr double kBottomRoom = 36;

}  // namespace

double Diamond::price(double factor, double rate) {
  double p = factor * rate;
  return std::floor(p * 100 + 0.5) / 100;
}

std::string Diamond::priceText(double factor, double rate, const std::string& symbol) {
  std::string text = engine::numberToText(price(factor, rate));
  if (!symbol.empty()) text += " " + symbol;
  return text;
}

Diamond::Diamond(AppContext& ctx) : FramedScene(ctx, "scenes.diamond") {}

void Diamond::content(const FrameContent& c) {
  engine::Runtime& rt = ctx_.rt;
  engine::ui::ScrollArea& area = c.scrollArea();
  const double W = c.metrics.width;
  const double cx = area.width / 2;

  // The language's 32 names.
  lang::BlockNeeds needs;
  needs.entry = [](const nlohmann::json& name) { return name.is_string(); };
  needs.instead = "the other rows show a dash";
  const nlohmann::json names = lang::block(ctx_, lang::files::currencyNames, c.language, needs);

  // 4. The block in reverse: row k shows block entry 33 - k. Rows keep their place even when a name
  // is missing, so that every row stays with its own rate and symbol.
  labels_.assign(kCurrencies, kNoName);
  for (std::size_t row = 0; row < labels_.size(); ++row) {
    const nlohmann::json& name = names[labels_.size() - 1 - row];
    if (name.is_string()) labels_[row] = name.get<std::string>();
  }
  rt.console.print(labels_.front());

  // 5. The wheel at the top of the scroll area.
  engine::widget::PickerWheelOptions wo;
  wo.id = "currencyWheel";
  wo.labels = labels_;
  wo.startIndex = 1;
  layout::setFont(wo, layout::style::body16);
  wo.align = "left";
  wo.width = W - 2 * kSide;
  wo.x = cx;
  wo.top = kWheelTop;
  wheel_ = engine::widget::newPickerWheel(rt, c.group, wo);
  const double wheelBottom = kWheelTop + wheel_->height;
  const double wheelMid = kWheelTop + wheel_->height / 2;

  // 6. The six packs under it.
  double y = buildPacks(c, wheelBottom + 14);

  // 7. Rates, then symbols.
  readCurrencies();

  // 8. The calculate button over the right part of the wheel.
  engine::widget::ButtonOptions bo;
  bo.id = "calculate";
  bo.label = lang::pick(kCalculate, c.language);
  layout::setFont(bo, layout::style::heading18);
  bo.shape = "roundedRect";
  bo.cornerRadius = 8;
  bo.width = kCalcWidth;
  bo.height = kCalcHeight;
  bo.x = cx + W / 2 - kSide - 8 - kCalcWidth / 2;
  bo.y = wheelMid;
  bo.fillColor = engine::widget::StateColors{palette::headerGold, palette::white};
  bo.labelColor = engine::widget::StateColors{palette::black, kHalfBlack};
  bo.emboss = true;
  bo.onEvent = [this](const engine::widget::ButtonEvent& e) {
    if (e.phase == engine::TouchPhase::Ended) calculate();
    return true;
  };
  engine::widget::newButton(rt, c.group, bo);

  // 9. The rate button under the pack grid.
  engine::ui::ColorPushButtonOptions ro;
  ro.label = lang::pick(kRate, c.language);
  layout::setFont(ro, layout::style::heading18);
  ro.labelColor = palette::black;
  ro.fillColor = palette::headerGold;
  ro.pressedColor = palette::white;
  ro.emboss = true;
  ro.width = 220;
  ro.height = 40;
  ro.x = cx;
  ro.y = y + 8 + ro.height / 2;
  ro.action = [&rt](const engine::TouchEvent&) {
    rt.platform.openURL(build_settings::storeUrl);
    return true;
  };
  auto rateButton = engine::ui::newColorPushButton(rt, c.group, ro);
  rateButton->name = "rate";
  y += 8 + ro.height + 12;

  // 10. The prompt, justified under the rate button.
  const layout::Justified how{layout::style::body16, W - 35};
  auto prompt = layout::justified(rt, c.group, how, lang::pick(kPrompt, c.language));
  prompt->name = "ratePrompt";
  prompt->x = cx - how.width / 2;
  prompt->y = y;
  // Room below the prompt, so that scrolled to the end it clears the blue line, and the taller
  // simulated banner on the desktop simulator as well.
  auto spacer = engine::newRect(c.group, cx, y + prompt->localBox().yMax + kBottomRoom, 1, 1);
  spacer->isVisible = false;
}

double Diamond::buildPacks(const FrameContent& c, double top) {
  engine::Runtime& rt = ctx_.rt;
  engine::ui::ScrollArea& area = c.scrollArea();
  const double W = c.metrics.width;
  const double cx = area.width / 2;
  const double colWidth = (W - 2 * kSide) / 2;
  auto sheet = engine::newImageSheet("assets/images/diamondSheet.png", 200, 200, 2);

  for (int i = 0; i < kPacks; ++i) {
    const int col = i % 2;  // packs 1, 3, 5 on the left; 2, 4, 6 on the right
    const int row = i / 2;
    const double x0 = cx - W / 2 + kSide + col * colWidth;
    const double y0 = top + row * kPackRow;
    PackView& pack = packs_[static_cast<std::size_t>(i)];
    const std::string n = std::to_string(i + 1);

    // The tick box and the label beside it, on the tick box's middle line.
    layout::Row line(x0 + 6, y0 + kTick / 2, 8);
    engine::widget::CheckboxOptions co;
    co.id = "tick" + n;
    co.sheet = sheet;
    co.frameOff = 1;
    co.frameOn = 2;
    co.width = co.height = kTick;
    co.left = line.take(kTick);
    co.top = y0;
    pack.tick = engine::widget::newCheckbox(rt, c.group, co);
    pack.label = layout::text(c.group, layout::style::heading18, kPackTable[static_cast<std::size_t>(i)].label);
    pack.label->anchorX = 0;
    pack.label->anchorY = 0.5;
    pack.label->name = "pack" + n;
    line.add(pack.label);

    // The price box under them, as wide as the column allows, so that long prices fit; hidden until
    // the first calculation.
    layout::BadgeLook look;
    look.style = layout::style::body18;
    look.width = colWidth - 12;
    look.height = kBoxHeight;
    look.radius = 7;
    look.stroke = palette::lineBlue;
    look.strokeWidth = 1.5;
    const layout::Badge box = layout::badge(c.group, look, "", x0 + 6, y0 + kTick + 6);
    pack.box = box.box;
    pack.box->name = "priceBox" + n;
    pack.box->isVisible = false;
    pack.price = box.value;
    pack.price->name = "price" + n;
  }
  return top + 3 * kPackRow;
}

void Diamond::readCurrencies() {
  engine::Runtime& rt = ctx_.rt;
  auto rates = loadsave::loadTable(ctx_, kRatesFile, engine::Folder::Resources);
  auto symbols = content::load(ctx_, kSymbolsFile);
  rates_.assign(kCurrencies, std::nullopt);
  symbols_.assign(kCurrencies, std::nullopt);
  int haveRates = 0, haveSymbols = 0;
  int badRates = 0;  // each told on a line of its own
  for (std::size_t k = 0; k < static_cast<std::size_t>(kCurrencies); ++k) {
    if (rates && rates->is_array() && k < rates->size() && (*rates)[k].is_number()) {
      const double rate = (*rates)[k].get<double>();
      // An infinite, negative or overflowing rate is no rate: it would show "inf" or a negative price.
      if (std::isfinite(price(kPackTable.back().factor, rate)) && rate >= 0) {
        rates_[k] = rate;
        ++haveRates;
      } else {
        rt.console.print(std::string(kRatesFile) + ": the rate of row " + std::to_string(k + 1) + " (" +
                         engine::numberToText(rate) +
                         ") is no rate; that row is not priced");
        ++badRates;
      }
    }
    if (symbols && symbols->is_array() && k < symbols->size() && (*symbols)[k].is_string()) {
      symbols_[k] = (*symbols)[k].get<std::string>();
      ++haveSymbols;
    }
  }
  if (haveRates + badRates < kCurrencies)
    rt.console.print(std::string(kRatesFile) + ": " + std::to_string(haveRates + badRates) +
                     " of the 32 currency rates; a row without a rate is not priced");
  if (haveSymbols < kCurrencies)
    rt.console.print(std::string(kSymbolsFile) + ": " + std::to_string(haveSymbols) +
                     " of the 32 currency symbols; prices of the other rows show no symbol");
}

void Diamond::calculate() {
  engine::Runtime& rt = ctx_.rt;
  auto* wheel = wheel_.get();
  if (!wheel) return;
  const int k = wheel->selectedRow();
  if (k < 1 || k > kCurrencies || !rates_[static_cast<std::size_t>(k - 1)]) return;

  // One case in two an interstitial; the prices do not wait for it.
  if (rt.random.between(1, 2) == 2) requestInterstitial(ctx_);

  const double rate = *rates_[static_cast<std::size_t>(k - 1)];
  const std::string symbol = symbols_[static_cast<std::size_t>(k - 1)].value_or("");
  for (std::size_t i = 0; i < packs_.size(); ++i) {
    if (auto* t = packs_[i].price.get()) t->setText(priceText(kPackTable[i].factor, rate, symbol));
    if (auto* b = packs_[i].box.get()) b->isVisible = true;
  }
}

}  // namespace app::scenes
