/*
 * Gives a test its own folders and a run that can be started, stopped and started again over the
 * same files. The fixture builds a configuration from its temporary folder, holds the one live
 * run, and sends touches straight to that run's input. Helpers that use the run need start()
 * first, since the pointer is null until then and again after stop().
 */
#pragma once
// A run on the virtual clock with folders of its own, for the system services' and stand-ins' tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/runtime.h"

namespace svctest {

// A fresh folder for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    static std::atomic<unsigned> counter{0};
    // The process id keeps test processes running side by side apart, and the counter separates
    // several folders within one process.
    path_ = std::filesystem::temp_directory_path() / "moravique-svc-tests" /
            (std::to_string(::getpid()) + "." + std::to_string(++counter));
    // An earlier process with the same id may have left this folder behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error code form reports a failed removal without throwing, which in a destructor would
    // end the process.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time, while the first owner may still use it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& leaf) const { return path_ / leaf; }

 private:
  std::filesystem::path path_;
};

inline void writeText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class RunFixture : public ::testing::Test {
 protected:
  engine::RuntimeConfig config() const {
    engine::RuntimeConfig cfg;
    cfg.documentsDir = (tmp / "docs").string();
    cfg.dataDir = (tmp / "data").string();
    cfg.temporaryDir = (tmp / "tmp").string();
    // Copied when a run is made, so a test sets the field before start().
    cfg.ads = ads;
    return cfg;
  }
  engine::Runtime& start() {
    // The old run must be gone before the next is built on the same folders; assignment alone
    // would build the new one first.
    rt_.reset();
    rt_ = std::make_unique<engine::Runtime>(config());
    return *rt_;
  }
  void stop() { rt_.reset(); }
  engine::Runtime& rt() { return *rt_; }

  void touch(engine::TouchPhase phase, double x, double y) { rt_->input.touch(1, phase, x, y); }
  void tapAt(double x, double y) {
    touch(engine::TouchPhase::Began, x, y);
    touch(engine::TouchPhase::Ended, x, y);
  }
  // Taps the centre of the topmost shown object with this name or text.
  bool tap(const std::string& nameOrText) {
    auto h = rt_->stage.find(nameOrText);
    if (!h) return false;
    auto b = h->contentBounds();
    tapAt(b.centerX(), b.centerY());
    return true;
  }
  bool shown(const std::string& nameOrText) const { return rt_->stage.find(nameOrText).valid(); }
  std::size_t linesWith(const std::string& fragment) const {
    std::size_t n = 0;
    for (const auto& l : rt_->console.lines())
      if (l.find(fragment) != std::string::npos) ++n;
    return n;
  }

  // Declared before the run, so it is destroyed after it and the folders outlast their user.
  TempDir tmp;
  engine::AdsBehaviour ads;

 private:
  std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace svctest
