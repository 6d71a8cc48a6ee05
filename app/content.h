#pragma once
// The resources' content files as the screens read them: loaded through the table store with
// runaway texts cut, and what a screen's reader finds it cannot use said in one console line per
// file, so a damaged file always names itself while the screen shows what it can.
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {
struct AppContext;
}

namespace app::content {

// The longest text the screens carry is about 200 characters; one of thousands would be laid out
// as thousands of lines (and justified texts make an object per word), so longer ones are cut here.
inline constexpr std::size_t kLongestText = 1000;

// `text` cut to its first `limit` characters (UTF-8 code points, never mid-character).
std::string cut(const std::string& text, std::size_t limit = kLongestText);

// The content file `file` of the resources, as loadsave::loadTableFromR gives it, with every text
// longer than kLongestText characters cut there; one line naming the file says how many were.
std::optional<nlohmann::json> load(AppContext& ctx, const std::string& file);

// True for a number a screen can show: finite and not below 0.
bool usableNumber(const nlohmann::json& value);

// What a reader found it could not use in one file: counted, the first one described, and said
// in one line: "<file>: <first>[ (and N more such values)]; <instead>".
class Faults {
 public:
  explicit Faults(std::string file) : file_(std::move(file)) {}
  void note(const std::string& what) {
    if (count_++ == 0) first_ = what;
  }
  int count() const { return count_; }
  // Prints the line when anything was noted.
  void say(AppContext& ctx, const std::string& instead) const;

 private:
  std::string file_;
  std::string first_;
  int count_ = 0;
};

}  // namespace app::content
