#pragma once
// HudBlackout: hides the gameplay interface during a cut-scene and gives it
// back afterwards exactly as it was. Each cut-scene owner holds its own
// instance (the finale's runner, the offline first battle's controller).
//
// The layers World, Hud, Overlay, Tutorial and Scoreboard are hidden through
// the canvas group on each layer root (alpha 0, no pointer rays, not
// interactable; a group is added where the root has none). Dialogs, the loading
// and logout screens, tooltips, the keyboard bar, the diagnostics overlay and
// whatever a cut-scene puts on the System layer stay visible.
//
// Several owners may hide at once and end in any order: the hold on a layer
// root is counted across all instances. The first hide of a root remembers its
// group's values, the last show gives them back (or removes the group it
// added). A root or group destroyed while hidden is skipped.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace QELT::UI {
enum class UILayer : std::int32_t;
}

namespace QELT::Maps {

class HudBlackout {
public:
    // The layers a blackout hides, in order.
    static const std::array<UI::UILayer, 5> HiddenLayers;

    HudBlackout() = default;
    // An instance that goes while it hides gives its hold back.
    ~HudBlackout();
    HudBlackout(const HudBlackout&) = delete;
    HudBlackout& operator=(const HudBlackout&) = delete;
    HudBlackout(HudBlackout&& other) noexcept;
    HudBlackout& operator=(HudBlackout&& other) noexcept;

    // Hides the layers; nothing when this instance already hides.
    void Hide();
    // Gives back this instance's hold; the layers show again once no instance
    // holds them. Nothing when this instance hides nothing.
    void Show();
    bool Hidden() const { return !_state.empty(); }

    struct Remembered;

private:
    std::vector<std::shared_ptr<Remembered>> _state;
};

}  // namespace QELT::Maps
