#pragma once
// The emote checklist: the game's 54 emotes in a list, each row with its title, its description
// justified and a tick box, and a "Go" button that tells how many are ticked.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/scenes/frame.h"
#include "engine/widget/widgets.h"

namespace app::scenes {

class Emotes : public FramedScene {
 public:
  static constexpr int kEmotes = 54;

  explicit Emotes(AppContext& ctx);

  // The message "Go" shows for a tick count.
  static std::string message(int count, lang::Language language);
  // What "Go" does when a press on it ends: one case in two an interstitial, then the count message.
  void go();

  // For tests, the tour and the benchmark.
  int tickCount() const { return count_; }
  bool ticked(int row) const { return ticks_.at(static_cast<std::size_t>(row - 1)); }
  const std::string& title(int row) const { return titles_.at(static_cast<std::size_t>(row - 1)); }
  const std::string& description(int row) const { return descriptions_.at(static_cast<std::size_t>(row - 1)); }
  double rowHeight() const { return rows_ ? rows_->rowHeight() : 0; }
  engine::Handle<engine::widget::TableView> list() const { return list_; }
  engine::Handle<engine::widget::Button> goButton() const { return go_; }

 private:
  void content(const FrameContent& c) override;
  void readEmotes(lang::Language language);
  void renderRow(engine::widget::RowRenderEvent& e);
  void onTick(int row, bool isOn);

  lang::Language texts_ = lang::Language::En;
  std::vector<std::string> titles_, descriptions_;
  // The rows rendered on demand hold no state: every rendering shows the tick kept here.
  std::array<bool, kEmotes> ticks_{};
  int count_ = 0;
  std::optional<layout::MeasuredRows> rows_;
  engine::Handle<engine::widget::TableView> list_;
  engine::Handle<engine::widget::Button> go_;
};

}  // namespace app::scenes
