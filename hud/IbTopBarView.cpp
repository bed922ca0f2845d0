/*
 * Draws a two-sided score bar from a model and mirrors its layout when the own side changes. Bind
 * settles the side first, then the texts, the combat parts and the lead fraction, while
 * SetBastions fills the gauges in a call of its own. Texts and active states are written only when
 * they differ, so frequent binds cost little.
 */
#include "hud/IbTopBarView.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/ui/RichText.h"
#include "ui/UiFormat.h"

namespace QELT::Hud {
namespace {

void ShowText(engine::ui::Text* text, const std::string& value) {
    if (!text) return;
    const bool shown = !value.empty();
    if (text->GetObject().ActiveSelf() != shown) text->GetObject().SetActive(shown);
    if (shown && text->GetText() != value) text->SetText(value);
}

// Names come from other players: the bar shows them as typed.
void ShowName(engine::ui::Text* text, const std::string& value) {
    ShowText(text, engine::ui::RichText::Escape(value));
}

engine::ui::TextAnchor MirroredAlignment(engine::ui::TextAnchor a) {
    using A = engine::ui::TextAnchor;
    switch (a) {
    case A::UpperLeft:
        return A::UpperRight;
    case A::UpperRight:
        return A::UpperLeft;
    case A::MiddleLeft:
        return A::MiddleRight;
    case A::MiddleRight:
        return A::MiddleLeft;
    case A::LowerLeft:
        return A::LowerRight;
    case A::LowerRight:
        return A::LowerLeft;
    default:
        return a;
    }
}

}  // namespace

void IbTopBarView::SetOwnSide(bool ownOnRight) {
    // Without listed elements the flag stays as it was too, so OwnOnRight tells the side the
    // layout really shows.
    if (ownOnRight == _ownOnRight || _sideMirror.empty()) return;
    _ownOnRight = ownOnRight;
    for (auto& ref : _sideMirror) {
        engine::ui::RectTransform* rt = ref.Get();
        if (!rt) continue;
        const engine::Vector2 min = rt->AnchorMin();
        const engine::Vector2 max = rt->AnchorMax();
        // The old right edge gives the new left one, which keeps min below max: anchors 0.1 to 0.4
        // become 0.6 to 0.9.
        rt->SetAnchors({1.0f - max.x, min.y}, {1.0f - min.x, max.y});
        const engine::Vector2 pivot = rt->Pivot();
        rt->SetPivot({1.0f - pivot.x, pivot.y});
        const engine::Vector2 at = rt->AnchoredPosition();
        rt->SetAnchoredPosition({-at.x, at.y});
        if (engine::ui::Text* text = rt->GetComponent<engine::ui::Text>()) {
            text->SetAlignment(MirroredAlignment(text->Alignment()));
        } else if (!engine::Mathf::Approximately(min.x, max.x)) {
            // A stretched element without a text is flipped by its scale, so its content runs the
            // other way. A text changes its alignment instead, because a negative scale would
            // mirror the letters.
            engine::Object& o = rt->GetObject();
            engine::Vector3 scale = o.LocalScale();
            scale.x = -scale.x;
            o.SetLocalScale(scale);
        }
    }
}

void IbTopBarView::Bind(const IbBarModel& model) {
    SetOwnSide(model.OwnOnRight);
    ShowName(_ownName.Get(), model.OwnName);
    ShowName(_enemyName.Get(), model.EnemyName);
    ShowText(_ownScore.Get(), UI::UiFormat::Thousands(model.OwnScore));
    ShowText(_enemyScore.Get(), UI::UiFormat::Thousands(model.EnemyScore));
    ShowText(_clock.Get(), model.Clock);
    ShowText(_hint.Get(), model.Hint);
    for (auto& part : _combatOnly)
        if (engine::Object* o = part.Get(); o && o->ActiveSelf() != model.Combat) o->SetActive(model.Combat);
    const std::int64_t sum = model.OwnScore + model.EnemyScore;
    // Scores of 300 against 100 give 0.75.
    _leadTarget = sum > 0 ? static_cast<float>(static_cast<double>(model.OwnScore) / static_cast<double>(sum)) : 0.5f;
    if (UI::UiHpBarFx* lead = _lead.Get()) lead->SetFill(_leadTarget, _leadPrimed);
    _leadPrimed = true;
}

void IbTopBarView::SetBastions(std::span<const std::int32_t> hp, std::span<const std::int32_t> maxHp, bool known) {
    if (engine::Object* root = _bastionsRoot.Get(); root && root->ActiveSelf() != known) root->SetActive(known);
    if (!known) return;
    const std::size_t count = std::min({_bastionFills.size(), hp.size(), maxHp.size()});
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t max = maxHp[i];
        // Both zero cases are tested before the division. 30 of 120 gives 0.25, and hit points
        // above the maximum stop at 1.
        const float fill =
            hp[i] <= 0 || max <= 0 ? 0.0f : std::clamp(static_cast<float>(hp[i]) / static_cast<float>(max), 0.0f, 1.0f);
        if (engine::ui::Image* image = _bastionFills[i].Get()) image->SetFillAmount(fill);
        // There may be fewer frames than fills; the remaining gauges then go without one.
        if (i < _bastionFrames.size())
            if (engine::ui::Image* frame = _bastionFrames[i].Get())
                frame->SetColor(hp[i] > 0 ? _bastionAlive : _bastionDown);
    }
}

}  // namespace QELT::Hud
