#pragma once
// Puts an engine run and what it runs together: the window host and the headless (scripted) host.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace host {

// Starts what the run shows (the app, or the demo) and returns what must live as long as the run.
using AppEntry = std::function<std::shared_ptr<void>(engine::Runtime&)>;

// Parses the flags and runs the window host, or the headless one. Returns the process's exit status:
// 0 done, 1 a failed script or no display, 2 flags not understood.
// `resources`: the resources folder when --resources names none; empty: the one beside the program,
// or where it is installed (see findResources).
// `content`: the app's build configuration, applied by the engine at start.
int runMain(int argc, char** argv, AppEntry entry, const std::string& programName, const std::string& resources = "",
            const engine::ContentConfig& content = {});

struct Options {
  engine::RuntimeConfig config;
  std::string resources;  // --resources: the resources folder, in place of the one found beside the program
  bool headless = false;
  bool fresh = false;   // empty the documents and data folders first
  std::string script;   // a script to run headless; "-" reads standard input
  bool help = false;
};

// Nothing (and the reason in `error`) when the flags are not understood. Folders not given default
// to the user's data folder: $XDG_DATA_HOME/<programName>/{documents,data}.
std::optional<Options> parseOptions(const std::vector<std::string>& args, const std::string& programName,
                                    std::string& error);
std::string usage(const std::string& programName);

// Removes everything inside a folder (the folder stays, made when missing). False when it cannot.
bool emptyFolder(const std::string& dir, std::string& error);

// Draws what changed on the stage at each frame tick; `drawn` runs after each frame that drew something.
void drawWhenChanged(engine::Runtime& rt, std::function<void()> drawn = {});

// The headless host: the app on the virtual clock, driven by the script when one is given.
// The resources folder of the program at `program` (its full path): "resources" beside it (a build
// tree), else the installed data folder relative to it; nothing when neither holds a folder.
std::optional<std::string> findResources(const std::string& program);

int runHeadless(const Options& options, const AppEntry& entry);

// The window host (SDL2). Returns 1 when no window can be opened.
int runWindow(const Options& options, const AppEntry& entry, const std::string& programName);

}  // namespace host
