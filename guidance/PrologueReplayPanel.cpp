/*
 * Keeps one replay panel per scene and drives it by polling: each frame Update asks ComputeMode
 * what the client state calls for, and Draw runs only when that differs from what is on screen.
 * Button clicks act on the mode last drawn and either start a replay through the coordinator hooks
 * or tear down the running one. EnsureExists has to run first, as it fills the slot Instance
 * reads.
 */
#include "guidance/PrologueReplayPanel.h"

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Text.h"
#include "engine/ui/Selectable.h"
#include "guidance/PrologueSession.h"
#include "maps/MapPvpHint.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkTime.h"
#include "state/BountyRaidClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMissionCache.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

namespace QELT::Prologue {

namespace {
engine::Ref<PrologueReplayPanel>& Slot() {
    static engine::Ref<PrologueReplayPanel> panel;
    return panel;
}
bool Ask(bool (*hook)()) {
    return hook && hook();
}
}  // namespace

PrologueReplayPanel* PrologueReplayPanel::Instance() {
    return Slot().Get();
}

void PrologueReplayPanel::EnsureExists() {
    if (Slot().Get()) return;
    auto source = engine::Resources::LoadTemplate(ResourcePath);
    if (!source) {
        engine::Log::Error(
            "[PrologueReplayPanel] Brak prefabu Resources/UI/PrologueReplayPanel.prefab — powtórki Chrztu bojowego "
            "nie będzie.");
        return;
    }
    UI::UIManager* ui = UI::UIManager::Instance();
    engine::Object* root = ui ? ui->GetLayerSafeRoot(UI::UILayer::Hud) : nullptr;
    // Without a UI manager or Hud root the panel is still made, only without a parent.
    engine::Object* made = root ? engine::Instantiate(*source, root) : engine::Instantiate(*source);
    if (!made) return;
    // The object is named after the last path part: in "UI/PrologueReplayPanel" the slash is at
    // index 2, so the name starts at index 3.
    made->SetName(std::string(ResourcePath.substr(ResourcePath.rfind('/') + 1)));
    auto* panel = made->GetComponent<PrologueReplayPanel>();
    if (!panel) panel = made->AddComponent<PrologueReplayPanel>();
    Slot() = panel;
}

PrologueReplayPanel::Mode PrologueReplayPanel::ComputeMode() {
    // Asked first because a replay also counts as an active session, which the next test would
    // hide.
    if (PrologueSession::IsReplayActive()) return Mode::Replay;
    if (PrologueSession::IsActive() || !Ask(Coordinator.IsInWorld) || !State::LocalMissionCache::IsTutorialPending() ||
        Network::IslandBattleMatchClientState::OwnsHudSlot(Network::NetworkTime::ServerNowMs()) ||
        Network::BountyRaidClientState::PanelMode() != 0) {
        return Mode::Hidden;
    }
    Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
    // No loader counts as not being in port, so the button stays disabled.
    if (!loader || !Maps::MapPvpHint::IsSafeNow(loader->GetCurrentMapId())) return Mode::OfferNotInPort;
    if (Ask(Coordinator.Exists) && Ask(Coordinator.CanStartReplay)) return Mode::Offer;
    return Mode::OfferBlocked;
}

void PrologueReplayPanel::Awake() {
    if (engine::Object* body = _panel.Get()) body->SetActive(false);
    if (UI::RectButtonView* view = _button.Get()) {
        if (engine::ui::Button* button = view->Button()) _clicked = {button->Clicked, [this] { Click(); }};
    }
    // A language change only marks the panel as not drawn; the next Update fetches the texts
    // again.
    _localeChanged = {engine::Localisation::Instance().OnLocaleChanged, [this](const std::string&) { _drawn = false; }};
}

void PrologueReplayPanel::OnDestroy() {
    _clicked = {};
    _localeChanged = {};
    if (Slot().Get() == this) Slot().Reset();
}

void PrologueReplayPanel::Update() {
    const Mode mode = ComputeMode();
    if (_drawn && mode == _mode) return;
    _mode = mode;
    _drawn = true;
    Draw();
}

void PrologueReplayPanel::Draw() {
    const bool shown = _mode != Mode::Hidden;
    if (engine::Object* body = _panel.Get(); body && body->ActiveSelf() != shown) body->SetActive(shown);
    // Texts are left alone while hidden; showing the panel is a mode change, so they are filled in
    // then.
    if (!shown) return;
    if (engine::ui::Text* title = _title.Get()) title->SetText(UI::Loc::L(TitleKey));
    std::string_view info = InfoKey;
    if (_mode == Mode::OfferNotInPort) info = PortOnlyKey;
    if (_mode == Mode::Replay) info = EndInfoKey;
    if (engine::ui::Text* text = _info.Get()) text->SetText(UI::Loc::L(info));
    if (UI::RectButtonView* button = _button.Get()) {
        button->SetLabel(UI::Loc::L(_mode == Mode::Replay ? EndKey : ReplayKey));
        button->SetInteractable(_mode == Mode::Offer || _mode == Mode::Replay);
    }
}

void PrologueReplayPanel::Click() {
    if (_mode == Mode::Offer) {
        // Asked again because the coordinator may have gone since the mode was computed. The two
        // blocked modes fall through and do nothing.
        if (Ask(Coordinator.Exists) && Coordinator.StartReplay) Coordinator.StartReplay();
    } else if (_mode == Mode::Replay) {
        PrologueSession* session = PrologueSession::Current();
        if (session && session->IsReplay()) session->Teardown(false);
    }
}

}  // namespace QELT::Prologue
