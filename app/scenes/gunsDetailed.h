#pragma once
// The nine weapon detail screens, one design built nine times: every weapon of one class as a
// block (name and magazine size, picture, six statistics with a label, a bar and a value badge in
// the colour of the value's band, five attachment slots lit or greyed). The screens differ only in
// their weapon pictures' prefix and in how often their back action asks for an interstitial (the
// frame's row). The class file is the one of the class in `IndexControlG1` when the screen is built.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/content.h"
#include "app/scenes/frame.h"
#include "engine/core/geometry.h"

namespace app::scenes {

// One row per module.
struct GunsDetailedRow {
  const char* scene;
  int classNumber;
  const char* picturePrefix;  // weapon i shows assets/images/guns/<prefix><i>-min.png
};
const std::array<GunsDetailedRow, 9>& gunsDetailedRows();

class GunsDetailed : public FramedScene {
 public:
  // The six statistics in the grid's order: row by row, left then right.
  struct Statistic {
    const char* label;  // field of the language's block in data/gunGeneral.json
    const char* value;  // field of a weapon object
    double topBound;    // the top of band 3
  };
  static const std::array<Statistic, 6> kStatistics;
  // The five attachment slots: first row silencer, muzzle, grip; second row magazine, scope.
  struct Slot {
    const char* flag;
    const char* lit;
    const char* greyed;
  };
  static const std::array<Slot, 5> kSlots;

  struct Weapon {
    std::string name;
    std::array<std::optional<double>, 6> values;  // in kStatistics order; nothing when not a number
    std::array<bool, 5> slots{};                  // in kSlots order
  };

  // Band 1 (up to 74), 2 (up to 90) or 3; a value above the top bound shows as band 3, one below 0
  // as band 1.
  static int band(double value, double topBound);
  static const char* barSheet(int band);
  static engine::Color badgeColour(int band);
  // A slot is available only for the number 1.
  static bool available(const nlohmann::json& flag);
  // Weapon `index` (from 1) of a class file; what it cannot use is noted in `faults` when given (a
  // statistic that is missing, not a number, below 0 or infinite; a name that is not a text; a slot
  // flag that is not a number).
  static Weapon readWeapon(const nlohmann::json& object, int index = 1, content::Faults* faults = nullptr);

  GunsDetailed(AppContext& ctx, const GunsDetailedRow& row);

  const GunsDetailedRow& row() const { return row_; }
  // What the last build showed, block by block, and its labels.
  const std::vector<Weapon>& weapons() const { return weapons_; }
  const std::array<std::string, 6>& labels() const { return labels_; }

  static std::string classFile(int classNumber);

 private:
  void content(const FrameContent& c) override;
  void readLabels(lang::Language language);
  void readWeapons(int classNumber);
  double buildBlock(engine::Group& parent, int index, const Weapon& weapon, double top, const FrameMetrics& m);

  const GunsDetailedRow& row_;
  std::array<std::string, 6> labels_;
  std::vector<Weapon> weapons_;
};

// Registers the nine modules under their names.
void registerGunsDetailed(AppContext& ctx);

}  // namespace app::scenes
