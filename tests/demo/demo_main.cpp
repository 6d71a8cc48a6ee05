// The demo's executable: the demo scenes on the window or the headless host.
#include "host/host.h"
#include "tests/demo/demo.h"

int main(int argc, char** argv) {
  // A test program of the build tree: it reads the build tree's resources.
  return host::runMain(argc, argv, demo::startDemo, "moravique_demo", MORAVIQUE_RESOURCES_DIR);
}
