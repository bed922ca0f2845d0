#pragma once
// The HUD's icons, drawn in code as mask pictures (coverage only, tinted by the
// image that shows them): the skill-bar glyphs, the menu bar's glyphs, the
// compass of the camera lock and the port anchor.
#include <string_view>

#include "engine/ui/Graphic.h"

namespace QELT::Content {

// The icon's sprite ("Hud/Icon/<name>"), its picture registered on first use;
// an unknown name gives a plain disc.
engine::ui::SpriteRef HudIcon(std::string_view name);

}  // namespace QELT::Content
