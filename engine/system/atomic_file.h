#pragma once
// Writing a stored file so that a crash leaves the old or the new content, never a torn one.
#include <string>

#include "engine/system/system.h"

namespace engine::detail {

// The reason an operation on `path` failed, in the form "<path>: <reason of errno>".
std::string systemReason(const std::string& path, int error);

// Writes `data` to a fresh temporary file beside `path`, flushes it to the disk and renames it
// into place. On failure the temporary file is removed and `path` keeps what it held.
IoResult writeAtomically(const std::string& path, const std::string& data);

}  // namespace engine::detail
