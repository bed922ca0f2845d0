#include "guidance/LevelUpChoiceScreen.h"

#include "engine/Ref.h"
#include "engine/Time.h"

namespace QELT::Guidance {

namespace {
struct State {
    engine::Ref<LevelUpChoiceScreen> open;
    std::int64_t closedFrame = -1;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool LevelUpChoiceScreen::IsOpen() {
    return S().open.Get() != nullptr;
}

std::int64_t LevelUpChoiceScreen::ClosedFrame() {
    return S().closedFrame;
}

void LevelUpChoiceScreen::ResetForTests() {
    S() = State{};
}

void LevelUpChoiceScreen::Awake() {
    S().open = this;
}

void LevelUpChoiceScreen::OnDestroy() {
    if (S().open.Get() == this || !S().open) {
        S().open.Reset();
        S().closedFrame = engine::Time::FrameCount();
    }
}

}  // namespace QELT::Guidance
