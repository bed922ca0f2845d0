/*
 * Chooses the cursor image and the hover highlight from whatever lies under the pointer. Each
 * Update picks once, maps the result to a cursor state, a highlight and a muted flag, and then
 * applies them through SetCursorState and SetHover, which act on differences. Awake measures how
 * far each cursor image reaches beyond its hotspot, and PointerExtent serves the value for the
 * current image. One instance owns the cursor; a duplicate destroys its own object.
 */
#include "input/CursorManager.h"

#include <algorithm>

#include "engine/Cursor.h"
#include "engine/SceneGraph.h"
#include "engine/input/Mouse.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "input/EntityPickService.h"
#include "input/WorldActionInput.h"
#include "input/interaction/BastionDepositManager.h"
#include "world/HoverHighlight.h"
#include "world/NetworkShipController.h"
#include "world/ShipController.h"

namespace QELT::Input {

// Can be called without a manager, in which case the system cursor's extent is returned.
engine::Vector2 CursorManager::PointerExtent() {
    const CursorManager* manager = _instance.Get();
    return manager ? manager->_extent : SystemCursorExtent;
}

// Measures how far the visible pixels reach right of and below the hotspot. For a 32 x 32 image
// with hotspot (4, 4), a rightmost visible column of 19 and a lowest visible row y = 10 (21 from
// the top), the result is (16, 18). An unreadable image counts in full, here (28, 28).
engine::Vector2 CursorManager::ExtentOf(const engine::Texture2D* image, engine::Vector2 hotspot) {
    if (!image) return SystemCursorExtent;
    const int width = image->Width(), height = image->Height();
    if (!image->IsReadable())
        return {static_cast<float>(width) - hotspot.x, static_cast<float>(height) - hotspot.y};
    // Rows are stored from the bottom; the extent counts them from the top.
    int maxColumn = -1, maxRowFromTop = -1;
    const auto pixels = image->GetPixels32();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)].a <= VisibleAlpha)
                continue;
            maxColumn = std::max(maxColumn, x);
            maxRowFromTop = std::max(maxRowFromTop, height - 1 - y);
        }
    }
    // No pixel was above the alpha threshold, so there is nothing to measure.
    if (maxColumn < 0) return SystemCursorExtent;
    return {std::max(0.0f, static_cast<float>(maxColumn + 1) - hotspot.x),
            std::max(0.0f, static_cast<float>(maxRowFromTop + 1) - hotspot.y)};
}

void CursorManager::Awake() {
    if (_instance && _instance.Get() != this) {
        // _owner stays false on the duplicate, so its OnDestroy leaves the cursor of the first
        // instance alone.
        engine::Destroy(GetObject());
        return;
    }
    _instance = this;
    _owner = true;
    engine::Cursor::SetLockState(engine::CursorLockMode::None);
    engine::Cursor::SetVisible(true);
    // The pixel scan runs once per image here, and state changes only copy the stored result.
    _extentNormal = ExtentOf(cursorNormal.get(), hotspotNormal);
    _extentAttack = ExtentOf(cursorAttack.get(), hotspotAttack);
    _extentUsable = ExtentOf(cursorUsable.get(), hotspotUsable);
    _lastState = CursorState::Normal;
    // Set directly, because SetCursorState would skip a state equal to _lastState.
    engine::Cursor::SetCursor(cursorNormal, hotspotNormal, engine::CursorMode::Auto);
    _extent = _extentNormal;
}

void CursorManager::OnDestroy() {
    if (!_owner) return;
    // Clears the highlight first, so the hovered object does not stay lit after the manager is
    // gone.
    SetHover(nullptr, false);
    engine::Cursor::Reset();
    if (_instance.Get() == this) _instance.Reset();
    _owner = false;
}

void CursorManager::SetCursorState(CursorState state) {
    // Update calls this every frame, so an unchanged state must not set the cursor again.
    if (state != _lastState) Apply(state);
}

void CursorManager::Apply(CursorState state) {
    _lastState = state;
    switch (state) {
        case CursorState::Normal:
            engine::Cursor::SetCursor(cursorNormal, hotspotNormal, engine::CursorMode::Auto);
            _extent = _extentNormal;
            break;
        case CursorState::Attack:
            engine::Cursor::SetCursor(cursorAttack, hotspotAttack, engine::CursorMode::Auto);
            _extent = _extentAttack;
            break;
        case CursorState::Usable:
            engine::Cursor::SetCursor(cursorUsable, hotspotUsable, engine::CursorMode::Auto);
            _extent = _extentUsable;
            break;
    }
}

void CursorManager::SetHover(World::HoverHighlight* target, bool muted) {
    World::HoverHighlight* current = _hovered.Get();
    if (current != target) {
        // The old highlight goes off before the new one comes on, leaving one lit at a time. For
        // an unchanged target only the muting is refreshed, as it can change while the pointer
        // rests there.
        if (current) current->SetHovered(false, false);
        if (target) target->SetHovered(true, muted);
        _hovered = target;
    } else if (target) {
        target->SetMuted(muted);
    }
}

void CursorManager::Update() {
    if (!engine::Camera::Main()) return;
    // The interface hides the world below it, so cursor and highlight are reset without a pick.
    if (WorldActionInput::IsPointerOverUi()) {
        SetCursorState(CursorState::Normal);
        SetHover(nullptr, false);
        return;
    }
    // Without a mouse the last cursor and highlight stay as they are.
    if (!engine::Mouse::Current()) return;

    const PickResult pick = EntityPickService::PickAtPointer();
    CursorState state = CursorState::Normal;
    World::HoverHighlight* hover = nullptr;
    bool muted = false;
    const auto highlightOf = [](const World::ShipController* ship) {
        return ship ? ship->GetComponent<World::HoverHighlight>() : nullptr;
    };
    switch (pick.Kind) {
        case PickKind::Usable:
            state = CursorState::Usable;
            hover = pick.UsableRoot ? pick.UsableRoot->GetComponent<World::HoverHighlight>() : nullptr;
            break;
        case PickKind::Wreck:
        case PickKind::Chest:
            state = CursorState::Usable;
            hover = highlightOf(pick.Ship);
            break;
        case PickKind::Bastion:
            // An inert bastion keeps the normal cursor and gets a muted highlight.
            muted = Interaction::BastionDepositManager::IsInertBastion(pick);
            state = muted ? CursorState::Normal : CursorState::Usable;
            hover = highlightOf(pick.Ship);
            break;
        case PickKind::Player:
        case PickKind::Npc:
            // A dead ship gets neither the attack cursor nor a highlight.
            if (pick.Ship && !pick.Ship->IsDead()) {
                // The attack cursor also needs a networked controller, as the ship itself or on
                // its object. Other living ships are still highlighted, under the normal cursor.
                const bool attackable =
                    pick.Ship->Attackable() && (dynamic_cast<const World::NetworkShipController*>(pick.Ship) ||
                                                pick.Ship->GetComponent<World::NetworkShipController>());
                state = attackable ? CursorState::Attack : CursorState::Normal;
                hover = highlightOf(pick.Ship);
            }
            break;
        case PickKind::None:
            break;
    }
    // Applied after the switch for every kind, so a pick of nothing restores the normal cursor and
    // clears the old highlight.
    SetCursorState(state);
    SetHover(hover, muted);
}

}  // namespace QELT::Input
