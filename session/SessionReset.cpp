#include "session/SessionReset.h"

#include "state/SessionResetList.h"
#include "ui/ResultDialog.h"

namespace QELT::Network::SessionReset {

void ResetStores() {
    State::ResetSessionStores();
    UI::ResultDialog::Clear();
}

}  // namespace QELT::Network::SessionReset
