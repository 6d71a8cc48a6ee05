/*
 * Carries out file and folder work through the runtime's file service, with std::filesystem used
 * to examine links and normalize paths. The folder copy, removal and search each pair a public
 * entry method with a private walk: the entry method does the checks or sets the starting point,
 * and the walk handles one folder and calls itself for its sub-folders. The name-set methods work
 * on JSON trees such as the one findAllFiles returns, without touching the disk.
 */
#include "app/easy/files/TamFiles_util.h"

#include <filesystem>

#include "app/easy/utils.h"
#include "engine/runtime.h"

namespace app::easy::files {

using nlohmann::json;

namespace {

// Works in one pass from left to right and does not rescan what it has put in: "a///b" with "//"
// to "/" gives "a//b". An empty `from` would match at each position without moving on, so it
// returns early.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  if (from.empty()) return s;
  std::string out;
  std::size_t start = 0;
  for (;;) {
    auto at = s.find(from, start);
    if (at == std::string::npos) break;
    out += s.substr(start, at - start) + to;
    start = at + from.size();
  }
  return out + s.substr(start);
}

// A link is removed as itself: a walk never follows it into the folder it points at.
bool isLink(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
}

// "." and ".." taken out by the text alone, a trailing "/" kept: "victim/a/.." is "victim/". The walk
// and the guard then see the folder that is meant, not a name that changes under them.
std::string resolveDots(const std::string& path) {
  if (path.empty()) return path;
  std::string s = std::filesystem::path(path).lexically_normal().string();
  return s.empty() ? "." : s;
}

// The folder a path names, links and dots resolved as far as they exist.
std::filesystem::path realFolder(const std::string& path) {
  std::error_code ec;
  // Only the part that exists is resolved through links, and the rest is added by text, so a copy
  // target not made yet can still be compared.
  auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  // A trailing "/" would give the path an extra empty last element and upset the comparison in
  // `within`, so it is cut; a lone "/" stays, as rmFolder tests for it.
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Compares whole path elements, not characters: "/a/bc" is not within "/a/b", while "/a/b/c" is. A
// path counts as within itself.
bool within(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
  return true;
}

}  // namespace

Util::Util(Files& files, Utils& utils) : files_(files), utils_(utils) {}

engine::Runtime& Util::rt() const { return utils_.runtime(); }

void Util::print(const std::string& line) const { rt().console.print(line); }

bool Util::isFolder(const std::optional<std::string>& path) const {
  return path && rt().files.kind(*path) == "directory";
}

bool Util::isFile(const std::optional<std::string>& path) const { return path && rt().files.kind(*path) == "file"; }

bool Util::exists(const std::optional<std::string>& path) const {
  return path && !rt().files.kind(repairPath(*path)).empty();
}

void Util::dumpAttributes(const std::string& path) const {
  const std::string kind = rt().files.kind(path);
  if (kind.empty()) {
    utils_.print_r(json{{"result", path + " : not found?"}});
    return;
  }
  json attributes{{"mode", kind}};
  if (auto length = rt().files.length(path)) attributes["size"] = *length;
  utils_.print_r(attributes);
}

std::string Util::repairPath(const std::string& path, bool forward) const {
  const auto os = utils_.os();
  std::string s = path;
  if (os == "osx" || os == "android" || forward) {
    s = replaceAll(s, "\\", "/");
  } else if (os == "win") {
    s = replaceAll(s, "//", "/");
    s = replaceAll(s, "/", "\\");
  }
  return replaceAll(s, "//", "/");
}

bool Util::mvFile(const std::string& from, const std::string& to) const {
  if (rt().files.rename(from, to)) return true;
  print("Tried to move/rename " + from + " to " + to + " and failed: " + rt().files.lastError());
  return false;
}

bool Util::mvFolder(const std::string& from, const std::string& to) const { return mvFile(from, to); }

bool Util::rmFile(const std::string& path) const {
  if (rt().files.remove(path)) return true;
  print("Tried to remove " + path + " and failed: " + rt().files.lastError());
  return false;
}

bool Util::cpFile(const std::string& from, const std::string& to) const {
  auto read = rt().files.read(from);
  rt().files.write(to, read.ok ? read.data : std::string());
  return true;
}

bool Util::mkFolder(const std::string& path, bool quiet) const {
  if (exists(path)) return true;
  if (rt().files.makeDir(path)) return true;
  if (!quiet) print("Tried to make folder " + path + " and failed: " + rt().files.lastError());
  return false;
}

// `relative` is empty at the top and otherwise starts with a slash, so it can be appended to both
// roots: with `relative` "/a" and the name "b.txt", "/src/a/b.txt" goes to "/dst/a/b.txt".
bool Util::walkCopy(const std::string& from, const std::string& to, const std::string& relative) const {
  auto names = rt().files.list(from + relative);
  if (!names) return true;
  bool ok = true;
  for (auto& name : *names) {
    if (name == "." || name == "..") continue;
    const std::string rel = repairPath(relative + "/" + name);
    const std::string source = from + rel;
    if (isFolder(source) && !isLink(source)) {
      // A sub-folder that cannot be made ends the walk of the folder that holds it.
      if (!mkFolder(to + rel, true)) return false;
      // The walk is called before `ok` is looked at, so an earlier failure does not keep later
      // sub-folders from being copied.
      ok = walkCopy(from, to, rel) && ok;
    } else if (isFile(source)) {
      cpFile(source, to + rel);
    } else {
      print(" ERROR - what is: \t" + rel);
    }
  }
  return ok;
}

// The checks come before mkFolder, so a refused copy leaves no new folder behind. A target that
// exists is accepted, and the source's entries are copied into it.
bool Util::cpFolder(const std::string& from, const std::string& to) const {
  const std::string source = repairPath(from, true);
  const std::string target = repairPath(to, true);
  if (!isFolder(source)) return false;
  // A copy into the folder itself or one of its sub-folders would copy its own copy, without end.
  if (within(realFolder(target), realFolder(source))) {
    print("Tried to copy folder " + source + " to " + target + " and refused: the target is inside the source");
    return false;
  }
  if (!mkFolder(target, true)) return false;
  return walkCopy(source, target, "");
}

// Goes depth first: each sub-folder is walked before removeDir is called on it. The folder at
// `path` itself is left for the caller to remove.
void Util::walkRemove(const std::string& path) const {
  auto names = rt().files.list(path);
  if (!names) return;
  for (auto& name : *names) {
    if (name == "." || name == "..") continue;
    const std::string p = repairPath(path + "/" + name, true);
    if (isLink(p)) {
      rmFile(p);
    } else if (isFolder(p)) {
      walkRemove(p);
      if (!rt().files.removeDir(p)) print("Tried to remove folder " + p + " and failed: " + rt().files.lastError());
    } else if (isFile(p)) {
      rmFile(p);
    }
  }
}

// Dots are resolved first so that the checks see the folder that is meant: "c:/a/.." becomes
// "c:/", whose three characters are refused by the length test. The realFolder test catches longer
// spellings and links that lead to "/".
bool Util::rmFolder(const std::optional<std::string>& given) const {
  const std::optional<std::string> path = given ? std::optional<std::string>(resolveDots(*given)) : std::nullopt;
  if (!path || path->size() <= 3 || *path == files_.desktopRoot || *path == files_.myDocumentsRoot ||
      realFolder(*path) == "/") {
    print("Woah!  Looks like you're trying to wipe out a whole drive, my documents, or desktop! ");
    return false;
  }
  if (exists(*path) && !isLink(*path)) walkRemove(*path);
  if (!rt().files.removeDir(*path))
    print("Tried to remove folder " + *path + " and failed: " + rt().files.lastError());
  // The result comes from looking again, not from removeDir, so a path that was never there also
  // gives true.
  return rt().files.kind(*path).empty();
}

bool Util::saveText(const std::string& text, const std::string& path, bool encode) const {
  // No scrambler on this platform: encoding is taken as off, as without the UI kit.
  return rt().files.write(path, text).ok;
}

bool Util::saveTable(const json& table, const std::string& path, bool encode) const {
  return saveText(engine::encodeJson(table), path, encode);
}

bool Util::prettySaveTable(const json& table, const std::string& path, bool encode) const {
  return saveText(engine::encodeJson(table, 2), path, encode);
}

std::optional<json> Util::loadTable(const std::string& path, bool decode) const {
  auto read = rt().files.read(path);
  if (!read.ok) return std::nullopt;
  // Exceptions are off, so bad text comes back as a discarded value; a file holding the JSON text
  // null still gives a value.
  json value = json::parse(read.data, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<std::string> Util::readFile(const std::string& path) const {
  auto read = rt().files.read(path);
  if (!read.ok) return std::nullopt;
  return read.data;
}

void Util::writeFile(const std::string& content, const std::string& path) const { rt().files.write(path, content); }

void Util::appendFile(const std::string& content, const std::string& path) const {
  std::string existing;
  if (!rt().files.kind(path).empty()) {
    auto read = rt().files.read(path);
    if (!read.ok) return;  // a file that does not open is left alone
    existing = std::move(read.data);
  }
  rt().files.write(path, existing + content);
}

std::vector<std::string> Util::readFileToTable(const std::string& path) const {
  std::vector<std::string> lines;
  auto read = rt().files.read(path);
  if (!read.ok) return lines;
  const std::string& s = read.data;
  std::size_t start = 0;
  // A final newline adds no empty line, but blank lines in between are kept: "a\r\n\nb\n" gives
  // "a", "" and "b".
  while (start < s.size()) {
    auto end = s.find('\n', start);
    std::string line = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::optional<std::vector<std::string>> Util::getFilesInFolder(const std::optional<std::string>& path) const {
  if (!path) return std::nullopt;
  auto names = rt().files.list(*path);
  if (!names) return std::nullopt;
  std::vector<std::string> out;
  for (auto& n : *names)
    if (n != "." && n != ".." && n != ".DS_Store") out.push_back(n);
  return out;
}

json Util::findAllFiles(const std::optional<std::string>& path) const {
  json tree = json::object();
  auto names = getFilesInFolder(path);
  if (!names) return tree;
  // Each name first stands for itself; the second loop replaces folders by their own trees. A link
  // to a folder keeps its plain name, so a link back to a parent cannot make the recursion
  // endless.
  for (auto& n : *names) tree[n] = n;
  for (auto& n : *names) {
    const std::string sub = *path + "/" + n;
    if (isFolder(sub) && !isLink(sub)) tree[n] = findAllFiles(sub);
  }
  return tree;
}

// The prefix is put on at the leaf, not while joining, so it appears once: {"a":{"b.txt":"b.txt"}}
// with separator "/" and prefix "p-" gives "p-a/b.txt". An empty folder leaves no entry.
void Util::flattenInto(const json& tree, const std::string& separator, const std::string& prefix,
                       const std::string& path, json& out) const {
  for (auto it = tree.begin(); it != tree.end(); ++it) {
    const std::string joined = path.empty() ? it.key() : path + separator + it.key();
    if (it.value().is_object())
      flattenInto(it.value(), separator, prefix, joined, out);
    else
      out[prefix + joined] = prefix + joined;
  }
}

json Util::flattenNames(const json& tree, const std::string& separator, const std::string& prefix) const {
  json out = json::object();
  if (!tree.is_object()) {
    std::string text = tree.is_string() ? tree.get<std::string>() : tree.dump();
    out[prefix + text] = prefix + text;
    return out;
  }
  flattenInto(tree, separator, prefix, "", out);
  return out;
}

// Joining with "." turns folders into a module name: "app", "easy" and "x.cpp" give
// "app.easy.x.cpp", and without the extension "app.easy.x".
json Util::getScriptFiles(const json& tree) const {
  const std::string ext = std::string(".") + kScriptExtension;
  json out = json::object();
  const json flat = flattenNames(tree, ".");
  for (auto& [key, value] : flat.items()) {
    if (key.find(ext) == std::string::npos) continue;
    std::string module = replaceAll(key, ext, "");
    out[module] = module;
  }
  return out;
}

json Util::getResourceFiles(const json& tree) const {
  const std::string ext = std::string(".") + kScriptExtension;
  json out = json::object();
  const json flat = flattenNames(tree, "/");
  for (auto& [key, value] : flat.items())
    if (key.find(ext) == std::string::npos) out[key] = value;
  return out;
}

json Util::keepFileTypes(const json& names, std::vector<std::string>& extensions) const {
  // Done in the caller's vector and before `names` is checked, so the extensions lose their dots
  // even when the result is empty; ".png" and "png" then select the same names.
  for (auto& e : extensions) e = replaceAll(e, ".", "");
  json out = json::object();
  if (!names.is_object()) return out;
  for (auto& [key, value] : names.items()) {
    if (!value.is_string()) continue;
    const std::string name = value.get<std::string>();
    for (auto& e : extensions)
      if (name.find("." + e) != std::string::npos) {
        out[key] = value;
        break;
      }
  }
  return out;
}

// Searches depth first in listing order, so a match inside an earlier sub-folder wins over a later
// file beside that sub-folder. `relative` grows as in walkCopy.
std::optional<std::string> Util::walkFind(const std::string& folder, const std::string& relative,
                                          const std::string& fileName) const {
  auto names = rt().files.list(repairPath(folder + relative));
  if (!names) return std::nullopt;
  for (auto& name : *names) {
    if (name == "." || name == "..") continue;
    const std::string rel = repairPath(relative + "/" + name);
    const std::string full = folder + rel;
    if (isFolder(full) && !isLink(full)) {
      if (auto found = walkFind(folder, rel, fileName)) {
        print("early abort");
        return repairPath(*found, true);
      }
    } else if (name == fileName && isFile(full)) {
      const std::string path = folder + "/" + rel;
      print("Found Hollin executable at \t" + path);
      return path;
    } else {
      print(" ERROR - what is: \t" + rel);
    }
  }
  return std::nullopt;
}

std::optional<std::string> Util::findFileInPath(const std::string& folder, const std::string& fileName) const {
  print("Looking for file: " + fileName + " in folder: " + folder);
  return walkFind(folder, "", fileName);
}

// A length that cannot be had reads as 0, the same as an empty file.
std::uint64_t Util::size(const std::string& path) const { return rt().files.length(path).value_or(0); }

void TamFiles_util::attach(Files& files, Utils& utils) { files.util = std::make_shared<Util>(files, utils); }

}  // namespace app::easy::files
