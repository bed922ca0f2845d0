/*
 * Runs known-answer vectors and tampering checks against the primitives, SessionCrypto and
 * ReplayWindow, and reports each as a named result. RunAll walks a fixed table in order, and Run
 * turns the return value or exception of one check into a CryptoSelfTestResult, so a failed check
 * does not stop the ones after it. The checks share no mutable state: each builds its own vectors,
 * keys, session pair or window. AllPassed and Format then work on the collected list.
 */
#include "net/crypto/CryptoSelfTest.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "net/crypto/CryptoProtocol.h"

namespace QELT::Network::Crypto {

namespace {

using Outcome = std::optional<std::string>;
// Success is the empty optional. Any string a check returns, even an empty one, fills the optional
// and so counts as a failure.
const Outcome Pass = std::nullopt;

// typeid on a reference to a polymorphic object yields the dynamic type, so a caught
// std::invalid_argument is reported under its own name and not as std::exception. If demangling
// fails, the mangled name is used.
std::string TypeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc, so it is released with free, and only after
    // the text was copied into name. A null pointer from a failed demangle is accepted by free.
    std::free(demangled);
    return name;
}

Bytes Hex(std::string_view text) {
    return CryptoPrimitives::FromHex(text);
}

ByteView Ascii(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// AEAD test vector of RFC 8439 section 2.8.2.
struct AeadVector {
    Bytes Key = Hex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
    Bytes Nonce = Hex("070000004041424344454647");
    Bytes Aad = Hex("50515253c0c1c2c3c4c5c6c7");
    Bytes Plaintext = [] {
        const ByteView text = Ascii(
            "Ladies and Gentlemen of the class of '99: If I could offer you only one tip "
            "for the future, sunscreen would be it.");
        return Bytes(text.begin(), text.end());
    }();
    // Ciphertext and tag in one string: 114 bytes of ciphertext, as long as the plaintext, then
    // the 16-byte tag on the last line. That makes 130 bytes or 260 hex digits, so a single
    // comparison covers both.
    std::string Expected =
        "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fa"
        "fb69da92728b1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4"
        "fad675945585808b4831d7bc3ff4def08e4b7a9de576d26586cec64b6116"
        "1ae10b594f09e26a7e902ecbd0600691";
};

std::string RejectText(EnvelopeReject reject) {
    return std::string(EnvelopeRejectName(reject));
}

// Seal is compared with the published bytes, and Open is then fed those published bytes, not the
// output of Seal. A mistake made symmetrically in both functions would therefore still show up.
Outcome AeadKnownAnswer() {
    const AeadVector v;
    const std::string got = CryptoPrimitives::ToHex(CryptoPrimitives::Seal(v.Key, v.Nonce, v.Aad, v.Plaintext));
    if (got != v.Expected) {
        return "szyfrogram: " + got + " != " + v.Expected;
    }
    const auto opened = CryptoPrimitives::Open(v.Key, v.Nonce, v.Aad, Hex(v.Expected));
    if (!opened) {
        return "Open odrzucił własny szyfrogram";
    }
    if (*opened != v.Plaintext) {
        return "Open zwrócił inny tekst jawny";
    }
    return Pass;
}

Outcome AeadRejectsChangedByte() {
    const AeadVector v;
    Bytes sealed = CryptoPrimitives::Seal(v.Key, v.Nonce, v.Aad, v.Plaintext);
    // XOR with 1 flips one ciphertext bit, and the same XOR further down restores it, so the
    // second case differs from a valid message in the tag alone.
    sealed[5] ^= 1;
    if (CryptoPrimitives::Open(v.Key, v.Nonce, v.Aad, sealed)) {
        return "przyjął szyfrogram ze zmienionym bajtem";
    }
    sealed[5] ^= 1;
    // Subtracting 128 modulo 256 flips the top bit of the last tag byte. For this vector 0x91
    // becomes 0x11.
    sealed.back() = static_cast<std::uint8_t>(sealed.back() - 128);
    if (CryptoPrimitives::Open(v.Key, v.Nonce, v.Aad, sealed)) {
        return "przyjął szyfrogram ze zmienionym tagiem";
    }
    return Pass;
}

Outcome AeadRejectsOtherAad() {
    const AeadVector v;
    const Bytes sealed = CryptoPrimitives::Seal(v.Key, v.Nonce, v.Aad, v.Plaintext);
    Bytes aad = v.Aad;
    // Changes the first AAD byte from 0x50 to 0x51 in a copy. Key, nonce and ciphertext stay
    // valid, so a refusal can only come from the AAD being covered by the tag.
    aad[0] ^= 1;
    if (CryptoPrimitives::Open(v.Key, v.Nonce, aad, sealed)) {
        return "przyjął pakiet z innym AAD";
    }
    return Pass;
}

// Open has two ways to fail: an empty result for data that does not authenticate, and
// std::invalid_argument for a wrong call, here a 16-byte key where ChaCha20-Poly1305 takes 32.
// Returning normally fails this check even when the result is empty. An exception of another type
// leaves the function and is handled by Run.
Outcome AeadWrongKeyThrows() {
    const AeadVector v;
    const Bytes sealed = CryptoPrimitives::Seal(v.Key, v.Nonce, v.Aad, v.Plaintext);
    const Bytes shortKey(16, 0x42);
    try {
        (void)CryptoPrimitives::Open(shortKey, v.Nonce, v.Aad, sealed);
    } catch (const std::invalid_argument&) {
        return Pass;
    }
    return "klucz złej długości dał odmowę zamiast wyjątku";
}

// The scalar is not clamped: its first byte 0xa5 has low bits set and its last byte 0xc4 has the
// top bit set. The expected secret comes out only if the clamping required by X25519 is applied
// during the agreement.
Outcome X25519KnownAnswer() {
    const Bytes scalar = Hex("a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4");
    const Bytes u = Hex("e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c");
    const std::string expected = "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552";
    const auto secret = CryptoPrimitives::X25519Agree(scalar, u);
    if (!secret) {
        return "X25519Agree zwrócił null dla wektora RFC";
    }
    const std::string got = CryptoPrimitives::ToHex(*secret);
    if (got != expected) {
        return got + " != " + expected;
    }
    return Pass;
}

Outcome X25519BothSidesAgree() {
    CryptoPrimitives::X25519Private alicePrivate, bobPrivate;
    CryptoPrimitives::X25519Public alicePublic{}, bobPublic{};
    CryptoPrimitives::GenerateX25519KeyPair(alicePrivate, alicePublic);
    CryptoPrimitives::GenerateX25519KeyPair(bobPrivate, bobPublic);
    // Each side combines its own private key with the public key of the other. Both results must
    // be present before they are dereferenced for the comparison.
    const auto alice = CryptoPrimitives::X25519Agree(alicePrivate, bobPublic);
    const auto bob = CryptoPrimitives::X25519Agree(bobPrivate, alicePublic);
    if (!alice || !bob) {
        return "uzgodnienie zwróciło null";
    }
    if (!CryptoPrimitives::FixedTimeEquals(*alice, *bob)) {
        return "strony wyliczyły różne sekrety";
    }
    const Bytes zero(32, 0);
    if (CryptoPrimitives::X25519Agree(alicePrivate, zero)) {
        return "przyjął zerowy klucz publiczny";
    }
    return Pass;
}

// Ed25519 signatures are deterministic, so the signature can be compared byte for byte. The signed
// message is empty, which means signing and verification are also exercised with a zero-length
// view.
Outcome Ed25519KnownAnswer() {
    const SecretBytes<32> seed(Hex("9d68b2611d09c6f951f6cec145ff2f35cd9047342d34e1508eb9f3485dc22c1f"));
    const std::string expectedPublic = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
    const std::string expectedSignature =
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb882"
        "1590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b";
    const auto publicKey = CryptoPrimitives::Ed25519PublicFromPrivate(seed.Span());
    const std::string gotPublic = CryptoPrimitives::ToHex(publicKey);
    if (gotPublic != expectedPublic) {
        return "klucz publiczny: " + gotPublic;
    }
    const auto signature = CryptoPrimitives::Ed25519Sign(seed.Span(), ByteView());
    const std::string gotSignature = CryptoPrimitives::ToHex(signature);
    if (gotSignature != expectedSignature) {
        return "podpis: " + gotSignature;
    }
    if (!CryptoPrimitives::Ed25519Verify(publicKey, ByteView(), signature)) {
        return "weryfikacja odrzuciła własny podpis";
    }
    return Pass;
}

// Starts with a valid signature, since a verifier that refuses everything would otherwise pass.
// Each change is undone by repeating the same XOR before the next case, so exactly one thing is
// wrong at a time: the signature, then the message, then the public key.
Outcome Ed25519RejectsForgery() {
    CryptoPrimitives::Ed25519Seed seed, otherSeed;
    CryptoPrimitives::Ed25519Public publicKey{}, otherPublic{};
    CryptoPrimitives::GenerateEd25519KeyPair(seed, publicKey);
    CryptoPrimitives::GenerateEd25519KeyPair(otherSeed, otherPublic);
    Bytes message = {1, 2, 3, 4, 5};
    auto signature = CryptoPrimitives::Ed25519Sign(seed.Span(), message);
    if (!CryptoPrimitives::Ed25519Verify(publicKey, message, signature)) {
        return "odrzucił prawidłowy podpis";
    }
    signature[10] ^= 1;
    if (CryptoPrimitives::Ed25519Verify(publicKey, message, signature)) {
        return "przyjął zmieniony podpis";
    }
    signature[10] ^= 1;
    message[0] ^= 1;
    if (CryptoPrimitives::Ed25519Verify(publicKey, message, signature)) {
        return "przyjął podpis dla innej treści";
    }
    message[0] ^= 1;
    if (CryptoPrimitives::Ed25519Verify(otherPublic, message, signature)) {
        return "przyjął podpis obcym kluczem";
    }
    return Pass;
}

// The 42 output bytes need two SHA-256 blocks, 32 bytes from the first and 10 from the second.
// This covers both the chaining between blocks and the cut of the last one.
Outcome HkdfKnownAnswer() {
    const Bytes ikm(22, 0x0b);
    const std::string expected = "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865";
    const std::string got = CryptoPrimitives::ToHex(
        CryptoPrimitives::HkdfSha256(ikm, Hex("000102030405060708090a0b0c"), Hex("f0f1f2f3f4f5f6f7f8f9"), 42));
    if (got != expected) {
        return got + " != " + expected;
    }
    return Pass;
}

Outcome FixedTimeComparison() {
    const Bytes a = {1, 2, 3};
    const Bytes same = a;
    if (!CryptoPrimitives::FixedTimeEquals(a, same)) {
        return "równe tablice uznane za różne";
    }
    if (CryptoPrimitives::FixedTimeEquals(a, Bytes{1, 2, 4})) {
        return "różne tablice uznane za równe";
    }
    // {1, 2} is a prefix of a, so comparing only the common length would wrongly report equality.
    // The empty view below is the extreme form of the same case.
    if (CryptoPrimitives::FixedTimeEquals(a, Bytes{1, 2})) {
        return "różne długości uznane za równe";
    }
    if (CryptoPrimitives::FixedTimeEquals(a, ByteView())) {
        return "null uznany za równy";
    }
    return Pass;
}

// Sends one payload in each direction, client to server on the reliable stream and back on the
// unreliable one. The exact size and the leading tag byte are checked before anything is opened,
// so a layout error is reported as such and not as a failed Open.
Outcome EnvelopeBothWays() {
    auto [client, server] = CryptoSelfTest::MakePair();
    const Bytes payload = {42, 1, 2, 3, 4, 5};
    const auto sealed = CryptoSelfTest::SealOne(*client, SecureEnvelope::StreamReliable, payload);
    if (sealed.Length != payload.size() + SecureEnvelope::Overhead) {
        return "narzut koperty to " + std::to_string(sealed.Length - payload.size()) + " B zamiast " +
               std::to_string(SecureEnvelope::Overhead);
    }
    if (sealed.Datagram[0] != SecureEnvelope::Tag) {
        return "brak znacznika koperty";
    }
    EnvelopeReject reject = EnvelopeReject::None;
    // Only the first Length bytes are passed on, the part Seal reported as written.
    const auto atServer = server->Open(ByteView(sealed.Datagram).first(sealed.Length), reject);
    if (!atServer) {
        return "serwer nie otworzył pakietu klienta (" + RejectText(reject) + ")";
    }
    if (*atServer != payload) {
        return "ładunek po otwarciu jest inny";
    }
    const auto back = CryptoSelfTest::SealOne(*server, SecureEnvelope::StreamUnreliable, payload);
    const auto atClient = client->Open(ByteView(back.Datagram).first(back.Length), reject);
    if (!atClient) {
        return "klient nie otworzył pakietu serwera (" + RejectText(reject) + ")";
    }
    if (*atClient != payload) {
        return "ładunek po otwarciu jest inny";
    }
    return Pass;
}

Outcome EnvelopeRejectsChangedByte() {
    auto [client, server] = CryptoSelfTest::MakePair();
    auto sealed = CryptoSelfTest::SealOne(*client, SecureEnvelope::StreamReliable, Bytes(4, 7));
    EnvelopeReject reject = EnvelopeReject::None;
    // Damages one byte and expects AuthFailed in particular, so a refusal for another reason, such
    // as a replay, also fails the check.
    sealed.Datagram[5] ^= 1;
    if (server->Open(sealed.Datagram, reject)) {
        return "przyjął zmieniony szyfrogram";
    }
    if (reject != EnvelopeReject::AuthFailed) {
        return "zły powód odmowy: " + RejectText(reject);
    }
    sealed.Datagram[5] ^= 1;
    // With the ciphertext restored, only the stream byte in the header is altered. The refusal
    // shows that the stream is bound to the sealed data; the reject reason is not compared in this
    // case.
    sealed.Datagram[1] = 1;
    if (server->Open(sealed.Datagram, reject)) {
        return "przyjął pakiet przełożony do innego strumienia";
    }
    return Pass;
}

// The client is handed its own datagram. Each direction has its own key and IV prefix, so data
// sealed for the server must not authenticate on the client's receiving side.
Outcome EnvelopeRejectsReflection() {
    auto [client, server] = CryptoSelfTest::MakePair();
    const auto sealed = CryptoSelfTest::SealOne(*client, SecureEnvelope::StreamReliable, Bytes{9, 9});
    EnvelopeReject reject = EnvelopeReject::None;
    if (client->Open(sealed.Datagram, reject)) {
        return "klient otworzył własny pakiet odbity do niego";
    }
    if (reject != EnvelopeReject::AuthFailed) {
        return "zły powód odmowy: " + RejectText(reject);
    }
    return Pass;
}

// The same bytes are opened twice. The first Open must succeed and record the counter; the second
// must report Replay and not AuthFailed, because the datagram itself is still intact.
Outcome WindowRejectsReplay() {
    auto [client, server] = CryptoSelfTest::MakePair();
    const auto sealed = CryptoSelfTest::SealOne(*client, SecureEnvelope::StreamUnreliable, Bytes{1, 2, 3});
    EnvelopeReject reject = EnvelopeReject::None;
    if (!server->Open(sealed.Datagram, reject)) {
        return "pierwszy pakiet nie przeszedł";
    }
    if (server->Open(sealed.Datagram, reject)) {
        return "przyjął ten sam pakiet drugi raz";
    }
    if (reject != EnvelopeReject::Replay) {
        return "zły powód odmowy: " + RejectText(reject);
    }
    return Pass;
}

Outcome WindowAcceptsReorder() {
    auto [client, server] = CryptoSelfTest::MakePair();
    std::vector<CryptoSelfTest::SealedDatagram> sealed;
    for (int i = 0; i < 4; ++i) {
        sealed.push_back(CryptoSelfTest::SealOne(*client, SecureEnvelope::StreamUnreliable, Bytes{5}));
    }
    // Opening the newest datagram first moves the window ahead, so 1, 0 and 2 arrive late but
    // unseen and must still be accepted. A plain rule that counters must grow would refuse all
    // three.
    for (const int index : {3, 1, 0, 2}) {
        EnvelopeReject reject = EnvelopeReject::None;
        if (!server->Open(sealed[static_cast<std::size_t>(index)].Datagram, reject)) {
            return "odrzucił pakiet " + std::to_string(index) + " przy kolejności 3,1,0,2 (" + RejectText(reject) + ")";
        }
    }
    return Pass;
}

// Number 5 was never committed, so it can be refused only for its age: it trails the highest
// number, 1034, by 1029. Number 1035 is the next one in order and must pass.
Outcome WindowRejectsTooOld() {
    ReplayWindow window;
    window.Commit(0);
    window.Commit(1034);
    if (window.IsAcceptable(5)) {
        return "przyjął numer starszy niż całe okno";
    }
    if (!window.IsAcceptable(1035)) {
        return "odrzucił kolejny numer";
    }
    return Pass;
}

// Reconstruct widens a 24-bit counter using the highest committed number. After 16777215, which is
// 2^24 - 1, a received 0 means 2^24 = 16777216. A received 16777214 is a late packet and must stay
// 16777214, not become 33554430. Reconstruct itself must not advance the window, since the last
// case still relies on 16777215 being the highest.
Outcome WindowReconstructs() {
    ReplayWindow window;
    if (window.Reconstruct(0) != 0) {
        return "pierwszy pakiet nie zaczyna od zera";
    }
    window.Commit(16777215);
    const std::uint64_t wrapped = window.Reconstruct(0);
    if (wrapped != 16777216) {
        return "po przekręceniu 24 bitów wyszło " + std::to_string(wrapped) + " zamiast " + std::to_string(16777216);
    }
    if (window.Reconstruct(16777214) != 16777214) {
        return "spóźniony pakiet sprzed przekręcenia zrekonstruowany w górę";
    }
    return Pass;
}

Outcome KickSeal() {
    auto [client, server] = CryptoSelfTest::MakePair();
    auto payload = server->SealDisconnectPayload(77);
    if (payload.size() != SessionCrypto::PayloadSize) {
        return "zły rozmiar ładunku";
    }
    // Starts at a value other than 77, so a verification that succeeds without filling in the
    // reason is noticed.
    std::uint8_t reason = 0;
    if (!client->VerifyDisconnectPayload(payload, reason)) {
        return "klient odrzucił własną pieczęć";
    }
    if (reason != 77) {
        return "powód po weryfikacji to " + std::to_string(reason);
    }
    // Byte 0 holds the reason and byte 16 belongs to the seal. Each is flipped and then restored,
    // so the payload is valid again when it reaches the foreign session below.
    payload[0] ^= 1;
    if (client->VerifyDisconnectPayload(payload, reason)) {
        return "przyjął podmieniony powód";
    }
    payload[0] ^= 1;
    payload[16] ^= 1;
    if (client->VerifyDisconnectPayload(payload, reason)) {
        return "przyjął podmienioną pieczęć";
    }
    payload[16] ^= 1;
    // A second pair has its own random kick key, so an intact payload from the first session must
    // be refused there.
    auto [otherClient, otherServer] = CryptoSelfTest::MakePair();
    if (otherClient->VerifyDisconnectPayload(payload, reason)) {
        return "przyjął pieczęć z obcej sesji";
    }
    return Pass;
}

}  // namespace

std::string CryptoSelfTestResult::ToString() const {
    // Both prefixes are five characters long, which keeps the names aligned in a multi-line
    // report.
    std::string text = Passed ? "OK   " : "BLAD ";
    text += Name;
    if (!Detail.empty()) {
        text += " — ";
        text += Detail;
    }
    return text;
}

// Passed depends on whether the optional is filled, not on its text. An exception derived from
// std::exception becomes a failed result, and that includes std::bad_function_call from an empty
// Check; anything else thrown propagates to the caller.
CryptoSelfTestResult CryptoSelfTest::Run(std::string_view title, const Check& check) {
    try {
        auto failure = check();
        return {std::string(title), !failure.has_value(), failure.value_or(std::string())};
    } catch (const std::exception& error) {
        return {std::string(title), false, TypeName(error) + ": " + error.what()};
    }
}

std::vector<CryptoSelfTestResult> CryptoSelfTest::RunAll() {
    // A check runs only if it is listed here, and the table order is the order of the report. The
    // title becomes the Name of the result.
    static const std::pair<std::string_view, Outcome (*)()> kChecks[] = {
        {"ChaCha20-Poly1305 KAT (RFC 8439 2.8.2)", AeadKnownAnswer},
        {"ChaCha20-Poly1305 odrzuca zmieniony bajt", AeadRejectsChangedByte},
        {"ChaCha20-Poly1305 odrzuca inne AAD", AeadRejectsOtherAad},
        {"ChaCha20-Poly1305: zły rozmiar klucza to wyjątek, nie odmowa", AeadWrongKeyThrows},
        {"X25519 KAT (RFC 7748 5.2)", X25519KnownAnswer},
        {"X25519 obie strony liczą ten sam sekret", X25519BothSidesAgree},
        {"Ed25519 KAT (RFC 8032 7.1 TEST 1)", Ed25519KnownAnswer},
        {"Ed25519 odrzuca podrobiony podpis", Ed25519RejectsForgery},
        {"HKDF-SHA256 KAT (RFC 5869 A.1)", HkdfKnownAnswer},
        {"Porównanie stałoczasowe", FixedTimeComparison},
        {"Koperta: obie strony otwierają pakiety drugiej", EnvelopeBothWays},
        {"Koperta: odrzuca zmieniony bajt", EnvelopeRejectsChangedByte},
        {"Koperta: odrzuca odbicie pakietu do nadawcy", EnvelopeRejectsReflection},
        {"Okno: odrzuca powtórkę", WindowRejectsReplay},
        {"Okno: przyjmuje pakiety nie po kolei", WindowAcceptsReorder},
        {"Okno: odrzuca pakiet starszy niż okno", WindowRejectsTooOld},
        {"Okno: rekonstrukcja licznika 24→64 bit", WindowReconstructs},
        {"Ładunek rozłączenia: pieczęć działa i wyłapuje podmianę", KickSeal},
    };
    std::vector<CryptoSelfTestResult> results;
    results.reserve(std::size(kChecks));
    for (const auto& [title, check] : kChecks) {
        results.push_back(Run(title, check));
    }
    return results;
}

// An empty list counts as passed, because there is no failed result in it.
bool CryptoSelfTest::AllPassed(const std::vector<CryptoSelfTestResult>& results) {
    for (const auto& result : results) {
        if (!result.Passed) {
            return false;
        }
    }
    return true;
}

// Writes one line per result and then a total without a trailing newline. With 18 results and one
// failure the last line is "razem: 17/18".
std::string CryptoSelfTest::Format(const std::vector<CryptoSelfTestResult>& results) {
    std::string text;
    std::size_t passed = 0;
    for (const auto& result : results) {
        text += result.ToString();
        text += '\n';
        passed += result.Passed ? 1 : 0;
    }
    text += "razem: " + std::to_string(passed) + "/" + std::to_string(results.size());
    return text;
}

std::pair<std::unique_ptr<SessionCrypto>, std::unique_ptr<SessionCrypto>> CryptoSelfTest::MakePair() {
    auto random = [](auto& secret) { CryptoPrimitives::RandomBytes(secret.Span()); };
    SessionKeys keys;
    random(keys.ClientToServerKey);
    random(keys.ServerToClientKey);
    random(keys.ClientToServerIv);
    random(keys.ServerToClientIv);
    random(keys.KickKey);
    // The copy must be taken before keys is moved into the first session. Both ends need identical
    // material, or nothing sealed by one would open at the other.
    SessionKeys copy = keys;
    // The last argument selects the side: false builds the client, true the server. Callers unpack
    // the pair in that order.
    return {std::make_unique<SessionCrypto>(std::move(keys), CryptoProtocol::Version, 0, false),
            std::make_unique<SessionCrypto>(std::move(copy), CryptoProtocol::Version, 0, true)};
}

// The buffer is sized before the call because Seal writes into memory supplied by the caller.
// Checks that hand the whole Datagram to Open rely on Length being equal to its size. Each call
// uses up a counter of the sender, so repeated calls give distinct datagrams.
CryptoSelfTest::SealedDatagram CryptoSelfTest::SealOne(SessionCrypto& sender, std::uint8_t stream, ByteView plaintext) {
    SealedDatagram sealed;
    sealed.Datagram.resize(SessionCrypto::SealedSize(plaintext.size()));
    sealed.Length = sender.Seal(stream, plaintext, sealed.Datagram);
    return sealed;
}

}  // namespace QELT::Network::Crypto
