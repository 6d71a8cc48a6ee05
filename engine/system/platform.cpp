#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/system/console.h"
#include "engine/system/system.h"

extern char** environ;

namespace engine {

namespace {
// Only web addresses go to the desktop's opener: anything else could name a local file or program.
bool isWebAddress(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return false;
  if (url.compare(colon, 3, "://") != 0 || url.size() <= colon + 3) return false;
  // One argument, but no control characters either: the opener may log or forward it.
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

Platform::Platform(Console& console, bool openLinks) : console_(console), openLinks_(openLinks) {}

void Platform::share(const std::string& message, const std::string& url) {
  console_.print("[share] " + message + " " + url);
  requests_.push_back({"share", message, url, ""});
}

bool Platform::openURL(const std::string& url) {
  if (!isWebAddress(url)) {
    console_.print("[openURL] refused, not a web address: " + url);
    return false;
  }
  console_.print("[openURL] " + url);
  requests_.push_back({"openURL", "", url, ""});
  if (!openLinks_) return true;

  // The address is the opener's one argument; no shell ever sees it. The opener may keep running
  // with the browser, so it is started from a child that exits at once and is reaped here.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = ::fork();
  if (child < 0) {
    console_.print("[openURL] could not start the browser");
    return false;
  }
  if (child == 0) {
    pid_t opener = ::fork();
    if (opener == 0) {
      ::execvp(argv[0], argv);
      ::_exit(127);
    }
    ::_exit(opener < 0 ? 1 : 0);
  }
  if (waitFor(child) != 0) {
    console_.print("[openURL] could not start the browser");
    return false;
  }
  return true;
}

void Platform::requestExit() {
  console_.print("[exit] the app asked to exit");
  exitRequested_ = true;
  requests_.push_back({"exit", "", "", ""});
}

void Platform::setStatusBar(const std::string& style) {
  console_.print("[statusBar] " + style);
  statusBar_ = style;
  requests_.push_back({"statusBar", "", "", style});
}

void Platform::setAndroidSystemUiVisibility(const std::string& mode) {
  console_.print("[systemUI] " + mode);
  systemUi_ = mode;
  requests_.push_back({"systemUI", "", "", mode});
}

std::optional<std::string> Platform::getenv(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

int Platform::run(const std::string& program, const std::string& argument) const {
  if (program.empty()) return -1;
  std::string prog = program;
  std::string arg = argument;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp reports a program that cannot be started as an error, not as an exit status.
  if (::posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return waitFor(pid);
}

}  // namespace engine
