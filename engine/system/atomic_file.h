#pragma once
// Writing a stored file so that a crash leaves the old or the new content, never a torn one.
#include <optional>
#include <string>

#include "engine/system/system.h"

namespace engine::detail {

// The reason an operation on `path` failed, in the form "<path>: <reason of errno>".
std::string systemReason(const std::string& path, int error);

// Reads a regular file whole; anything else (a folder, a named pipe, a device) fails at once.
IoResult readFile(const std::string& path);

// Writes `data` to a fresh temporary file beside `path`, flushes it to the disk and renames it
// into place. On failure the temporary file is removed and `path` keeps what it held.
// An existing regular file keeps its permission bits; a link or anything else at `path` is
// replaced by a regular file. A target that cannot be replaced (a folder) fails as not opened.
IoResult writeAtomically(const std::string& path, const std::string& data);

// Moves an unreadable stored file (or whatever is at `path`) aside to "<path>.unreadable", or
// "<path>.unreadable.N" when that is taken, so nothing ever overwrites it. The new name, or nothing
// with `error` set.
std::string asideName(const std::string& path);
std::optional<std::string> keepAside(const std::string& path, std::string& error);

// Removes the temporary files "<name>.tmp.<pid>.<n>" that a write of a process no longer running
// left in `dir`.
void removeStaleTemporaries(const std::string& dir);

}  // namespace engine::detail
