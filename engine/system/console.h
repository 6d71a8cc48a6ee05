#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The log. Every console line of the engine and the app goes through here, so tests can read them.
class Console {
 public:
  Console() = default;
  explicit Console(std::function<void(const std::string&)> echoTo) : echo(std::move(echoTo)) {}
  void print(const std::string& line);
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& fragment) const;
  void clear() { lines_.clear(); }
  // Hosts echo lines to standard output as they happen.
  std::function<void(const std::string&)> echo;

 private:
  std::vector<std::string> lines_;
};

}  // namespace engine
