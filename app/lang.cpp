/*
 * Finds the language a screen shows and fetches that language's part of a content file. A stored
 * code passes through fromCode, which falls back to English, while reportCode prints a line when
 * the code is absent or unknown. block turns the language into a position by the file's own order
 * and returns either a run of fixed length or an object of texts.
 */
#include "app/lang.h"

#include "app/content.h"
#include "app/context.h"
#include "app/loadsave.h"

namespace app::lang {

using nlohmann::json;

std::optional<std::string> storedCode(AppContext& ctx) {
  auto table = loadsave::loadTable(ctx, "settings.json");
  // The order of the tests matters: element 0 is read only once the table is known to be a
  // non-empty array.
  if (!table || !table->is_array() || table->empty() || !(*table)[0].is_string()) return std::nullopt;
  return (*table)[0].get<std::string>();
}

Language fromCode(const std::optional<std::string>& code) {
  // An empty optional equals no string, so a missing code needs no test of its own. The match is
  // exact: "ES" gives English.
  if (code == "es") return Language::Es;
  if (code == "pt") return Language::Pt;
  return Language::En;
}

void reportCode(AppContext& ctx, const std::optional<std::string>& stored) {
  if (!stored) {
    ctx.rt.console.print(kNoLanguageLine);
  } else if (*stored != code(fromCode(stored))) {  // a code the screens have no texts for
    // A code of any length may be stored: the line shows its start.
    ctx.rt.console.print("settings.json holds the language code \"" + content::cut(*stored, 20) +
                         "\", which has no texts: showing English");
  }
}

Language current(AppContext& ctx) {
  auto stored = storedCode(ctx);
  reportCode(ctx, stored);
  return fromCode(stored);
}

const char* code(Language language) {
  switch (language) {
    case Language::Es: return "es";
    case Language::Pt: return "pt";
    default: return "en";
  }
}

json block(AppContext& ctx, const ContentFile& file, Language language, const BlockNeeds& needs) {
  // Ends at the language's place in the file's order: English in an Es, En, Pt file gives 1. The
  // search stops at the last place even without a match.
  std::size_t index = 0;
  while (index + 1 < file.order.size() && file.order[index] != language) ++index;
  const auto table = content::load(ctx, file.name);
  const bool isArray = table && table->is_array();
  const std::string head = std::string(file.name) + ": the \"" + code(language) + "\" block ";
  const std::string tail = needs.instead.empty() ? "" : "; " + needs.instead;

  if (file.runLength > 0) {
    const std::size_t n = static_cast<std::size_t>(file.runLength);
    json run = json::array();
    int present = 0;
    for (std::size_t k = 0; k < n; ++k) {
      // Counted from 0: the third block of a file with runs of 32 covers elements 64 to 95.
      const std::size_t at = index * n + k;
      json entry = isArray && at < table->size() ? (*table)[at] : json();
      // A refused entry becomes null instead of being dropped, so the others keep their positions
      // in the run.
      if (entry.is_null() || (needs.entry && !needs.entry(entry))) entry = json();
      present += !entry.is_null();
      run.push_back(std::move(entry));
    }
    if (present < file.runLength)
      ctx.rt.console.print(head + "holds " + std::to_string(present) + " of its " + std::to_string(n) + " entries" +
                           tail);
    return run;
  }

  if (!isArray || index >= table->size() || !(*table)[index].is_object()) {
    ctx.rt.console.print(head + "is missing" + tail);
    return json::object();
  }
  json texts = (*table)[index];
  std::vector<std::string> missing;
  // contains is asked first because [] on a JSON object that is not const would add the absent
  // member.
  for (const auto& m : needs.members)
    if (!texts.contains(m) || !texts[m].is_string()) {
      missing.push_back(m);
      texts.erase(m);  // a number or a list where a text belongs is no text
    }
  if (!missing.empty())
    ctx.rt.console.print(head + "lacks " + std::to_string(missing.size()) + " of its " +
                         std::to_string(needs.members.size()) + " texts, the first \"" + missing.front() + "\"" + tail);
  return texts;
}

}  // namespace app::lang
