/*
 * Answers temporary paths by joining root and relative text with no separator added between them,
 * then repairing the result through files_.util, which must be attached.
 */
#include "app/easy/files/TamFiles_systemTemporary.h"

#include "app/easy/files/TamFiles_util.h"

namespace app::easy::files {

std::string TemporaryFolder::getRoot() const { return files_.temporaryRoot; }

std::string TemporaryFolder::getPath(const std::string& relative) const {
  return files_.util->repairPath(files_.temporaryRoot + relative);
}

void TamFiles_systemTemporary::attach(Files& files, Utils& utils) {
  files.temporary = std::make_shared<TemporaryFolder>(files);
}

}  // namespace app::easy::files
