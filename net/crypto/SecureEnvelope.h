#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // The nonce and the associated data are built in the header so that the
    // open and the seal of a datagram assemble them in registers, without a call.
    static Nonce BuildNonce(std::span<const std::uint8_t, 4> prefix, std::uint64_t counter) noexcept {
        Nonce nonce;
        std::memcpy(nonce.data(), prefix.data(), 4);
        StoreUInt64(nonce.data() + 4, counter);
        return nonce;
    }
    static void WriteUInt64(std::span<std::uint8_t> buffer, std::size_t offset, std::uint64_t value) noexcept {
        StoreUInt64(buffer.data() + offset, value);
    }
    static std::uint64_t ReadUInt64(std::span<const std::uint8_t> buffer, std::size_t offset) noexcept;
    static Aad BuildAad(std::uint16_t version, std::uint8_t direction, std::uint8_t stream,
                        std::uint64_t counter) noexcept {
        Aad aad;
        aad[0] = static_cast<std::uint8_t>(version);
        aad[1] = static_cast<std::uint8_t>(version >> 8);
        aad[2] = direction;
        aad[3] = stream;
        StoreUInt64(aad.data() + 4, counter);
        return aad;
    }
    // Writes 255, stream AND 3 and the low three sequence bytes at output[offset..offset+5).
    static void WriteHeader(std::span<std::uint8_t> output, std::size_t offset, std::uint8_t stream,
                            std::uint64_t sequence) noexcept;
    // Checks, in order: size below 22, tag byte, epoch bits, stream value.
    static bool TryReadHeader(std::span<const std::uint8_t> datagram, std::uint8_t& stream,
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

private:
    // Eight bytes little-endian at out: one store on a little-endian machine.
    static void StoreUInt64(std::uint8_t* out, std::uint64_t value) noexcept {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, &value, 8);
        } else {
            for (std::size_t i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
};

// Sliding 1024-entry window of accepted sequence numbers for one stream.
class ReplayWindow {
public:
    static constexpr std::uint64_t Size = 1024;
    static constexpr std::uint64_t TruncatedMask = 16777215;
    static constexpr std::uint64_t TruncatedSpan = 16777216;

    std::int64_t Highest() const noexcept { return _highest; }
    // The full sequence nearest to the one expected next that has these low 24 bits.
    std::uint64_t Reconstruct(std::uint32_t truncated) const noexcept {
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
    bool IsAcceptable(std::uint64_t sequence) const noexcept {
        if (_highest < 0 || sequence > static_cast<std::uint64_t>(_highest)) {
            return true;
        }
        if (static_cast<std::uint64_t>(_highest) - sequence >= Size) {
            return false;
        }
        return !IsSet(sequence);
    }
    // Marks the sequence accepted; a sequence above the highest moves the
    // window up and clears the marks of the sequences it skipped.
    void Commit(std::uint64_t sequence) noexcept {
        if (_highest >= 0) {
            const auto highest = static_cast<std::uint64_t>(_highest);
            if (sequence <= highest) {
                SetBit(sequence);
                return;
            }
            if (sequence - highest < Size) {
                ClearRange(highest + 1, sequence);
            } else {
                _bitmap.fill(0);
            }
        }
        _highest = static_cast<std::int64_t>(sequence);
        SetBit(sequence);
    }

    bool IsSet(std::uint64_t sequence) const noexcept { return (_bitmap[(sequence / 64) % 16] >> (sequence % 64)) & 1U; }
    void SetBit(std::uint64_t sequence) noexcept { _bitmap[(sequence / 64) % 16] |= (std::uint64_t{1} << (sequence % 64)); }
    void ClearBit(std::uint64_t sequence) noexcept {
        _bitmap[(sequence / 64) % 16] &= ~(std::uint64_t{1} << (sequence % 64));
    }

    static constexpr std::uint64_t Distance(std::uint64_t a, std::uint64_t b) noexcept { return a > b ? a - b : b - a; }

private:
    // Clears the marks of [from, to), fewer than Size sequences, a word at a time.
    void ClearRange(std::uint64_t from, std::uint64_t to) noexcept {
        while (from < to) {
            const std::uint64_t bit = from % 64;
            const std::uint64_t count = to - from < 64 - bit ? to - from : 64 - bit;
            const std::uint64_t run = count == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1);
            _bitmap[(from / 64) % 16] &= ~(run << bit);
            from += count;
        }
    }

    std::array<std::uint64_t, 16> _bitmap{};
    std::int64_t _highest = -1;
};

}  // namespace QELT::Network::Crypto
