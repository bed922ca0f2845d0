/*
 * Puts every latch back to its initial value, so no earlier reply can pass for a new one.
 */
#include "net/SessionSignals.h"

namespace QELT::Network {

void SessionSignals::Reset() {
    ChannelReady = false;
    LoginResponse.reset();
    ShipData.reset();
    RegisterResponse.reset();
    PasswordResetCodeResponse.reset();
    PasswordResetConfirmResponse.reset();
    QueueStatus.reset();
    QueueStatusSeq = 0;
}

}  // namespace QELT::Network
