#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/crypto/CryptoErrors.h"
#include "net/crypto/SecretBytes.h"

namespace QELT::Network::Crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Thin stateless wrappers over libsodium that fix the sizes, the checks and
// the split between rejections (empty optional / false) and programming
// faults (exceptions) that the secure channel relies on. Thread-safe.
class CryptoPrimitives {
public:
    static constexpr std::size_t X25519KeySize = 32;
    static constexpr std::size_t X25519SharedSecretSize = 32;
    static constexpr std::size_t Ed25519PrivateKeySize = 32;
    static constexpr std::size_t Ed25519PublicKeySize = 32;
    static constexpr std::size_t Ed25519SignatureSize = 64;
    static constexpr std::size_t AeadKeySize = 32;
    static constexpr std::size_t AeadNonceSize = 12;
    static constexpr std::size_t AeadTagSize = 16;
    static constexpr int AeadMacBits = 128;
    static constexpr std::size_t Sha256Size = 32;

    using X25519Private = SecretBytes<X25519KeySize>;
    using X25519Public = std::array<std::uint8_t, X25519KeySize>;
    using X25519Secret = SecretBytes<X25519SharedSecretSize>;
    using Ed25519Seed = SecretBytes<Ed25519PrivateKeySize>;
    using Ed25519Public = std::array<std::uint8_t, Ed25519PublicKeySize>;
    using Ed25519Signature = std::array<std::uint8_t, Ed25519SignatureSize>;
    using Digest = std::array<std::uint8_t, Sha256Size>;

    // Initialises libsodium once; every operation calls it. Thread-safe.
    static void EnsureInitialised();

    static Bytes RandomBytes(int count);
    static void RandomBytes(std::span<std::uint8_t> output);

    static void GenerateX25519KeyPair(X25519Private& privateKey, X25519Public& publicKey);
    static X25519Public X25519PublicFromPrivate(std::span<const std::uint8_t, X25519KeySize> privateKey);
    // Empty when either key is not exactly 32 bytes or the result is all zero
    // (a small-order peer point).
    static std::optional<X25519Secret> X25519Agree(ByteView privateKey, ByteView peerPublicKey);

    static void GenerateEd25519KeyPair(Ed25519Seed& privateKey, Ed25519Public& publicKey);
    static Ed25519Public Ed25519PublicFromPrivate(std::span<const std::uint8_t, Ed25519PrivateKeySize> seed);
    static Ed25519Signature Ed25519Sign(std::span<const std::uint8_t, Ed25519PrivateKeySize> seed, ByteView message);
    // False for a public key other than 32 bytes or a signature other than 64 bytes.
    static bool Ed25519Verify(ByteView publicKey, ByteView message, ByteView signature);

    // HKDF (RFC 5869) with SHA-256. Throws ArgumentError for a length outside 0..8160.
    static Bytes HkdfSha256(ByteView inputKeyMaterial, ByteView salt, ByteView info, int length);
    static void HkdfSha256To(ByteView inputKeyMaterial, ByteView salt, ByteView info, std::span<std::uint8_t> output);
    static Digest HmacSha256(ByteView key, ByteView data);
    static Digest Sha256(ByteView data);

    // ChaCha20-Poly1305 (RFC 8439): ciphertext followed by the 16-byte tag.
    static Bytes Seal(ByteView key, ByteView nonce, ByteView associatedData, ByteView plaintext);
    // Writes plaintext.size() + 16 bytes at the start of output and returns that count.
    // Throws ArgumentError("... bufor wyjściowy za krótki", "output") when output is shorter.
    static std::size_t SealTo(ByteView key, ByteView nonce, ByteView associatedData, ByteView plaintext,
                              std::span<std::uint8_t> output);
    // Offset form: plaintext[plaintextOffset, +plaintextLength) into output[outputOffset...].
    static std::size_t SealTo(ByteView key, ByteView nonce, ByteView associatedData, ByteView plaintext,
                              std::size_t plaintextOffset, std::size_t plaintextLength, std::span<std::uint8_t> output,
                              std::size_t outputOffset);

    // Empty when fewer than 16 bytes, the range runs past the end or the tag
    // does not authenticate. A key or nonce of the wrong length throws.
    static std::optional<Bytes> Open(ByteView key, ByteView nonce, ByteView associatedData, ByteView ciphertext,
                                     std::size_t offset, std::size_t count);
    static std::optional<Bytes> Open(ByteView key, ByteView nonce, ByteView associatedData, ByteView ciphertext);
    // Opens into a caller buffer of at least ciphertext.size() - 16 bytes (else
    // ArgumentError); returns the plaintext length.
    static std::optional<std::size_t> OpenTo(ByteView key, ByteView nonce, ByteView associatedData, ByteView ciphertext,
                                             std::span<std::uint8_t> output);
    // The same for a key and nonce sized by their type, without throwing: the
    // ciphertext and its tag are read where they lie, and the tag is verified
    // before any plaintext is written. False when the ciphertext is shorter
    // than the tag, output is shorter than the plaintext or the tag does not
    // authenticate.
    static bool OpenDetached(std::span<const std::uint8_t, AeadKeySize> key,
                             std::span<const std::uint8_t, AeadNonceSize> nonce, ByteView associatedData,
                             ByteView ciphertext, std::span<std::uint8_t> output) noexcept;

    // Constant-time for equal lengths; different lengths are unequal, two empty views equal.
    static bool FixedTimeEquals(ByteView left, ByteView right);

    // Empty text gives no bytes; a trailing odd digit is ignored; a non-hex pair throws FormatError.
    static Bytes FromHex(std::string_view text);
    // Non-throwing form for outside input (configuration): empty on any malformed pair.
    static std::optional<Bytes> TryFromHex(std::string_view text);
    static std::string ToHex(ByteView bytes);
};

}  // namespace QELT::Network::Crypto
