#pragma once
// The event top bar: both sides' names and scores, the clock, a hint line, the
// lead bar (the own side's share of the total score, drawn by its UiHpBarFx)
// and one gauge per bastion. The island-battle HUD binds it during a match and
// on its result board; the timed-event instance HUD binds it for its own bar.
// The template is laid out with the own side on the left; a bind with the own
// side on the right mirrors the listed elements once, and back again.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/UiHpBarFx.h"

namespace QELT::Hud {

struct IbBarModel {
    bool Combat = false;
    bool OwnOnRight = false;
    std::string OwnName;  // shown as typed: markup in a tag stays literal
    std::string EnemyName;
    std::int64_t OwnScore = 0;
    std::int64_t EnemyScore = 0;
    std::string Clock;
    std::string Hint;  // empty: the hint line is hidden
};

class IbTopBarView : public engine::Component {
public:
    std::string_view TypeName() const override { return "IbTopBarView"; }

    engine::Ref<engine::ui::Text> _ownName;
    engine::Ref<engine::ui::Text> _ownScore;
    engine::Ref<engine::ui::Text> _enemyName;
    engine::Ref<engine::ui::Text> _enemyScore;
    engine::Ref<engine::ui::Text> _clock;
    engine::Ref<engine::ui::Text> _hint;
    engine::Ref<UI::UiHpBarFx> _lead;
    engine::Ref<engine::Object> _bastionsRoot;
    std::vector<engine::Ref<engine::ui::Image>> _bastionFills;
    std::vector<engine::Ref<engine::ui::Image>> _bastionFrames;
    engine::Color _bastionAlive{0.922f, 0.78f, 0.451f, 1.0f};
    engine::Color _bastionDown{0.36f, 0.36f, 0.38f, 1.0f};
    std::vector<engine::Ref<engine::ui::RectTransform>> _sideMirror;
    std::vector<engine::Ref<engine::Object>> _combatOnly;

    // Mirrors when the own side moved, then the texts (each shown only when
    // not empty), the combat-only parts and the lead bar: own / (own + enemy),
    // 0.5 when that sum is 0 or less; the first bind after ResetLead sets it,
    // later binds animate.
    void Bind(const IbBarModel& model);
    // Shows the gauges only when known; gauge i, for i below the fills and both
    // arrays, fills hp[i] / maxHp[i] (0 for no hit points or no maximum) and
    // its frame shows alive or down.
    void SetBastions(std::span<const std::int32_t> hp, std::span<const std::int32_t> maxHp, bool known);
    // The next Bind sets the lead bar at once instead of animating to it.
    void ResetLead() { _leadPrimed = false; }
    // Mirrors the listed elements when the wanted side differs from the current one.
    void SetOwnSide(bool ownOnRight);

    // The lead fraction of the last bind, before the bar's quantisation.
    float LeadTarget() const { return _leadTarget; }
    bool LeadPrimed() const { return _leadPrimed; }
    bool OwnOnRight() const { return _ownOnRight; }

private:
    bool _leadPrimed = false;
    bool _ownOnRight = false;
    float _leadTarget = 0.5f;
};

}  // namespace QELT::Hud
