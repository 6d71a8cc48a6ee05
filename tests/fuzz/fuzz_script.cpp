// The script parser: any text parses or says which line is wrong.
#include <sstream>
#include <string>
#include <vector>

#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<host::ScriptCommand> commands;
  std::string error;
  bool ok = host::parseScript(in, commands, error);
  if (!ok && error.rfind("line ", 0) != 0) __builtin_trap();
  return 0;
}
