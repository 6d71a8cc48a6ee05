#include <fcntl.h>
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

IoResult writeAtomically(const std::string& path, const std::string& data) {
  IoResult result;
  const std::string temp =
      path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++tempCounter);
  // 0666 with the process's umask, as a plain open for writing would make it.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    result.error = systemReason(path, errno);
    return result;
  }
  result.opened = true;
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  int err = errno;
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
  if (base.empty()) return std::nullopt;
  std::string path = name.empty() ? base : base + "/" + name;
  // Shipped files are known in advance: the resources folder names only what it holds.
  if (folder == Folder::Resources && kind(path).empty()) return std::nullopt;
  return path;
}

IoResult Files::read(const std::string& path) const {
  IoResult result;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = detail::systemReason(path, errno);
    return result;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = detail::systemReason(path, errno);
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
  if (::stat(path.c_str(), &st) != 0) return "";
  if (S_ISREG(st.st_mode)) return "file";
  if (S_ISDIR(st.st_mode)) return "directory";
  return "other";
}

bool Files::makeDir(const std::string& path) const {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  lastError_ = detail::systemReason(path, errno);
  return false;
}

bool Files::removeDir(const std::string& path) const {
  if (::rmdir(path.c_str()) == 0) return true;
  lastError_ = detail::systemReason(path, errno);
  return false;
}

bool Files::rename(const std::string& from, const std::string& to) const {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  lastError_ = detail::systemReason(from, errno);
  return false;
}

bool Files::remove(const std::string& path) const {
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
