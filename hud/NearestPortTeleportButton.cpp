/*
 * Drives the return-to-port button from the shared client state, which it reads but does not copy,
 * apart from remembering whether the channel was running. OnClick sends a start or a cancel; the
 * outcome comes back through the Changed event, which runs the ring, and the Failed event, which
 * picks a dialog or a chat line. Awake makes the subscriptions and OnDestroy undoes them. The dots
 * and the tooltip ask HavenAttention separately, the dots every frame and the tooltip when the
 * pointer enters.
 */
#include "hud/NearestPortTeleportButton.h"

#include <algorithm>

#include "engine/Format.h"
#include "hud/ChatController.h"
#include "hud/HudRestriction.h"
#include "maps/MapPvpHint.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkTime.h"
#include "state/HavenAttention.h"
#include "state/LocalPlayerCache.h"
#include "state/NearestPortTeleportClientState.h"
#include "state/RuneCatalog.h"
#include "state/RuneClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "ui/UiHoverFx.h"
#include "ui/UiShaderEffects.h"
#include "ui/UiTooltip.h"
#include "ui/WalletBadgeView.h"

namespace QELT::Hud {

namespace {

using Network::Packets::NearestPortReason;
using State::NearestPortTeleportClientState;

// Gives the six hex digits a rich-text colour tag takes; alpha is left out. Each channel is
// clamped and rounded: 0.5 becomes 127.5 + 0.5 = 128, whose upper four bits give 8 and lower four
// give 0, so "80".
std::string HexRgb(engine::Color c) {
    const auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    for (int v : {byte(c.r), byte(c.g), byte(c.b)}) {
        out += Digits[v >> 4];
        out += Digits[v & 15];
    }
    return out;
}

}  // namespace

std::int64_t NearestPortTeleportButton::Fee(std::int64_t silver, std::int32_t discountLevel) {
    // The whole-number division drops the remainder before the discount is applied: 1239 silver
    // gives 123, and less than 10 gives 0.
    return State::RuneCatalog::ApplyDiscount(silver / 10, discountLevel);
}

std::string_view NearestPortTeleportButton::ReasonKey(NearestPortReason reason) {
    switch (reason) {
        case NearestPortReason::Dead:
            return "nearest_port.dead";
        case NearestPortReason::InIslandBattle:
            return "nearest_port.in_battle";
        case NearestPortReason::AlreadyInPort:
            return "nearest_port.in_port";
        case NearestPortReason::Interrupted:
            return "nearest_port.interrupted";
        // Reasons without a text of their own, including values this client does not know, end
        // here.
        default:
            return "nearest_port.no_port";
    }
}

std::string NearestPortTeleportButton::PortName() {
    return Maps::MapTileLoader::GetDisplayName(NamedPortMapId);
}

std::int32_t NearestPortTeleportButton::CurrentMapId() {
    const Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
    // Without a loader the map id is 0.
    return loader ? loader->GetCurrentMapId() : 0;
}

void NearestPortTeleportButton::Awake() {
    engine::ui::Button* b = button.Get();
    // Without a button nothing is subscribed, and _wired stays false so that OnDestroy has nothing
    // to undo.
    if (!b) return;
    _wired = true;
    _clickToken = b->Clicked.Subscribe([this] { OnClick(); });
    if (auto* glyph = b->GetComponent<UI::UiGlyphButton>()) {
        // Asked through a callback, so the glyph reads the channel state itself and needs no
        // update from here.
        glyph->ActiveProvider = [] { return NearestPortTeleportClientState::Channeling(); };
    }
    auto* relay = b->GetObject().AddComponent<UI::UiPointerTrigger>();
    // The text is built at each pointer entry, so it lists what waits at that moment. Passing this
    // component as the owner lets the exit handler cancel its own request.
    relay->onEnter = [this](engine::ui::PointerEventData& e) { UI::UiTooltip::Request(this, TooltipText(), &e); };
    relay->onExit = [this](engine::ui::PointerEventData&) { UI::UiTooltip::Cancel(this); };
    HudRestriction::Register(&b->GetObject());
    _changedToken = NearestPortTeleportClientState::Changed.Subscribe([this] { OnStateChanged(); });
    _failedToken = NearestPortTeleportClientState::Failed.Subscribe(
        [this](NearestPortReason reason, bool rejected) { OnFailed(reason, rejected); });
    // A channel may already be running when the button is created; this call shows its ring
    // without waiting for the next change.
    OnStateChanged();
}

void NearestPortTeleportButton::OnDestroy() {
    if (!_wired) return;
    NearestPortTeleportClientState::Changed.Unsubscribe(_changedToken);
    NearestPortTeleportClientState::Failed.Unsubscribe(_failedToken);
    if (engine::ui::Button* b = button.Get()) b->Clicked.Unsubscribe(_clickToken);
    // Closes the dialog opened under this component's ownership, so that it does not outlive the
    // button.
    UI::ConfirmDialog::Close(UI::DialogOwner(this));
    _wired = false;
}

void NearestPortTeleportButton::OnStateChanged() {
    const bool channeling = NearestPortTeleportClientState::Channeling();
    if (UI::UiRadialCountdownFx* fx = ring.Get()) {
        if (fx->GetObject().ActiveSelf() != channeling) fx->GetObject().SetActive(channeling);
        // Only the step from idle to channeling starts the ring; further changes during the same
        // channel would otherwise restart it.
        if (channeling && !_wasChanneling) {
            // Both times are on the server's clock. An end at 100000 ms seen at 92500 ms leaves
            // 7.5 seconds; an end already past counts as 0.
            const auto leftMs = NearestPortTeleportClientState::EndsAtMs() - Network::NetworkTime::ServerNowMs();
            fx->Begin(std::max(0.0f, static_cast<float>(leftMs) / 1000.0f), true);
        }
    }
    _wasChanneling = channeling;
}

void NearestPortTeleportButton::Update() {
    SetDot(workshopDot.Get(), State::HavenAttention::WorkshopAffordable());
    SetDot(bonusDot.Get(), State::HavenAttention::BonusToClaim());
    SetDot(skillTreeDot.Get(), State::HavenAttention::SkillPointFree());
}

void NearestPortTeleportButton::SetDot(engine::ui::Image* dot, bool on) {
    // Called every frame, so the object is only touched when its state differs.
    if (dot && dot->GetObject().ActiveSelf() != on) dot->GetObject().SetActive(on);
}

void NearestPortTeleportButton::OnClick() {
    // Tested first, so a running channel can be cancelled whatever the map or an open dialog would
    // say below.
    if (NearestPortTeleportClientState::Channeling()) {
        NearestPortTeleportClientState::SendCancel();
        return;
    }
    if (Maps::MapPvpHint::IsSafeNow(CurrentMapId())) {
        // Already in a safe port: nothing to travel to, and nothing is sent.
        UI::ResultDialog::Show(UI::Loc::L("nearest_port.in_port", PortName()));
        return;
    }
    // One request at a time: a click is dropped while an answer is awaited, the departure is under
    // way or any confirmation is open.
    if (NearestPortTeleportClientState::RequestPending() || NearestPortTeleportClientState::Departing() ||
        UI::ConfirmDialog::IsOpen()) {
        return;
    }
    // Worked out from the local caches when the dialog opens, and used for its display only:
    // SendStart passes no fee.
    const std::int64_t fee = Fee(State::LocalPlayerCache::Silver(), State::RuneClientState::DiscountLevel());
    UI::ConfirmDialog::Show(
        UI::Loc::L("nearest_port.confirm", ChannelSeconds, PortName()), [] { NearestPortTeleportClientState::SendStart(); },
        UI::Loc::L("nearest_port.confirm_yes"), UI::Loc::L("gate.cancel"), fee, UI::DialogOwner(this));
}

void NearestPortTeleportButton::OnFailed(NearestPortReason reason, bool rejected) {
    const std::string text = UI::Loc::L(ReasonKey(reason), PortName());
    // A rejected request gets a dialog. Any other failure goes to the chat, so it does not cover
    // the game, and is not shown when there is no chat controller.
    if (rejected) {
        UI::ResultDialog::Show(text);
    } else if (ChatController* chat = ChatController::Instance()) {
        chat->ShowSystemMessage(text);
    }
}

std::string NearestPortTeleportButton::Reason(const engine::ui::Image* dot, std::string_view key) const {
    // Without a dot there is no colour to match, so the line keeps the tooltip's own.
    if (!dot) return "\n" + UI::Loc::L(key);
    return "\n<color=#" + HexRgb(dot->GetColor()) + ">" + UI::Loc::L(key) + "</color>";
}

std::string NearestPortTeleportButton::TooltipText() const {
    std::string text = UI::Loc::L("nearest_port.tooltip", PortName());
    const bool workshop = State::HavenAttention::WorkshopAffordable();
    const bool bonus = State::HavenAttention::BonusToClaim();
    const bool skill = State::HavenAttention::SkillPointFree();
    // With nothing waiting, the heading is left out as well.
    if (!workshop && !bonus && !skill) return text;
    text += "\n\n" + UI::Loc::L("nearest_port.waiting");
    if (workshop) text += Reason(workshopDot.Get(), "nearest_port.waiting.workshop");
    if (bonus) text += Reason(bonusDot.Get(), "nearest_port.waiting.bonus");
    if (skill) text += Reason(skillTreeDot.Get(), "nearest_port.waiting.skilltree");
    return text;
}

}  // namespace QELT::Hud
