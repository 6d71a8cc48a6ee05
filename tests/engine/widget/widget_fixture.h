#pragma once
// A run on the virtual clock for the widget and UI convenience tests: a stage, touches and time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/runtime.h"

namespace widgettest {

class WidgetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<unsigned> counter{0};
    dir_ = std::filesystem::temp_directory_path() / "moravique-widget-tests" /
           (std::to_string(::getpid()) + "." + std::to_string(++counter));
    std::filesystem::create_directories(dir_);
    engine::RuntimeConfig cfg;
    cfg.documentsDir = (dir_ / "docs").string();
    cfg.dataDir = (dir_ / "data").string();
    cfg.temporaryDir = (dir_ / "tmp").string();
    rt_ = std::make_unique<engine::Runtime>(cfg);
  }
  void TearDown() override {
    rt_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  engine::Runtime& rt() { return *rt_; }
  engine::Group& root() { return rt_->stage.root(); }
  void touch(engine::TouchPhase phase, double x, double y, int id = 1) { rt_->input.touch(id, phase, x, y); }
  void tapAt(double x, double y) {
    touch(engine::TouchPhase::Began, x, y);
    touch(engine::TouchPhase::Ended, x, y);
  }
  // A drag from one point to another in `steps` moves, `ms` apart, released `holdMs` after the last
  // move (a finger that rests before it lifts throws nothing).
  void drag(double x0, double y0, double x1, double y1, int steps = 5, double ms = 16, double holdMs = 0) {
    touch(engine::TouchPhase::Began, x0, y0);
    for (int i = 1; i <= steps; ++i) {
      rt_->advance(ms);
      touch(engine::TouchPhase::Moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    if (holdMs > 0) rt_->advance(holdMs);
    touch(engine::TouchPhase::Ended, x1, y1);
  }
  void advance(double ms) { rt_->advance(ms); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace widgettest
