#include "app/easy/persist.h"

#include <cerrno>
#include <cstdlib>
#include <regex>

#include "app/context.h"
#include "app/easy/utils.h"
#include "engine/runtime.h"

namespace app::easy {

using engine::Folder;
using nlohmann::json;

namespace {

constexpr const char* kDefaults = "defaults";

json newTable() { return json{{kDefaults, json::object()}}; }

// A number, or a text that holds one (decimal or hexadecimal, white space around it allowed, as
// the scripting runtime's own reading of numbers has it); nothing otherwise.
std::optional<json> readNumber(const json& value) {
  if (value.is_number()) return value;
  if (!value.is_string()) return std::nullopt;
  const std::string text = Utils::trim(value.get<std::string>());
  static const std::regex decimalInt(R"([+-]?[0-9]+)");
  static const std::regex hexInt(R"([+-]?0[xX][0-9a-fA-F]+)");
  static const std::regex decimal(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
  static const std::regex hex(R"([+-]?0[xX]([0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)([pP][+-]?[0-9]+)?)");
  const bool isHexInt = std::regex_match(text, hexInt);
  if (isHexInt || std::regex_match(text, decimalInt)) {
    errno = 0;
    long long n = std::strtoll(text.c_str(), nullptr, isHexInt ? 16 : 10);
    if (errno == 0) return json(n);
  }
  if (std::regex_match(text, decimal) || std::regex_match(text, hex)) return json(std::strtod(text.c_str(), nullptr));
  return std::nullopt;
}

bool present(const json& table, const std::string& key) {
  auto it = table.find(key);
  return it != table.end() && !it->is_null();
}

// A value of nothing removes the entry, as storing nothing does in a table.
void store(json& table, const std::string& key, const json& value) {
  if (value.is_null())
    table.erase(key);
  else
    table[key] = value;
}

}  // namespace

void Persist::loaded() {
  std::weak_ptr<Persist> weak = weak_from_this();
  auto onSystem = [weak](const engine::AppEvent&) {
    if (auto self = weak.lock()) self->flush();
  };
  suspendListener_ = utils_->listen("applicationSuspend", onSystem);
  exitListener_ = utils_->listen("applicationExit", onSystem);
}

Persist::Persist(AppContext& ctx) : ctx_(ctx), utils_(ctx.module<Utils>()) {}

// The listeners and timers are the runtime's; the module takes back what it gave it.
Persist::~Persist() {
  for (auto& [key, save] : pending_) ctx_.rt.loop.cancel(save.timer);
  if (suspendListener_) ctx_.rt.loop.removeEventListener(suspendListener_);
  if (exitListener_) ctx_.rt.loop.removeEventListener(exitListener_);
}

Persist::FolderClass Persist::classOf(Folder folder) {
  return folder == Folder::Documents || folder == Folder::Temporary ? FolderClass::DocumentsOrTemporary
                                                                     : FolderClass::Other;
}

void Persist::setSaveDelay(const json& milliseconds) {
  auto n = readNumber(milliseconds);
  double ms = n ? n->get<double>() : 0;
  saveDelay_ = ms > 0 ? ms : kDefaultSaveDelay;
}

std::shared_ptr<json> Persist::reset(const std::string& name, const PersistOptions& options) {
  auto table = std::make_shared<json>(newTable());
  tables_[name] = table;
  schedule(name, options.base.value_or(Folder::Documents));
  return table;
}

std::shared_ptr<json> Persist::getRaw(const std::string& name, const PersistOptions& options) {
  return take(name, options.base.value_or(Folder::Documents));
}

std::optional<json> Persist::get(const std::string& name, const std::string& key, const PersistOptions& options) {
  json& table = *take(name, options.base.value_or(Folder::Documents));
  if (!present(table, key)) {
    auto defaults = table.find(kDefaults);
    if (defaults == table.end() || !defaults->is_object() || !present(*defaults, key)) return std::nullopt;
    // Kept in memory only; the table's next save writes it.
    json value = (*defaults)[key];
    table[key] = std::move(value);
  }
  const json& value = table[key];
  return readNumber(value).value_or(value);
}

void Persist::set(const std::string& name, const std::string& key, const json& value, const PersistOptions& options) {
  const Folder folder = options.base.value_or(Folder::Documents);
  store(*take(name, folder), key, value);
  schedule(name, folder);
}

void Persist::setDefault(const std::string& name, const std::string& key, const json& value,
                         const PersistOptions& options) {
  const Folder folder = options.base.value_or(Folder::Documents);
  json& table = *take(name, folder);
  if (!table[kDefaults].is_object()) table[kDefaults] = json::object();
  store(table[kDefaults], key, value);
  schedule(name, folder);
}

// The folder matters only the first time a name is taken in a run.
std::shared_ptr<json> Persist::take(const std::string& name, Folder folder) {
  if (auto it = tables_.find(name); it != tables_.end()) return it->second;
  auto table = std::make_shared<json>(loadTable(name, folder));
  tables_[name] = table;
  return table;
}

// A missing file gives a new table. One that holds something else than a table with `defaults`
// is taken as its members with an empty `defaults`; what cannot be kept that way (a text that is
// no JSON, a single value, `defaults` that is no table) is first moved aside, so the next save
// loses nothing.
json Persist::loadTable(const std::string& name, Folder folder) {
  auto path = ctx_.rt.files.pathForFile(name, folder);
  if (!path) return newTable();
  const std::string kind = ctx_.rt.files.kind(*path);
  if (kind.empty()) return newTable();
  if (kind != "file") {
    // Never read: a named pipe would block the loop.
    ctx_.rt.console.print("Persistent table " + name + " at " + *path + " is not a regular file; starting empty");
    return newTable();
  }
  auto loaded = utils_->load(name, folder);
  if (!loaded) {
    keepAside(*path, name, "not JSON");
    return newTable();
  }
  if (loaded->is_array()) {
    json table = json::object();
    for (std::size_t i = 0; i < loaded->size(); ++i)
      if (!(*loaded)[i].is_null()) table[std::to_string(i + 1)] = (*loaded)[i];
    table[kDefaults] = json::object();
    return table;
  }
  if (!loaded->is_object()) {
    keepAside(*path, name, "not a table");
    return newTable();
  }
  if (!present(*loaded, kDefaults)) {
    (*loaded)[kDefaults] = json::object();
  } else if (!(*loaded)[kDefaults].is_object()) {
    keepAside(*path, name, "its defaults are not a table");
    (*loaded)[kDefaults] = json::object();
  }
  return *loaded;
}

void Persist::keepAside(const std::string& path, const std::string& name, const std::string& reason) {
  std::string aside = path + ".unreadable";
  for (int n = 2; !ctx_.rt.files.kind(aside).empty(); ++n) aside = path + ".unreadable." + std::to_string(n);
  std::string line = "Persistent table " + name + " at " + path + " is unreadable (" + reason + "); ";
  if (ctx_.rt.files.rename(path, aside))
    line += "kept as " + aside;
  else
    line += "could not be kept aside: " + ctx_.rt.files.lastError();
  ctx_.rt.console.print(line);
}

void Persist::schedule(const std::string& name, Folder folder) {
  const SaveKey key{name, classOf(folder)};
  if (pending_.count(key)) return;
  unsaved_.erase(key);  // the pending save covers it
  std::weak_ptr<Persist> weak = weak_from_this();
  const engine::TimerId timer = ctx_.rt.loop.performWithDelay(saveDelay_, [weak, key] {
    auto self = weak.lock();
    if (!self) return;
    auto it = self->pending_.find(key);
    if (it == self->pending_.end()) return;
    const Folder target = it->second.folder;
    self->pending_.erase(it);
    self->write(key.first, target);
  });
  pending_[key] = PendingSave{timer, folder};
}

// Writes the table as it is now. A failed write says so once and is tried again at the next
// flush, unless a change schedules a save first; the table stays in memory either way.
void Persist::write(const std::string& name, Folder folder) {
  auto it = tables_.find(name);
  if (it == tables_.end()) return;
  const SaveKey key{name, classOf(folder)};
  std::string reason;
  if (utils_->save(*it->second, name, folder, &reason)) {
    unsaved_.erase(key);
  } else {
    ctx_.rt.console.print("File error: " + reason);
    unsaved_[key] = folder;
  }
}

void Persist::flush() {
  auto pending = std::move(pending_);
  pending_.clear();
  auto unsaved = std::move(unsaved_);
  unsaved_.clear();
  for (auto& [key, save] : pending) {
    ctx_.rt.loop.cancel(save.timer);
    write(key.first, save.folder);
  }
  for (auto& [key, folder] : unsaved) write(key.first, folder);
}

}  // namespace app::easy
