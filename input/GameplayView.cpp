/*
 * Holds one optional rotation for the whole program; Forward and Yaw look at it first, so the
 * camera argument has no effect between Freeze and Unfreeze.
 */
#include "input/GameplayView.h"

#include <optional>

#include "engine/render/Camera.h"

namespace QELT::Input {

namespace {
std::optional<engine::Quaternion>& Frozen() {
    static std::optional<engine::Quaternion> frozen;
    return frozen;
}
}  // namespace

// Calls do not nest: a second Freeze replaces the rotation, and a single Unfreeze ends it.
void GameplayView::Freeze(engine::Quaternion rotation) {
    Frozen() = rotation;
}

void GameplayView::Unfreeze() {
    Frozen().reset();
}

bool GameplayView::IsFrozen() {
    return Frozen().has_value();
}

engine::Vector3 GameplayView::Forward(const engine::Camera* camera) {
    if (const auto& frozen = Frozen()) return *frozen * engine::Vector3::Forward();
    return camera ? camera->Forward() : engine::Vector3::Forward();
}

float GameplayView::Yaw(const engine::Camera* camera) {
    if (const auto& frozen = Frozen()) return frozen->EulerAngles().y;
    return camera ? camera->GetObject().EulerAngles().y : 0.0f;
}

void GameplayView::ResetOnPlay() {
    Frozen().reset();
}

}  // namespace QELT::Input
