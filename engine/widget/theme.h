#pragma once
#include <string>

#include "engine/core/geometry.h"

namespace engine {
class Runtime;
}

namespace engine::widget {

// The look every widget takes when it is made. "default" is the light set; "android-dark" the dark
// Android-style set that every widget made after the run's first scroll area takes.
struct Theme {
  std::string name;
  bool dark = false;

  Color text;           // ordinary label text
  Color textSelected;   // a highlighted label (picker selection)
  Color textDim;        // labels away from the selection
  Color accent;         // on states, fills, links
  Color accentPressed;  // the accent while pressed
  Color surface;        // backgrounds of scroll views, tables, pickers
  Color surfaceRaised;  // stock button face
  Color surfacePressed;
  Color outline;        // check box and radio outlines, track edges
  Color separator;      // row lines, picker selection lines
  Color rowNormal;
  Color rowOver;
  Color switchTrackOff;
  Color switchTrackOn;
  Color switchKnob;
  Color switchKnobOn;
  Color progressTrack;
  Color progressFill;
  Color pickerBand;     // the selection band behind the picked row

  double buttonCornerRadius = 6;
  double controlSize = 26;    // stock check box and radio size
  double switchWidth = 52, switchHeight = 32;
  double pickerRowHeight = 40;
  double progressHeight = 6;
};

// The theme by name; an unknown name gives the default theme.
const Theme& themeNamed(const std::string& name);
// The theme that a widget made now takes (the runtime's `widgetTheme`).
const Theme& currentTheme(const Runtime& rt);

}  // namespace engine::widget
