#include <exception>

#include "engine/system/console.h"
#include "engine/system/system.h"

namespace engine {

std::optional<nlohmann::json> decodeJson(const std::string& text, Console& console) {
  try {
    return nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    console.print(std::string("JSON decode failed: ") + e.what());
  } catch (...) {
    console.print("JSON decode failed");
  }
  return std::nullopt;
}

std::string encodeJson(const nlohmann::json& value, int indent) {
  try {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (...) {
    // Only allocation can fail here; an empty text is the one answer that never throws.
    return std::string();
  }
}

}  // namespace engine
