#include "hud/IbTopBarView.h"

#include <algorithm>

#include "engine/Time.h"
#include "ui/UiFormat.h"

namespace QELT::Hud {
namespace {

void ShowText(engine::ui::Text* text, const std::string& value) {
    if (!text) return;
    const bool shown = !value.empty();
    if (text->GetObject().ActiveSelf() != shown) text->GetObject().SetActive(shown);
    if (shown) text->SetText(value);
}

}  // namespace

void IbTopBarView::Bind(const IbBarModel& model) {
    ShowText(_ownName.Get(), model.OwnName);
    ShowText(_enemyName.Get(), model.EnemyName);
    ShowText(_ownScore.Get(), UI::UiFormat::Thousands(model.OwnScore));
    ShowText(_enemyScore.Get(), UI::UiFormat::Thousands(model.EnemyScore));
    ShowText(_clock.Get(), model.Clock);
    ShowText(_hint.Get(), model.Hint);
    for (auto& part : _combatOnly)
        if (engine::Object* o = part.Get(); o && o->ActiveSelf() != model.Combat) o->SetActive(model.Combat);
    const std::int64_t sum = model.OwnScore + model.EnemyScore;
    _leadTarget = sum > 0 ? static_cast<float>(static_cast<double>(model.OwnScore) / static_cast<double>(sum)) : 0.5f;
    if (!_leadPrimed)
        if (engine::ui::Image* lead = _lead.Get()) lead->SetFillAmount(_leadTarget);
    _leadPrimed = true;
}

void IbTopBarView::SetBastions(std::span<const std::int32_t> hp, std::span<const std::int32_t> maxHp, bool known) {
    if (engine::Object* root = _bastionsRoot.Get(); root && root->ActiveSelf() != known) root->SetActive(known);
    if (!known) return;
    for (std::size_t i = 0; i < _bastionFills.size() && i < hp.size(); ++i) {
        const std::int32_t max = i < maxHp.size() ? maxHp[i] : 0;
        const float fill =
            hp[i] <= 0 || max <= 0 ? 0.0f : std::clamp(static_cast<float>(hp[i]) / static_cast<float>(max), 0.0f, 1.0f);
        if (engine::ui::Image* image = _bastionFills[i].Get()) image->SetFillAmount(fill);
        if (i < _bastionFrames.size())
            if (engine::ui::Image* frame = _bastionFrames[i].Get())
                frame->SetColor(hp[i] > 0 ? _bastionAlive : _bastionDown);
    }
}

void IbTopBarView::Update() {
    engine::ui::Image* lead = _lead.Get();
    if (!lead || !_leadPrimed) return;
    const float now = lead->FillAmount();
    if (now == _leadTarget) return;
    const float step = engine::Time::UnscaledDeltaTime() / LeadEaseSec;
    lead->SetFillAmount(now < _leadTarget ? std::min(now + step, _leadTarget) : std::max(now - step, _leadTarget));
}

}  // namespace QELT::Hud
