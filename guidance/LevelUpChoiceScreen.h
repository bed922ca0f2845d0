#pragma once
// The level-up choice screen. Only what the window rules ask of it so far:
// whether it exists, and the frame in which it last closed (so that the Escape
// that closed it opens nothing else in that frame). The screen itself comes
// with the guidance windows.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"

namespace QELT::Guidance {

class LevelUpChoiceScreen : public engine::Component {
public:
    std::string_view TypeName() const override { return "LevelUpChoiceScreen"; }

    // True while a level-up choice screen exists.
    static bool IsOpen();
    // The engine frame in which the screen last closed; -1 before.
    static std::int64_t ClosedFrame();
    static void ResetForTests();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace QELT::Guidance
