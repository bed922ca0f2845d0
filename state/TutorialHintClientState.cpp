/*
 * Holds the newest hint twice in one function-local static, as a pending copy and a last copy, so
 * that taking the first off leaves the second readable.
 */
#include "state/TutorialHintClientState.h"

#include <string>

#include "state/StoreNetwork.h"

namespace QELT::Network {

namespace {

struct Store {
    std::optional<Packets::TutorialHint> pending;
    std::optional<Packets::TutorialHint> last;
};

Store& TheStore() {
    static Store store;
    return store;
}

}  // namespace

void TutorialHintClientState::Apply(const Packets::TutorialHint& hint) {
    Store& store = TheStore();
    store.pending = hint;
    store.last = hint;
    // Both copies are stored before the event is raised, so a handler that calls Pending, Last or
    // ConsumePending already works on the new hint.
    OnHint.Raise(hint);
}

void TutorialHintClientState::ConsumePending() {
    TheStore().pending.reset();
}

void TutorialHintClientState::Clear() {
    TheStore() = Store{};
}

void TutorialHintClientState::ReportAction(std::string_view actionId) {
    if (actionId.empty()) return;
    State::SendToServer(PacketType::MissionActionReport, Packets::MissionActionReport{std::string(actionId)});
}

const std::optional<Packets::TutorialHint>& TutorialHintClientState::Pending() {
    return TheStore().pending;
}

const std::optional<Packets::TutorialHint>& TutorialHintClientState::Last() {
    return TheStore().last;
}

}  // namespace QELT::Network
