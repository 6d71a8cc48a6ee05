#pragma once
// Draws a run's frames as the hosts do (only what changed, onto the kept frame) and, after every
// step of a test or script, checks the kept frame against a full redraw of the same stage.
//
//   DamageGuard guard(rt);
//   rt.advance(500);
//   guard.check("wait 500");
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime.h"
#include "host/host.h"

namespace testsupport {

class DamageGuard {
 public:
  explicit DamageGuard(engine::Runtime& rt) : rt_(rt) { host::drawWhenChanged(rt); }
  DamageGuard(const DamageGuard&) = delete;
  DamageGuard& operator=(const DamageGuard&) = delete;

  // Brings the kept frame up to date (as the next frame tick would), then compares it with a full
  // redraw; a difference fails the test, naming the step.
  void check(const std::string& step) {
    rt_.graphics->draw(rt_.stage);
    std::string difference = rt_.graphics->compareWithFullRedraw(rt_.stage);
    EXPECT_EQ(difference, "") << "the frame drawn from what changed differs from a full redraw after " << step;
    ++checks_;
  }
  int checks() const { return checks_; }

 private:
  engine::Runtime& rt_;
  int checks_ = 0;
};

}  // namespace testsupport
