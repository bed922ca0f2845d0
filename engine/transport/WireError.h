#pragma once
// The failure of a byte read: the message ran out of bytes, a string prefix
// points past its end, or a list count cannot fit what is left. Raised only by
// ByteReader; the receive path catches it, logs the packet type and drops the
// packet.
#include <stdexcept>
#include <string>

namespace engine::transport {

class WireError : public std::runtime_error {
public:
    explicit WireError(const std::string& what) : std::runtime_error(what) {}
    explicit WireError(const char* what) : std::runtime_error(what) {}
};

}  // namespace engine::transport
