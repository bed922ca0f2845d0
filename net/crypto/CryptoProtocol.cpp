/*
 * Lays out the handshake transcript, expands a shared secret into session keys and shortens those
 * keys to a printable fingerprint. DeriveSessionKeys salts HKDF with the hash of the transcript it
 * is given, so a different version or ephemeral key leads to unrelated session keys. None of the
 * functions keeps state between calls.
 */
#include "net/crypto/CryptoProtocol.h"

namespace QELT::Network::Crypto {

namespace {
ByteView Ascii(std::string_view text) noexcept {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
}  // namespace

Bytes CryptoProtocol::BuildTranscript(std::uint16_t version, ByteView clientEphemeralPublic,
                                      ByteView serverEphemeralPublic) {
    const ByteView prefix = Ascii(TranscriptPrefix);
    Bytes transcript(prefix.size() + 2 + clientEphemeralPublic.size() + serverEphemeralPublic.size());
    auto out = std::copy(prefix.begin(), prefix.end(), transcript.begin());
    *out++ = static_cast<std::uint8_t>(version);
    *out++ = static_cast<std::uint8_t>(version >> 8);
    out = std::copy(clientEphemeralPublic.begin(), clientEphemeralPublic.end(), out);
    std::copy(serverEphemeralPublic.begin(), serverEphemeralPublic.end(), out);
    return transcript;
}

SessionKeys CryptoProtocol::DeriveSessionKeys(ByteView sharedSecret, ByteView transcript) {
    const CryptoPrimitives::Digest salt = CryptoPrimitives::Sha256(transcript);
    SecretBytes<KeyMaterialSize> okm;
    CryptoPrimitives::HkdfSha256To(sharedSecret, salt, Ascii(KeyDerivationInfo), okm.Span());
    const std::uint8_t* p = okm.data();
    // The offsets cut the 104 bytes without gap or overlap: 0-31, 32-63, 64-67, 68-71 and 72-103.
    // Both peers must cut at the same places, or their keys differ.
    SessionKeys keys(SecretBytes<32>(ByteView(p, 32)), SecretBytes<32>(ByteView(p + 32, 32)),
                     SecretBytes<4>(ByteView(p + 64, 4)), SecretBytes<4>(ByteView(p + 68, 4)),
                     SecretBytes<32>(ByteView(p + 72, 32)));
    return keys;  // okm wipes itself here
}

std::string CryptoProtocol::Fingerprint(const SessionKeys& keys) {
    // The key copies go into SecretBytes, which wipes itself, not into a plain array.
    SecretBytes<64> scratch;
    std::copy_n(keys.ClientToServerKey.data(), 32, scratch.data());
    std::copy_n(keys.ServerToClientKey.data(), 32, scratch.data() + 32);
    const CryptoPrimitives::Digest digest = CryptoPrimitives::Sha256(scratch);
    return CryptoPrimitives::ToHex(ByteView(digest.data(), 4));
}

}  // namespace QELT::Network::Crypto
