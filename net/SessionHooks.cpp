/*
 * Keeps two process-wide hook tables: callers read and edit the current one, and Restore
 * overwrites it with the installed one.
 */
#include "net/SessionHooks.h"

namespace QELT::Network {
namespace {

SessionHooks& InstalledSlot() {
    static SessionHooks installed;
    return installed;
}

SessionHooks& CurrentSlot() {
    static SessionHooks current;
    return current;
}

}  // namespace

SessionHooks& SessionHooks::Current() {
    return CurrentSlot();
}

void SessionHooks::Restore() {
    CurrentSlot() = InstalledSlot();
}

void SessionHooks::Install(SessionHooks hooks) {
    // Copied before the move below, which may leave hooks empty.
    InstalledSlot() = hooks;
    CurrentSlot() = std::move(hooks);
}

}  // namespace QELT::Network
