#pragma once
// Operations on files and folders named by full path. Failures print one console line (where said)
// and come back as results; nothing throws.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/easy/files.h"

namespace engine {
class Runtime;
}

namespace app::easy::files {

// The extension of the app's own module sources, as the name filters below look for it.
inline constexpr const char* kScriptExtension = "cpp";

class Util {
 public:
  Util(Files& files, Utils& utils);

  bool isFolder(const std::optional<std::string>& path) const;
  bool isFile(const std::optional<std::string>& path) const;
  bool exists(const std::optional<std::string>& path) const;
  void dumpAttributes(const std::string& path) const;
  std::string repairPath(const std::string& path, bool forward = false) const;

  bool mvFile(const std::string& from, const std::string& to) const;
  bool mvFolder(const std::string& from, const std::string& to) const;
  bool rmFile(const std::string& path) const;
  bool cpFile(const std::string& from, const std::string& to) const;
  bool mkFolder(const std::string& path, bool quiet = false) const;
  // True when the source is a folder, the target could be made and every sub-folder of the walk too.
  bool cpFolder(const std::string& from, const std::string& to) const;
  // True when the folder is gone afterwards; refuses drive roots and the user's folders.
  bool rmFolder(const std::optional<std::string>& path) const;

  // `encode` asks for the UI kit's scrambler, which this platform does not have: it is taken as off.
  bool saveTable(const nlohmann::json& table, const std::string& path, bool encode = false) const;
  bool prettySaveTable(const nlohmann::json& table, const std::string& path, bool encode = false) const;
  std::optional<nlohmann::json> loadTable(const std::string& path, bool decode = false) const;

  std::optional<std::string> readFile(const std::string& path) const;
  void writeFile(const std::string& content, const std::string& path) const;
  void appendFile(const std::string& content, const std::string& path) const;
  std::vector<std::string> readFileToTable(const std::string& path) const;

  // Entry names in listing order without ".", ".." and ".DS_Store"; nothing without a path, and
  // nothing for a folder that cannot be listed.
  std::optional<std::vector<std::string>> getFilesInFolder(const std::optional<std::string>& path) const;
  // Name tree: each name maps to itself (a file) or to the name tree of that folder.
  nlohmann::json findAllFiles(const std::optional<std::string>& path) const;
  // Name sets map each name to itself.
  nlohmann::json flattenNames(const nlohmann::json& tree, const std::string& separator = "/",
                              const std::string& prefix = "") const;
  nlohmann::json getScriptFiles(const nlohmann::json& tree) const;
  nlohmann::json getResourceFiles(const nlohmann::json& tree) const;
  // Strips the full stops from `extensions` in place.
  nlohmann::json keepFileTypes(const nlohmann::json& names, std::vector<std::string>& extensions) const;
  // The path of the first file of that name below the folder, or nothing.
  std::optional<std::string> findFileInPath(const std::string& folder, const std::string& fileName) const;
  std::uint64_t size(const std::string& path) const;

 private:
  engine::Runtime& rt() const;
  void print(const std::string& line) const;
  bool saveText(const std::string& text, const std::string& path, bool encode) const;
  bool walkCopy(const std::string& from, const std::string& to, const std::string& relative) const;
  void walkRemove(const std::string& path) const;
  std::optional<std::string> walkFind(const std::string& folder, const std::string& relative,
                                      const std::string& fileName) const;
  void flattenInto(const nlohmann::json& tree, const std::string& separator, const std::string& prefix,
                   const std::string& path, nlohmann::json& out) const;

  Files& files_;
  Utils& utils_;
};

namespace TamFiles_util {
void attach(Files& files, Utils& utils);
}

}  // namespace app::easy::files
