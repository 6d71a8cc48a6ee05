/*
 * Turns a name and folder into a path, then reads or writes that path through the runtime's file
 * service, reporting trouble on the console and in the return value. Both loaders share one
 * routine and differ only in their default folder. The copy asks whether files exist through the
 * function held in the context, so it installs that function first.
 */
#include "app/loadsave.h"

#include "app/context.h"

namespace app::loadsave {

namespace {

using engine::Folder;
using nlohmann::json;

void print(AppContext& ctx, const std::string& line) { ctx.rt.console.print(line); }

// The reason a name with no path in its folder cannot be opened, worded as the system words it.
std::string noPathReason(const std::string& name) { return name + ": No such file or directory"; }

// A name without a path and a failed read both print "File error: " and give nothing, so callers
// cannot tell them apart by the result.
std::optional<json> loadFrom(AppContext& ctx, const std::string& name, Folder folder) {
  auto path = ctx.rt.files.pathForFile(name, folder);
  if (!path) {
    print(ctx, "File error: " + noPathReason(name));
    return std::nullopt;
  }
  auto read = ctx.rt.files.read(*path);
  if (!read.ok) {
    print(ctx, "File error: " + read.error);
    return std::nullopt;
  }
  // The JSON reader says itself when the text does not decode.
  return engine::decodeJson(read.data, ctx.rt.console);
}

}  // namespace

void install(AppContext& ctx) {
  // A function already in the context is kept, and copyFile then uses that one.
  if (ctx.doesFileExist) return;
  // The closure refers to the context that stores it, so it must not be called after that context
  // is gone. The name it calls is the namespace's function, not the context's member.
  ctx.doesFileExist = [&ctx](const std::string& name, std::optional<Folder> folder) {
    return doesFileExist(ctx, name, folder);
  };
}

bool saveTable(AppContext& ctx, const json& table, const std::string& name, std::optional<Folder> folder) {
  auto path = ctx.rt.files.pathForFile(name, folder.value_or(Folder::Documents));
  if (!path) {
    print(ctx, "File error: " + noPathReason(name));
    return false;
  }
  auto written = ctx.rt.files.write(*path, engine::encodeJson(table));
  if (!written.ok) {
    print(ctx, "File error: " + written.error);
    return false;
  }
  return true;
}

std::optional<json> loadTable(AppContext& ctx, const std::string& name, std::optional<Folder> folder) {
  return loadFrom(ctx, name, folder.value_or(Folder::Documents));
}

std::optional<json> loadTableFromR(AppContext& ctx, const std::string& name, std::optional<Folder> folder) {
  return loadFrom(ctx, name, folder.value_or(Folder::Resources));
}

bool doesFileExist(AppContext& ctx, const std::string& name, std::optional<Folder> folder) {
  auto path = ctx.rt.files.pathForFile(name, folder.value_or(Folder::Resources));
  if (!path) return false;
  // Existence is tested by reading, so a file that is present but unreadable counts as absent.
  auto read = ctx.rt.files.read(*path);
  if (!read.ok) {
    print(ctx, "File error: " + read.error);
    return false;
  }
  print(ctx, "File found: " + name);
  return true;
}

std::optional<CopyResult> copyFile(AppContext& ctx, const std::string& sourceName, std::optional<Folder> sourceFolder,
                                   const std::string& targetName, std::optional<Folder> targetFolder, bool overwrite) {
  install(ctx);
  const Folder from = sourceFolder.value_or(Folder::Resources);
  const Folder to = targetFolder.value_or(Folder::Resources);
  if (!ctx.doesFileExist(sourceName, from)) return std::nullopt;
  // With overwrite on, the target is not checked and prints nothing here. With it off, a missing
  // target prints "File error: ..." even though the copy goes on.
  if (!overwrite && ctx.doesFileExist(targetName, to)) return CopyResult::TargetKept;

  auto targetPath = ctx.rt.files.pathForFile(targetName, to);
  if (!targetPath) {
    print(ctx, "File error: " + noPathReason(targetName));
    return CopyResult::Failed;
  }
  auto sourcePath = ctx.rt.files.pathForFile(sourceName, from);
  // Without a source path, the default result has to count as not ok for the next check to stop
  // the copy.
  auto read = sourcePath ? ctx.rt.files.read(*sourcePath) : engine::IoResult{};
  if (!read.ok) {
    print(ctx, "Read error!");
    return CopyResult::Failed;
  }
  // The target is replaced whole, so a failed copy leaves it as it was.
  auto written = ctx.rt.files.write(*targetPath, read.data);
  if (!written.ok) {
    print(ctx, written.opened ? std::string("Write error!") : "File error: " + written.error);
    return CopyResult::Failed;
  }
  return CopyResult::Copied;
}

}  // namespace app::loadsave
