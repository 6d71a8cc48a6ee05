// The preference store: any bytes in its file give a store (maybe empty) that reads and writes.
#include "engine/system/console.h"
#include "engine/system/system.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto dir = fuzz::scratch() / "prefs";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);  // no kept-aside copies pile up between inputs
  fuzz::put(dir / "preferences.json", data, size);
  engine::Console console;
  engine::Preferences prefs(dir.string(), console);
  (void)prefs.get("app", "language");
  prefs.set("app", "language", "es");
  engine::Preferences again(dir.string(), console);
  if (again.get("app", "language") != std::optional<std::string>("es")) __builtin_trap();
  return 0;
}
