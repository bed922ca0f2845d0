/*
 * Dispatches replies through one process-wide map that Register fills and Apply reads. A store has
 * to register before its first reply arrives, or that reply takes the fallback path.
 */
#include "state/ActionResultHub.h"

#include <map>

#include "ui/Loc.h"
#include "ui/ResultDialog.h"

namespace QELT::State {
namespace {

using Network::PacketType;
using Network::Packets::ActionResult;

// Function-local static, built on first use, so a Register call made during another file's static
// initialisation still finds a constructed map.
std::map<PacketType, ActionResultHub::Consumer>& Consumers() {
    static std::map<PacketType, ActionResultHub::Consumer> consumers;
    return consumers;
}

}  // namespace

void ActionResultHub::Register(PacketType request, Consumer consumer) {
    Consumers()[request] = std::move(consumer);
}

bool ActionResultHub::HasConsumer(PacketType request) {
    const auto it = Consumers().find(request);
    // An entry that holds an empty std::function counts as no consumer. Apply makes the same test,
    // so registering an empty one brings the dialog back for that request.
    return it != Consumers().end() && static_cast<bool>(it->second);
}

void ActionResultHub::Apply(const ActionResult& result) {
    if (const auto it = Consumers().find(result.Request); it != Consumers().end() && it->second) {
        // Copy: the consumer may register again while it runs.
        Consumer consumer = it->second;
        consumer(result);
        return;
    }
    if (result.Ok) return;
    UI::ResultDialog::Show(Text(result));
}

std::string ActionResultHub::Text(const ActionResult& result) {
    // The explicit string_view casts give both branches one type without building a temporary
    // string.
    return UI::Loc::L(result.LocKey.empty() ? std::string_view(ActionResult::FailedKey)
                                            : std::string_view(result.LocKey));
}

}  // namespace QELT::State
