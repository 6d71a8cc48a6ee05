#pragma once
// The script language of headless runs: one command per line, on the run's virtual clock.
//   # a comment
//   wait 500                  advance the virtual clock by 500 ms
//   wait-until "text" 5000    advance frame by frame until a visible text contains it (or fail)
//   tap 160 240               began and ended at one point, 50 ms apart
//   tap "CALCULATE"           at the centre of the topmost shown object with this text or name
//   drag 160 400 160 100 300  from the first point to the second over 300 ms, moved events between
//   touch down|move|up X Y    one touch phase at a point
//   key back                  key down, then up 50 ms later
//   alert 2                   press button 2 of the topmost open alert
//   shot out/home.png         write a screenshot (PNG at the device's pixel size)
//   dump                      print the stage tree
//   expect "text"             fail unless a visible text contains it; expect-not: fail if one does
//   expect-console "text"     fail unless a console line so far contains it
//   expect-scene NAME         fail unless NAME is the current scene
//   open scenes.chars i=3     a plain scene change to a named scene, with whole-number parameters
//   expect-request KIND ["text"]  fail unless the app asked the platform for KIND (share, openURL,
//                             exit, statusBar), with a message, address or style containing text
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace host {

struct ScriptCommand {
  int line = 0;
  std::string name;
  std::vector<std::string> args;
  std::vector<bool> quoted;  // per argument: written in double quotes
};

// Reads the whole script first, so a mistake on a late line is reported before anything runs.
// On a mistake: false, with "line N: reason" in `error`.
bool parseScript(std::istream& in, std::vector<ScriptCommand>& commands, std::string& error);

// Runs a script against a run; 0 when it ran to its end, 1 (with the line and the reason on `err`)
// when a command failed or the script does not parse. Dumps go to `out`. `afterStep`, when given,
// runs after each command that succeeded (the tests check every frame there).
int runScript(engine::Runtime& rt, std::istream& in, std::ostream& out, std::ostream& err,
              const std::function<void(const ScriptCommand&)>& afterStep = {});

// Runs one parsed command against a run, as a script's line would run; the reason it failed, or
// "" when it did not. Programs that choose their next step from the stage (the monkey) use it.
std::string runCommand(engine::Runtime& rt, const ScriptCommand& command, std::ostream& out);

}  // namespace host
