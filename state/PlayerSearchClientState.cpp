/*
 * Runs player searches one at a time and keeps a single answer. SendSearch records the query as
 * requested, then either sends it or parks it in one pending slot; HandleResponse frees the guard,
 * keeps the answer if it is still wanted and sends the parked query. Callers normalize text
 * themselves, as SendSearch checks the query but does not trim it.
 */
#include "state/PlayerSearchClientState.h"

#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

struct SearchState {
    RequestGuard guard;
    std::optional<std::string> pending;
    Network::Packets::PlayerSearchResponse latest;
    bool hasLatest = false;
    std::optional<std::string> requested;
};

SearchState& S() {
    static SearchState state;
    return state;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsQueryChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

void Send(const std::string& query) {
    Network::Packets::PlayerSearchRequest request;
    request.Query = query;
    SendToServer(Network::PacketType::PlayerSearchRequest, request);
}

}  // namespace

std::string PlayerSearchClientState::Normalize(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsSpace(text[first])) ++first;
    while (last > first && IsSpace(text[last - 1])) --last;
    // Text of white space alone leaves first equal to last and gives an empty string.
    return std::string(text.substr(first, last - first));
}

bool PlayerSearchClientState::IsValidQuery(std::string_view query) {
    if (query.size() < 3 || query.size() > MaxQueryLength) return false;
    for (char c : query)
        if (!IsQueryChar(c)) return false;
    return true;
}

bool PlayerSearchClientState::InFlight() {
    return S().requested.has_value() && S().guard.InFlight();
}
const std::optional<std::string>& PlayerSearchClientState::Requested() {
    return S().requested;
}

void PlayerSearchClientState::SendSearch(const std::string& query) {
    if (!IsValidQuery(query)) return;
    SearchState& s = S();
    s.requested = query;
    if (s.guard.TryBegin()) {
        // The guard also lets a new search through once the earlier one has timed out; a query
        // parked before that is outdated and dropped.
        s.pending.reset();
        Send(query);
    } else {
        // Overwrites an earlier parked query: with "abc" in flight, "abcd" and then "abcde" leave
        // just "abcde" to send.
        s.pending = query;
    }
    OnChanged.Raise();
}

void PlayerSearchClientState::HandleResponse(const Network::Packets::PlayerSearchResponse& response) {
    SearchState& s = S();
    s.guard.Complete();
    if (s.requested && response.Query == *s.requested) {
        s.latest = response;
        s.hasLatest = true;
    }
    if (s.pending) {
        const std::string next = std::move(*s.pending);
        s.pending.reset();
        // A parked query equal to the one just answered is not sent again, since its answer is
        // already held.
        if (s.requested && next == *s.requested && next != response.Query && s.guard.TryBegin()) Send(next);
    }
    OnChanged.Raise();
}

bool PlayerSearchClientState::TryGet(const std::string& query, Network::Packets::PlayerSearchResponse& response) {
    // The held answer is copied out even when the result is false, so check the result before
    // using it.
    response = S().latest;
    return S().hasLatest && S().latest.Query == query;
}

void PlayerSearchClientState::Reset() {
    S() = SearchState{};
}

}  // namespace QELT::State
