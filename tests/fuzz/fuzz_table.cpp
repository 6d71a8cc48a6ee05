// The table store's load: any bytes in a stored table give a table or nothing, never a crash.
#include "app/context.h"
#include "app/loadsave.h"
#include "engine/runtime.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One run for the process, ended at its exit (a leak check follows it).
  static engine::Runtime rt([] {
    engine::RuntimeConfig rc;
    rc.documentsDir = (fuzz::scratch() / "documents").string();
    rc.dataDir = (fuzz::scratch() / "data").string();
    std::filesystem::create_directories(rc.documentsDir);
    return rc;
  }());
  static app::AppContext ctx(rt);
  fuzz::put(fuzz::scratch() / "documents" / "table.json", data, size);
  auto table = app::loadsave::loadTable(ctx, "table.json");
  if (table) app::loadsave::saveTable(ctx, *table, "copy.json");
  rt.console.clear();
  return 0;
}
