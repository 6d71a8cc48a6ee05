#pragma once
// The interface language: element 1 of the settings file, read when a screen is built.
#include <optional>
#include <string>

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

// The language to show: the stored code when it is "en", "es" or "pt", otherwise English. A settings
// file that cannot be read, or holds no language, prints one line saying English is shown.
Language current(AppContext& ctx);

// "en", "es" or "pt".
const char* code(Language language);

}  // namespace app::lang
