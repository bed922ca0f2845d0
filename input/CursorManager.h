#pragma once
// The mouse cursor shows what a click would do: the normal arrow, the attack
// cursor over a ship that may be attacked, and the use cursor over props,
// wrecks, chests and live bastions. The same decision starts and ends the
// hover outline of the entity under the pointer (full, or muted over an inert
// bastion). One per gameplay scene; it asks the pick once per frame (the pick
// cached for the frame costs no second ray cast). It also publishes how far
// the visible cursor image reaches right and down from its hotspot
// (PointerExtent), which the tooltip uses to sit just below the cursor.
//
// The image is sent to the platform only when the state changes; touch-only
// devices never change cursor or hover here. Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Texture2D;
}

namespace QELT::World {
class HoverHighlight;
}

namespace QELT::Input {

enum class CursorState : std::int32_t { Normal = 0, Attack = 1, Usable = 2 };

class CursorManager : public engine::Component {
public:
    // The assumed extent of the platform's own cursor.
    static constexpr engine::Vector2 SystemCursorExtent{12.0f, 20.0f};
    // A pixel counts as visible above this alpha (0..255).
    static constexpr int VisibleAlpha = 39;

    std::string_view TypeName() const override { return "CursorManager"; }

    static CursorManager* Instance() { return _instance.Get(); }
    // The current cursor's extent in screen pixels; the system extent without a manager.
    static engine::Vector2 PointerExtent();
    // How far the image's visible pixels reach right of and below the hotspot.
    static engine::Vector2 ExtentOf(const engine::Texture2D* image, engine::Vector2 hotspot);

    // Scene-set images (none: the platform's cursor for that state) and hotspots
    // in pixels from the image's top-left corner.
    std::shared_ptr<engine::Texture2D> cursorNormal, cursorAttack, cursorUsable;
    engine::Vector2 hotspotNormal{2.0f, 3.0f}, hotspotAttack{2.0f, 3.0f}, hotspotUsable{2.0f, 3.0f};

    // Shows that state's cursor when it differs from the last one (the hover is left alone).
    void SetCursorState(CursorState state);
    CursorState GetCursorState() const { return _lastState; }
    World::HoverHighlight* Hovered() const { return _hovered.Get(); }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Apply(CursorState state);
    void SetHover(World::HoverHighlight* target, bool muted);

    static inline engine::Ref<CursorManager> _instance;

    CursorState _lastState = CursorState::Normal;
    engine::Vector2 _extent = SystemCursorExtent;
    engine::Vector2 _extentNormal = SystemCursorExtent, _extentAttack = SystemCursorExtent,
                    _extentUsable = SystemCursorExtent;
    engine::Ref<World::HoverHighlight> _hovered;
    bool _owner = false;
};

}  // namespace QELT::Input
