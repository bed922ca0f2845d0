#pragma once
// Reads what the interface draws and checks its texts against what lies under
// them: every visible text's ink, composited as drawn, against the colour the
// items drawn before it (in paint order) leave at its rect's centre over a
// given base (what the window shows beneath every canvas). Relative luminance
// and contrast ratio as the web's accessibility guidelines define them:
//   L = 0.2126 R + 0.7152 G + 0.0722 B (linearised sRGB), ratio (L1 + 0.05) / (L2 + 0.05).
// Items drawn over a text dim its ink and its ground alike; a text more than
// half covered lies behind a window or a modal's dimming and is left out.
// Texts of controls that are switched off (not interactable) are left out, as
// those guidelines leave out inactive controls.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace QELT::Testing {

double RelativeLuminance(engine::Color c);
double ContrastRatio(engine::Color a, engine::Color b);

struct TextContrast {
    std::string path;  // "Canvas/Card/Form/LoginButton/Label"
    std::string text;  // as shown
    engine::Color ink, under;
    double ratio = 0.0;
};

// The texts of the loaded canvases as a renderer would show them now.
std::vector<TextContrast> VisibleTextContrasts(engine::Color base);

}  // namespace QELT::Testing
