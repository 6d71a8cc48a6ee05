#include "app/lang.h"

#include "app/context.h"
#include "app/loadsave.h"

namespace app::lang {

std::optional<std::string> storedCode(AppContext& ctx) {
  auto table = loadsave::loadTable(ctx, "settings.json");
  if (!table || !table->is_array() || table->empty() || !(*table)[0].is_string()) return std::nullopt;
  return (*table)[0].get<std::string>();
}

Language fromCode(const std::optional<std::string>& code) {
  if (code == "es") return Language::Es;
  if (code == "pt") return Language::Pt;
  return Language::En;
}

Language current(AppContext& ctx) {
  auto stored = storedCode(ctx);
  if (!stored) ctx.rt.console.print("settings.json holds no language: showing English");
  return fromCode(stored);
}

const char* code(Language language) {
  switch (language) {
    case Language::Es: return "es";
    case Language::Pt: return "pt";
    default: return "en";
  }
}

}  // namespace app::lang
