/*
 * Turns the transport's enumerators into fixed label text, formats an endpoint as text and reads
 * the system clock in ticks. The functions keep no state and do not depend on each other, so they
 * can be called in any order. The labels are string literals, which live as long as the program,
 * so callers may keep the pointers.
 */
#include "engine/transport/Transport.h"

#include <chrono>

namespace engine::transport {

const char* DeliveryMethodName(DeliveryMethod method) {
    switch (method) {
    case DeliveryMethod::Unreliable:
        return "Unreliable";
    case DeliveryMethod::ReliableOrdered:
        return "ReliableOrdered";
    }
    // Reached only by a value that matches no enumerator, such as one cast from a raw byte. The
    // switch has no default, so a compiler that checks switches can warn when a new enumerator
    // gets no case.
    return "Unknown";
}

const char* DisconnectReasonName(DisconnectReason reason) {
    switch (reason) {
    case DisconnectReason::ConnectionFailed:
        return "ConnectionFailed";
    case DisconnectReason::Timeout:
        return "Timeout";
    case DisconnectReason::RemoteConnectionClose:
        return "RemoteConnectionClose";
    case DisconnectReason::DisconnectPeerCalled:
        return "DisconnectPeerCalled";
    case DisconnectReason::ConnectionRejected:
        return "ConnectionRejected";
    case DisconnectReason::UnknownHost:
        return "UnknownHost";
    case DisconnectReason::NetworkUnreachable:
        return "NetworkUnreachable";
    case DisconnectReason::InvalidProtocol:
        return "InvalidProtocol";
    }
    return "Unknown";
}

const char* SocketErrorName(SocketError error) {
    switch (error) {
    case SocketError::Success:
        return "Success";
    case SocketError::AddressInUse:
        return "AddressInUse";
    case SocketError::AddressNotAvailable:
        return "AddressNotAvailable";
    case SocketError::AccessDenied:
        return "AccessDenied";
    case SocketError::HostUnreachable:
        return "HostUnreachable";
    case SocketError::NetworkUnreachable:
        return "NetworkUnreachable";
    case SocketError::ConnectionRefused:
        return "ConnectionRefused";
    case SocketError::MessageTooLong:
        return "MessageTooLong";
    case SocketError::SocketError:
        return "SocketError";
    }
    return "Unknown";
}

std::string Endpoint::ToString() const {
    // A default-constructed endpoint gives ":0".
    return address + ":" + std::to_string(port);
}

// duration_cast truncates to whole ticks: 1.5 s becomes 15,000,000 and a remainder of 250 ns
// counts as 2.
std::int64_t SystemUnixTicks() {
    using namespace std::chrono;
    // 100 ns ticks since 1970-01-01 UTC.
    return duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(system_clock::now().time_since_epoch())
        .count();
}

}  // namespace engine::transport
