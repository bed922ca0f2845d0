/*
 * Empties the session stores first and the queued result messages last, recording that last step
 * in the trace.
 */
#include "session/SessionReset.h"

#include "state/ResetTrace.h"
#include "state/SessionResetList.h"
#include "ui/ResultDialog.h"

namespace QELT::Network::SessionReset {

void ResetStores() {
    State::ResetSessionStores();
    State::ResetTrace::Record("ResultDialog::Clear");
    UI::ResultDialog::Clear();
}

}  // namespace QELT::Network::SessionReset
