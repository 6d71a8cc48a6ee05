/*
 * Turns script text into a list of commands and plays them one after another against an engine
 * run. Parsing comes first: each line is split into words and its arguments are checked, so the
 * code that later carries out a command can index and convert them without testing again. Steps
 * share the run's virtual clock, which moves only in the commands that advance it, so a script's
 * timing doesn't depend on the machine. A failure travels as a text with the reason, and the empty
 * string means success.
 */
#include "host/script.h"

#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/runtime.h"

namespace host {

namespace {

constexpr double kTapMs = 50;
constexpr double kKeyMs = 50;
constexpr double kWaitUntilDefaultMs = 5000;
// Taps, drags and single touch phases share this id, so to the engine they are all the same
// finger.
constexpr int kTouchId = 1;

// The whole word must be one finite number: "1e3" gives 1000, while "12px" stops early and "inf"
// fails the finite test. `v` may be overwritten even when the result is false.
bool toNumber(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(v);
}

// Splits a line into words; a word in double quotes may hold spaces, \" and \\.
bool tokenize(const std::string& line, ScriptCommand& cmd, std::string& error) {
  // Each pass of the outer loop skips one blank or takes one word. A closing quote ends its word
  // at once, so `"a"b` gives two words; a quote inside an unquoted word is an ordinary character.
  std::size_t i = 0;
  bool first = true;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    bool quoted = false;
    if (line[i] == '"') {
      quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          // `\n` becomes a line break, and any other escaped character stands for itself, which
          // covers `\"` and `\\`.
          char n = line[i++];
          word += n == 'n' ? '\n' : n;
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "a text in double quotes is not closed";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    if (first) {
      if (quoted) {
        error = "a line starts with a command, not a text in quotes";
        return false;
      }
      cmd.name = word;
      first = false;
    } else {
      // `args` and `quoted` grow together, so one index serves both; `check` relies on this.
      cmd.args.push_back(word);
      cmd.quoted.push_back(quoted);
    }
  }
  return true;
}

std::string quote(const std::string& s) { return "\"" + s + "\""; }

// "name=N" with a whole number N (digits, an optional minus sign): the name and the number.
bool sceneParam(const std::string& word, std::string& key, long long& value) {
  // The split is at the first "=", and both sides must be non-empty: "i=-3" gives "i" and -3,
  // while "=3" and "i=" are refused.
  const std::size_t eq = word.find('=');
  if (eq == 0 || eq == std::string::npos || eq + 1 == word.size()) return false;
  const std::string digits = word.substr(eq + 1);
  std::size_t from = digits[0] == '-' ? 1 : 0;
  // A lone minus sign has no digits and is refused. At most 15 digits are let through, which
  // always fit a long long, so `std::stoll` below cannot throw.
  if (from == digits.size() || digits.size() - from > 15) return false;
  for (std::size_t k = from; k < digits.size(); ++k)
    if (digits[k] < '0' || digits[k] > '9') return false;
  key = word.substr(0, eq);
  value = std::stoll(digits);
  return true;
}

// Checks a command's arguments; returns the reason when they do not fit.
std::string check(const ScriptCommand& c) {
  auto n = c.args.size();
  double v = 0;
  // True when `count` arguments starting at `from` exist, are unquoted and are numbers. It leaves
  // the last one parsed in `v`, so the range tests below must come after the call: for a
  // five-argument drag, `v` is then the duration.
  auto numbers = [&](std::size_t from, std::size_t count) {
    for (std::size_t k = from; k < from + count; ++k)
      if (k >= n || c.quoted[k] || !toNumber(c.args[k], v)) return false;
    return true;
  };
  const std::string& name = c.name;
  if (name == "wait") {
    if (n != 1 || !numbers(0, 1) || v < 0) return "wait needs a number of milliseconds (wait 500)";
  } else if (name == "wait-until") {
    if (n < 1 || n > 2 || (n == 2 && (!numbers(1, 1) || v < 0)))
      return "wait-until needs a text and at most milliseconds (wait-until \"Done\" 5000)";
  } else if (name == "tap") {
    // One argument is always taken as a text or name, even if it looks like a number: `tap 160`
    // searches for "160".
    if (!(n == 2 && numbers(0, 2)) && n != 1) return "tap needs a point (tap 160 240) or a text or name (tap \"OK\")";
  } else if (name == "drag") {
    if ((n != 5 && n != 4) || !numbers(0, n) || (n == 5 && v < 0))
      return "drag needs two points and milliseconds (drag 160 400 160 100 300)";
  } else if (name == "touch") {
    if (n != 3 || !numbers(1, 2) ||
        (c.args[0] != "down" && c.args[0] != "move" && c.args[0] != "up" && c.args[0] != "cancel"))
      return "touch needs down, move, up or cancel and a point (touch down 160 240)";
  } else if (name == "key") {
    if (n != 1 || c.args[0].empty()) return "key needs a key name (key back)";
  } else if (name == "alert") {
    // Only whole numbers from 1 pass here; the upper limit depends on the alert that is open when
    // the command runs.
    if (n != 1 || !numbers(0, 1) || v < 1 || v != std::floor(v)) return "alert needs a button number from 1 (alert 2)";
  } else if (name == "shot") {
    if (n != 1 || c.args[0].empty()) return "shot needs a file name (shot out/home.png)";
  } else if (name == "dump") {
    if (n != 0) return "dump takes nothing after it";
  } else if (name == "expect" || name == "expect-not" || name == "expect-console") {
    if (n != 1) return name + " needs one text in double quotes (" + name + " \"Done\")";
  } else if (name == "expect-scene") {
    if (n != 1) return "expect-scene needs a scene name";
  } else if (name == "open") {
    std::string key;
    long long value = 0;
    bool ok = n >= 1 && !c.quoted[0] && !c.args[0].empty();
    // The parsed name and number are dropped here, since only the form matters; `step` parses them
    // again when it opens the scene.
    for (std::size_t k = 1; ok && k < n; ++k) ok = !c.quoted[k] && sceneParam(c.args[k], key, value);
    if (!ok) return "open needs a scene name and at most whole-number parameters (open scenes.charDetailed i=3)";
  } else if (name == "expect-request") {
    if (n < 1 || n > 2) return "expect-request needs a kind and at most one text (expect-request openURL \"https://\")";
  } else {
    return "unknown command " + quote(name);
  }
  return "";
}

// Carries out checked commands on one run. It keeps references only, so the run, the streams and
// the `afterStep` function must outlive it.
class Runner {
 public:
  Runner(engine::Runtime& rt, std::ostream& out, std::ostream& err,
         const std::function<void(const ScriptCommand&)>& afterStep)
      : rt_(rt), out_(out), err_(err), afterStep_(afterStep) {}

  // Unlike `run`, this neither looks for an exit request nor calls `afterStep_`; the caller gets
  // the reason and decides what to do.
  std::string one(const ScriptCommand& c) { return step(c); }

  int run(const std::vector<ScriptCommand>& commands) {
    for (const auto& c : commands) {
      // Once the app has asked to exit, the next input command ends the script successfully.
      // Waits, dumps and expectations still run, so a script can check for the exit request
      // itself.
      if (isInput(c.name) && rt_.platform.exitRequested()) {
        out_ << "script: the app has asked to exit; stopping at line " << c.line << std::endl;
        return 0;
      }
      std::string failure = step(c);
      // Flushed before a failure is reported, so a dump made by this step is out before the error
      // line.
      out_.flush();
      if (!failure.empty()) {
        err_ << "script line " << c.line << ": " << failure << std::endl;
        return 1;
      }
      if (afterStep_) afterStep_(c);
    }
    return 0;
  }

 private:
  static bool isInput(const std::string& name) {
    return name == "tap" || name == "drag" || name == "touch" || name == "key" || name == "alert" || name == "open";
  }
  // Ignores whether the conversion worked, because `check` has already accepted these arguments as
  // numbers.
  static double num(const std::string& s) {
    double v = 0;
    toNumber(s, v);
    return v;
  }

  // Matches any part of a shown text, with case counting. An empty fragment matches as soon as one
  // text is shown.
  bool textShown(const std::string& fragment) const {
    for (const auto& t : rt_.stage.shownTexts())
      if (t.find(fragment) != std::string::npos) return true;
    return false;
  }

  // The clock moves between the two phases but not after the second, so whatever the app does over
  // time in answer to a tap needs a later wait.
  void tapAt(double x, double y) {
    rt_.input.touch(kTouchId, engine::TouchPhase::Began, x, y);
    rt_.advance(kTapMs);
    rt_.input.touch(kTouchId, engine::TouchPhase::Ended, x, y);
  }

  std::string step(const ScriptCommand& c) {
    const auto& a = c.args;
    const std::string& name = c.name;
    if (name == "wait") {
      rt_.advance(num(a[0]));
    } else if (name == "wait-until") {
      double limit = a.size() > 1 ? num(a[1]) : kWaitUntilDefaultMs;
      double waited = 0;
      // An object found by `stage.find` ends the wait too, not just a matching text. The condition
      // is tested before the limit, so a limit of 0 still looks once, and the clock moves in whole
      // frames, so the wait can run past the limit by part of a frame.
      while (!textShown(a[0]) && !rt_.stage.find(a[0]).valid()) {
        if (waited >= limit)
          return "waited " + engine::numberToText(limit) + " ms, and still no visible text contains " + quote(a[0]);
        rt_.advance(engine::Loop::kFrameMs);
        waited += engine::Loop::kFrameMs;
      }
    } else if (name == "tap") {
      if (a.size() == 2) {
        tapAt(num(a[0]), num(a[1]));
      } else {
        auto target = rt_.stage.find(a[0]);
        if (!target.valid()) return "tap " + quote(a[0]) + ": no shown object has this text or name";
        // Aim inside the part that can be seen: a tile half under a scroll area's edge is tapped
        // where the finger could reach it.
        auto b = rt_.stage.visibleBounds(*target);
        if (!b) return "tap " + quote(a[0]) + ": the object is outside the visible area";
        tapAt(b->centerX(), b->centerY());
      }
    } else if (name == "drag") {
      double x0 = num(a[0]), y0 = num(a[1]), x1 = num(a[2]), y1 = num(a[3]);
      double ms = a.size() > 4 ? num(a[4]) : 300;
      // About one step per frame, and at least one, so a drag of 0 ms doesn't divide by zero
      // below. Each step lasts `ms / steps`, which makes the total the requested time despite the
      // rounding.
      int steps = std::max(1, static_cast<int>(std::lround(ms / engine::Loop::kFrameMs)));
      rt_.input.touch(kTouchId, engine::TouchPhase::Began, x0, y0);
      for (int i = 1; i <= steps; ++i) {
        rt_.advance(ms / steps);
        // The share of the way covered: with 4 steps from x 0 to 100, the moves land on 25, 50, 75
        // and 100. The last move is thus already at the end point before the touch ends there.
        double f = static_cast<double>(i) / steps;
        rt_.input.touch(kTouchId, engine::TouchPhase::Moved, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f);
      }
      rt_.input.touch(kTouchId, engine::TouchPhase::Ended, x1, y1);
    } else if (name == "touch") {
      using P = engine::TouchPhase;
      static const std::pair<const char*, P> phases[] = {
          {"down", P::Began}, {"move", P::Moved}, {"up", P::Ended}, {"cancel", P::Cancelled}};
      // Sends the one matching phase and leaves the clock alone, so a held or slow gesture needs
      // `wait` lines between its touches.
      for (auto& [word, phase] : phases)
        if (a[0] == word) rt_.input.touch(kTouchId, phase, num(a[1]), num(a[2]));
    } else if (name == "key") {
      rt_.input.key(a[0], "down");
      rt_.advance(kKeyMs);
      rt_.input.key(a[0], "up");
    } else if (name == "alert") {
      int index = static_cast<int>(num(a[0]));
      auto open = rt_.alerts.open();
      // This test must come before the next one, because `back()` on an empty list is undefined.
      if (open.empty()) return "alert " + a[0] + ": no alert is open";
      if (index > static_cast<int>(open.back().buttons.size()))
        return "alert " + a[0] + ": the topmost alert has " + std::to_string(open.back().buttons.size()) + " buttons";
      rt_.alerts.answerTopmost(index);
    } else if (name == "shot") {
      if (!rt_.graphics->writePng(rt_.stage, a[0])) return "shot: could not write " + quote(a[0]);
    } else if (name == "dump") {
      out_ << rt_.stage.dump();
    } else if (name == "expect") {
      if (!textShown(a[0])) return "expect " + quote(a[0]) + ": no visible text contains it";
    } else if (name == "expect-not") {
      if (textShown(a[0])) return "expect-not " + quote(a[0]) + ": a visible text contains it";
    } else if (name == "expect-console") {
      if (!rt_.console.contains(a[0])) return "expect-console " + quote(a[0]) + ": no console line contains it";
    } else if (name == "expect-scene") {
      if (rt_.scenes.currentName() != a[0])
        return "expect-scene " + a[0] + ": the current scene is " + quote(rt_.scenes.currentName());
    } else if (name == "open") {
      // A plain scene change, as a screen's own code makes it: no effect, no time.
      engine::GotoOptions options;
      // Starts at 1 because argument 0 is the scene's name.
      for (std::size_t k = 1; k < a.size(); ++k) {
        std::string key;
        long long value = 0;
        sceneParam(a[k], key, value);
        options.params[key] = value;
      }
      if (!rt_.scenes.isRegistered(a[0])) return "open " + a[0] + ": no scene has this name";
      rt_.scenes.gotoScene(a[0], options);
    } else if (name == "expect-request") {
      // Looks through the requests recorded so far, not just the latest. The kind must match
      // exactly, while the text may be any part of the message, address or style; a request of the
      // right kind without the text doesn't end the search.
      for (const auto& r : rt_.platform.requests()) {
        if (r.kind != a[0]) continue;
        if (a.size() < 2) return "";
        for (const std::string* field : {&r.message, &r.url, &r.style})
          if (field->find(a[1]) != std::string::npos) return "";
      }
      return "expect-request " + a[0] + (a.size() > 1 ? " " + quote(a[1]) : "") + ": the app asked for no such thing";
    }
    return "";
  }

  engine::Runtime& rt_;
  std::ostream& out_;
  std::ostream& err_;
  const std::function<void(const ScriptCommand&)>& afterStep_;
};

}  // namespace

bool parseScript(std::istream& in, std::vector<ScriptCommand>& commands, std::string& error) {
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    // Blank and comment lines count too, so the number in a message matches the line in the script
    // file.
    ++number;
    std::size_t start = text.find_first_not_of(" \t\r");
    // "#" starts a comment only as the first character after the blanks. In `wait 500 # pause` it
    // is an extra argument, and the line is refused.
    if (start == std::string::npos || text[start] == '#') continue;
    ScriptCommand c;
    c.line = number;
    std::string reason;
    // `check` runs only when the split succeeded, so `reason` holds the first problem found. On
    // failure, `commands` keeps the lines parsed before the bad one.
    if (!tokenize(text, c, reason) || !(reason = check(c)).empty()) {
      error = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
    commands.push_back(std::move(c));
  }
  return true;
}

int runScript(engine::Runtime& rt, std::istream& in, std::ostream& out, std::ostream& err,
              const std::function<void(const ScriptCommand&)>& afterStep) {
  std::vector<ScriptCommand> commands;
  std::string error;
  // Nothing has touched the run yet when this fails, so a mistake on the last line leaves the app
  // as it was.
  if (!parseScript(in, commands, error)) {
    err << "script " << error << std::endl;
    return 1;
  }
  return Runner(rt, out, err, afterStep).run(commands);
}

// The arguments aren't checked here and `step` indexes them directly, so a command built in code
// must have the shape that `check` accepts.
std::string runCommand(engine::Runtime& rt, const ScriptCommand& command, std::ostream& out) {
  // Static because the runner keeps a reference to it. Being empty, it is never called.
  static const std::function<void(const ScriptCommand&)> nothing;
  return Runner(rt, out, out, nothing).one(command);
}

}  // namespace host
