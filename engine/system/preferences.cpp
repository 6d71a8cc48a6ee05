#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/system/atomic_file.h"
#include "engine/system/console.h"
#include "engine/system/system.h"

namespace engine {

namespace {
constexpr const char* kStoreName = "preferences.json";

// The store is {"category": {"entry": "text", ...}, ...}; anything else is not ours.
bool wellFormed(const nlohmann::json& store) {
  if (!store.is_object()) return false;
  for (const auto& [category, entries] : store.items()) {
    if (!entries.is_object()) return false;
    for (const auto& [entry, value] : entries.items())
      if (!value.is_string()) return false;
  }
  return true;
}
}  // namespace

Preferences::Preferences(std::string dataDir, Console& console)
    : console_(console), store_(nlohmann::json::object()) {
  // Without a data folder the store lives for the run only.
  if (dataDir.empty()) return;
  file_ = dataDir + "/" + kStoreName;

  struct stat st {};
  if (::lstat(file_.c_str(), &st) != 0 && errno == ENOENT) return;  // first run: nothing stored yet
  std::string reason;
  IoResult read = detail::readFile(file_);
  if (!read.ok) {
    reason = read.error.substr(std::min(read.error.size(), file_.size() + 2));
  } else {
    nlohmann::json parsed = nlohmann::json::parse(read.data, nullptr, false);
    if (parsed.is_discarded())
      reason = "not valid JSON";
    else if (!wellFormed(parsed))
      reason = "not a table of categories and texts";
    else
      store_ = std::move(parsed);
  }
  if (reason.empty()) return;
  // The bad file stays where it is until the first change, which keeps it aside before writing.
  keepAside_ = true;
  console_.print("Preference store " + file_ + " is unreadable (" + reason +
                 "); starting empty, and the first change keeps the file aside as " + detail::asideName(file_));
}

std::optional<std::string> Preferences::get(const std::string& category, const std::string& entry) const {
  auto c = store_.find(category);
  if (c == store_.end()) return std::nullopt;
  auto e = c->find(entry);
  if (e == c->end() || !e->is_string()) return std::nullopt;
  return e->get<std::string>();
}

bool Preferences::set(const std::string& category, const std::string& entry, const std::string& value) {
  store_[category][entry] = value;
  if (file_.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
  if (keepAside_) {
    std::string error;
    auto aside = detail::keepAside(file_, error);
    if (!aside) {
      // Writing now would lose what the unreadable file holds.
      console_.print("Preference store not saved: the unreadable file could not be kept aside: " + error);
      return false;
    }
    keepAside_ = false;
    console_.print("Unreadable preference store kept aside as " + *aside);
  }
  IoResult written = detail::writeAtomically(file_, encodeJson(store_, 1));
  if (!written.ok) {
    console_.print("Preference store not saved: " + written.error);
    return false;
  }
  return true;
}

}  // namespace engine
