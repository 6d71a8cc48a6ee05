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

  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;  // first run: nothing stored yet
  std::string reason;
  std::string text;
  {
    FILE* f = std::fopen(file_.c_str(), "rb");
    if (!f) {
      reason = std::strerror(errno);
    } else {
      char buffer[8192];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      if (std::ferror(f)) reason = "read failed";
      std::fclose(f);
    }
  }
  if (reason.empty()) {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded())
      reason = "not valid JSON";
    else if (!wellFormed(parsed))
      reason = "not a table of categories and texts";
    else
      store_ = std::move(parsed);
  }
  // The bad file stays as it is until the next change replaces it.
  if (!reason.empty()) console_.print("Preference store " + file_ + " is unreadable (" + reason + "); starting empty");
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
  IoResult written = detail::writeAtomically(file_, encodeJson(store_, 1));
  if (!written.ok) {
    console_.print("Preference store not saved: " + written.error);
    return false;
  }
  return true;
}

}  // namespace engine
