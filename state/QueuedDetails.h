#pragma once
// The shape shared by the stores of one detail page (the own rank details,
// the own bandera details): the latest answer, a fetched flag and a queued
// guard. A request asked for while one is in flight is sent once when the
// answer arrives, after the store has raised its event.
#include "protocol/PacketType.h"
#include "state/StoreNetwork.h"

namespace QELT::State {

template <class RequestRecord, class Response, Network::PacketType RequestType>
class QueuedDetails {
public:
    const Response& Latest() const { return _latest; }
    bool IsFetched() const { return _fetched; }
    bool InFlight() const { return _guard.InFlight(); }

    void Request() { QueuedSend(_guard, RequestType, RequestRecord{}); }

    // Stores the answer, raises changed, then sends the queued request.
    template <class Event>
    void HandleResponse(const Response& response, Event& changed) {
        const bool queued = _guard.CompleteAndTakeQueued();
        _latest = response;
        _fetched = true;
        changed.Raise();
        if (queued) Request();
    }

    void Reset() {
        _latest = Response{};
        _fetched = false;
        _guard.Reset();
    }

private:
    RequestGuard _guard;
    Response _latest{};
    bool _fetched = false;
};

}  // namespace QELT::State
