/*
 * Wraps libsodium's key agreement, signatures, hashing and authenticated encryption, plus hex
 * conversion, behind size-checked calls. Views carry their length but libsodium often takes bare
 * pointers, so sizes are tested before a pointer is handed over. Key pairs are built from
 * RandomBytes and a derivation step, HKDF from HMAC-SHA-256, and the allocating and offset forms
 * of Seal and Open end in SealTo and OpenTo. The state shared between calls is libsodium's own,
 * set up on first use by EnsureInitialised.
 */
#include "net/crypto/CryptoPrimitives.h"

#include <limits>
#include <mutex>

namespace QELT::Network::Crypto {

namespace {

// libsodium marks several pointers non-null even for zero lengths.
const std::uint8_t kEmpty[1] = {0};
const unsigned char* Ptr(ByteView view) noexcept {
    return view.empty() ? kEmpty : view.data();
}

// libsodium would read 32 and 12 bytes from these pointers whatever the views hold, so other sizes
// must stop here.
void CheckAeadArguments(ByteView key, ByteView nonce) {
    if (key.size() != CryptoPrimitives::AeadKeySize) {
        throw ArgumentError("ChaCha20-Poly1305: klucz musi mieć 32 bajty", "key");
    }
    if (nonce.size() != CryptoPrimitives::AeadNonceSize) {
        throw ArgumentError("ChaCha20-Poly1305: nonce musi mieć 12 bajtów", "nonce");
    }
}

constexpr char kInconsistentLength[] = "ChaCha20-Poly1305: niespójna długość wyjścia";

// Gives 0 to 15, for example 11 for 'b' or 'B', and -1 for any other character, so callers need
// only test the sign.
int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// sodium_init returns 0 the first time, 1 when the library was already initialised and -1 on
// failure, hence the test for >= 0. The outcome is cached: after a failure each later call throws
// again without a new attempt.
void CryptoPrimitives::EnsureInitialised() {
    // A function-local static is initialised exactly once, thread-safely.
    static const bool initialised = [] { return sodium_init() >= 0; }();
    if (!initialised) {
        throw InvalidOperationError("libsodium: inicjalizacja nie powiodła się");
    }
}

Bytes CryptoPrimitives::RandomBytes(int count) {
    // Tested before the cast, which would turn -1 into the largest std::size_t.
    if (count < 0) {
        throw ArgumentError("RandomBytes: ujemna liczba bajtów", "count");
    }
    Bytes bytes(static_cast<std::size_t>(count));
    // Picks the span overload, since a vector converts to a span but not to an int.
    RandomBytes(bytes);
    return bytes;
}

void CryptoPrimitives::RandomBytes(std::span<std::uint8_t> output) {
    EnsureInitialised();
    if (!output.empty()) {
        randombytes_buf(output.data(), output.size());
    }
}

void CryptoPrimitives::GenerateX25519KeyPair(X25519Private& privateKey, X25519Public& publicKey) {
    // Any 32 random bytes will do as a private key, because libsodium clamps the scalar during the
    // multiplication.
    RandomBytes(privateKey.Span());
    publicKey = X25519PublicFromPrivate(privateKey.Span());
}

CryptoPrimitives::X25519Public CryptoPrimitives::X25519PublicFromPrivate(
    std::span<const std::uint8_t, X25519KeySize> privateKey) {
    EnsureInitialised();
    X25519Public publicKey{};
    if (crypto_scalarmult_curve25519_base(publicKey.data(), privateKey.data()) != 0) {
        throw InvalidOperationError("X25519: nie udało się wyliczyć klucza publicznego");
    }
    return publicKey;
}

std::optional<CryptoPrimitives::X25519Secret> CryptoPrimitives::X25519Agree(ByteView privateKey,
                                                                            ByteView peerPublicKey) {
    // Both views can have any length, and a wrong one is answered like a bad peer key: with an
    // empty result, not an exception.
    if (privateKey.size() != X25519KeySize || peerPublicKey.size() != X25519KeySize) {
        return std::nullopt;
    }
    EnsureInitialised();
    X25519Secret secret;
    // libsodium refuses small-order points and the all-zero result with -1.
    if (crypto_scalarmult_curve25519(secret.data(), privateKey.data(), peerPublicKey.data()) != 0 || secret.IsZero()) {
        // Without a result the caller cannot go on to derive keys from a value that a small-order
        // point would fix in advance.
        return std::nullopt;
    }
    return secret;
}

void CryptoPrimitives::GenerateEd25519KeyPair(Ed25519Seed& privateKey, Ed25519Public& publicKey) {
    RandomBytes(privateKey.Span());
    publicKey = Ed25519PublicFromPrivate(privateKey.Span());
}

CryptoPrimitives::Ed25519Public CryptoPrimitives::Ed25519PublicFromPrivate(
    std::span<const std::uint8_t, Ed25519PrivateKeySize> seed) {
    EnsureInitialised();
    Ed25519Public publicKey{};
    // libsodium signs with a 64-byte key made of the seed and the public key. Only the public part
    // is wanted here, but the call fills both.
    SecretBytes<crypto_sign_SECRETKEYBYTES> expanded;
    if (crypto_sign_seed_keypair(publicKey.data(), expanded.data(), seed.data()) != 0) {
        throw InvalidOperationError("Ed25519: nie udało się wyliczyć klucza publicznego");
    }
    return publicKey;
}

CryptoPrimitives::Ed25519Signature CryptoPrimitives::Ed25519Sign(
    std::span<const std::uint8_t, Ed25519PrivateKeySize> seed, ByteView message) {
    EnsureInitialised();
    Ed25519Public publicKey{};
    // Expanded again on each call, so callers need to keep only the 32-byte seed.
    SecretBytes<crypto_sign_SECRETKEYBYTES> expanded;
    Ed25519Signature signature{};
    // Signing runs only when the expansion succeeded. The nullptr declines the signature length,
    // which is fixed at 64 bytes.
    if (crypto_sign_seed_keypair(publicKey.data(), expanded.data(), seed.data()) != 0 ||
        crypto_sign_detached(signature.data(), nullptr, Ptr(message), message.size(), expanded.data()) != 0) {
        throw InvalidOperationError("Ed25519: podpisywanie nie powiodło się");
    }
    return signature;
}

bool CryptoPrimitives::Ed25519Verify(ByteView publicKey, ByteView message, ByteView signature) {
    // The verify call takes the key and the signature without lengths, so both sizes must be exact
    // before it runs.
    if (publicKey.size() != Ed25519PublicKeySize || signature.size() != Ed25519SignatureSize) {
        return false;
    }
    EnsureInitialised();
    return crypto_sign_verify_detached(signature.data(), Ptr(message), message.size(), publicKey.data()) == 0;
}

// Uses the streaming calls because libsodium's one-shot form takes only a 32-byte key, while the
// salt that HkdfSha256To passes as key may have any length.
CryptoPrimitives::Digest CryptoPrimitives::HmacSha256(ByteView key, ByteView data) {
    EnsureInitialised();
    crypto_auth_hmacsha256_state state;
    Digest mac{};
    crypto_auth_hmacsha256_init(&state, Ptr(key), key.size());
    crypto_auth_hmacsha256_update(&state, Ptr(data), data.size());
    crypto_auth_hmacsha256_final(&state, mac.data());
    // The state is derived from the key, so it is wiped before the stack frame is given up.
    sodium_memzero(&state, sizeof state);
    return mac;
}

CryptoPrimitives::Digest CryptoPrimitives::Sha256(ByteView data) {
    EnsureInitialised();
    Digest digest{};
    crypto_hash_sha256(digest.data(), Ptr(data), data.size());
    return digest;
}

void CryptoPrimitives::HkdfSha256To(ByteView inputKeyMaterial, ByteView salt, ByteView info,
                                    std::span<std::uint8_t> output) {
    // The block counter is a single byte that starts at 1, which allows 255 blocks of 32 bytes, or
    // 8160 bytes.
    constexpr std::size_t kMaxLength = 255 * Sha256Size;
    if (output.size() > kMaxLength) {
        throw ArgumentError("HKDF-SHA256: długość wyjścia ponad 255 bloków", "length");
    }
    EnsureInitialised();
    // Extract: PRK = HMAC(salt, IKM). An empty salt is HMAC's zero-padded key,
    // which equals the 32 zero bytes RFC 5869 prescribes.
    SecretBytes<Sha256Size> prk;
    {
        // HmacSha256 returns a plain array, so the key is copied into prk and the array is wiped
        // at once.
        Digest extracted = HmacSha256(salt, inputKeyMaterial);
        std::copy(extracted.begin(), extracted.end(), prk.data());
        sodium_memzero(extracted.data(), extracted.size());
    }
    // Expand: T(i) = HMAC(PRK, T(i-1) | info | i).
    SecretBytes<Sha256Size> block;
    crypto_auth_hmacsha256_state state;
    std::size_t written = 0;
    // For 80 bytes of output the rounds take 32, 32 and 16 bytes with counters 1, 2 and 3. Empty
    // output runs no round. At 8160 bytes the last round uses 255, and the loop ends before the
    // wrapped counter is used.
    for (std::uint8_t counter = 1; written < output.size(); ++counter) {
        crypto_auth_hmacsha256_init(&state, prk.data(), prk.size());
        // T(0) is empty, so the first round has no previous block to feed in.
        if (counter > 1) {
            crypto_auth_hmacsha256_update(&state, block.data(), block.size());
        }
        crypto_auth_hmacsha256_update(&state, Ptr(info), info.size());
        crypto_auth_hmacsha256_update(&state, &counter, 1);
        crypto_auth_hmacsha256_final(&state, block.data());
        const std::size_t take = std::min(block.size(), output.size() - written);
        // Only the output is cut short; block keeps its full 32 bytes, which the next round needs.
        std::copy_n(block.data(), take, output.data() + written);
        written += take;
    }
    sodium_memzero(&state, sizeof state);
}

Bytes CryptoPrimitives::HkdfSha256(ByteView inputKeyMaterial, ByteView salt, ByteView info, int length) {
    if (length < 0) {
        throw ArgumentError("HKDF-SHA256: ujemna długość wyjścia", "length");
    }
    Bytes output(static_cast<std::size_t>(length));
    HkdfSha256To(inputKeyMaterial, salt, info, output);
    return output;
}

// The caller chooses the nonce and must not use one twice with the same key, or the encryption no
// longer protects either message.
std::size_t CryptoPrimitives::SealTo(ByteView key, ByteView nonce, ByteView associatedData, ByteView plaintext,
                                     std::span<std::uint8_t> output) {
    if (output.size() < plaintext.size() + AeadTagSize) {
        throw ArgumentError("ChaCha20-Poly1305: bufor wyjściowy za krótki", "output");
    }
    CheckAeadArguments(key, nonce);
    EnsureInitialised();
    unsigned long long written = 0;
    if (crypto_aead_chacha20poly1305_ietf_encrypt(output.data(), &written, plaintext.data(), plaintext.size(),
                                                  associatedData.data(), associatedData.size(), nullptr, nonce.data(),
                                                  key.data()) != 0 ||
        written != plaintext.size() + AeadTagSize) {
        throw InvalidOperationError(kInconsistentLength);
    }
    return static_cast<std::size_t>(written);
}

std::size_t CryptoPrimitives::SealTo(ByteView key, ByteView nonce, ByteView associatedData, ByteView plaintext,
                                     std::size_t plaintextOffset, std::size_t plaintextLength,
                                     std::span<std::uint8_t> output, std::size_t outputOffset) {
    // The subtraction cannot wrap, since the offset was tested first. With 10 bytes and offset 4,
    // a length of 7 fails because only 6 are left.
    if (plaintextOffset > plaintext.size() || plaintextLength > plaintext.size() - plaintextOffset) {
        throw ArgumentError("ChaCha20-Poly1305: zakres tekstu jawnego poza tablicą", "plaintext");
    }
    // An offset equal to the size passes here, but the call below then rejects the empty rest, as
    // even an empty plaintext needs 16 bytes for its tag.
    if (outputOffset > output.size()) {
        throw ArgumentError("ChaCha20-Poly1305: bufor wyjściowy za krótki", "output");
    }
    return SealTo(key, nonce, associatedData, plaintext.subspan(plaintextOffset, plaintextLength),
                  output.subspan(outputOffset));
}

Bytes CryptoPrimitives::Seal(ByteView key, ByteView nonce, ByteView associatedData, ByteView plaintext) {
    Bytes output(plaintext.size() + AeadTagSize);
    SealTo(key, nonce, associatedData, plaintext, output);
    return output;
}

std::optional<std::size_t> CryptoPrimitives::OpenTo(ByteView key, ByteView nonce, ByteView associatedData,
                                                    ByteView ciphertext, std::span<std::uint8_t> output) {
    // Comes before the key and nonce checks, so input too short for a tag gives an empty result
    // even when those sizes are wrong.
    if (ciphertext.size() < AeadTagSize) {
        return std::nullopt;
    }
    CheckAeadArguments(key, nonce);
    // A 48-byte ciphertext carries 32 bytes of plaintext; one of exactly 16 is a tag alone and
    // opens to nothing, with a returned length of 0.
    const std::size_t expected = ciphertext.size() - AeadTagSize;
    if (output.size() < expected) {
        throw ArgumentError("ChaCha20-Poly1305: bufor wyjściowy za krótki", "output");
    }
    EnsureInitialised();
    unsigned long long written = 0;
    // libsodium writes nothing to m for an empty plaintext but wants a pointer.
    std::uint8_t scratch = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(expected == 0 ? &scratch : output.data(), &written, nullptr,
                                                  ciphertext.data(), ciphertext.size(), associatedData.data(),
                                                  associatedData.size(), nonce.data(), key.data()) != 0) {
        return std::nullopt;
    }
    if (written != expected) {
        throw InvalidOperationError(kInconsistentLength);
    }
    return static_cast<std::size_t>(written);
}

bool CryptoPrimitives::OpenDetached(std::span<const std::uint8_t, AeadKeySize> key,
                                    std::span<const std::uint8_t, AeadNonceSize> nonce, ByteView associatedData,
                                    ByteView ciphertext, std::span<std::uint8_t> output) noexcept {
    if (ciphertext.size() < AeadTagSize) return false;
    // The tag is the last 16 bytes: of 100 bytes, 84 are ciphertext and the tag starts at offset
    // 84.
    const std::size_t length = ciphertext.size() - AeadTagSize;
    if (output.size() < length) return false;
    EnsureInitialised();
    // libsodium writes nothing to m for an empty plaintext but wants a pointer.
    std::uint8_t scratch = 0;
    return crypto_aead_chacha20poly1305_ietf_decrypt_detached(
               length == 0 ? &scratch : output.data(), nullptr, ciphertext.data(), length, ciphertext.data() + length,
               associatedData.data(), associatedData.size(), nonce.data(), key.data()) == 0;
}

std::optional<Bytes> CryptoPrimitives::Open(ByteView key, ByteView nonce, ByteView associatedData, ByteView ciphertext,
                                            std::size_t offset, std::size_t count) {
    // The first test also keeps count - AeadTagSize below from wrapping.
    if (count < AeadTagSize || offset > ciphertext.size() || count > ciphertext.size() - offset) {
        return std::nullopt;
    }
    Bytes plaintext(count - AeadTagSize);
    // Tests whether there is a result, not the length in it, so an authenticated empty message
    // counts as success.
    if (!OpenTo(key, nonce, associatedData, ciphertext.subspan(offset, count), plaintext)) {
        return std::nullopt;
    }
    return plaintext;
}

std::optional<Bytes> CryptoPrimitives::Open(ByteView key, ByteView nonce, ByteView associatedData,
                                            ByteView ciphertext) {
    return Open(key, nonce, associatedData, ciphertext, 0, ciphertext.size());
}

bool CryptoPrimitives::FixedTimeEquals(ByteView left, ByteView right) {
    if (left.size() != right.size()) {
        return false;
    }
    // Empty views may hold null pointers, so they are settled before the comparison.
    if (left.empty()) {
        return true;
    }
    EnsureInitialised();
    return sodium_memcmp(left.data(), right.data(), left.size()) == 0;
}

std::optional<Bytes> CryptoPrimitives::TryFromHex(std::string_view text) {
    // The division drops an odd last digit: "abc" gives the single byte 0xab.
    Bytes bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            sodium_memzero(bytes.data(), bytes.size());  // the text may have been a secret
            return std::nullopt;
        }
        // The first digit is the high half: '3' and 'f' give (3 << 4) | 15 = 0x3f.
        bytes[i] = static_cast<std::uint8_t>((high << 4) | low);
    }
    return bytes;
}

Bytes CryptoPrimitives::FromHex(std::string_view text) {
    auto bytes = TryFromHex(text);
    if (!bytes) {
        throw FormatError("FromHex: niepoprawna cyfra szesnastkowa");
    }
    return std::move(*bytes);
}

std::string CryptoPrimitives::ToHex(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // High half first, so 0x3f becomes "3f" and TryFromHex gives the same byte back.
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace QELT::Network::Crypto
