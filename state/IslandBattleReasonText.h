#pragma once
// IslandBattleReasonText: the localisation key shown for an island-battle
// reason code. Several codes borrow keys of other features (the guild's
// not-found text, the chat's server-error text, the HUD's entry texts, the
// roster editor's closed and live texts); RateLimited shares the fallback.
#include <cstdint>
#include <string_view>

#include "protocol/IslandBattlePackets.h"

namespace QELT::Network {

class IslandBattleReasonText {
public:
    IslandBattleReasonText() = delete;

    // The key of any code without a row.
    static constexpr std::string_view FailedKey = "ib.reason.failed";

    // The row's key for codes 0 to 42; FailedKey for any other value.
    static std::string_view KeyFor(Packets::IslandBattleReasonCode code);
    static std::string_view KeyFor(std::uint8_t code);
};

}  // namespace QELT::Network
