#pragma once
// Full paths of the app's folders and operations on files and folders named by full path.
// The utility module makes one of these while it loads and calls `prepare` with itself.
#include <memory>
#include <string>

namespace app::easy {
class Utils;
}

namespace app::easy::files {

class Util;
class Desktop;

// A folder with a root: full paths of files within it.
class FolderObject {
 public:
  virtual ~FolderObject() = default;
  virtual std::string getRoot() const = 0;
  virtual std::string getPath(const std::string& relative) const = 0;
};

class Files {
 public:
  // Computes the roots and attaches the sub-objects.
  void prepare(Utils& utils);

  std::string documentsRoot;
  std::string resourceRoot;
  std::string temporaryRoot;
  std::string myDocumentsRoot;
  std::string desktopRoot;

  std::shared_ptr<Util> util;
  std::shared_ptr<FolderObject> documents;
  std::shared_ptr<FolderObject> resource;
  std::shared_ptr<FolderObject> temporary;
  std::shared_ptr<Desktop> desktop;

 private:
  std::string userName(Utils& utils) const;
  std::string userFolder(Utils& utils, const std::string& leaf, bool documentsFallback) const;
};

}  // namespace app::easy::files
