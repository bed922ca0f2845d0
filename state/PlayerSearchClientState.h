#pragma once
// PlayerSearchClientState: player search by name. At most one search is in
// flight; the last query asked for while it runs waits and is sent when the
// answer comes, and only the answer to the query asked for last is kept.
//
// Main thread only. OnChanged is raised after every valid search and every
// answer; Reset raises nothing.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "protocol/ProfilePackets.h"

namespace QELT::State {

class PlayerSearchClientState {
public:
    // 3 to 14 ASCII letters, digits, underscores, dots and hyphens.
    static constexpr std::string_view QueryPattern = "^[a-zA-Z0-9_.-]{3,14}$";
    static constexpr std::size_t MaxQueryLength = 14;

    PlayerSearchClientState() = delete;

    static inline engine::Event<> OnChanged;

    // The text without leading and trailing white space.
    static std::string Normalize(std::string_view text);
    // Non-empty and matching QueryPattern in full.
    static bool IsValidQuery(std::string_view query);
    // A query was asked for and a request is in flight.
    static bool InFlight();
    // The query the player asked for last; none before the first valid search.
    static const std::optional<std::string>& Requested();

    // An invalid query is ignored; otherwise it becomes the requested one and
    // is sent, or waits while another search is in flight.
    static void SendSearch(const std::string& query);
    static void HandleResponse(const Network::Packets::PlayerSearchResponse& response);
    // response = the held answer; true only when it answers exactly this query.
    static bool TryGet(const std::string& query, Network::Packets::PlayerSearchResponse& response);

    static void Reset();
};

}  // namespace QELT::State
