/*
 * Declares the FolderObject for the documents root; it keeps a reference to Files, so a shared
 * holder must not outlive that Files.
 */
#pragma once
#include <string>

#include "app/easy/files.h"

namespace app::easy::files {

class DocumentsFolder : public FolderObject {
 public:
  explicit DocumentsFolder(Files& files) : files_(files) {}
  std::string getRoot() const override;
  std::string getPath(const std::string& relative) const override;

 private:
  Files& files_;
};

namespace TamFiles_systemDocuments {
void attach(Files& files, Utils& utils);
}

}  // namespace app::easy::files
