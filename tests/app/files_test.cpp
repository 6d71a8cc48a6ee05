/*
 * Exercises the file helpers on real folders, mostly inside the run's temporary directory, and
 * checks return values, the disk and the console lines. A test calls files(), which starts a bare
 * run, keeps the Utils module and returns its Files object; paths then come from its resource,
 * documents and desktop parts, and work on files goes through util. The platform has to be chosen
 * in that call, because the roots and the path rules depend on it. One test goes further and
 * compiles the source that generateButtonPresets writes.
 */
#include "app/easy/files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/easy/files/TamFiles_desktop.h"
#include "app/easy/files/TamFiles_util.h"
#include "app/easy/utils.h"
#include "tests/support/run_fixture.h"

namespace {

namespace fs = std::filesystem;
using app::easy::Utils;
using app::easy::files::Files;
using nlohmann::json;

class FilesTest : public testsupport::RunFixture {
 protected:
  // The reference points into the module held by utils_, which the next call replaces. Loops that
  // call this in each round must use the new reference and drop the old one.
  Files& files(testsupport::RunOptions o = {}) {
    bare(std::move(o));
    utils_ = ctx().module<Utils>();
    return *utils_->files;
  }
  // Gives an adjuster that turns the run's device into a real one on the named platform. Without
  // it the tests run as Android.
  static std::function<void(engine::DeviceProfile&)> desktop(const char* platformName) {
    // The name is captured as a bare pointer and read when the run starts, so it must live until
    // then, as string literals do.
    return [platformName](engine::DeviceProfile& d) {
      d.platformName = platformName;
      d.targetPlatform = "";
      d.environment = "device";
    };
  }
  // The argument must be a relative path: joining an absolute one with the / operator drops the
  // left side and would lead out of the temporary folder.
  std::string tmp(const std::string& rel = "") const { return (temporaryDir() / rel).string(); }
  void touchFile(const std::string& rel, const std::string& text = "x") const {
    // An output stream does not create missing folders and would fail without a word, so the
    // parents are made first.
    fs::create_directories(fs::path(tmp(rel)).parent_path());
    std::ofstream(tmp(rel)) << text;
  }
  // Keeps the module alive for as long as a test uses the reference from files().
  std::shared_ptr<Utils> utils_;
};

TEST_F(FilesTest, RootsOnAndroid) {
  auto& f = files();
  EXPECT_EQ(f.documentsRoot, documentsDir().string() + "/");
  EXPECT_EQ(f.temporaryRoot, temporaryDir().string() + "/");
  EXPECT_EQ(f.myDocumentsRoot, "/");
  EXPECT_EQ(f.desktopRoot, "/");
  // On Android a resource path stays relative and gets no root in front, unlike on macOS in the
  // next test; the doubled slash is reduced to one.
  EXPECT_EQ(f.resource->getPath("images//buttons/a.png"), "images/buttons/a.png");
  EXPECT_EQ(f.documents->getPath("a.json"), documentsDir().string() + "/a.json");
  EXPECT_EQ(f.documents->getRoot(), f.documentsRoot);
  EXPECT_EQ(f.desktop->getDesktopPath("x"), "/x");
  EXPECT_TRUE(console().empty());  // the set-up prints nothing and touches no file on Android
}

TEST_F(FilesTest, DesktopRootsOnMacOs) {
  ::setenv("USER", "tester", 1);
  // USER has to be set before this call, because the set-up reads it to build the two user
  // folders.
  auto& f = files({.adjustDevice = desktop("Mac OS X")});
  EXPECT_EQ(f.myDocumentsRoot, "/Users/tester/Documents/");
  EXPECT_EQ(f.desktopRoot, "/Users/tester/Desktop/");
  EXPECT_TRUE(printed("Found $USER == tester"));
  EXPECT_EQ(f.resource->getPath("a.png"), f.resourceRoot + "a.png");
}

TEST_F(FilesTest, PathRepair) {
  struct Case {
    const char* platformName;
    std::string path;
    bool forward;
    std::string repaired;
  };
  // Windows gets backslashes unless forward is set, Android and macOS turn backslashes into
  // slashes, and iPhone OS leaves them. Doubled slashes are halved in one pass without looking
  // again, so "///" becomes "//" and not "/".
  const std::vector<Case> cases = {
      {"Win", "c://games/moravique/x.json", false, "c:\\games\\moravique\\x.json"},
      {"Win", "c:\\a//b", true, "c:/a/b"},
      {"Android", "a\\b//c", false, "a/b/c"},
      {"Mac OS X", "a\\b///c", false, "a/b//c"},
      {"iPhone OS", "a\\b//c", false, "a\\b/c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.platformName) + " " + c.path);
    auto& f = files({.adjustDevice = desktop(c.platformName)});
    EXPECT_EQ(f.util->repairPath(c.path, c.forward), c.repaired);
  }
}

TEST_F(FilesTest, RemovingAFolderRefusesDrivesAndTheUsersFolders) {
  ::setenv("USER", "tester", 1);
  auto& f = files({.adjustDevice = desktop("Mac OS X")});
  const std::string woah = "Woah!  Looks like you're trying to wipe out a whole drive, my documents, or desktop! ";
  // The three-character "/ab" is refused just like "c:/", although it names an ordinary folder.
  // rmFolder works on the real disk, so this list may hold only paths that it refuses before
  // touching anything.
  for (std::optional<std::string> path : std::vector<std::optional<std::string>>{
           std::nullopt, "/", "c:/", "/ab", f.desktopRoot, f.myDocumentsRoot}) {
    SCOPED_TRACE(path.value_or("(none)"));
    // Cleared in each round so that the comparison sees this path's message and no other.
    rt().console.clear();
    EXPECT_FALSE(f.util->rmFolder(path));
    EXPECT_EQ(console(), std::vector<std::string>{woah});
  }
}

TEST_F(FilesTest, CopyAndRemoveFolders) {
  auto& f = files();
  touchFile("src/a.txt", "A");
  touchFile("src/sub/b.txt", "B");
  touchFile("outside/keep.txt", "K");
  // The link inside src leads to a folder outside it. Removing src must delete the link itself and
  // not walk through it.
  fs::create_symlink(tmp("outside"), tmp("src/link"));

  EXPECT_TRUE(f.util->cpFolder(tmp("src"), tmp("dst")));
  EXPECT_EQ(f.util->readFile(tmp("dst/a.txt")), "A");
  EXPECT_EQ(f.util->readFile(tmp("dst/sub/b.txt")), "B");
  EXPECT_FALSE(f.util->cpFolder(tmp("nothing"), tmp("dst2")));

  EXPECT_TRUE(f.util->rmFolder(tmp("src")));
  EXPECT_FALSE(fs::exists(tmp("src")));
  // The link went, never what it pointed at.
  EXPECT_EQ(f.util->readFile(tmp("outside/keep.txt")), "K");
}

// "victim/a/.." is the folder victim: removed whole, or refused when it is the root.
TEST_F(FilesTest, RemovingAFolderResolvesDotsFirst) {
  ::setenv("USER", "tester", 1);
  auto& f = files();
  touchFile("victim/a/one.txt");
  touchFile("victim/b/two.txt");
  touchFile("victim/three.txt");
  // The path ends in "a/..", but b and three.txt go as well, since the whole of victim is meant.
  EXPECT_TRUE(f.util->rmFolder(tmp("victim/a/..")));
  EXPECT_FALSE(fs::exists(tmp("victim")));

  touchFile("kept/x.txt");
  const std::string woah = "Woah!  Looks like you're trying to wipe out a whole drive, my documents, or desktop! ";
  // Each path ends at the root, where further steps up change nothing. The two that start in the
  // temporary folder need at least as many ".." as that folder is deep.
  for (const std::string& path : {tmp("kept/../../../../../../../../.."), std::string("/tmp/./../"),
                                  tmp("kept/./x/../../../../../../../../../../")}) {
    SCOPED_TRACE(path);
    rt().console.clear();
    EXPECT_FALSE(f.util->rmFolder(path));
    EXPECT_EQ(console(), std::vector<std::string>{woah});
  }
  // The file is still there, so the refusal came before anything was removed.
  EXPECT_TRUE(fs::exists(tmp("kept/x.txt")));
}

TEST_F(FilesTest, CopyingAFolderIntoItselfIsRefusedAtOnce) {
  auto& f = files();
  touchFile("src/a.txt", "A");
  touchFile("src/sub/b.txt", "B");
  // Through this link "alias/copy" lies in src/sub, though its text does not begin with the source
  // path. Comparing the written paths alone would miss it.
  fs::create_symlink(tmp("src/sub"), tmp("alias"));
  for (const std::string& target : {tmp("src/sub/copy"), tmp("src"), tmp("src/./sub/../"), tmp("alias/copy")}) {
    SCOPED_TRACE(target);
    rt().console.clear();
    EXPECT_FALSE(f.util->cpFolder(tmp("src"), target));
    // A single line shows that the refusal came at the top, before the copy went down into
    // subfolders.
    ASSERT_EQ(console().size(), 1u);
    EXPECT_NE(console()[0].find("the target is inside the source"), std::string::npos) << console()[0];
  }
  EXPECT_FALSE(fs::exists(tmp("src/sub/copy")));
  // "src/sub" is also how the text "src/sub2" begins, so the check must compare whole folder names
  // and not leading characters.
  EXPECT_TRUE(f.util->cpFolder(tmp("src/sub"), tmp("src/sub2")));  // a sibling is fine
  EXPECT_EQ(f.util->readFile(tmp("src/sub2/b.txt")), "B");
}

// The generated source names file-derived buttons; whatever the file names, it compiles and registers
// each preset under the button's own name.
TEST_F(FilesTest, ThePresetGeneratorWritesValidSourceForAnyFileName) {
  auto& f = files({.adjustDevice = desktop("Mac OS X")});
  const fs::path res = folder() / "res";
  // Set after files(), which fills in the roots itself, and before the generator runs. The final
  // slash is needed because names are appended directly to a root.
  f.resourceRoot = res.string() + "/";
  // Each odd name would break careless output: a quote or a final backslash upsets a string
  // literal, )" ends a raw one, a newline splits the line, and a leading digit or a space cannot
  // stand in an identifier.
  const std::vector<std::string> names = {"plain",  "quo\"te",  "back\\slash", "new\nline", "par)\"en",
                                          "1digit", "sp ace", "\xc3\xa9t\xc3\xa9", "end\\"};
  fs::create_directories(res / "images/buttons");
  fs::create_directories(res / "presets");
  for (auto& n : names) std::ofstream(res / "images/buttons" / (n + ".png")) << "not an image";
  // A pair ending in _on and _off makes one button named "tog", with the _on picture as its
  // selImg.
  std::ofstream(res / "images/buttons/tog_on.png") << "x";
  std::ofstream(res / "images/buttons/tog_off.png") << "x";
  utils_->generateButtonPresets();

  // A stand-in for the button maker that lists what is registered.
  const fs::path build = folder() / "build";
  fs::create_directories(build / "app/easy");
  // The folder and file name must match what the generated source includes. Each entry ends in a
  // zero byte because a name may hold a newline, while no file name can hold a zero byte.
  std::ofstream(build / "app/easy/buttonMaker.h")
      << "#include <iostream>\n#include <string>\n#include <nlohmann/json.hpp>\n"
         "namespace app::easy::buttonMaker { inline bool addPreset(const std::string& n, const nlohmann::json& p) {"
         " std::cout << n << '|' << p[\"selImg\"].get<std::string>() << '\\0'; return true; } }\n";
  // main does nothing, so whatever is printed comes from registrations that run while the
  // program's static objects are set up.
  std::ofstream(build / "main.cpp") << "int main() {}\n";
  // Warnings are switched off so that only real errors count; they go to a file that the next
  // assertion shows on failure.
  const std::string command = std::string(MORAVIQUE_CXX_COMPILER) + " -std=c++20 -w -I" + build.string() + " " +
                              (res / "presets/presets_gen.cpp").string() + " " + (build / "main.cpp").string() +
                              " -o " + (build / "presets").string() + " 2>" + (build / "errors").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << f.util->readFile((build / "errors").string()).value_or("");
  ASSERT_EQ(std::system(((build / "presets").string() + " > " + (build / "out").string()).c_str()), 0);
  std::string out = f.util->readFile((build / "out").string()).value_or("");
  std::set<std::string> registered;
  // Cuts the output at each zero byte: in "a|x", zero, "b|y", zero, the first piece is 0 to 3 and
  // the next search starts at 4.
  for (std::size_t at = 0, end; (end = out.find('\0', at)) != std::string::npos; at = end + 1)
    registered.insert(out.substr(at, end - at));
  std::set<std::string> expected = {"tog|images/buttons/tog_on.png"};
  for (auto& n : names) expected.insert(n + "|images/buttons/" + n + ".png");
  EXPECT_EQ(registered, expected);
}

TEST_F(FilesTest, FileOperations) {
  auto& f = files();
  // Mixed line ends and no newline at the close: 3 + 2 + 3 + 1 + 5 gives the 14 bytes checked
  // below, and reading by lines drops the carriage return.
  touchFile("file.txt", "one\r\ntwo\nthree");
  EXPECT_TRUE(f.util->mkFolder(tmp("file.txt")));  // exists already: nothing made
  EXPECT_TRUE(f.util->isFile(tmp("file.txt")));
  EXPECT_EQ(f.util->readFileToTable(tmp("file.txt")), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(f.util->readFileToTable(tmp("none.txt")).empty());
  EXPECT_EQ(f.util->size(tmp("file.txt")), 14u);
  EXPECT_EQ(f.util->size(tmp("none.txt")), 0u);

  // Copying a file that does not exist still succeeds and leaves an empty target, to which the
  // next calls append. mvFile, by contrast, fails on a missing source.
  EXPECT_TRUE(f.util->cpFile(tmp("none.txt"), tmp("copy.txt")));
  EXPECT_EQ(f.util->readFile(tmp("copy.txt")), "");
  f.util->appendFile("+more", tmp("copy.txt"));
  f.util->appendFile("!", tmp("copy.txt"));
  EXPECT_EQ(f.util->readFile(tmp("copy.txt")), "+more!");

  EXPECT_FALSE(f.util->mvFile(tmp("none.txt"), tmp("moved.txt")));
  EXPECT_EQ(console().back(), "Tried to move/rename " + tmp("none.txt") + " to " + tmp("moved.txt") +
                                  " and failed: " + tmp("none.txt") + ": No such file or directory");
  EXPECT_FALSE(f.util->rmFile(tmp("none.txt")));
  // Only the start is compared, since the rest is the system's own wording of the reason.
  EXPECT_EQ(console().back().rfind("Tried to remove " + tmp("none.txt") + " and failed: ", 0), 0u);
  EXPECT_FALSE(f.util->mkFolder(tmp("no/such/folder"), true));
  // The parent folders are missing too, and mkFolder does not create them.
  EXPECT_FALSE(f.util->mkFolder(tmp("no/such/folder")));
  EXPECT_EQ(console().back().rfind("Tried to make folder " + tmp("no/such/folder") + " and failed: ", 0), 0u);

  EXPECT_TRUE(f.util->prettySaveTable(json{{"k", {1, 2}}}, tmp("t.json")));
  EXPECT_EQ(f.util->loadTable(tmp("t.json")), (json{{"k", {1, 2}}}));
  EXPECT_FALSE(f.util->loadTable(tmp("none.json")));
}

TEST_F(FilesTest, ListingsAndNameFilters) {
  auto& f = files();
  // Hidden from the listing and from the tree below, as neither expects it.
  touchFile("tree/.DS_Store");
  touchFile("tree/main.cpp");
  touchFile("tree/scenes/locus.cpp");
  touchFile("tree/images/logo.png");
  touchFile("tree/images/logo.png.bak");

  EXPECT_EQ(f.util->getFilesInFolder(tmp("tree")), (std::vector<std::string>{"images", "main.cpp", "scenes"}));
  EXPECT_FALSE(f.util->getFilesInFolder(std::nullopt));

  json tree = f.util->findAllFiles(tmp("tree"));
  // Nested pairs that begin with a string are read as JSON objects. A folder becomes an object,
  // and a file becomes a key with its own name as the value.
  EXPECT_EQ(tree, (json{{"images", {{"logo.png", "logo.png"}, {"logo.png.bak", "logo.png.bak"}}},
                        {"main.cpp", "main.cpp"},
                        {"scenes", {{"locus.cpp", "locus.cpp"}}}}));
  // Scripts lose ".cpp" and are joined with dots, so scenes/locus.cpp gives "scenes.locus".
  // Resources keep their ending and their slashes.
  EXPECT_EQ(f.util->getScriptFiles(tree), (json{{"main", "main"}, {"scenes.locus", "scenes.locus"}}));
  EXPECT_EQ(f.util->getResourceFiles(tree),
            (json{{"images/logo.png", "images/logo.png"}, {"images/logo.png.bak", "images/logo.png.bak"}}));
  EXPECT_EQ(f.util->flattenNames(tree["images"], "/", "res:"),
            (json{{"res:logo.png", "res:logo.png"}, {"res:logo.png.bak", "res:logo.png.bak"}}));

  // keepFileTypes changes the caller's list by taking off the leading dot, so it needs a named
  // variable.
  std::vector<std::string> extensions{".png"};
  json kept = f.util->keepFileTypes(f.util->getResourceFiles(tree), extensions);
  EXPECT_EQ(extensions, std::vector<std::string>{"png"});
  EXPECT_EQ(kept.size(), 2u);  // ".png" in the middle of a name counts too
}

TEST_F(FilesTest, FindingAFile) {
  auto& f = files();
  touchFile("find/top.bin");
  touchFile("find/deep/er/target.bin");

  auto top = f.util->findFileInPath(tmp("find"), "top.bin");
  // A file directly in the searched folder comes back with a double slash, one found deeper does
  // not. Callers that compare paths must allow for this.
  EXPECT_EQ(top, tmp("find") + "//top.bin");
  EXPECT_TRUE(printed("Found Hollin executable at \t" + tmp("find") + "//top.bin"));

  rt().console.clear();
  auto deep = f.util->findFileInPath(tmp("find"), "target.bin");
  EXPECT_EQ(deep, tmp("find") + "/deep/er/target.bin");
  // The target lies two folders down, deep and then er, and two such lines are expected.
  EXPECT_EQ(countPrinted("early abort"), 2u);
  EXPECT_EQ(console().front(), "Looking for file: target.bin in folder: " + tmp("find"));

  EXPECT_FALSE(f.util->findFileInPath(tmp("find"), "none.bin"));

  // Only a file answers to the name: a link to a folder that carries it is passed by.
  fs::create_directories(tmp("find/a"));
  // The link has the wanted name but leads to a folder. The search reports it, goes on and still
  // returns the real file.
  fs::create_directory_symlink(tmp("find/deep"), tmp("find/a/target.bin"));
  rt().console.clear();
  EXPECT_EQ(f.util->findFileInPath(tmp("find"), "target.bin"), tmp("find") + "/deep/er/target.bin");
  EXPECT_TRUE(printed(" ERROR - what is: \t/a/target.bin"));
}

TEST_F(FilesTest, WindowsDrivesStartAtC) {
  auto& f = files();
  const fs::path here = fs::current_path();
  fs::create_directories(tmp("drives/a:"));
  fs::create_directories(tmp("drives/b:"));
  fs::create_directories(tmp("drives/d:"));
  // The working directory belongs to the whole process, so it is put back before the check.
  fs::current_path(tmp("drives"));  // "x:/" names a folder of the working directory here
  auto drives = f.desktop->discoverWindowsDrives();
  fs::current_path(here);
  // a: and b: exist but come before the starting letter, and c: was never made, which leaves d:
  // alone.
  EXPECT_EQ(drives, std::vector<std::string>{"d:/"});
}

TEST_F(FilesTest, ExploreStartsNothingOnOtherSystems) {
  auto& f = files();
  EXPECT_FALSE(f.desktop->explore(tmp()));
}

}  // namespace
