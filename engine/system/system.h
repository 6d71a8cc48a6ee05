#pragma once
// Platform services beyond the core: folders and files, preference store, JSON, native alerts,
// share sheet / web address / exit / status bar, environment and programs, random numbers, audio.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Runtime;
class Console;

enum class Folder { Documents, Resources, Temporary };

struct IoResult {
  bool ok = false;
  std::string data;   // what was read
  std::string error;  // the system's reason, e.g. "/x/settings.json: No such file or directory"
  bool opened = false;  // a write: the file could be opened, so a failure came while writing it
};

// Folders and files. Paths are full paths.
class Files {
 public:
  Files(std::string documents, std::string resources, std::string temporary, Console& console);
  // The full path of a file within a folder; nothing when the folder gives no path for it
  // (the resources folder gives none for a file it does not hold).
  std::optional<std::string> pathForFile(const std::string& name, Folder folder = Folder::Documents) const;
  const std::string& root(Folder folder) const;

  IoResult read(const std::string& path) const;                // bytes, whole
  IoResult write(const std::string& path, const std::string& data) const;  // temp file + rename
  std::optional<std::vector<std::string>> list(const std::string& dir) const;
  std::string kind(const std::string& path) const;  // "file", "directory", "other" (exists) or ""
  bool makeDir(const std::string& path) const;
  bool removeDir(const std::string& path) const;
  bool rename(const std::string& from, const std::string& to) const;
  bool remove(const std::string& path) const;
  std::optional<std::uint64_t> length(const std::string& path) const;
  // Moves an unreadable stored file aside under "<path>.unreadable" (".unreadable.2", ... when taken:
  // an earlier one is never overwritten); its new path.
  std::optional<std::string> keepAside(const std::string& path) const;
  // Why the last failed list, makeDir, removeDir, rename, remove, length or keepAside failed:
  // "<path>: <the system's reason>".
  const std::string& lastError() const { return lastError_; }

 private:
  std::string documents_, resources_, temporary_;
  Console& console_;
  mutable std::string lastError_;
};

// Preference store by category and entry, text values, kept in one file of the app's data folder.
class Preferences {
 public:
  Preferences(std::string dataDir, Console& console);
  std::optional<std::string> get(const std::string& category, const std::string& entry) const;
  bool set(const std::string& category, const std::string& entry, const std::string& value);
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  Console& console_;
  nlohmann::json store_;
  bool keepAside_ = false;  // the file on disk was unreadable: move it aside before replacing it
};

// JSON reader and writer: a text that does not decode gives nothing and one console line.
std::optional<nlohmann::json> decodeJson(const std::string& text, Console& console);
// indent < 0: compact; otherwise indented by that many spaces. Invalid UTF-8 is replaced, never thrown.
std::string encodeJson(const nlohmann::json& value, int indent = -1);

struct AlertEvent {
  std::string action;  // "clicked" or "cancelled"
  int index = 0;       // the button pressed, from 1
};
using AlertId = std::uint64_t;

// Native alerts, drawn as modal dialogs over the stage; several can be open at once.
class Alerts {
 public:
  explicit Alerts(Runtime& rt);
  ~Alerts();
  AlertId show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               std::function<void(const AlertEvent&)> listener = {});
  // Presses button `index` (from 1) of the topmost open alert; false when none is open.
  bool answerTopmost(int index);
  void cancel(AlertId id);  // closes it with the action "cancelled"
  // Closes every alert without telling its listener (the end of a run).
  void clear();
  std::size_t openCount() const;
  struct Open {
    AlertId id;
    std::string title, message;
    std::vector<std::string> buttons;
  };
  std::vector<Open> open() const;  // oldest first

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The phone's own services the app hands things to; the hosts print or record each request.
class Platform {
 public:
  Platform(Console& console, bool openLinks);
  struct Request {
    std::string kind;  // "share", "openURL", "exit", "statusBar", "systemUI"
    std::string message, url, style;
  };
  void share(const std::string& message, const std::string& url);
  bool openURL(const std::string& url);
  void requestExit();
  void setStatusBar(const std::string& style);  // "dark", "light", "hidden", ...
  // Android's system-UI visibility mode ("immersiveSticky", "lowProfile", ...), kept as the style.
  void setAndroidSystemUiVisibility(const std::string& mode);
  std::string androidSystemUiVisibility() const { return systemUi_; }
  bool exitRequested() const { return exitRequested_; }
  const std::vector<Request>& requests() const { return requests_; }
  std::string statusBarStyle() const { return statusBar_; }

  std::optional<std::string> getenv(const std::string& name) const;
  // Starts a program with one argument, never through a shell; its exit status, or -1.
  int run(const std::string& program, const std::string& argument) const;

 private:
  Console& console_;
  bool openLinks_;
  bool exitRequested_ = false;
  std::string statusBar_ = "default";
  std::string systemUi_;
  std::vector<Request> requests_;
};

// Uniform whole numbers in a closed range, from the run's seeded generator.
class Random {
 public:
  explicit Random(std::uint64_t seed) : gen_(seed) {}
  int between(int lo, int hi);
  void seed(std::uint64_t s) { gen_.seed(s); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
