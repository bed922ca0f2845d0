/*
 * Encrypts and decrypts the datagrams of one end of a connection and authenticates its disconnect
 * notice. The role flag picks one direction's key and nonce prefix for Seal and the opposite ones
 * for opening. Opening runs Precheck, which only reads the replay window, then DecryptAndCommit,
 * which moves it once the tag has verified. Send sequences are atomic, but the windows and open
 * counters rely on a single opening thread. After Dispose the keys are wiped, sealing throws and
 * opening refuses.
 */
#include "net/crypto/SessionCrypto.h"

#include "net/crypto/CryptoErrors.h"
#include "net/crypto/CryptoProtocol.h"

namespace QELT::Network::Crypto {

SessionCrypto::SessionCrypto(SessionKeys keys, std::uint16_t protocolVersion, std::uint8_t serverKeyId,
                             bool isServerSide)
    : _keys(std::move(keys)),
      _protocolVersion(protocolVersion),
      _serverKeyId(serverKeyId),
      _isServerSide(isServerSide) {}

SessionCrypto::~SessionCrypto() {
    Dispose();
}

void SessionCrypto::Dispose() noexcept {
    // The exchange lets only the first call wipe, so an explicit Dispose followed by the
    // destructor does the work once.
    if (!_disposed.exchange(true)) {
        _keys.Wipe();
    }
}

std::size_t SessionCrypto::Seal(std::uint8_t stream, ByteView plaintext, std::span<std::uint8_t> output) {
    if (_disposed.load()) {
        throw ObjectDisposedError("SessionCrypto");
    }
    // Checked before a sequence number is taken, so a short buffer does not use one up.
    if (output.size() < SealedSize(plaintext.size())) {
        throw ArgumentError("ChaCha20-Poly1305: bufor wyjściowy za krótki", "output");
    }
    // Every stream other than 0 is the unreliable one, in the header, the
    // counter and the associated data alike.
    const std::uint8_t wireStream =
        stream == SecureEnvelope::StreamReliable ? SecureEnvelope::StreamReliable : SecureEnvelope::StreamUnreliable;
    auto& sendSequence = wireStream == SecureEnvelope::StreamReliable ? _reliableSendSequence : _unreliableSendSequence;
    // The counter holds the last number handed out. The atomic increment gives threads sealing at
    // the same time different numbers, and so different nonces; a number is not given back if a
    // later step throws.
    const std::int64_t next = sendSequence.fetch_add(1) + 1;
    const auto sequence = static_cast<std::uint64_t>(next);
    if (sequence > SecureEnvelope::SeqMask) {
        // The 56-bit counter would repeat a nonce under the same key.
        throw InvalidOperationError("SessionCrypto: licznik sekwencji wyczerpany");
    }

    const auto& key = _isServerSide ? _keys.ServerToClientKey : _keys.ClientToServerKey;
    const auto& prefix = _isServerSide ? _keys.ServerToClientIv : _keys.ClientToServerIv;
    const std::uint8_t direction =
        _isServerSide ? SecureEnvelope::DirectionServerToClient : SecureEnvelope::DirectionClientToServer;
    // The stream fills the top byte, so both streams can share a key without sharing a nonce:
    // sequence 5 gives counter 5 on the reliable stream and 72057594037927941 on the unreliable
    // one.
    const std::uint64_t counter = SecureEnvelope::Counter(wireStream, sequence);
    const SecureEnvelope::Nonce nonce = SecureEnvelope::BuildNonce(prefix.Span(), counter);
    // The associated data carries the full counter although the header has only 24 bits of it, so
    // a receiver that reconstructs another sequence fails authentication.
    const SecureEnvelope::Aad aad = SecureEnvelope::BuildAad(_protocolVersion, direction, wireStream, counter);

    SecureEnvelope::WriteHeader(output, 0, wireStream, sequence);
    // The ciphertext goes right behind the header. A 100-byte plaintext makes a 121-byte envelope:
    // 5 for the header, 100 of ciphertext, 16 for the tag.
    const std::size_t written =
        CryptoPrimitives::SealTo(key, nonce, aad, plaintext, output.subspan(SecureEnvelope::HeaderSize));
    _sealedCount.fetch_add(1);
    return written + SecureEnvelope::HeaderSize;
}

std::size_t SessionCrypto::Seal(std::uint8_t stream, ByteView plaintext, std::size_t offset, std::size_t length,
                                std::span<std::uint8_t> output) {
    // Written as a subtraction because offset + length could wrap: offset 10 with the largest
    // size_t would add up to 9 and pass.
    if (offset > plaintext.size() || length > plaintext.size() - offset) {
        throw ArgumentError("SessionCrypto: zakres tekstu jawnego poza tablicą", "plaintext");
    }
    return Seal(stream, plaintext.subspan(offset, length), output);
}

namespace {
// The open counters have one writer, the thread that opens this session's
// datagrams, so a plain relaxed increment suffices. A locked read-modify-write
// would also wait, once per datagram, for the stores of the handler before it
// to leave the store buffer.
void CountOnOpeningThread(std::atomic<std::int64_t>& counter) noexcept {
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
}  // namespace

void SessionCrypto::Refuse(EnvelopeReject why, EnvelopeReject& reject) noexcept {
    reject = why;
    CountOnOpeningThread(_rejectedCount);
}

std::optional<SessionCrypto::Incoming> SessionCrypto::Precheck(ByteView datagram, EnvelopeReject& reject) noexcept {
    // A disposed session answers AuthFailed without adding to the rejected count.
    if (_disposed.load()) {
        reject = EnvelopeReject::AuthFailed;
        return std::nullopt;
    }
    std::uint8_t stream = 0;
    std::uint32_t truncated = 0;
    EnvelopeReject headerReject = EnvelopeReject::None;
    if (!SecureEnvelope::TryReadHeader(datagram, stream, truncated, headerReject)) {
        Refuse(headerReject, reject);
        return std::nullopt;
    }
    const ReplayWindow& window = WindowOf(stream);
    // Picks the full number nearest to the next expected one. With a highest of 16777215,
    // truncated 0 becomes 16777216, while truncated 16777215 stays 16777215 and is then refused as
    // a repeat.
    const std::uint64_t sequence = window.Reconstruct(truncated);
    // With a highest of 2000, sequence 976 is 1024 behind and refused, while 977 still passes if
    // it is not marked. Testing this first spares the decryption of repeats.
    if (!window.IsAcceptable(sequence)) {
        Refuse(EnvelopeReject::Replay, reject);
        return std::nullopt;
    }
    return Incoming{stream, sequence};
}

std::optional<std::size_t> SessionCrypto::DecryptAndCommit(const Incoming& incoming, ByteView datagram,
                                                           std::span<std::uint8_t> plaintext, EnvelopeReject& reject) {
    // The mirror image of the choice in Seal. A datagram sent back to its own sender therefore
    // meets the other direction's key and fails.
    const auto& key = _isServerSide ? _keys.ClientToServerKey : _keys.ServerToClientKey;
    const auto& prefix = _isServerSide ? _keys.ClientToServerIv : _keys.ServerToClientIv;
    const std::uint8_t peerDirection =
        _isServerSide ? SecureEnvelope::DirectionClientToServer : SecureEnvelope::DirectionServerToClient;
    const std::uint64_t counter = SecureEnvelope::Counter(incoming.Stream, incoming.Sequence);
    const SecureEnvelope::Nonce nonce = SecureEnvelope::BuildNonce(prefix.Span(), counter);
    const SecureEnvelope::Aad aad = SecureEnvelope::BuildAad(_protocolVersion, peerDirection, incoming.Stream, counter);

    // The ciphertext and its tag are read in place from the datagram; an
    // empty plaintext is refused like a forged one.
    const ByteView sealed = datagram.subspan(SecureEnvelope::HeaderSize);
    if (sealed.size() <= CryptoPrimitives::AeadTagSize ||
        !CryptoPrimitives::OpenDetached(key.Span(), nonce, aad, sealed, plaintext)) {
        Refuse(EnvelopeReject::AuthFailed, reject);
        return std::nullopt;
    }
    // Only an authentic datagram may move the window.
    WindowOf(incoming.Stream).Commit(incoming.Sequence);
    CountOnOpeningThread(_openedCount);
    reject = EnvelopeReject::None;
    return sealed.size() - CryptoPrimitives::AeadTagSize;
}

std::optional<std::size_t> SessionCrypto::OpenInto(ByteView datagram, std::span<std::uint8_t> plaintext,
                                                   EnvelopeReject& reject) {
    const auto incoming = Precheck(datagram, reject);
    if (!incoming) {
        return std::nullopt;
    }
    // Comes after Precheck, so a bad datagram is refused with a reason whatever the buffer size.
    // Here the fault is the caller's, and as the window has not moved, the same datagram can be
    // opened again with a larger buffer.
    if (plaintext.size() < MaxPlaintextSize(datagram.size())) {
        throw ArgumentError("SessionCrypto: bufor na tekst jawny za krótki", "plaintext");
    }
    return DecryptAndCommit(*incoming, datagram, plaintext, reject);
}

bool SessionCrypto::OpenInto(ByteView datagram, Bytes& plaintext, EnvelopeReject& reject) {
    const auto incoming = Precheck(datagram, reject);
    if (!incoming) {
        plaintext.clear();
        return false;
    }
    // Sized to the upper bound for decryption, then trimmed to the real length below.
    plaintext.resize(MaxPlaintextSize(datagram.size()));
    const auto length = DecryptAndCommit(*incoming, datagram, plaintext, reject);
    // A failed decryption gives length 0, so the caller is left with no bytes from an
    // unauthenticated datagram.
    plaintext.resize(length.value_or(0));
    return length.has_value();
}

std::optional<Bytes> SessionCrypto::Open(ByteView datagram, EnvelopeReject& reject) {
    Bytes plaintext;
    if (!OpenInto(datagram, plaintext, reject)) {
        return std::nullopt;
    }
    return plaintext;
}

std::optional<Bytes> SessionCrypto::Open(ByteView datagram, std::size_t offset, std::size_t count,
                                         EnvelopeReject& reject) {
    if (offset > datagram.size() || count > datagram.size() - offset) {
        // Keeps the rule of Precheck: a bad range counts as a rejection only while the session is
        // live.
        if (_disposed.load()) {
            reject = EnvelopeReject::AuthFailed;
        } else {
            Refuse(EnvelopeReject::TooShort, reject);
        }
        return std::nullopt;
    }
    return Open(datagram.subspan(offset, count), reject);
}

SessionCrypto::DisconnectPayload SessionCrypto::SealDisconnectPayload(std::uint8_t reason) {
    if (_disposed.load()) {
        throw ObjectDisposedError("SessionCrypto");
    }
    // Only read, not advanced: the notice names the last reliable sequence taken and uses none
    // itself. Before the first reliable datagram it carries 0.
    const std::int64_t last = _reliableSendSequence.load();
    DisconnectPayload payload{};
    payload[0] = reason;
    SecureEnvelope::WriteUInt64(payload, 1, last < 0 ? 0 : static_cast<std::uint64_t>(last));
    // The MAC covers the reason byte and the eight sequence bytes, so neither can be altered
    // without the kick key. Only its first MacSize bytes are sent.
    const CryptoPrimitives::Digest mac = CryptoPrimitives::HmacSha256(_keys.KickKey, ByteView(payload.data(), 9));
    std::copy_n(mac.begin(), MacSize, payload.begin() + 9);
    return payload;
}

bool SessionCrypto::VerifyDisconnectPayload(ByteView payload, std::uint8_t& reason) const {
    reason = 0;
    // A disposed session holds an all-zero kick key that anyone could use.
    if (_disposed.load() || payload.size() < PayloadSize) {
        return false;
    }
    const CryptoPrimitives::Digest mac = CryptoPrimitives::HmacSha256(_keys.KickKey, payload.first(9));
    // Compared in constant time, so the duration does not tell how many bytes of a guess were
    // right.
    if (!CryptoPrimitives::FixedTimeEquals(ByteView(mac.data(), MacSize), payload.subspan(9, MacSize))) {
        return false;
    }
    const std::uint64_t sequence = SecureEnvelope::ReadUInt64(payload, 1);
    const std::int64_t highest = _reliableWindow.Highest();
    // Refuses a notice older than the reliable traffic already accepted. With a highest of 40,
    // sequence 39 fails while 40 and above pass, since datagrams sent before the notice may be
    // lost or late. Before any reliable datagram has arrived, the sequence is not limited.
    if (highest >= 0 && sequence < static_cast<std::uint64_t>(highest)) {
        return false;
    }
    // Set only after every check, so a refused payload leaves reason at 0.
    reason = payload[0];
    return true;
}

std::string SessionCrypto::Fingerprint() const {
    return CryptoProtocol::Fingerprint(_keys);
}

Bytes SessionCrypto::Slice(ByteView source, std::size_t offset, std::size_t length) {
    if (offset > source.size() || length > source.size() - offset) {
        throw ArgumentError("SessionCrypto::Slice: zakres poza tablicą", "length");
    }
    const auto part = source.subspan(offset, length);
    // The result owns its bytes and stays valid after source is gone.
    return Bytes(part.begin(), part.end());
}

void SessionCrypto::Wipe(std::span<std::uint8_t> data) noexcept {
    // An empty span may hold a null pointer, so it is not passed on.
    if (!data.empty()) {
        sodium_memzero(data.data(), data.size());
    }
}

}  // namespace QELT::Network::Crypto
