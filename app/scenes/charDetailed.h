#pragma once
// The character detail screen: one character's name, three detail lines, its description, its
// ability, and a table of eight labelled texts, all from the two character files in the interface
// language. The list opens it with the character's number in the scene parameter `i`.
#include <array>
#include <optional>
#include <string>

#include "app/layout.h"
#include "app/scenes/frame.h"
#include "engine/widget/widgets.h"

namespace app::scenes {

class CharDetailed : public FramedScene {
 public:
  static constexpr int kCharacters = 28;
  static constexpr int kRows = 8;
  static constexpr int kVisibleRows = 3;
  static constexpr double kRowExtra = 30;  // a row is its sample text's height plus this

  // The entry of data/charsData.json (from 1) that holds character `i` (1 to 28) in the language;
  // 0 for a number outside 1 to 28. Characters 1 to 24 are the language's run of 24; 25 to 28
  // follow the three runs, four per language in the file's block order.
  static int entryOf(int i, lang::Language language);
  // The label block of data/charGeneral.json (from 1) for the language.
  static int labelBlockOf(lang::Language language);
  // "label: value", the value's number written in its shortest form.
  static std::string detailLine(const std::string& label, const nlohmann::json& value);

  explicit CharDetailed(AppContext& ctx);

  // What the last build showed (for tests and the tour).
  int character() const { return character_; }
  int entry() const { return entry_; }
  double rowHeight() const { return rows_ ? rows_->rowHeight() : 0; }
  engine::Handle<engine::Group> rowSample() const { return rows_ ? rows_->sample() : engine::Handle<engine::Group>(); }
  engine::Handle<engine::widget::TableView> table() const { return table_; }
  const std::array<std::string, kRows>& rowLabels() const { return labels_; }
  const std::array<std::string, kRows>& rowTexts() const { return texts_; }

 private:
  void content(const FrameContent& c) override;
  void renderRow(engine::widget::RowRenderEvent& e);

  int character_ = 0;
  int entry_ = 0;
  std::array<std::string, kRows> labels_;
  std::array<std::string, kRows> texts_;
  std::optional<layout::MeasuredRows> rows_;
  engine::Handle<engine::widget::TableView> table_;
};

}  // namespace app::scenes
