/*
 * Holds an administrator flag and a bit mask in file-level variables. Both writers store first and
 * raise Changed last, so listeners already read the new values.
 */
#include "state/AdminCheatClientState.h"

namespace QELT::State {

namespace {
bool g_isAdmin = false;
std::uint8_t g_mask = 0;
}  // namespace

void AdminCheatClientState::Apply(std::uint8_t mask) {
    // A mask of 0 still sets the flag, which tells an administrator with no cheats on from a
    // player who never received the state.
    g_isAdmin = true;
    g_mask = mask;
    Changed.Raise();
}

// The bit beyond the mask's eight is never set.
bool AdminCheatClientState::IsOn(AdminCheat cheat) {
    // The modulo comes first: value 3 tests bit 3, value 9 falls outside the mask and reads as
    // off, and 33 wraps round to bit 1.
    const unsigned bit = static_cast<unsigned>(cheat) % 32u;
    return bit < 8u && ((g_mask >> bit) & 1u) != 0;
}

bool AdminCheatClientState::IsAdmin() {
    return g_isAdmin;
}
std::uint8_t AdminCheatClientState::Mask() {
    return g_mask;
}

void AdminCheatClientState::Reset() {
    if (!g_isAdmin && g_mask == 0) return;
    g_isAdmin = false;
    g_mask = 0;
    Changed.Raise();
}

}  // namespace QELT::State
