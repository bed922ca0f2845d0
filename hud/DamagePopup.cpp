#include "hud/DamagePopup.h"

namespace QELT::Hud {

namespace {
engine::Vector3 g_lastOffset{};
}

void DamagePopup::OnTeleported(const engine::Object* /*anchor*/, engine::Vector3 offset) {
    g_lastOffset = offset;
}

engine::Vector3 DamagePopup::LastOffset() {
    return g_lastOffset;
}

}  // namespace QELT::Hud
