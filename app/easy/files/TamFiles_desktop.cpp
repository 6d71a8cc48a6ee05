/*
 * Answers paths under the desktop and documents roots and hands folders to the system's file
 * browser. The roots are read from the shared Files at each call, and paths pass through its util,
 * so util must be attached before a path method is called.
 */
#include "app/easy/files/TamFiles_desktop.h"

#include "app/easy/files/TamFiles_util.h"
#include "app/easy/utils.h"
#include "engine/runtime.h"

namespace app::easy::files {

std::string Desktop::getDesktopRoot() const { return files_.desktopRoot; }

std::string Desktop::getDesktopPath(const std::string& relative) const {
  return files_.util->repairPath(files_.desktopRoot + relative);
}

std::string Desktop::getMyDocumentsRoot() const { return files_.myDocumentsRoot; }

std::string Desktop::getMyDocumentsPath(const std::string& relative) const {
  return files_.util->repairPath(files_.myDocumentsRoot + relative);
}

std::string Desktop::getDrivePath(const std::string& path) const { return files_.util->repairPath(path); }

bool Desktop::explore(const std::string& path) const {
  auto& rt = utils_.runtime();
  const std::string repaired = files_.util->repairPath(path);
  std::string program;
  // Other systems return false here, before a line is printed or a program is run.
  if (utils_.os() == "win")
    program = "explorer";
  else if (rt.device().platformName == "Mac OS X")
    program = "open";
  else
    return false;
  rt.console.print(program + " \"" + repaired + "\"");
  // One argument, never through a command interpreter.
  return rt.platform.run(program, repaired) == 0;
}

std::vector<std::string> Desktop::discoverWindowsDrives() const {
  std::vector<std::string> drives;
  for (char letter = 'c'; letter <= 'z'; ++letter) {
    std::string root = std::string(1, letter) + ":/";
    // The path is repaired for the check only, so the returned root keeps its forward slash, as in
    // "c:/".
    if (files_.util->exists(root)) drives.push_back(root);
  }
  return drives;
}

void TamFiles_desktop::attach(Files& files, Utils& utils) { files.desktop = std::make_shared<Desktop>(files, utils); }

}  // namespace app::easy::files
