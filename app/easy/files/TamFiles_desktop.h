#pragma once
// The user's desktop and documents folders, Windows drives, and opening a folder in the system's
// file browser.
#include <string>
#include <vector>

#include "app/easy/files.h"

namespace app::easy::files {

class Desktop {
 public:
  Desktop(Files& files, Utils& utils) : files_(files), utils_(utils) {}
  std::string getDesktopRoot() const;
  std::string getDesktopPath(const std::string& relative) const;
  std::string getMyDocumentsRoot() const;
  std::string getMyDocumentsPath(const std::string& relative) const;
  std::string getDrivePath(const std::string& path) const;
  // True when the file browser was started on the path and ended with status 0.
  bool explore(const std::string& path) const;
  // Drive roots that exist, "c:/" to "z:/" (a and b are never tried).
  std::vector<std::string> discoverWindowsDrives() const;

 private:
  Files& files_;
  Utils& utils_;
};

namespace TamFiles_desktop {
void attach(Files& files, Utils& utils);
}

}  // namespace app::easy::files
