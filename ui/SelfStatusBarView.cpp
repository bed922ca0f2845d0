/*
 * Shows the player's current statuses as a row of icons created once and then switched on and off.
 * Awake builds the icons in sorted order and subscribes to the status store. A change runs
 * Refresh, which shows or hides each icon; between changes Update polls the visible ones for their
 * seconds and for expiry. _anyActive links the two: Refresh starts the polling, and it stops once
 * no visible icon has a status left.
 */
#include "ui/SelfStatusBarView.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Time.h"
#include "guidance/TutorialAnchor.h"
#include "ui/Loc.h"
#include "ui/UiPointer.h"
#include "ui/UiShaderEffects.h"
#include "ui/UiTooltip.h"
#include "engine/ui/RectTransform.h"

namespace QELT::UI {

using State::SelfStatusClientState;
using State::SelfStatusId;

std::string_view SelfStatusIdName(SelfStatusId id) {
    // There is no default case, so a compiler that checks enum switches can report a new id
    // without a name.
    switch (id) {
    case SelfStatusId::IbSpawnBuff:
        return "IbSpawnBuff";
    case SelfStatusId::Slowed:
        return "Slowed";
    case SelfStatusId::IslandBonusNpcDamage:
        return "IslandBonusNpcDamage";
    case SelfStatusId::IslandBonusSilver:
        return "IslandBonusSilver";
    case SelfStatusId::IslandBonusLevelPoints:
        return "IslandBonusLevelPoints";
    case SelfStatusId::IslandBonusBattlePoints:
        return "IslandBonusBattlePoints";
    case SelfStatusId::InvisibilityDamageDebuff:
        return "InvisibilityDamageDebuff";
    case SelfStatusId::SelfHealCounter:
        return "SelfHealCounter";
    case SelfStatusId::SelfHealResist:
        return "SelfHealResist";
    case SelfStatusId::PortPvp:
        return "PortPvp";
    case SelfStatusId::HullDamaged:
        return "HullDamaged";
    }
    return "";
}

void StatusEffectIconView::Setup(SelfStatusId id, StatusCategory category, engine::ui::SpriteRef icon,
                                 std::string nameKey, std::string descKey, StatusMagnitudeFormat format,
                                 std::string caption, engine::ui::SpriteRef captionSprite) {
    _id = id;
    _nameKey = std::move(nameKey);
    _descKey = std::move(descKey);
    _magnitudeFormat = format;
    _caption = std::move(caption);
    // Remembered here because Show needs it each time to decide whether the caption icon appears;
    // until then the icon stays off.
    _hasCaptionIcon = captionSprite != nullptr;
    if (engine::ui::Image* image = captionIcon.Get()) {
        image->SetSprite(captionSprite);
        image->SetEnabled(false);
    }
    _color = StatusPalette::For(category);
    if (engine::ui::Image* r = ring.Get()) r->SetColor(_color);
    if (engine::ui::Image* g = glyph.Get()) {
        g->SetSprite(std::move(icon));
        // Moves each channel 30 % of the way to white, so 0.5 becomes 0.65; alpha stays as it is.
        const float k = GlyphTowardWhite;
        g->SetColor({_color.r + (1.0f - _color.r) * k, _color.g + (1.0f - _color.g) * k,
                     _color.b + (1.0f - _color.b) * k, _color.a});
    }
    GetObject().SetName(engine::Format("Status_{0}", SelfStatusIdName(id)));
}

void StatusEffectIconView::Show(const SelfStatusClientState::Entry& entry) {
    // Stored before the early return, so the tooltip has the new magnitude even when the end time
    // did not change.
    _magnitude = entry.Magnitude;
    // The same end time means the same run of the effect, so the ring and the ping do not restart.
    // _shownEndsAt is NaN at first and after Hide, and NaN equals nothing, so the next Show goes
    // through.
    if (entry.EndsAt == _shownEndsAt) return;
    _shownEndsAt = entry.EndsAt;
    const bool unlimited = entry.Unlimited();
    if (UiRadialCountdownFx* countdown = ringCountdown.Get()) {
        if (unlimited) {
            countdown->Clear();
        } else {
            countdown->Begin(entry.RemainingSec(), false);
            ++_countdownStarts;
        }
    }
    // A status without an end has no seconds to count, so its label shows the caption, or is
    // switched off when the caption is empty.
    const bool showCaption = unlimited && !_caption.empty();
    if (engine::ui::Text* label = timeLabel.Get()) {
        label->SetEnabled(!unlimited || showCaption);
        if (showCaption) label->SetText(_caption);
    }
    if (engine::ui::Image* image = captionIcon.Get()) image->SetEnabled(unlimited && _hasCaptionIcon);
    // Forgets the last number so that the Tick below writes the label again, even when the seconds
    // are the same; the label may still hold a caption.
    _shownSeconds = -1;
    Tick();
    if (UiPingGraphic* p = ping.Get()) {
        const auto* rect = p->GetObject().GetComponent<engine::ui::RectTransform>();
        // With a width of 80, half is 40 and the ping gets the sizes 36 and 64; without a rect
        // both are 0.
        const float half = rect ? rect->GetRect().width / 2.0f : 0.0f;
        p->Play(false, {_color.r, _color.g, _color.b, 1.0f}, 0.9f * half, 1.6f * half, PingDuration);
        ++_pings;
    }
}

bool StatusEffectIconView::Tick() {
    // Read anew from the store on each tick, so a status that has gone is noticed here and the
    // caller can hide the icon.
    SelfStatusClientState::Entry entry;
    const bool present = SelfStatusClientState::TryGet(_id, entry);
    if (present && !entry.Unlimited()) {
        if (engine::ui::Text* label = timeLabel.Get()) {
            // Rounded up, so 2.1 seconds show as 3, and 1 stays until the time has run out. The
            // text is set only when the number changes, not on every tick.
            const int seconds = static_cast<int>(std::ceil(entry.RemainingSec()));
            if (seconds != _shownSeconds) {
                _shownSeconds = seconds;
                label->SetText(std::to_string(seconds));
            }
        }
    }
    return present;
}

void StatusEffectIconView::Hide() {
    // Lets a status that comes back with the same end time start its ring and ping again.
    _shownEndsAt = std::numeric_limits<float>::quiet_NaN();
    if (UiPingGraphic* p = ping.Get()) p->Stop();
    UiTooltip::Cancel(this);
    GetObject().SetActive(false);
}

std::string StatusEffectIconView::TooltipText() const {
    std::string description;
    switch (_magnitudeFormat) {
    case StatusMagnitudeFormat::PercentGain:
        // The magnitude is a factor: 1.25 gives a gain of 25, and in the loss case 0.7 gives 30.
        // Rounding matters because 1.15 as a float yields slightly less than 15, which truncation
        // would turn into 14.
        description = Loc::L(_descKey, engine::Mathf::RoundToInt((_magnitude - 1.0f) * 100.0f));
        break;
    case StatusMagnitudeFormat::PercentLoss:
        description = Loc::L(_descKey, engine::Mathf::RoundToInt((1.0f - _magnitude) * 100.0f));
        break;
    default:
        description = Loc::L(_descKey);
        break;
    }
    return "<b>" + Loc::L(_nameKey) + "</b>\n" + description;
}

void StatusEffectIconView::OnPointerEnter(engine::ui::PointerEventData& e) {
    // Hover requests the tooltip for a mouse only; a touch opens it at once through the click
    // handler.
    if (!UiPointer::IsTouch(&e)) UiTooltip::Request(this, TooltipText(), &e);
}

void StatusEffectIconView::OnPointerExit(engine::ui::PointerEventData& e) {
    if (!UiPointer::IsTouch(&e)) UiTooltip::Cancel(this);
}

void StatusEffectIconView::OnPointerClick(engine::ui::PointerEventData& e) {
    if (UiPointer::IsTouch(&e)) UiTooltip::ShowNow(this, TooltipText(), &e);
}

void StatusEffectIconView::OnDisable() {
    UiTooltip::Cancel(this);
}

void SelfStatusBarView::Awake() {
    // Sorts a copy, so entries keeps its own order; the enum values decide the display order,
    // category first and then id.
    std::vector<Entry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        if (a.category != b.category) return static_cast<int>(a.category) < static_cast<int>(b.category);
        return static_cast<int>(a.id) < static_cast<int>(b.id);
    });
    for (const Entry& entry : sorted) {
        if (!iconPrefab) break;
        engine::Object* o = engine::Instantiate(*iconPrefab, &GetObject());
        auto* icon = o ? o->GetComponent<StatusEffectIconView>() : nullptr;
        if (!icon) continue;
        // Setup comes before the icon is hidden and stored, so Refresh can find its status by Id.
        icon->Setup(entry.id, entry.category, entry.icon, entry.nameKey, entry.descKey, entry.magnitude, entry.caption,
                    entry.captionIcon);
        o->SetActive(false);
        _icons.emplace_back(icon);
    }
    // The callback holds this, so OnDestroy must unsubscribe it. The direct Refresh below picks up
    // statuses that were in the store before the subscription.
    _changedToken = SelfStatusClientState::Changed.Subscribe([this] { Refresh(); });
    _subscribed = true;
    Refresh();
    Guidance::TutorialAnchor::Ensure(&GetObject(), "hud.status_bar", true);
}

void SelfStatusBarView::OnDestroy() {
    if (_subscribed) SelfStatusClientState::Changed.Unsubscribe(_changedToken);
    _subscribed = false;
}

void SelfStatusBarView::Refresh() {
    _anyActive = false;
    for (const auto& ref : _icons) {
        StatusEffectIconView* icon = ref.Get();
        if (!icon) continue;
        SelfStatusClientState::Entry entry;
        if (SelfStatusClientState::TryGet(icon->Id(), entry)) {
            if (!icon->GetObject().ActiveSelf()) icon->GetObject().SetActive(true);
            icon->Show(entry);
            _anyActive = true;
        } else if (icon->GetObject().ActiveSelf()) {
            icon->Hide();
        }
    }
    // The visible icons have just been handled, so the next poll waits a full interval.
    _nextTick = engine::Time::UnscaledTime() + TickInterval;
}

void SelfStatusBarView::Update() {
    // Nothing to poll while no icon shows; a new status arrives through the Changed event, and
    // Refresh sets the flag again.
    if (!_anyActive) return;
    const float now = engine::Time::UnscaledTime();
    if (now < _nextTick) return;
    _nextTick = now + TickInterval;
    // Worked out anew from the icons still present. An expired status is hidden here without
    // waiting for a Changed event.
    _anyActive = false;
    for (const auto& ref : _icons) {
        StatusEffectIconView* icon = ref.Get();
        if (!icon || !icon->GetObject().ActiveSelf()) continue;
        if (icon->Tick())
            _anyActive = true;
        else
            icon->Hide();
    }
}

}  // namespace QELT::UI
