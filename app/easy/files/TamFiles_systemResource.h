#pragma once
#include <string>

#include "app/easy/files.h"

namespace app::easy::files {

// On Android the resources are addressed by their relative paths; elsewhere through the root.
class ResourceFolder : public FolderObject {
 public:
  ResourceFolder(Files& files, Utils& utils) : files_(files), utils_(utils) {}
  std::string getRoot() const override;
  std::string getPath(const std::string& relative) const override;

 private:
  Files& files_;
  Utils& utils_;
};

namespace TamFiles_systemResource {
void attach(Files& files, Utils& utils);
}

}  // namespace app::easy::files
