// Published known-answer vectors and the rejection/exception split of the
// primitive wrappers.
#include <gtest/gtest.h>

#include "net/crypto/CryptoPrimitives.h"
#include "net/crypto/tests/CryptoTestUtil.h"

namespace QELT::Network::Crypto {
namespace {

using Testing::Ascii;
using Testing::H;
using Testing::Hex;

// RFC 8439 section 2.8.2.
const char kAeadKey[] = "808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f";
// 24 hex digits, the 12-byte nonce of the IETF variant of the cipher.
const char kAeadNonce[] = "070000004041424344454647";
const char kAeadAad[] = "50515253c0c1c2c3c4c5c6c7";
// 114 bytes, not a multiple of the 64-byte ChaCha20 block, so the vector also covers a partial
// last block.
const char kAeadPlaintext[] =
    "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
    "future, sunscreen would be it.";
// Ciphertext and tag in one string, the layout that Seal returns and Open expects: 114 bytes of
// ciphertext, then the 16-byte tag on the last line, 130 in all.
const char kAeadCiphertextAndTag[] =
    "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92728b1a71de0a9e06"
    "0b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc3ff4def08e4b7a9de576d265"
    "86cec64b6116"
    "1ae10b594f09e26a7e902ecbd0600691";

// Open is fed the published bytes, not the output of Seal, so an error that both directions share
// cannot cancel itself out.
TEST(ChaCha20Poly1305, Rfc8439Section282SealAndOpen) {
    const Bytes sealed = CryptoPrimitives::Seal(H(kAeadKey), H(kAeadNonce), H(kAeadAad), Ascii(kAeadPlaintext));
    EXPECT_EQ(Hex(sealed), kAeadCiphertextAndTag);

    const auto opened = CryptoPrimitives::Open(H(kAeadKey), H(kAeadNonce), H(kAeadAad), H(kAeadCiphertextAndTag));
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, Ascii(kAeadPlaintext));
}

// Uses different offsets for input (2) and output (3), so that mixing up the two would show.
TEST(ChaCha20Poly1305, SealToAtOffsetsMatchesVector) {
    const Bytes plaintext = Ascii(std::string("xx") + kAeadPlaintext);
    // Room for 3 untouched bytes, the 114 bytes left after the "xx" prefix, and the 16-byte tag:
    // 133 in all. The 0xEE fill lets the check on output[0] notice a write ahead of the offset.
    Bytes output(3 + plaintext.size() - 2 + 16, 0xEE);
    const std::size_t written = CryptoPrimitives::SealTo(H(kAeadKey), H(kAeadNonce), H(kAeadAad), plaintext, 2,
                                                         plaintext.size() - 2, output, 3);
    EXPECT_EQ(written, plaintext.size() - 2 + 16);
    EXPECT_EQ(output[0], 0xEE);
    EXPECT_EQ(Hex(ByteView(output).subspan(3)), kAeadCiphertextAndTag);
}

// Forged data is expected input for a receiver, so Open must answer with an empty result and not
// an exception.
TEST(ChaCha20Poly1305, OpenRejectsTamperingAsResult) {
    const Bytes key = H(kAeadKey), nonce = H(kAeadNonce), aad = H(kAeadAad);
    Bytes sealed = H(kAeadCiphertextAndTag);
    // Indexes 0 and 5 hit the ciphertext and the last index hits the tag; a single flipped bit in
    // either must be enough.
    for (const std::size_t index : {std::size_t{0}, std::size_t{5}, sealed.size() - 1}) {
        Bytes copy = sealed;
        copy[index] ^= 0x80;
        EXPECT_FALSE(CryptoPrimitives::Open(key, nonce, aad, copy)) << index;
    }
    // The associated data is not part of the sealed bytes, yet the tag covers it, so changing it
    // must fail in the same way.
    Bytes otherAad = aad;
    otherAad[0] ^= 1;
    EXPECT_FALSE(CryptoPrimitives::Open(key, nonce, otherAad, sealed));
}

// An empty plaintext seals to a bare 16-byte tag. Opening it has to give a present but empty
// value, which callers must keep apart from the empty optional that means refusal.
TEST(ChaCha20Poly1305, OpenRangeAndLengthRejections) {
    const Bytes key = H(kAeadKey), nonce = H(kAeadNonce);
    const Bytes emptySealed = CryptoPrimitives::Seal(key, nonce, {}, {});
    ASSERT_EQ(emptySealed.size(), 16u);
    const auto empty = CryptoPrimitives::Open(key, nonce, {}, emptySealed);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    // 15 bytes cannot even hold the tag.
    EXPECT_FALSE(CryptoPrimitives::Open(key, nonce, {}, emptySealed, 0, 15));
    EXPECT_FALSE(CryptoPrimitives::Open(key, nonce, {}, emptySealed, 1, 16));  // runs past the end
    // The offset lies beyond the 16-byte input although the count is zero. A range check that
    // computed size minus offset first would wrap around here.
    EXPECT_FALSE(CryptoPrimitives::Open(key, nonce, {}, emptySealed, 17, 0));
    EXPECT_FALSE(CryptoPrimitives::Open(key, nonce, {}, ByteView()));

    // With two bytes in front, offset 2 plus count 16 ends exactly at the size of 18, the largest
    // range that must still be accepted.
    Bytes padded = {9, 9};
    padded.insert(padded.end(), emptySealed.begin(), emptySealed.end());
    EXPECT_TRUE(CryptoPrimitives::Open(key, nonce, {}, padded, 2, 16).has_value());
}

// Key, nonce and output sizes are chosen by the calling code, so a wrong one throws, while a bad
// length of the sealed data comes back as an empty result in the test above.
TEST(ChaCha20Poly1305, ProgrammingFaultsThrow) {
    const Bytes key = H(kAeadKey), nonce = H(kAeadNonce);
    const Bytes sealed = H(kAeadCiphertextAndTag);
    EXPECT_THROW((void)CryptoPrimitives::Open(Bytes(16, 1), nonce, {}, sealed), ArgumentError);
    EXPECT_THROW((void)CryptoPrimitives::Open(key, Bytes(8, 1), {}, sealed), ArgumentError);
    EXPECT_THROW((void)CryptoPrimitives::Seal(Bytes(31, 1), nonce, {}, Bytes(3)), ArgumentError);

    // 18 bytes, one short of the 19 that three plaintext bytes and the tag need.
    Bytes output(3 + 16 - 1);
    // Caught by hand because the message and the parameter name are checked as well; rewording the
    // Polish text in the wrapper breaks this test.
    try {
        CryptoPrimitives::SealTo(key, nonce, {}, Bytes(3, 7), output);
        FAIL() << "short output accepted";
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "ChaCha20-Poly1305: bufor wyjściowy za krótki");
        EXPECT_EQ(error.ParamName(), "output");
    }
}

// The buffer may be larger than the plaintext, so the returned length, here 114 of 200, is the
// only sign of where the plaintext ends.
TEST(ChaCha20Poly1305, OpenToUsesCallerBuffer) {
    Bytes buffer(200, 0);
    const auto length =
        CryptoPrimitives::OpenTo(H(kAeadKey), H(kAeadNonce), H(kAeadAad), H(kAeadCiphertextAndTag), buffer);
    ASSERT_TRUE(length.has_value());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(*length)), Ascii(kAeadPlaintext));
    // The sealed data is genuine here; a buffer that is too small is the caller's error and throws
    // instead of looking like a forgery.
    Bytes tooSmall(10);
    EXPECT_THROW(
        (void)CryptoPrimitives::OpenTo(H(kAeadKey), H(kAeadNonce), H(kAeadAad), H(kAeadCiphertextAndTag), tooSmall),
        ArgumentError);
}

// All three are 32-byte little-endian values written as 64 hex digits.
struct X25519Vector {
    const char* scalar;
    const char* u;
    const char* output;
};

// The scalars are raw, not yet clamped (the first starts with 0xa5, whose low three bits are not
// clear), and the second u ends in 0x93, whose top bit X25519 ignores. Both vectors match only if
// the wrapper or its library does the clamping and masking.
TEST(X25519, Rfc7748Section52) {
    const X25519Vector vectors[] = {
        {"a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4",
         "e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c",
         "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"},
        {"4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d",
         "e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493",
         "95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"},
    };
    for (const auto& v : vectors) {
        const auto out = CryptoPrimitives::X25519Agree(H(v.scalar), H(v.u));
        ASSERT_TRUE(out.has_value()) << v.scalar;
        EXPECT_EQ(Hex(*out), v.output);
    }
}

// Each round feeds its result back: the output becomes the next scalar and the old scalar the next
// u. An error in any round therefore spoils the final value.
TEST(X25519, Rfc7748Section52Iterated) {
    Bytes k = H("0900000000000000000000000000000000000000000000000000000000000000");
    Bytes u = k;
    for (int i = 1; i <= 1000; ++i) {
        const auto r = CryptoPrimitives::X25519Agree(k, u);
        ASSERT_TRUE(r.has_value());
        // Must come before k is overwritten, since the next u is the scalar just used.
        u = k;
        k.assign(r->data(), r->data() + 32);
        // The value after one round tells a broken single agreement from one that goes wrong only
        // in later rounds.
        if (i == 1) {
            EXPECT_EQ(Hex(k), "422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079");
        }
    }
    EXPECT_EQ(Hex(k), "684cf59ba83309552800ef566f2f4d3c1c3887c49360e3875f2eb94d99532c51");
}

// Derives the public keys from the private ones and checks them first, so that a wrong shared
// secret points at the agreement step. Also covers passing SecretBytes directly as the private
// key.
TEST(X25519, Rfc7748Section61DiffieHellman) {
    const SecretBytes<32> alice(H("7707424a079a42c75475c4f8a03391df5bd0a774af47a81c34a6d18b90bf13eb"));
    const SecretBytes<32> bob(H("5dafade0eaed6963904de9d7bc9a6208e7f665b912b9747ce6c2049c571ebee6"));
    const auto alicePublic = CryptoPrimitives::X25519PublicFromPrivate(alice.Span());
    const auto bobPublic = CryptoPrimitives::X25519PublicFromPrivate(bob.Span());
    EXPECT_EQ(Hex(alicePublic), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(Hex(bobPublic), "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const auto k1 = CryptoPrimitives::X25519Agree(alice, bobPublic);
    const auto k2 = CryptoPrimitives::X25519Agree(bob, alicePublic);
    ASSERT_TRUE(k1 && k2);
    EXPECT_EQ(Hex(*k1), "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
    EXPECT_EQ(Hex(*k2), Hex(*k1));
}

// A peer's public key is outside input, so a refusal is an empty result. Unlike the AEAD calls,
// X25519Agree treats a private key of the wrong size the same way and does not throw.
TEST(X25519, RejectsWrongSizesAndSmallOrderPoints) {
    const Bytes priv = H("7707424a079a42c75475c4f8a03391df5bd0a774af47a81c34a6d18b90bf13eb");
    const Bytes goodPublic = H("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    EXPECT_FALSE(CryptoPrimitives::X25519Agree(priv, Bytes(32, 0)));
    EXPECT_FALSE(CryptoPrimitives::X25519Agree(priv, Bytes(31, 1)));
    EXPECT_FALSE(CryptoPrimitives::X25519Agree(priv, Bytes(33, 1)));
    EXPECT_FALSE(CryptoPrimitives::X25519Agree(Bytes(31, 1), goodPublic));
    EXPECT_FALSE(CryptoPrimitives::X25519Agree(ByteView(), goodPublic));
    // u = 1 is a point of small order: the shared secret would be zero.
    EXPECT_FALSE(
        CryptoPrimitives::X25519Agree(priv, H("0100000000000000000000000000000000000000000000000000000000000000")));
}

// The secret is the 32-byte seed, not the 64-byte secret key that libsodium builds from seed and
// public key. The signature is 64 bytes, or 128 hex digits.
struct Ed25519Vector {
    const char* secret;
    const char* publicKey;
    const char* message;
    const char* signature;
};

// Ed25519 signatures are deterministic: the same seed and message give the same bytes, so the
// result can be compared with the published signature instead of only being verified.
TEST(Ed25519, Rfc8032Section71Tests1To3) {
    const Ed25519Vector vectors[] = {
        {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595"
         "bbe24655141438e7a100b"},
        {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb43"
         "02aeeb00d291612bb0c00"},
        {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
         "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716"
         "ed28dc027beceea1ec40a"},
    };
    for (const auto& v : vectors) {
        const SecretBytes<32> seed(H(v.secret));
        const auto publicKey = CryptoPrimitives::Ed25519PublicFromPrivate(seed.Span());
        EXPECT_EQ(Hex(publicKey), v.publicKey);
        const auto signature = CryptoPrimitives::Ed25519Sign(seed.Span(), H(v.message));
        EXPECT_EQ(Hex(signature), v.signature);
        // Verifies the published key and signature, so this check does not depend on the signing
        // code above.
        EXPECT_TRUE(CryptoPrimitives::Ed25519Verify(H(v.publicKey), H(v.message), H(v.signature)));
        Bytes forged = H(v.signature);
        // One flipped bit in the first half of the signature must be enough to fail.
        forged[0] ^= 1;
        EXPECT_FALSE(CryptoPrimitives::Ed25519Verify(H(v.publicKey), H(v.message), forged));
    }
}

// The key and signature are those of the first vector above, cut or extended. Wrong sizes give
// false, not an exception, because both can arrive from a peer.
TEST(Ed25519, VerifyRejectsWrongSizes) {
    const Bytes publicKey = H("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    const Bytes signature =
        H("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e"
          "39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    EXPECT_FALSE(CryptoPrimitives::Ed25519Verify(publicKey, {}, ByteView(signature).first(63)));
    EXPECT_FALSE(CryptoPrimitives::Ed25519Verify(ByteView(publicKey).first(31), {}, signature));
    EXPECT_FALSE(CryptoPrimitives::Ed25519Verify(ByteView(), {}, signature));
    // 65 bytes whose first 64 are the original: a trailing byte must not be ignored.
    Bytes longer = signature;
    longer.push_back(0);
    EXPECT_FALSE(CryptoPrimitives::Ed25519Verify(publicKey, {}, longer));
}

// Fresh keys have no published answer, so the test checks what must hold between the parts: the
// public key handed out matches the one derived from the seed, and a signature made with the seed
// verifies under it.
TEST(Ed25519, GeneratedPairsSignAndVerify) {
    CryptoPrimitives::Ed25519Seed seed;
    CryptoPrimitives::Ed25519Public publicKey{};
    CryptoPrimitives::GenerateEd25519KeyPair(seed, publicKey);
    EXPECT_FALSE(seed.IsZero());
    EXPECT_EQ(CryptoPrimitives::Ed25519PublicFromPrivate(seed.Span()), publicKey);
    const Bytes message = {1, 2, 3, 4, 5};
    EXPECT_TRUE(
        CryptoPrimitives::Ed25519Verify(publicKey, message, CryptoPrimitives::Ed25519Sign(seed.Span(), message)));
}

// The length is a signed int, the same as the wrapper accepts; okm holds twice that many hex
// digits.
struct HkdfVector {
    Bytes ikm, salt, info;
    int length;
    const char* okm;
};

// Half-open range of consecutive byte values. The bounds are int so that 0x100 can be the end:
// Range(0xb0, 0x100) gives the 80 bytes 0xb0 to 0xff, which an 8-bit counter could never finish.
Bytes Range(int from, int to) {
    Bytes bytes;
    for (int b = from; b < to; ++b) {
        bytes.push_back(static_cast<std::uint8_t>(b));
    }
    return bytes;
}

// SHA-256 yields 32 bytes a block, so 42 bytes take two blocks with the second cut to 10, and 82
// take three with the last cut to 18.
TEST(HkdfSha256, Rfc5869AppendixA1ToA3) {
    const HkdfVector vectors[] = {
        {Bytes(22, 0x0b), H("000102030405060708090a0b0c"), H("f0f1f2f3f4f5f6f7f8f9"), 42,
         "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        {Range(0x00, 0x50), Range(0x60, 0xb0), Range(0xb0, 0x100), 82,
         "b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827271cb41c65e590e09da3275600c2"
         "f09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87"},
        {Bytes(22, 0x0b), Bytes(), Bytes(), 42,
         "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(Hex(CryptoPrimitives::HkdfSha256(v.ikm, v.salt, v.info, v.length)), v.okm);
    }
}

// HKDF numbers its blocks with a single byte starting at 1, which caps the output at 255 blocks of
// 32 bytes, or 8160. One byte more throws, as does a negative length, while zero is valid and
// gives an empty result.
TEST(HkdfSha256, LengthLimits) {
    EXPECT_TRUE(CryptoPrimitives::HkdfSha256(Bytes(32, 1), {}, {}, 0).empty());
    EXPECT_EQ(CryptoPrimitives::HkdfSha256(Bytes(32, 1), {}, {}, 255 * 32).size(), 8160u);
    EXPECT_THROW((void)CryptoPrimitives::HkdfSha256(Bytes(32, 1), {}, {}, 255 * 32 + 1), ArgumentError);
    EXPECT_THROW((void)CryptoPrimitives::HkdfSha256(Bytes(32, 1), {}, {}, -1), ArgumentError);
}

// The mac is the full 32-byte output in hex, not the 8-byte prefix that the kick record carries.
struct HmacVector {
    Bytes key, data;
    const char* mac;
};

// Case 5 of the RFC truncates its output, which this full-length comparison does not fit. The
// 131-byte keys exceed the 64-byte SHA-256 block and so take the path where the key is hashed
// first.
TEST(HmacSha256, Rfc4231TestCases1To4And6To7) {
    const HmacVector vectors[] = {
        {Bytes(20, 0x0b), Ascii("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {Ascii("Jefe"), Ascii("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {Bytes(20, 0xaa), Bytes(50, 0xdd), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {Range(0x01, 0x1a), Bytes(50, 0xcd), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {Bytes(131, 0xaa), Ascii("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {Bytes(131, 0xaa),
         Ascii("This is a test using a larger than block-size key and a larger than block-size data. The key needs "
               "to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(Hex(CryptoPrimitives::HmacSha256(v.key, v.data)), v.mac);
    }
}

TEST(Sha256, Fips1804Abc) {
    EXPECT_EQ(Hex(CryptoPrimitives::Sha256(Ascii("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Puts the difference in the last byte and then in the first, so a comparison that skips either
// end fails. Unequal lengths give false without throwing. Only results are checked here, not
// timing.
TEST(FixedTimeEquals, LengthsAndContents) {
    EXPECT_TRUE(CryptoPrimitives::FixedTimeEquals(Bytes{1, 2, 3}, Bytes{1, 2, 3}));
    EXPECT_FALSE(CryptoPrimitives::FixedTimeEquals(Bytes{1, 2, 3}, Bytes{1, 2, 4}));
    EXPECT_FALSE(CryptoPrimitives::FixedTimeEquals(Bytes{0, 2, 3}, Bytes{1, 2, 3}));
    EXPECT_FALSE(CryptoPrimitives::FixedTimeEquals(Bytes{1, 2, 3}, Bytes{1, 2}));
    EXPECT_FALSE(CryptoPrimitives::FixedTimeEquals(ByteView(), Bytes{1}));
    EXPECT_TRUE(CryptoPrimitives::FixedTimeEquals(Bytes{}, Bytes{}));
}

// Parsing accepts both cases but formatting gives lower case, so text written in upper case does
// not come back unchanged.
TEST(Hex, ParsesBothCasesAndFormatsLowerCase) {
    EXPECT_EQ(H("AB"), Bytes{0xAB});
    EXPECT_EQ(H("ab"), Bytes{0xAB});
    EXPECT_EQ(H("abc"), Bytes{0xAB});  // trailing odd digit ignored
    EXPECT_TRUE(H("").empty());
    EXPECT_EQ(H("00ff7F"), (Bytes{0x00, 0xFF, 0x7F}));
    // The bad digit sits in both places, then only in the second, so each half of a byte must be
    // checked. H throws on it, whereas TryFromHex reports the same kind of input with an empty
    // result.
    EXPECT_THROW((void)H("zz"), FormatError);
    EXPECT_THROW((void)H("0g"), FormatError);
    EXPECT_FALSE(CryptoPrimitives::TryFromHex("x1").has_value());

    EXPECT_EQ(Hex(ByteView()), "");
    EXPECT_EQ(Hex(Bytes{0xde, 0xad, 0xBE, 0x0f}), "deadbe0f");
}

// Two equal 32-byte draws have a chance of 1 in 2^256, so a match means the generator repeats
// itself. The count is signed, and a negative one throws.
TEST(RandomBytes, CountsAndFreshness) {
    EXPECT_TRUE(CryptoPrimitives::RandomBytes(0).empty());
    const Bytes a = CryptoPrimitives::RandomBytes(32);
    const Bytes b = CryptoPrimitives::RandomBytes(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    EXPECT_THROW((void)CryptoPrimitives::RandomBytes(-1), ArgumentError);
}

// Move construction and move assignment are separate code paths, and each has to leave its source
// zeroed, or a copy of the secret would outlive the move.
TEST(SecretBytes, WipesOnMoveAndByHand) {
    SecretBytes<4> secret(Bytes{1, 2, 3, 4});
    SecretBytes<4> moved(std::move(secret));
    EXPECT_TRUE(secret.IsZero());  // NOLINT(bugprone-use-after-move): moved-from secrets are wiped
    EXPECT_EQ(moved[3], 4);
    SecretBytes<4> assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(moved.IsZero());  // NOLINT(bugprone-use-after-move)
    assigned.Wipe();
    EXPECT_TRUE(assigned.IsZero());
    // The length must match the template size exactly; three bytes for a four-byte secret throw
    // instead of being padded.
    EXPECT_THROW(SecretBytes<4>(Bytes{1, 2, 3}), std::invalid_argument);
}

}  // namespace
}  // namespace QELT::Network::Crypto
