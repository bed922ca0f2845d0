/*
 * Hints arrive through the hint store: its event calls Show, which renders the pending hint at
 * once in the world, or otherwise asks for a session watcher that renders it on GameplayReady.
 * Render empties the pending slot, while ShowLast reads the store's separate last hint, so it can
 * repeat one already consumed.
 */
#include "guidance/TutorialHintPresenter.h"

#include "guidance/GuidanceSession.h"
#include "guidance/MissionsPanel.h"
#include "state/TutorialHintClientState.h"

namespace QELT::Guidance {

namespace {

bool _subscribed = false;
bool _watchingSession = false;

void Render() {
    // Held in a local before ConsumePending, so the key and arguments outlast the emptied slot. A
    // hint of another kind is consumed too, but opens nothing here.
    const std::optional<Network::Packets::TutorialHint> hint = Network::TutorialHintClientState::Pending();
    Network::TutorialHintClientState::ConsumePending();
    if (hint && hint->Kind == 1) MissionHintPresenter::ShowPlain(hint->MessageKey, hint->Args);
}

void WatchSession() {
    if (_watchingSession) return;
    // The hook is tested before it is called. A false result leaves the flag unset, so the next
    // hint outside the world tries again.
    const bool watching = GuidanceSession::Current().WatchStateChanges &&
                          GuidanceSession::Current().WatchStateChanges([](std::int32_t state) {
                              if (state == static_cast<std::int32_t>(GuidanceSessionState::GameplayReady)) {
                                  if (Network::TutorialHintClientState::Pending()) Render();
                              } else if (state == static_cast<std::int32_t>(GuidanceSessionState::LoginIdle)) {
                                  Network::TutorialHintClientState::Clear();
                              }
                          });
    if (watching) _watchingSession = true;
}

}  // namespace

void TutorialHintPresenter::Init() {
    _watchingSession = false;
    if (_subscribed) return;
    Network::TutorialHintClientState::OnHint.Subscribe([](const Network::Packets::TutorialHint& hint) { Show(hint); });
    _subscribed = true;
}

bool TutorialHintPresenter::IsInWorld() {
    return GuidanceSession::InWorld();
}

bool TutorialHintPresenter::IsWatchingSession() {
    return _watchingSession;
}

void TutorialHintPresenter::Show(const Network::Packets::TutorialHint&) {
    if (!IsInWorld()) {
        WatchSession();
        return;
    }
    Render();
}

void TutorialHintPresenter::ShowLast() {
    const std::optional<Network::Packets::TutorialHint>& last = Network::TutorialHintClientState::Last();
    if (!last || !IsInWorld()) return;
    if (last->Kind == 1) {
        MissionHintPresenter::ShowPlain(last->MessageKey, last->Args);
    } else {
        // The last argument is true just for step 1: step 2 of 5 passes 2, 5 and false.
        MissionHintPresenter::Show(last->MessageKey, last->Args, last->Step, last->StepCount, last->Step == 1);
    }
}

}  // namespace QELT::Guidance
