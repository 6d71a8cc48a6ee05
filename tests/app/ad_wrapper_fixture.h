/*
 * Lets one set of checks run against two wrapper classes: the template argument picks both the
 * module taken from the run's context and, through clientOf, the network client whose request log
 * is read. A test calls wrapper() first, because that creates the run the other helpers work on,
 * then prepares the wrapper and moves the virtual clock. checkStatesTable does this once for each
 * pairing of state and operation, turns the effects into one line of text and compares that with
 * the table.
 */
#pragma once
// An ad wrapper on a bare run, with the stand-in client it talks to, and the table of what every
// operation does in every state, which holds for each wrapper alike.
//
//   class MyAdsTest : public apptest::AdWrapperFixture<app::easy::ads::AppodealAds> {};
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/easy/ads/appodealAds.h"
#include "app/easy/ads/applovinAds.h"
#include "app/easy/ads/fake.h"
#include "tests/support/run_fixture.h"

namespace apptest {

// The stand-in client each wrapper talks to.
template <class W>
engine::AdClient& clientOf(engine::Runtime& rt);
// The general template has no body, so each wrapper class used with the fixture needs a
// specialization here. A full specialization is an ordinary function, hence `inline`: more than
// one test source includes this header.
template <>
inline engine::AdClient& clientOf<app::easy::ads::AppodealAds>(engine::Runtime& rt) {
  return rt.ads;
}
template <>
inline engine::AdClient& clientOf<app::easy::ads::ApplovinAds>(engine::Runtime& rt) {
  return rt.ads2;
}

template <class W>
class AdWrapperFixture : public testsupport::RunFixture {
 protected:
  using json = nlohmann::json;

  // A second call in one test starts another run, and client() reads that run's log from then on.
  std::shared_ptr<W> wrapper(testsupport::RunOptions o = {}) {
    bare(std::move(o));
    return ctx().module<W>();
  }
  engine::AdClient& client() const { return clientOf<W>(rt()); }
  std::vector<json> requestsOf(const std::string& kind) const {
    std::vector<json> out;
    for (auto& r : client().requests())
      if (r.value("request", "") == kind) out.push_back(r);
    return out;
  }
  // The network start comes `delay` ms after `prepare`, not before, with these options.
  void expectStartAfter(double delay, const json& options) {
    // For a delay of 30 the clock stops at 29 with no start asked, then at 30 with exactly one.
    // Call this straight after prepare: time already spent would shift both checks.
    advance(delay - 1);
    EXPECT_TRUE(requestsOf("init").empty());
    advance(1);
    auto inits = requestsOf("init");
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0]["options"], options);
  }
  // Hands the stand-in network's next answers out: they come on the next tick of the loop.
  void settle() { advance(engine::Loop::kFrameMs + 1); }
  // Closes the stand-in network's advert on show, as its user would.
  void closeNetworkAdvert() {
    ASSERT_TRUE(tap("adClose"));
    settle();
  }

  // Every operation in every state: what reaches the network, what the simulated adverts show.
  void checkStatesTable() {
    using app::easy::ads::Fake;
    // The values index both stateNames and Op::expected, so the three must keep the same order.
    enum State { Unprepared, Disabled, Simulated, Live };
    const char* stateNames[] = {"unprepared", "disabled", "simulated", "live"};
    // What `setup` does is left out of the result: hideBanner needs a banner on show first, but
    // only the hiding is compared.
    struct Op {
      const char* name;
      std::function<void(W&)> setup;
      std::function<std::string(W&)> run;  // what the call answered, if anything
      const char* expected[4];
    };
    auto none = [](W&) {};
    // An empty optional becomes "answer none", which keeps it apart from the empty string that
    // operations without an answer return.
    auto answer = [](std::optional<bool> v) { return std::string("answer ") + (v ? (*v ? "true" : "false") : "none"); };
    const std::vector<Op> ops = {
        {"prepare", none, [](W& a) { a.prepare(true, json::object()); return ""; },
         {"prepared", "", "", ""}},
        {"showBanner", none, [](W& a) { a.showBanner(); return ""; },
         {"", "", "fake banner", "show banner"}},
        {"hideBanner", [](W& a) { a.showBanner(); }, [](W& a) { a.hideBanner(); return ""; },
         {"", "", "fake banner gone", "hide banner"}},
        {"showInterstitial", none, [](W& a) { a.showInterstitial(); return ""; },
         {"", "", "fake interstitial", "show interstitial listeners+1"}},
        {"showRewarded", none, [](W& a) { a.showRewarded(); return ""; },
         {"", "", "fake rewarded", "show rewardedVideo listeners+1"}},
        {"isLoaded", none, [&](W& a) { return answer(a.isLoaded("rewardedVideo")); },
         {"answer none", "answer none", "answer true", "isLoaded answer true"}},
        {"load", none, [](W& a) { a.load("interstitial"); return ""; }, {"", "", "", "load"}},
        {"listen", none, [](W& a) { a.listen("mine", [](const json&) {}); return ""; },
         {"", "", "listeners+1", "listeners+1"}},
        {"ignore", [](W& a) { a.listen("mine", [](const json&) {}); },
         [](W& a) { a.ignore("mine"); return ""; }, {"", "", "listeners-1", "listeners-1"}},
        {"ignoreAll", [](W& a) { a.listen("mine", [](const json&) {}); },
         [](W& a) { a.ignoreAll(); return ""; }, {"", "", "listeners-1", "listeners-1"}},
        {"disableModule", none, [](W& a) { a.disableModule(); return ""; },
         {"", "", "disabled", "disabled"}},
    };

    for (int s = Unprepared; s <= Live; ++s) {
      for (const auto& op : ops) {
        SCOPED_TRACE(std::string(stateNames[s]) + " / " + op.name);
        // Simulated and Live get the same prepare call below; only the device profile tells them
        // apart.
        auto ads = wrapper({.device = s == Simulated ? "sim-mac" : "phone"});
        // Prepare without arguments leaves the wrapper disabled.
        if (s == Disabled) ads->prepare();
        if (s == Simulated || s == Live) ads->prepare(true, json::object());
        op.setup(*ads);

        // Taken after setup, since the effects are counted as differences from here. The clock
        // does not move in between, so the start that prepare schedules for Live never appears as
        // "init".
        const std::size_t requestsBefore = client().requests().size();
        const std::size_t listenersBefore = ads->listenerCount();
        const bool bannerBefore = named("fake.banner").valid();
        const auto stateBefore = ads->state();
        std::string answered = op.run(*ads);

        std::vector<std::string> seen;
        for (std::size_t i = requestsBefore; i < client().requests().size(); ++i) {
          const json& r = client().requests()[i];
          std::string line = r["request"].template get<std::string>();
          if (line == "show" || line == "hide") line += " " + r["adType"].template get<std::string>();
          seen.push_back(line);
        }
        // The order of these pushes fixes the order of words in the table: requests, simulated
        // adverts, answer, listeners, state. Live showInterstitial thus reads "show interstitial
        // listeners+1".
        if (named("fake.banner").valid() && !bannerBefore) seen.push_back("fake banner");
        if (!named("fake.banner").valid() && bannerBefore) seen.push_back("fake banner gone");
        if (named("fake.interstitial").valid()) seen.push_back("fake interstitial");
        if (named("fake.rewarded").valid()) seen.push_back("fake rewarded");
        if (!answered.empty()) seen.push_back(answered);
        // Signed on purpose: going from 1 listener to 0 must give -1, where unsigned subtraction
        // would wrap to a huge number.
        const auto listeners = static_cast<long>(ads->listenerCount()) - static_cast<long>(listenersBefore);
        if (listeners != 0)
          seen.push_back(std::string("listeners") + (listeners > 0 ? "+" : "") + std::to_string(listeners));
        if (ads->state() != stateBefore)
          seen.push_back(ads->state() == W::State::Disabled ? "disabled" : "prepared");

        std::string observed;
        for (auto& p : seen) observed += (observed.empty() ? "" : " ") + p;
        EXPECT_EQ(observed, op.expected[s]);
      }
    }
  }
};

}  // namespace apptest
