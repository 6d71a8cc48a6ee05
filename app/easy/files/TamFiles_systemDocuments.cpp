/*
 * Answers documents paths from the root held in Files, read again at each call; getPath needs
 * files_.util to be attached first.
 */
#include "app/easy/files/TamFiles_systemDocuments.h"

#include "app/easy/files/TamFiles_util.h"

namespace app::easy::files {

std::string DocumentsFolder::getRoot() const { return files_.documentsRoot; }

std::string DocumentsFolder::getPath(const std::string& relative) const {
  return files_.util->repairPath(files_.documentsRoot + relative);
}

void TamFiles_systemDocuments::attach(Files& files, Utils& utils) {
  files.documents = std::make_shared<DocumentsFolder>(files);
}

}  // namespace app::easy::files
