#pragma once
// A run on the virtual clock with folders of its own, for the hosts' and script runner's tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/runtime.h"
#include "host/script.h"

namespace hosttest {

class HostFixture : public ::testing::Test {
 protected:
  HostFixture() {
    static std::atomic<unsigned> counter{0};
    dir = std::filesystem::temp_directory_path() / "moravique-host-tests" /
          (std::to_string(::getpid()) + "." + std::to_string(++counter));
    std::filesystem::create_directories(dir);
  }
  ~HostFixture() override {
    rt_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  engine::Runtime& start(const std::string& deviceName = "phone-small") {
    engine::RuntimeConfig cfg;
    cfg.device = *engine::DeviceProfile::named(deviceName);
    cfg.documentsDir = (dir / "documents").string();
    cfg.dataDir = (dir / "data").string();
    cfg.temporaryDir = (dir / "tmp").string();
    rt_ = std::make_unique<engine::Runtime>(cfg);
    return *rt_;
  }
  engine::Runtime& rt() { return *rt_; }

  // Runs a script; its status, with what it printed in `out` and `err`.
  int script(const std::string& text) {
    out.str("");
    err.str("");
    std::istringstream in(text);
    return host::runScript(*rt_, in, out, err);
  }

  std::filesystem::path dir;
  std::ostringstream out, err;

 private:
  std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace hosttest
