#pragma once
// Named key/value tables with default values, kept in JSON files. A change is written a short
// delay later, so a burst of changes costs one write; pending writes are made at once when the app
// is suspended or exits. Reads and writes go through the utility module's `load` and `save`.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/loop/loop.h"
#include "engine/system/system.h"

namespace app {
struct AppContext;
}

namespace app::easy {

class Utils;

// The optional last argument of every operation: `base` names the folder (documents when absent).
struct PersistOptions {
  std::optional<engine::Folder> base;
};

class Persist : public std::enable_shared_from_this<Persist> {
 public:
  static constexpr double kDefaultSaveDelay = 15;  // ms

  // Made once per run through `ctx.module<Persist>()`; `loaded` installs its listeners for
  // suspend and exit.
  explicit Persist(AppContext& ctx);
  void loaded();
  ~Persist();
  Persist(const Persist&) = delete;
  Persist& operator=(const Persist&) = delete;

  // A number, or a text that holds one; anything else, or 0 or less, sets 15.
  void setSaveDelay(const nlohmann::json& milliseconds);
  // A new table (empty `defaults` only) in place of the named one; its save is scheduled.
  std::shared_ptr<nlohmann::json> reset(const std::string& name, const PersistOptions& options = {});
  // The table itself, `defaults` included, loaded or made first when needed. Changes made through
  // it are written with the table's next save.
  std::shared_ptr<nlohmann::json> getRaw(const std::string& name, const PersistOptions& options = {});
  // The value under the key, or its default (copied into the table); a text that holds a number
  // comes back as that number. Nothing when there is neither a value nor a default.
  std::optional<nlohmann::json> get(const std::string& name, const std::string& key,
                                    const PersistOptions& options = {});
  void set(const std::string& name, const std::string& key, const nlohmann::json& value,
           const PersistOptions& options = {});
  void setDefault(const std::string& name, const std::string& key, const nlohmann::json& value,
                  const PersistOptions& options = {});

 private:
  // The documents and temporary folders are one class, every other folder another.
  enum class FolderClass { DocumentsOrTemporary, Other };
  using SaveKey = std::pair<std::string, FolderClass>;
  struct PendingSave {
    engine::TimerId timer = 0;
    engine::Folder folder = engine::Folder::Documents;  // of the change that scheduled it
  };

  static FolderClass classOf(engine::Folder folder);
  std::shared_ptr<nlohmann::json> take(const std::string& name, engine::Folder folder);
  nlohmann::json loadTable(const std::string& name, engine::Folder folder);
  void keepAside(const std::string& path, const std::string& name, const std::string& reason);
  void schedule(const std::string& name, engine::Folder folder);
  void write(const std::string& name, engine::Folder folder);
  void flush();

  AppContext& ctx_;
  std::shared_ptr<Utils> utils_;
  double saveDelay_ = kDefaultSaveDelay;
  std::map<std::string, std::shared_ptr<nlohmann::json>> tables_;
  std::map<SaveKey, PendingSave> pending_;
  // Tables whose last write failed and that no pending save covers: the next flush tries again.
  std::map<SaveKey, engine::Folder> unsaved_;
  engine::ListenerId suspendListener_ = 0, exitListener_ = 0;
};

}  // namespace app::easy
