/*
 * Loads a content file as JSON, shortens its overlong strings in place at whatever depth they sit,
 * and reports on the console. Faults is separate from that: a reader notes its own findings there
 * and prints them with one call to say.
 */
#include "app/content.h"

#include <cmath>

#include "app/context.h"
#include "app/loadsave.h"

namespace app::content {

using nlohmann::json;

std::string cut(const std::string& text, std::size_t limit) {
  std::size_t characters = 0;
  // With limit 2, "aéb" (bytes 61 C3 A9 62) counts 61 and C3, skips A9, and at 62 returns the
  // first three bytes, so "é" stays whole.
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A byte that does not continue a character starts one.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && characters++ == limit) return text.substr(0, at);
  }
  return text;
}

namespace {

int cutTexts(json& value) {
  if (value.is_string()) {
    std::string& s = value.get_ref<std::string&>();
    if (s.size() <= kLongestText) return 0;  // bytes ≥ characters: nothing to count
    std::string shorter = cut(s);
    // Many bytes can still be few characters; an unchanged size means nothing was cut and must not
    // be counted.
    if (shorter.size() == s.size()) return 0;
    s = std::move(shorter);
    return 1;
  }
  int n = 0;
  if (value.is_structured())
    for (auto& element : value) n += cutTexts(element);
  return n;
}

}  // namespace

std::optional<json> load(AppContext& ctx, const std::string& file) {
  auto table = loadsave::loadTableFromR(ctx, file);
  if (!table) return table;
  if (const int n = cutTexts(*table); n > 0)
    ctx.rt.console.print(file + ": " + std::to_string(n) + (n == 1 ? " text is" : " texts are") + " longer than " +
                         std::to_string(kLongestText) + " characters; the screen shows the first " +
                         std::to_string(kLongestText));
  return table;
}

bool usableNumber(const json& value) {
  if (!value.is_number()) return false;
  const double v = value.get<double>();
  return std::isfinite(v) && v >= 0;
}

void Faults::say(AppContext& ctx, const std::string& instead) const {
  if (count_ == 0) return;
  std::string line = file_ + ": " + first_;
  // Three notes print "(and 2 more such values)", two print "(and 1 more such value)".
  if (count_ > 1) line += " (and " + std::to_string(count_ - 1) + " more such " + (count_ == 2 ? "value" : "values") + ")";
  if (!instead.empty()) line += "; " + instead;
  ctx.rt.console.print(line);
}

}  // namespace app::content
