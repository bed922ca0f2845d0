#pragma once
// The profile window's controller: only the entry that lists of players call
// to open one player's profile. Until the window exists it does nothing.
#include <cstdint>

namespace QELT::UI {

class ProfileMenuController {
public:
    ProfileMenuController() = delete;
    // Opens the player's profile (the own id: the own profile); nothing without the window.
    static void InspectPlayer(std::int32_t playerId);
};

}  // namespace QELT::UI
