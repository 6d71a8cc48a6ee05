/*
 * Exercises Files against real folders in a temporary directory: path lookup, whole-file writes,
 * folder operations and the error texts they leave. Results are cross-checked with direct system
 * calls such as link, stat and mkfifo, so a test sees what is on disk and not just what Files
 * reports. Errors are the path, a colon and the reason, returned in an IoResult by read and write
 * and through lastError() by the other operations.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/system/console.h"
#include "engine/system/system.h"
#include "tests/support/temp_dir.h"

using namespace engine;
using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

namespace {
struct FilesRig {
  TempDir tmp;
  Console console;
  // Built from tmp, which must stay declared first. The folders do not exist yet at this point:
  // the constructor body makes them after the members are initialised.
  Files files{(tmp / "docs").string(), (tmp / "res").string(), (tmp / "tmp").string(), console};
  FilesRig() {
    std::filesystem::create_directories(tmp / "docs");
    std::filesystem::create_directories(tmp / "tmp");
    writeText(tmp / "res" / "data" / "settings.json", "[\"nonset\"]");
  }
  // An empty name gives the folder itself with a trailing slash, which one test uses to list it.
  std::string docs(const std::string& name) const { return (tmp / "docs" / name).string(); }
};
}  // namespace

TEST(Files, PathForFileGivesWritableFoldersAnyNameButResourcesOnlyWhatTheyHold) {
  FilesRig r;
  const std::string base = r.tmp.path().string();
  EXPECT_EQ(r.files.pathForFile("settings.json"), base + "/docs/settings.json");
  EXPECT_EQ(r.files.pathForFile("missing.json", Folder::Documents), base + "/docs/missing.json");
  EXPECT_EQ(r.files.pathForFile("x/y.txt", Folder::Temporary), base + "/tmp/x/y.txt");
  EXPECT_EQ(r.files.pathForFile("data/settings.json", Folder::Resources), base + "/res/data/settings.json");
  EXPECT_EQ(r.files.pathForFile("data", Folder::Resources), base + "/res/data");  // a folder counts
  // Resources are looked up on disk and a missing entry gives nothing, while the writable folders
  // return a path for a file yet to be made. The next line shows that subfolders are not searched:
  // settings.json sits under data.
  EXPECT_EQ(r.files.pathForFile("data/missing.json", Folder::Resources), std::nullopt);
  EXPECT_EQ(r.files.pathForFile("settings.json", Folder::Resources), std::nullopt);
}

TEST(Files, WriteReplacesTheFileWholeThroughARenameAndLeavesNoTemporaryFile) {
  FilesRig r;
  const std::string path = r.docs("settings.json");
  ASSERT_TRUE(r.files.write(path, "old content").ok);
  // A second name for the old file: an in-place rewrite would change what it shows, a rename does not.
  ASSERT_EQ(::link(path.c_str(), r.docs("old-link").c_str()), 0);

  // The length is spelled out because the text holds a NUL, at which a plain C string would end
  // after "new": 3 + 1 + 7 + 1 = 12 bytes.
  std::string bytes("new\0content\xff", 12);
  IoResult w = r.files.write(path, bytes);
  ASSERT_TRUE(w.ok) << w.error;
  EXPECT_EQ(readText(r.tmp / "docs" / "old-link"), "old content");
  IoResult back = r.files.read(path);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.data, bytes);
  // An exact list, so a temporary file left behind by the write would show up as a third name.
  EXPECT_EQ(r.files.list((r.tmp / "docs").string()), (std::vector<std::string>{"old-link", "settings.json"}));
}

TEST(Files, FailuresCarryThePathAndTheSystemsReason) {
  FilesRig r;
  const std::string missing = r.docs("no-such-folder/settings.json");
  IoResult w = r.files.write(missing, "x");
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.error, missing + ": No such file or directory");
  // Write does not create missing parent folders, and kind() gives an empty string for a path that
  // is not there.
  EXPECT_EQ(r.files.kind(r.docs("no-such-folder")), "");

  IoResult rd = r.files.read(r.docs("absent.json"));
  EXPECT_FALSE(rd.ok);
  EXPECT_EQ(rd.error, r.docs("absent.json") + ": No such file or directory");

  // Writing over a folder fails and leaves the folder.
  ASSERT_TRUE(r.files.makeDir(r.docs("folder")));
  IoResult overDir = r.files.write(r.docs("folder"), "x");
  EXPECT_FALSE(overDir.ok);
  EXPECT_EQ(overDir.error, r.docs("folder") + ": Is a directory");
  EXPECT_EQ(r.files.kind(r.docs("folder")), "directory");
  EXPECT_EQ(r.files.list(r.docs("")), std::vector<std::string>{"folder"});
}

TEST(Files, FolderAndFileOperations) {
  FilesRig r;
  const std::string dir = r.docs("sub");
  EXPECT_TRUE(r.files.makeDir(dir));
  EXPECT_FALSE(r.files.makeDir(dir));
  EXPECT_EQ(r.files.lastError(), dir + ": File exists");
  EXPECT_EQ(r.files.kind(dir), "directory");

  ASSERT_TRUE(r.files.write(dir + "/a.txt", "12345").ok);
  EXPECT_EQ(r.files.kind(dir + "/a.txt"), "file");
  EXPECT_EQ(r.files.length(dir + "/a.txt"), 5u);
  // A folder has no length, reported like a missing path and not as 0.
  EXPECT_EQ(r.files.length(dir), std::nullopt);
  EXPECT_EQ(r.files.length(dir + "/none"), std::nullopt);

  EXPECT_FALSE(r.files.removeDir(dir));  // not empty
  EXPECT_EQ(r.files.lastError(), dir + ": Directory not empty");

  EXPECT_TRUE(r.files.rename(dir + "/a.txt", dir + "/b.txt"));
  EXPECT_EQ(r.files.list(dir), std::vector<std::string>{"b.txt"});
  // The file has already moved to b.txt, so the source is missing, and the error names the source
  // and not the target.
  EXPECT_FALSE(r.files.rename(dir + "/a.txt", dir + "/c.txt"));
  EXPECT_EQ(r.files.lastError(), dir + "/a.txt: No such file or directory");

  EXPECT_TRUE(r.files.remove(dir + "/b.txt"));
  EXPECT_FALSE(r.files.remove(dir + "/b.txt"));
  EXPECT_TRUE(r.files.removeDir(dir));
  EXPECT_EQ(r.files.kind(dir), "");
  // Nothing at all, as distinct from the empty list an empty folder would give.
  EXPECT_EQ(r.files.list(dir), std::nullopt);
}

TEST(Files, WriteKeepsThePermissionBitsOfTheFileItReplacesButNeverFollowsALink) {
  FilesRig r;
  const std::string path = r.docs("settings.json");
  ASSERT_TRUE(r.files.write(path, "old").ok);
  // Set by chmod, which ignores the umask, to bits a newly created file would hardly get by
  // default, so finding 0604 afterwards means they were carried over. The 07777 mask strips the
  // file type from st_mode.
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  ASSERT_TRUE(r.files.write(path, "new").ok);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);

  writeText(r.tmp / "elsewhere", "theirs");
  const std::string link = r.docs("link.json");
  ASSERT_EQ(::symlink((r.tmp / "elsewhere").c_str(), link.c_str()), 0);
  ASSERT_TRUE(r.files.write(link, "ours").ok);
  EXPECT_EQ(readText(r.tmp / "elsewhere"), "theirs");
  // lstat looks at the name itself; stat would follow a remaining link and report a regular file
  // either way. The write has put a regular file in the link's place and left the link's target
  // alone.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(Files, ReadingAnythingButARegularFileFailsAtOnce) {
  FilesRig r;
  ASSERT_EQ(::mkfifo(r.docs("pipe").c_str(), 0600), 0);  // a plain open would wait for a writer
  IoResult pipe = r.files.read(r.docs("pipe"));
  EXPECT_FALSE(pipe.ok);
  EXPECT_EQ(pipe.error, r.docs("pipe") + ": Not a regular file");
  IoResult folder = r.files.read((r.tmp / "docs").string());
  EXPECT_FALSE(folder.ok);
  EXPECT_EQ(folder.error, (r.tmp / "docs").string() + ": Is a directory");

  // A folder in the way of a write is a target that cannot be opened, and stays.
  std::filesystem::create_directories(r.tmp / "docs" / "taken");
  IoResult w = r.files.write(r.docs("taken"), "x");
  EXPECT_FALSE(w.ok);
  // Tells a target that could not be opened from a write that failed later on.
  EXPECT_FALSE(w.opened);
  EXPECT_EQ(w.error, r.docs("taken") + ": Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(r.tmp / "docs" / "taken"));
}
