#pragma once
// The fighting's screen parts: the nameplate widget and its manager on the
// World layer, the death overlay, and the HUD's own health, level and attacker
// bars (placed by the gameplay HUD's template).
#include <memory>
#include <string_view>

#include "engine/Resources.h"

namespace engine {
class Object;
}
namespace QELT::Hud {
class CombatFrameView;
}

namespace QELT::Content {

inline constexpr std::string_view NameplateTemplatePath = "UI/EntityNameplate";

void RegisterCombatHudTemplates();
// The death overlay's template, registered first when absent.
std::shared_ptr<const engine::Template> DeathScreenTemplate();
// The scene's nameplate manager under the World layer's root; none without the layer.
void MakeNameplateManager();
// The health and level bars above the skill bar, and the attacker frame beside the target frame.
void BuildCombatBars(engine::Object& hudRoot);
// The target frame at the top of the HUD, with its controller.
Hud::CombatFrameView* BuildTargetCombatFrame(engine::Object& hudRoot);

}  // namespace QELT::Content
