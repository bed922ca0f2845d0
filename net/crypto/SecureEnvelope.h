#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace QELT::Network::Crypto {

// Why an envelope was not opened.
enum class EnvelopeReject : std::uint8_t {
    None = 0,
    NotAnEnvelope = 1,
    TooShort = 2,
    BadStream = 3,
    BadEpoch = 4,
    AuthFailed = 5,
    Replay = 6,
};

std::string_view EnvelopeRejectName(EnvelopeReject reject) noexcept;

// Byte layout of one envelope:
//   255 | stream byte (bits 0-1 stream, 2-7 epoch) | sequence low 24 bits LE | ciphertext | tag(16)
// Nonce: 4-byte prefix | counter u64 LE. AAD: version u16 | direction | stream | counter u64.
class SecureEnvelope {
public:
    static constexpr std::uint8_t Tag = 255;
    static constexpr std::size_t HeaderSize = 5;
    static constexpr std::size_t Overhead = 21;
    static constexpr std::uint8_t StreamReliable = 0;
    static constexpr std::uint8_t StreamUnreliable = 1;
    static constexpr std::uint8_t DirectionClientToServer = 0;
    static constexpr std::uint8_t DirectionServerToClient = 1;
    static constexpr std::uint8_t CurrentEpoch = 0;
    static constexpr std::size_t AadSize = 12;
    static constexpr std::uint64_t SeqMask = 72057594037927935ULL;  // low 56 bits
    static constexpr std::size_t MinimumSize = Overhead + 1;

    using Nonce = std::array<std::uint8_t, 12>;
    using Aad = std::array<std::uint8_t, AadSize>;

    static constexpr std::uint64_t Counter(std::uint8_t stream, std::uint64_t sequence) noexcept {
        return (static_cast<std::uint64_t>(stream) << 56) | (sequence & SeqMask);
    }
    static Nonce BuildNonce(std::span<const std::uint8_t, 4> prefix, std::uint64_t counter) noexcept;
    static void WriteUInt64(std::span<std::uint8_t> buffer, std::size_t offset, std::uint64_t value) noexcept;
    static std::uint64_t ReadUInt64(std::span<const std::uint8_t> buffer, std::size_t offset) noexcept;
    static Aad BuildAad(std::uint16_t version, std::uint8_t direction, std::uint8_t stream,
                        std::uint64_t counter) noexcept;
    // Writes 255, stream AND 3 and the low three sequence bytes at output[offset..offset+5).
    static void WriteHeader(std::span<std::uint8_t> output, std::size_t offset, std::uint8_t stream,
                            std::uint64_t sequence) noexcept;
    // Checks, in order: size below 22, tag byte, epoch bits, stream value.
    static bool TryReadHeader(std::span<const std::uint8_t> datagram, std::uint8_t& stream,
                              std::uint32_t& truncatedSequence, EnvelopeReject& reject) noexcept;
};

// Sliding 1024-entry window of accepted sequence numbers for one stream.
class ReplayWindow {
public:
    static constexpr std::uint64_t Size = 1024;
    static constexpr std::uint64_t TruncatedMask = 16777215;
    static constexpr std::uint64_t TruncatedSpan = 16777216;

    std::int64_t Highest() const noexcept { return _highest; }
    // The full sequence nearest to the one expected next that has these low 24 bits.
    std::uint64_t Reconstruct(std::uint32_t truncated) const noexcept;
    bool IsAcceptable(std::uint64_t sequence) const noexcept;
    void Commit(std::uint64_t sequence) noexcept;

    bool IsSet(std::uint64_t sequence) const noexcept;
    void SetBit(std::uint64_t sequence) noexcept;
    void ClearBit(std::uint64_t sequence) noexcept;

    static constexpr std::uint64_t Distance(std::uint64_t a, std::uint64_t b) noexcept { return a > b ? a - b : b - a; }

private:
    std::array<std::uint64_t, 16> _bitmap{};
    std::int64_t _highest = -1;
};

}  // namespace QELT::Network::Crypto
