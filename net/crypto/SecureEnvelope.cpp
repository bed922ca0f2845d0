/*
 * Holds the envelope helpers that are not inline in the header: names for refusals, a
 * little-endian 64-bit read and the five-byte header writer.
 */
#include "net/crypto/SecureEnvelope.h"

namespace QELT::Network::Crypto {

std::string_view EnvelopeRejectName(EnvelopeReject reject) noexcept {
    switch (reject) {
    case EnvelopeReject::None:
        return "None";
    case EnvelopeReject::NotAnEnvelope:
        return "NotAnEnvelope";
    case EnvelopeReject::TooShort:
        return "TooShort";
    case EnvelopeReject::BadStream:
        return "BadStream";
    case EnvelopeReject::BadEpoch:
        return "BadEpoch";
    case EnvelopeReject::AuthFailed:
        return "AuthFailed";
    case EnvelopeReject::Replay:
        return "Replay";
    }
    // Reached only by a value outside the enumerators.
    return "Unknown";
}

// The caller must guarantee eight readable bytes from offset. Bytes 1, 2 and six zeros read as
// 513.
std::uint64_t SecureEnvelope::ReadUInt64(std::span<const std::uint8_t> buffer, std::size_t offset) noexcept {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        // Widened first, since a byte promoted to int cannot be shifted by 32 or more.
        value |= static_cast<std::uint64_t>(buffer[offset + i]) << (8 * i);
    }
    return value;
}

void SecureEnvelope::WriteHeader(std::span<std::uint8_t> output, std::size_t offset, std::uint8_t stream,
                                 std::uint64_t sequence) noexcept {
    output[offset] = Tag;
    output[offset + 1] = static_cast<std::uint8_t>(stream & 3);
    // Only 24 bits travel: sequence 16777221 is sent as 5, 0, 0, and ReplayWindow::Reconstruct
    // restores the rest.
    output[offset + 2] = static_cast<std::uint8_t>(sequence);
    output[offset + 3] = static_cast<std::uint8_t>(sequence >> 8);
    output[offset + 4] = static_cast<std::uint8_t>(sequence >> 16);
}

}  // namespace QELT::Network::Crypto
