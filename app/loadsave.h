#pragma once
// Tables kept as JSON files, and copies between the app's folders. No state of its own: every
// operation opens and closes its files within the call.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/system/system.h"

namespace app {
struct AppContext;
}

namespace app::loadsave {

// Publishes the global `doesFileExist` into the context (what loading the module does).
// Idempotent; start-up calls it first.
void install(AppContext& ctx);

// Writes the table's JSON text to `name` in `folder` (documents when absent). False, with
// "File error: <reason>", when the file cannot be opened for writing.
bool saveTable(AppContext& ctx, const nlohmann::json& table, const std::string& name,
               std::optional<engine::Folder> folder = std::nullopt);

// The decoded content of `name` in `folder` (documents when absent); nothing, with
// "File error: <reason>", when it cannot be opened, and nothing when it does not decode.
std::optional<nlohmann::json> loadTable(AppContext& ctx, const std::string& name,
                                        std::optional<engine::Folder> folder = std::nullopt);

// As loadTable, with the resources folder when no folder is given.
std::optional<nlohmann::json> loadTableFromR(AppContext& ctx, const std::string& name,
                                             std::optional<engine::Folder> folder = std::nullopt);

// True when `name` opens for reading in `folder` (resources when absent); prints "File found: <name>",
// or "File error: <reason>" when it does not open. False without a message when the folder gives no
// path for the name.
bool doesFileExist(AppContext& ctx, const std::string& name, std::optional<engine::Folder> folder = std::nullopt);

// What a copy came to. Nothing (std::nullopt) means the source did not open.
enum class CopyResult {
  Failed = 0,      // target not writable, or the read or the write failed
  TargetKept = 1,  // overwrite off and the target exists: left unchanged
  Copied = 2,
};

// Byte-for-byte copy; absent folders mean the resources folder. Uses the published `doesFileExist`.
std::optional<CopyResult> copyFile(AppContext& ctx, const std::string& sourceName,
                                   std::optional<engine::Folder> sourceFolder, const std::string& targetName,
                                   std::optional<engine::Folder> targetFolder, bool overwrite);

}  // namespace app::loadsave
