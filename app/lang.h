#pragma once
// The interface language: element 1 of the settings file, read when a screen is built; a screen's
// own texts in the three languages; and the language blocks of the multilingual content files.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {
struct AppContext;
}

namespace app::lang {

// The languages the screens carry texts for.
enum class Language { En, Es, Pt };

// Element 1 of settings.json as stored, or nothing when the file cannot be read or holds no text
// there (the table store prints its own line for a file that does not open).
std::optional<std::string> storedCode(AppContext& ctx);

// "es" and "pt" give their languages; anything else, nothing included, gives English.
Language fromCode(const std::optional<std::string>& code);

// Printed once per build by a screen whose settings file holds no language.
inline constexpr const char* kNoLanguageLine = "settings.json holds no language: showing English";

// Prints the line for a stored code a screen cannot show: none at all (kNoLanguageLine), or a
// code other than "en", "es" and "pt".
void reportCode(AppContext& ctx, const std::optional<std::string>& stored);

// The language to show: the stored code when it is "en", "es" or "pt", otherwise English, with
// reportCode's line.
Language current(AppContext& ctx);

// "en", "es" or "pt".
const char* code(Language language);

// ---------------------------------------------------------------------------------------------
// A screen's own text (or any value) in the three languages, written once per text:
//   constexpr lang::Text kCalculate{"CALCULATE", "CALCULAR", "CALCULAR"};
//   button.label = lang::pick(kCalculate, c.language);
template <class T>
struct ByLanguage {
  T en, es, pt;
};
using Text = ByLanguage<const char*>;

// The value for the language; English for any language without one of its own.
template <class T>
const T& pick(const ByLanguage<T>& values, Language language) {
  switch (language) {
    case Language::Es: return values.es;
    case Language::Pt: return values.pt;
    default: return values.en;
  }
}

// ---------------------------------------------------------------------------------------------
// A multilingual content file in the resources: one block per language, in an order of its own.
struct ContentFile {
  const char* name;
  std::array<Language, 3> order;  // the languages of the file's blocks 1, 2 and 3
  // 0: each block is one element of the file's array (an object of texts); n: each block is a run
  // of n elements, from elements 1, n + 1 and 2n + 1.
  int runLength = 0;
};

// Each file's block order, declared once, beside its name.
namespace files {
inline constexpr ContentFile currencyNames{"data/currencyNames.json", {Language::En, Language::Es, Language::Pt}, 32};
inline constexpr ContentFile gunLabels{"data/gunGeneral.json", {Language::En, Language::Es, Language::Pt}};
inline constexpr ContentFile emoteLabels{"data/emotesGeneral.json", {Language::Es, Language::En, Language::Pt}};
inline constexpr ContentFile charLabels{"data/charGeneral.json", {Language::Es, Language::En, Language::Pt}};
inline constexpr ContentFile charEntries{"data/charsData.json", {Language::Es, Language::En, Language::Pt}, 24};
}  // namespace files

// What a screen needs of a block, and what it shows when the block falls short.
struct BlockNeeds {
  // A run's entries: what an entry must be to count (default: anything but null). One that does
  // not count is null in the block.
  std::function<bool(const nlohmann::json&)> entry;
  // A block of texts: the members that the screen reads; each absent one, or one that is not a text,
  // counts as missing and is left out of the block.
  std::vector<std::string> members;
  // Said after the file's line when the block is missing or short ("the other rows show a dash").
  std::string instead;
};

// The language's block of the file, loaded through the table store from the resources:
// - a run (runLength n): a JSON array of exactly n entries, null where the file has none or where
//   `needs.entry` refuses one;
// - a block of texts: the block's object; an empty object when the file has no such block.
// Texts longer than content::kLongestText are cut (content::load).
// A missing or short block prints one line naming the file (and the table store its own line for
// a file that does not open); the screen then shows what it can.
nlohmann::json block(AppContext& ctx, const ContentFile& file, Language language, const BlockNeeds& needs = {});

}  // namespace app::lang
