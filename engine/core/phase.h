#pragma once
// The phases of a touch and of a scene's show and hide, with the texts the app and scripts show.
#include <optional>
#include <ostream>
#include <string_view>

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };
enum class ScenePhase { None, Will, Did };  // None: create and destroy have no phase

constexpr const char* text(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
  }
  return "";
}

constexpr const char* text(ScenePhase p) {
  switch (p) {
    case ScenePhase::Will: return "will";
    case ScenePhase::Did: return "did";
    case ScenePhase::None: return "";
  }
  return "";
}

constexpr std::optional<TouchPhase> touchPhaseNamed(std::string_view s) {
  for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled})
    if (s == text(p)) return p;
  return std::nullopt;
}

inline std::ostream& operator<<(std::ostream& os, TouchPhase p) { return os << text(p); }
inline std::ostream& operator<<(std::ostream& os, ScenePhase p) { return os << text(p); }

}  // namespace engine
