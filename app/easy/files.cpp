/*
 * Works out the root folders of the file module and attaches its groups of operations. prepare()
 * attaches the path operations first, fills in every root, each ending in "/", and only then
 * attaches the operations for the separate folders. The desktop systems' personal folders are
 * derived from environment variables.
 */
#include "app/easy/files.h"

#include "app/context.h"
#include "app/easy/files/TamFiles_desktop.h"
#include "app/easy/files/TamFiles_systemDocuments.h"
#include "app/easy/files/TamFiles_systemResource.h"
#include "app/easy/files/TamFiles_systemTemporary.h"
#include "app/easy/files/TamFiles_util.h"
#include "app/easy/utils.h"
#include "engine/runtime.h"

namespace app::easy::files {

// Tries USER, then the last piece of HOME, then LOGNAME, and prints which one was used. A HOME of
// "/Users/me" gives "me"; an empty result means none of them helped.
std::string Files::userName(Utils& utils) const {
  auto& rt = utils.runtime();
  if (auto user = rt.platform.getenv("USER")) {
    rt.console.print("Found $USER == " + *user);
    return *user;
  }
  if (auto home = rt.platform.getenv("HOME")) {
    rt.console.print("Found $HOME == \t" + *home);
    auto pieces = Utils::split(*home, "/");
    if (!pieces.empty()) {
      rt.console.print("Got USER from $HOME == " + pieces.back());
      return pieces.back();
    }
  }
  if (auto logname = rt.platform.getenv("LOGNAME")) {
    rt.console.print("Got USER from $LOGNAME == " + *logname);
    return *logname;
  }
  return "";
}

// The user's documents or desktop folder on the desktop systems, without the closing "/".
std::string Files::userFolder(Utils& utils, const std::string& leaf, bool documentsFallback) const {
  auto os = utils.os();
  if (os == "win") {
    auto appdata = utils.runtime().platform.getenv("appdata").value_or("");
    auto at = appdata.find("AppData");
    // With no "AppData" in the value there is nothing to cut at, so it is returned unchanged and
    // leaf is not added.
    if (at == std::string::npos) return appdata;
    // The cut keeps the separator: "C:\Users\me\AppData\Roaming" becomes "C:\Users\me\", and
    // adding "Desktop" gives "C:\Users\me\Desktop".
    std::string base = appdata.substr(0, at);
    if (!documentsFallback) return base + leaf;
    // Checks the disk through util, so the path operations must be attached before this is called.
    return base + (util->isFolder(base + leaf) ? leaf : "My Documents");
  }
  if (os == "osx") {
    std::string user = userName(utils);
    if (user.empty()) return "TBD";
    return "/Users/" + user + "/" + leaf;
  }
  return "";
}

void Files::prepare(Utils& utils) {
  // The later steps use the path operations.
  TamFiles_util::attach(*this, utils);

  auto& rt = utils.runtime();
  documentsRoot = rt.files.root(engine::Folder::Documents) + "/";
  // The app's entry point lives in the binary; its resources folder stands where its script was.
  resourceRoot = rt.files.root(engine::Folder::Resources) + "/";
  temporaryRoot = rt.files.root(engine::Folder::Temporary) + "/";
  myDocumentsRoot = userFolder(utils, "Documents", true) + "/";
  desktopRoot = userFolder(utils, "Desktop", false) + "/";

  TamFiles_systemDocuments::attach(*this, utils);
  TamFiles_systemResource::attach(*this, utils);
  TamFiles_systemTemporary::attach(*this, utils);
  TamFiles_desktop::attach(*this, utils);
}

}  // namespace app::easy::files
