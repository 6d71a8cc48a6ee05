#include "app/scenes/map.h"

#include <algorithm>
#include <string>

#include "app/layout.h"

namespace app::scenes {

namespace {

namespace style = layout::style;

constexpr double kLeft = 12;      // the title's and the entries' left edge, from the visible area's
constexpr double kTitleTop = 14;  // the title's top edge at size 30
constexpr double kTitleGap = 10;  // between the title at size 30 and the first entry
constexpr double kEntryGap = 8;   // between two entries
constexpr double kTitleRoom = 35;  // the title may take the visible width less this

}  // namespace

const lang::Text Map::kTitle{"Best Looting Locations", "Los mejores sitios de botín", "Melhores locais de pilhagem"};

// The same seven places in the same order, each under its own name in the language.
const lang::ByLanguage<std::array<const char*, Map::kPlaces>> Map::kPlaceNames{
    {"Ironfang Quarry", "Saltmarsh Docks", "Lantern Ridge", "Hollow Pines Camp", "Red Crane Yard",
     "Whisperfall Dam", "Crowsrest Village"},
    {"Cantera Colmillo de Hierro", "Muelles de Salmarisma", "Cresta del Farol", "Campamento Pinos Huecos",
     "Patio de la Grúa Roja", "Presa del Susurro", "Aldea Reposo del Cuervo"},
    {"Pedreira Presa de Ferro", "Docas de Salmarisma", "Cume da Lanterna", "Campo dos Pinheiros Ocos",
     "Pátio do Guindaste Vermelho", "Barragem do Sussurro", "Aldeia Repouso do Corvo"},
};

void Map::fitTitle(engine::Text& title, double limit, double visibleHeight) {
  const double w = title.width, h = title.height;
  if (!(w > limit) || w <= 0 || h <= 0) return;
  const double factor = std::min(limit / w, visibleHeight / h);
  title.xScale = factor;
  title.yScale = factor;
}

std::string Map::entry(int n, lang::Language language) {
  const auto& names = lang::pick(kPlaceNames, language);
  return std::to_string(n) + ". " + names.at(static_cast<std::size_t>(n - 1));
}

void Map::content(const FrameContent& c) {
  // The scroll area is as wide as the content area; the visible area may be wider or narrower.
  const double left = c.scrollArea().width / 2 - c.metrics.width / 2 + kLeft;

  // The title at size 30, anchored at its left edge and its vertical centre so that fitting keeps both.
  auto title = layout::text(c.group, style::heading30, lang::pick(kTitle, c.language));
  title->name = "lootTitle";
  title->anchorX = 0;
  title->anchorY = 0.5;
  title->x = left;
  title->y = kTitleTop + title->height / 2;

  // The entries are placed under the title as it stands at size 30, so fitting never moves them.
  layout::Column column(kTitleTop + title->height + kTitleGap, kEntryGap);
  fitTitle(*title, c.metrics.width - kTitleRoom, c.metrics.height);

  for (int n = 1; n <= kPlaces; ++n) {
    auto t = layout::text(c.group, style::body20, entry(n, c.language));
    t->name = "place" + std::to_string(n);
    t->anchorX = 0;
    t->x = left;
    column.add(t);
  }
}

}  // namespace app::scenes
