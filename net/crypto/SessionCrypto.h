#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "net/crypto/CryptoPrimitives.h"
#include "net/crypto/SecureEnvelope.h"
#include "net/crypto/SessionKeys.h"

namespace QELT::Network::Crypto {

// One session's keys, send counters and replay windows. A client-side
// instance seals with the client-to-server key and opens with the
// server-to-client key; a server-side instance the reverse.
//
// Seal may run on several threads at once; Open and VerifyDisconnectPayload
// of one session run on one thread.
class SessionCrypto {
public:
    static constexpr std::size_t PayloadSize = 17;  // kick record
    static constexpr std::size_t MacSize = 8;
    using DisconnectPayload = std::array<std::uint8_t, PayloadSize>;

    SessionCrypto(SessionKeys keys, std::uint16_t protocolVersion, std::uint8_t serverKeyId, bool isServerSide);
    SessionCrypto(const SessionCrypto&) = delete;
    SessionCrypto& operator=(const SessionCrypto&) = delete;
    ~SessionCrypto();

    static constexpr std::size_t SealedSize(std::size_t plaintextLength) noexcept {
        return plaintextLength + SecureEnvelope::Overhead;
    }
    // Largest plaintext an envelope of this many bytes can carry (0 if none).
    static constexpr std::size_t MaxPlaintextSize(std::size_t datagramLength) noexcept {
        return datagramLength > SecureEnvelope::Overhead ? datagramLength - SecureEnvelope::Overhead : 0;
    }

    // Seals plaintext on a stream (0 reliable-ordered, any other value the
    // unreliable stream 1) into the start of output and returns the datagram
    // length, plaintext.size() + 21. Throws ObjectDisposedError after Dispose
    // and ArgumentError when output is too short.
    std::size_t Seal(std::uint8_t stream, ByteView plaintext, std::span<std::uint8_t> output);
    std::size_t Seal(std::uint8_t stream, ByteView plaintext, std::size_t offset, std::size_t length,
                     std::span<std::uint8_t> output);

    // Opens one datagram. Never throws for outside input: a refusal returns
    // empty and sets reject; success sets reject to None.
    std::optional<Bytes> Open(ByteView datagram, EnvelopeReject& reject);
    std::optional<Bytes> Open(ByteView datagram, std::size_t offset, std::size_t count, EnvelopeReject& reject);
    // Opens into a caller buffer of at least MaxPlaintextSize(datagram.size())
    // bytes (ArgumentError otherwise) and returns the plaintext length.
    std::optional<std::size_t> OpenInto(ByteView datagram, std::span<std::uint8_t> plaintext, EnvelopeReject& reject);
    // Opens into a reusable vector: resized to the plaintext, capacity kept.
    bool OpenInto(ByteView datagram, Bytes& plaintext, EnvelopeReject& reject);

    // The 17-byte kick record: reason | last reliable send sequence u64 LE | HMAC-SHA256(KickKey)[0..8).
    DisconnectPayload SealDisconnectPayload(std::uint8_t reason);
    // True (and the reason) when the record is genuine for this session and
    // not older than reliable traffic already received. False after Dispose.
    bool VerifyDisconnectPayload(ByteView payload, std::uint8_t& reason) const;

    void Dispose() noexcept;
    bool IsDisposed() const noexcept { return _disposed.load(); }

    const SessionKeys& Keys() const noexcept { return _keys; }
    std::uint16_t ProtocolVersion() const noexcept { return _protocolVersion; }
    std::uint8_t ServerKeyId() const noexcept { return _serverKeyId; }
    bool IsServerSide() const noexcept { return _isServerSide; }
    std::int64_t SealedPackets() const noexcept { return _sealedCount.load(); }
    std::int64_t OpenedPackets() const noexcept { return _openedCount.load(); }
    std::int64_t RejectedPackets() const noexcept { return _rejectedCount.load(); }
    std::string Fingerprint() const;

    const ReplayWindow& ReliableReceiveWindow() const noexcept { return _reliableWindow; }
    const ReplayWindow& UnreliableReceiveWindow() const noexcept { return _unreliableWindow; }

    static Bytes Slice(ByteView source, std::size_t offset, std::size_t length);
    static void Wipe(std::span<std::uint8_t> data) noexcept;

private:
    struct Incoming {
        std::uint8_t Stream;
        std::uint64_t Sequence;
    };
    // Header and replay checks; nothing is decrypted or committed yet.
    std::optional<Incoming> Precheck(ByteView datagram, EnvelopeReject& reject) noexcept;
    // Authenticates and decrypts, then commits the sequence to the window.
    std::optional<std::size_t> DecryptAndCommit(const Incoming& incoming, ByteView datagram,
                                                std::span<std::uint8_t> plaintext, EnvelopeReject& reject);
    void Refuse(EnvelopeReject why, EnvelopeReject& reject) noexcept;
    ReplayWindow& WindowOf(std::uint8_t stream) noexcept {
        return stream == SecureEnvelope::StreamReliable ? _reliableWindow : _unreliableWindow;
    }

    SessionKeys _keys;
    std::uint16_t _protocolVersion;
    std::uint8_t _serverKeyId;
    bool _isServerSide;
    std::atomic<std::int64_t> _reliableSendSequence{-1};
    std::atomic<std::int64_t> _unreliableSendSequence{-1};
    ReplayWindow _reliableWindow;
    ReplayWindow _unreliableWindow;
    std::atomic<std::int64_t> _sealedCount{0};
    std::atomic<std::int64_t> _openedCount{0};
    std::atomic<std::int64_t> _rejectedCount{0};
    std::atomic<bool> _disposed{false};
};

}  // namespace QELT::Network::Crypto
