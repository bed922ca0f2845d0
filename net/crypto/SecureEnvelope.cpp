#include "net/crypto/SecureEnvelope.h"

#include <algorithm>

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
    return "Unknown";
}

SecureEnvelope::Nonce SecureEnvelope::BuildNonce(std::span<const std::uint8_t, 4> prefix,
                                                 std::uint64_t counter) noexcept {
    Nonce nonce{};
    std::copy(prefix.begin(), prefix.end(), nonce.begin());
    WriteUInt64(nonce, 4, counter);
    return nonce;
}

void SecureEnvelope::WriteUInt64(std::span<std::uint8_t> buffer, std::size_t offset, std::uint64_t value) noexcept {
    for (std::size_t i = 0; i < 8; ++i) {
        buffer[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t SecureEnvelope::ReadUInt64(std::span<const std::uint8_t> buffer, std::size_t offset) noexcept {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        value |= static_cast<std::uint64_t>(buffer[offset + i]) << (8 * i);
    }
    return value;
}

SecureEnvelope::Aad SecureEnvelope::BuildAad(std::uint16_t version, std::uint8_t direction, std::uint8_t stream,
                                             std::uint64_t counter) noexcept {
    Aad aad{};
    aad[0] = static_cast<std::uint8_t>(version);
    aad[1] = static_cast<std::uint8_t>(version >> 8);
    aad[2] = direction;
    aad[3] = stream;
    WriteUInt64(aad, 4, counter);
    return aad;
}

void SecureEnvelope::WriteHeader(std::span<std::uint8_t> output, std::size_t offset, std::uint8_t stream,
                                 std::uint64_t sequence) noexcept {
    output[offset] = Tag;
    output[offset + 1] = static_cast<std::uint8_t>(stream & 3);
    output[offset + 2] = static_cast<std::uint8_t>(sequence);
    output[offset + 3] = static_cast<std::uint8_t>(sequence >> 8);
    output[offset + 4] = static_cast<std::uint8_t>(sequence >> 16);
}

bool SecureEnvelope::TryReadHeader(std::span<const std::uint8_t> datagram, std::uint8_t& stream,
                                   std::uint32_t& truncatedSequence, EnvelopeReject& reject) noexcept {
    stream = 0;
    truncatedSequence = 0;
    if (datagram.size() < MinimumSize) {
        reject = EnvelopeReject::TooShort;
        return false;
    }
    if (datagram[0] != Tag) {
        reject = EnvelopeReject::NotAnEnvelope;
        return false;
    }
    const std::uint8_t streamByte = datagram[1];
    if (streamByte > 3) {
        reject = EnvelopeReject::BadEpoch;
        return false;
    }
    if (streamByte > StreamUnreliable) {
        reject = EnvelopeReject::BadStream;
        return false;
    }
    stream = streamByte;
    truncatedSequence = static_cast<std::uint32_t>(datagram[2]) | (static_cast<std::uint32_t>(datagram[3]) << 8) |
                        (static_cast<std::uint32_t>(datagram[4]) << 16);
    reject = EnvelopeReject::None;
    return true;
}

std::uint64_t ReplayWindow::Reconstruct(std::uint32_t truncated) const noexcept {
    const std::uint64_t expected = _highest < 0 ? 0 : static_cast<std::uint64_t>(_highest) + 1;
    const std::uint64_t candidate = (expected & ~TruncatedMask) | (truncated & TruncatedMask);
    std::uint64_t best = candidate;
    std::uint64_t bestDistance = Distance(candidate, expected);
    if ((candidate >> 24) != 0 && Distance(candidate - TruncatedSpan, expected) < bestDistance) {
        best = candidate - TruncatedSpan;
        bestDistance = Distance(best, expected);
    }
    if (Distance(candidate + TruncatedSpan, expected) < bestDistance) {
        best = candidate + TruncatedSpan;
    }
    return best;
}

bool ReplayWindow::IsAcceptable(std::uint64_t sequence) const noexcept {
    if (_highest < 0 || sequence > static_cast<std::uint64_t>(_highest)) {
        return true;
    }
    if (static_cast<std::uint64_t>(_highest) - sequence >= Size) {
        return false;
    }
    return !IsSet(sequence);
}

void ReplayWindow::Commit(std::uint64_t sequence) noexcept {
    if (_highest >= 0) {
        const auto highest = static_cast<std::uint64_t>(_highest);
        if (sequence <= highest) {
            SetBit(sequence);
            return;
        }
        if (sequence - highest < Size) {
            for (std::uint64_t s = highest + 1; s < sequence; ++s) {
                ClearBit(s);
            }
        } else {
            _bitmap.fill(0);
        }
    }
    _highest = static_cast<std::int64_t>(sequence);
    SetBit(sequence);
}

bool ReplayWindow::IsSet(std::uint64_t sequence) const noexcept {
    return (_bitmap[(sequence / 64) % 16] >> (sequence % 64)) & 1U;
}

void ReplayWindow::SetBit(std::uint64_t sequence) noexcept {
    _bitmap[(sequence / 64) % 16] |= (std::uint64_t{1} << (sequence % 64));
}

void ReplayWindow::ClearBit(std::uint64_t sequence) noexcept {
    _bitmap[(sequence / 64) % 16] &= ~(std::uint64_t{1} << (sequence % 64));
}

}  // namespace QELT::Network::Crypto
