#pragma once
// Short, still touches on the world become taps. Every finger is watched: a
// touch that neither began nor ended over the interface, lasted at most
// MaxTapSeconds and travelled at most MaxTapTravelInches (at the display's dpi,
// FallbackDpi when it reports none) is handed to the world pointer
// (WorldActionInput::PublishTap) at its end position, at most one a frame: the
// first qualifying touch of the frame wins. Touches that began while the
// component was off are ignored. It runs before every other component, so a tap
// is published before anything reads the pointer in the same frame. While
// enabled it keeps the touch screen's per-finger tracking on; on a desktop
// platform it disables itself when it wakes. Main thread only.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Canvas.h"

namespace QELT::Mobile {

class TouchWorldInput : public engine::Component {
public:
    static constexpr int ExecutionOrder = -300;
    static constexpr float MaxTapSeconds = 0.35f;
    static constexpr float MaxTapTravelInches = 0.12f;
    static constexpr float FallbackDpi = 160.0f;

    std::string_view TypeName() const override { return "TouchWorldInput"; }

    // On a desktop platform it disables itself.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Whether an interface element lies under the screen point (false without an event system).
    bool IsOverUi(engine::Vector2 screenPoint);
    // Live touches it watches (tests).
    std::size_t Watched() const { return _startedOverUi.size(); }

private:
    std::vector<engine::ui::RaycastResult> _uiHits;
    std::unordered_map<int, bool> _startedOverUi;
};

}  // namespace QELT::Mobile
