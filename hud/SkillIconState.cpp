#include "hud/SkillIconState.h"

namespace QELT::UI {

void SkillIconState::SetIconSprite(engine::ui::SpriteRef sprite) {
    if (!sprite || sprite == _iconSprite) return;
    _iconSprite = std::move(sprite);
}

void SkillIconState::SetAvailable(bool available, bool /*instant*/) {
    _available = available;
}

}  // namespace QELT::UI
