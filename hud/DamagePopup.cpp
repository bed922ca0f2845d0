#include "hud/DamagePopup.h"

#include <utility>

namespace QELT::Hud {

namespace {
engine::Vector3 g_lastOffset{};
int g_created = 0;
DamagePopup::Shower& ShowerSlot() {
    static DamagePopup::Shower shower;
    return shower;
}
}  // namespace

void DamagePopup::OnTeleported(const engine::Object* /*anchor*/, engine::Vector3 offset) {
    g_lastOffset = offset;
}

engine::Vector3 DamagePopup::LastOffset() {
    return g_lastOffset;
}

void DamagePopup::Create(engine::Vector3 position, std::int32_t damageAmount, bool isCrit,
                         const engine::Object* anchor) {
    ++g_created;
    if (ShowerSlot()) ShowerSlot()(position, damageAmount, isCrit, anchor);
}

void DamagePopup::SetShower(Shower shower) {
    ShowerSlot() = std::move(shower);
}

int DamagePopup::CreatedCount() {
    return g_created;
}

}  // namespace QELT::Hud
