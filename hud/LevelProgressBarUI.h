#pragma once
// The level-points bar under the health bar, fed by the current level mission
// (the first open progression mission that rewards a level). Without one it
// hides and the health bar returns to its own place; with one the two bars
// stack as one block centred where the health bar alone sat. A new mission or
// a new stage of the same mission jumps the bar; progress within a stage
// animates it.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class UiHpBarFx;
}

namespace QELT::Hud {

class LevelProgressBarUI : public engine::Component {
public:
    static constexpr std::uint8_t PeriodProgression = 5;
    static constexpr std::uint8_t StatusCompleted = 2;

    std::string_view TypeName() const override { return "LevelProgressBarUI"; }

    engine::Ref<UI::UiHpBarFx> lpBar;
    engine::Ref<engine::ui::Text> lpText;
    engine::Ref<engine::ui::RectTransform> lpTrough;
    engine::Ref<engine::ui::RectTransform> hpTrough;

    void Start() override;
    void OnDestroy() override;

    void Apply();
    void SetShown(bool shown);

    bool Shown() const { return _shown; }
    std::int32_t MissionId() const { return _missionId; }

private:
    void WriteText();

    bool _shown = false;
    std::int32_t _missionId = -1;
    std::int32_t _stage = -1;
    std::int64_t _current = 0;
    std::int64_t _target = 0;
    engine::EventToken _missionToken = 0;
    engine::EventToken _localeToken = 0;
    bool _subscribed = false;
};

}  // namespace QELT::Hud
