/*
 * Reads files whole, replaces them atomically, moves unreadable ones aside and clears temporary
 * files left by ended processes. The detail functions work on plain paths and hand back their
 * reason for failing; the Files methods resolve folders to paths and call those helpers or the
 * system directly. Read and write report through IoResult, while other failures go to the shared
 * lastError_. Temporary names carry the writer's pid, which is how the cleanup tells a leftover
 * from a write in progress.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/system/atomic_file.h"
#include "engine/system/console.h"
#include "engine/system/system.h"

namespace engine {

namespace detail {

std::string systemReason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

namespace {
// Temporary names must not collide between runs in one process or between processes.
std::atomic<unsigned long> tempCounter{0};

// One write call may take only part of the data, so the loop advances past what was accepted.
// Empty data succeeds without a call.
bool writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

// The data goes to a new file beside the target and is synced before the rename, so a failure
// before then leaves the old content untouched. The same folder matters: a rename cannot cross
// filesystems.
IoResult writeAtomically(const std::string& path, const std::string& data) {
  IoResult result;
  const std::string temp =
      path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++tempCounter);
  // A folder of that name cannot be replaced: say so as opening it would.
  struct stat old {};
  // Examines a symbolic link itself, not its target; the rename below likewise replaces the link.
  const bool exists = ::lstat(path.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    result.error = systemReason(path, EISDIR);
    return result;
  }
  // 0666 with the process's umask, as a plain open for writing would make it.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    result.error = systemReason(path, errno);
    return result;
  }
  // From here on, a failure came after opening, which callers can tell apart.
  result.opened = true;
  // The new file takes the permission bits of the regular file it replaces.
  bool ok = (!exists || !S_ISREG(old.st_mode) || ::fchmod(fd, old.st_mode & 07777) == 0) &&
            writeAll(fd, data) && ::fsync(fd) == 0;
  // Saved now because close and unlink may overwrite errno.
  int err = errno;
  // Close can report a delayed write error, but an earlier failure keeps its own reason.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    result.error = systemReason(path, err);
    return result;
  }
  result.ok = true;
  return result;
}

std::string asideName(const std::string& path) {
  struct stat st {};
  for (int n = 1;; ++n) {
    std::string aside = path + ".unreadable" + (n == 1 ? "" : "." + std::to_string(n));
    // Using lstat means even a dangling link counts as a taken name.
    if (::lstat(aside.c_str(), &st) != 0) return aside;  // an earlier one is never overwritten
  }
}

std::optional<std::string> keepAside(const std::string& path, std::string& error) {
  std::string aside = asideName(path);
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    error = systemReason(path, errno);
    return std::nullopt;
  }
  return aside;
}

namespace {
// "<name>.tmp.<pid>.<n>", as writeAtomically names its temporary files; the pid, or 0.
long temporaryOwner(const std::string& file) {
  // For "a.json.tmp.4321.7" the last marker is at 6, the rest is "4321.7", and the result is 4321.
  auto tmp = file.rfind(".tmp.");
  if (tmp == std::string::npos || tmp == 0) return 0;
  std::string rest = file.substr(tmp + 5);
  auto dot = rest.find('.');
  // Both numbers must be present; ten digits at most keep the pid within a 64-bit long for
  // std::stol.
  if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size() || dot > 10) return 0;
  std::string pid = rest.substr(0, dot), n = rest.substr(dot + 1);
  auto digits = [](const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; };
  if (!digits(pid) || !digits(n) || n.size() > 20) return 0;
  return std::stol(pid);
}

bool running(long pid) {
  if (pid == static_cast<long>(::getpid())) return true;
  // Must come before the cast: narrowed to a 32-bit pid_t, 4294967297 would become 1.
  if (pid > 0x3fffffff) return false;  // above any pid the system hands out
  // Signal 0 delivers nothing and only tests for the process; EPERM means it exists under another
  // user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
}  // namespace

void removeStaleTemporaries(const std::string& dir) {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    long owner = temporaryOwner(name);
    // An owner of 0 marks a name of another form, and a live owner may still be writing, so both
    // stay.
    if (owner <= 0 || running(owner)) continue;
    std::error_code kind;
    // The symlink test is separate because is_regular_file follows links.
    if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
    ::unlink(it->path().c_str());  // silently: it never held anything the store had accepted
  }
}

}  // namespace detail

Files::Files(std::string documents, std::string resources, std::string temporary, Console& console)
    : documents_(std::move(documents)),
      resources_(std::move(resources)),
      temporary_(std::move(temporary)),
      console_(console) {}

const std::string& Files::root(Folder folder) const {
  switch (folder) {
    case Folder::Resources: return resources_;
    case Folder::Temporary: return temporary_;
    case Folder::Documents: break;
  }
  return documents_;
}

std::optional<std::string> Files::pathForFile(const std::string& name, Folder folder) const {
  const std::string& base = root(folder);
  // Without this, an empty root would turn "a.txt" into "/a.txt".
  if (base.empty()) return std::nullopt;
  // An empty name stands for the folder itself.
  std::string path = name.empty() ? base : base + "/" + name;
  // Shipped files are known in advance: the resources folder names only what it holds.
  if (folder == Folder::Resources && kind(path).empty()) return std::nullopt;
  return path;
}

IoResult detail::readFile(const std::string& path) {
  IoResult result;
  // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    result.error = detail::systemReason(path, errno);
    return result;
  }
  struct stat st {};
  // Checking the open descriptor guarantees that the file tested is the one read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result.error = path + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
    ::close(fd);
    return result;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = detail::systemReason(path, errno);
      // A failed read hands back no partial content.
      result.data.clear();
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    result.data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  result.ok = true;
  return result;
}

IoResult Files::read(const std::string& path) const { return detail::readFile(path); }

IoResult Files::write(const std::string& path, const std::string& data) const {
  return detail::writeAtomically(path, data);
}

std::optional<std::vector<std::string>> Files::list(const std::string& dir) const {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) {
    lastError_ = dir + ": " + ec.message();
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path().filename().string());
  }
  // The system's listing order is arbitrary; a sorted one keeps runs deterministic.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Files::kind(const std::string& path) const {
  struct stat st {};
  // Follows links, so a link to a folder is a "directory" and a dangling one gives "".
  if (::stat(path.c_str(), &st) != 0) return "";
  if (S_ISREG(st.st_mode)) return "file";
  if (S_ISDIR(st.st_mode)) return "directory";
  return "other";
}

bool Files::makeDir(const std::string& path) const {
  // Creates one level only; a missing parent or an existing path fails.
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  lastError_ = detail::systemReason(path, errno);
  return false;
}

bool Files::removeDir(const std::string& path) const {
  // Only an empty folder can be removed.
  if (::rmdir(path.c_str()) == 0) return true;
  lastError_ = detail::systemReason(path, errno);
  return false;
}

bool Files::rename(const std::string& from, const std::string& to) const {
  // An existing file at the new path is replaced.
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  lastError_ = detail::systemReason(from, errno);
  return false;
}

bool Files::remove(const std::string& path) const {
  // On POSIX this removes empty folders as well as files.
  if (std::remove(path.c_str()) == 0) return true;
  lastError_ = detail::systemReason(path, errno);
  return false;
}

std::optional<std::uint64_t> Files::length(const std::string& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    lastError_ = detail::systemReason(path, errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace engine

namespace engine {

std::optional<std::string> Files::keepAside(const std::string& path) const {
  // The helper writes lastError_ only on failure, so success leaves an earlier reason in place.
  auto aside = detail::keepAside(path, lastError_);
  return aside;
}

}  // namespace engine
