/*
 * Turns the mission cache into a fill, a text and the vertical placing of two bars. Cache updates
 * and the first call from Start both go through Apply, which picks a mission, remembers its
 * numbers, has SetShown place the troughs and then fills the bar. A locale change only rewrites
 * the text, from the numbers Apply remembered.
 */
#include "hud/LevelProgressBarUI.h"

#include <algorithm>

#include "engine/Localisation.h"
#include "hud/UiHpBarFx.h"
#include "state/LocalMissionCache.h"
#include "ui/Loc.h"
#include "ui/UiFormat.h"

namespace QELT::Hud {

namespace {

// The rectangle's height, before its first layout the one its size asks for.
float Height(const engine::ui::RectTransform& rect) {
    const float laidOut = rect.GetRect().height;
    return laidOut > 0.0f ? laidOut : rect.SizeDelta().y;
}

}  // namespace

void LevelProgressBarUI::Start() {
    _missionToken = State::LocalMissionCache::OnUpdated.Subscribe([this] { Apply(); });
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
        if (_shown) WriteText();
    });
    _subscribed = true;
    // The subscription reports later updates only, so missions already in the cache are shown by
    // this call.
    Apply();
}

void LevelProgressBarUI::OnDestroy() {
    if (!_subscribed) return;
    _subscribed = false;
    State::LocalMissionCache::OnUpdated.Unsubscribe(_missionToken);
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
}

void LevelProgressBarUI::Apply() {
    const Network::Packets::MissionEntry* mission = nullptr;
    for (const Network::Packets::MissionEntry& m : State::LocalMissionCache::Missions()) {
        // The first match in cache order wins, even if later missions also qualify.
        if (m.Period == PeriodProgression && m.RewardLevel != 0 && m.Status < StatusCompleted) {
            mission = &m;
            break;
        }
    }
    if (!mission) {
        SetShown(false);
        _missionId = -1;
        _stage = -1;
        return;
    }
    // Compared before the fields below and SetShown overwrite the old state; any later, the test
    // would hold for every mission.
    const bool animate = _shown && _missionId == mission->MissionId && _stage == mission->Stage;
    _missionId = mission->MissionId;
    _stage = mission->Stage;
    _current = mission->Current;
    _target = mission->Target;
    SetShown(true);
    // 150 of 200 fills 0.75 and 250 of 200 is held at 1. A target of zero or less shows an empty
    // bar instead of dividing.
    const float fraction =
        _target > 0
            ? static_cast<float>(std::clamp(static_cast<double>(_current) / static_cast<double>(_target), 0.0, 1.0))
            : 0.0f;
    if (UI::UiHpBarFx* bar = lpBar.Get()) bar->SetFill(fraction, animate);
    WriteText();
}

void LevelProgressBarUI::WriteText() {
    if (engine::ui::Text* text = lpText.Get()) {
        text->SetText(UI::Loc::L("hud.lp_format", UI::UiFormat::Thousands(_current), UI::UiFormat::Thousands(_target)));
    }
}

void LevelProgressBarUI::SetShown(bool shown) {
    _shown = shown;
    engine::ui::RectTransform* lp = lpTrough.Get();
    engine::ui::RectTransform* hp = hpTrough.Get();
    if (lp) {
        lp->GetObject().SetActive(shown);
        if (hp) {
            lp->SetOffsetMin({hp->OffsetMin().x, lp->OffsetMin().y});
            lp->SetOffsetMax({hp->OffsetMax().x, lp->OffsetMax().y});
        }
        // Each bar moves by half the other's height. With centred pivots, a 30-high health bar
        // goes up 10 and a 20-high level bar down 15, so they span 25 to -5 and -5 to -25, centred
        // on 0.
        const float y = shown && hp ? -Height(*hp) * 0.5f : 0.0f;
        lp->SetAnchoredPosition({lp->AnchoredPosition().x, y});
    }
    if (hp) {
        const float y = shown && lp ? Height(*lp) * 0.5f : 0.0f;
        hp->SetAnchoredPosition({hp->AnchoredPosition().x, y});
    }
}

}  // namespace QELT::Hud
