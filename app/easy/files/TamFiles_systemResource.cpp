#include "app/easy/files/TamFiles_systemResource.h"

#include "app/easy/files/TamFiles_util.h"
#include "app/easy/utils.h"

namespace app::easy::files {

std::string ResourceFolder::getRoot() const { return files_.resourceRoot; }

std::string ResourceFolder::getPath(const std::string& relative) const {
  // Android packs the resources into the app; they are opened by their relative names.
  if (utils_.os() == "android") return files_.util->repairPath(relative);
  return files_.util->repairPath(files_.resourceRoot + relative);
}

void TamFiles_systemResource::attach(Files& files, Utils& utils) {
  files.resource = std::make_shared<ResourceFolder>(files, utils);
}

}  // namespace app::easy::files
