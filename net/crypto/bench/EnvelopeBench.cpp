// SessionCrypto::Seal / OpenInto against the bare libsodium AEAD call on the
// same payload sizes, so the envelope's own cost shows as a ratio.
#include <benchmark/benchmark.h>

#include <sodium.h>

#include <vector>

#include "net/crypto/CryptoSelfTest.h"
#include "net/crypto/SessionCrypto.h"

using namespace QELT::Network::Crypto;

namespace {

// Baseline for EnvelopeSeal: key, nonce and buffers are allocated before the loop, so the timed
// part is a direct AEAD call and little else.
void BareSeal(benchmark::State& state) {
    // sodium_init selects the vectorised ChaCha20 the library will use.
    CryptoPrimitives::EnsureInitialised();
    const auto size = static_cast<std::size_t>(state.range(0));
    // The cipher appends a 16-byte tag, so 64 plaintext bytes need 80 in out.
    std::vector<std::uint8_t> key(32, 7), nonce(12, 1), aad(12, 2), plaintext(size, 3), out(size + 16);
    unsigned long long written = 0;
    for (auto _ : state) {
        crypto_aead_chacha20poly1305_ietf_encrypt(out.data(), &written, plaintext.data(), size, aad.data(), aad.size(),
                                                  nullptr, nonce.data(), key.data());
        benchmark::DoNotOptimize(out.data());
        // Changes the nonce so that successive calls do not repeat the same computation.
        ++nonce[0];
    }
    // Counts plaintext bytes only, leaving out tag and header, so the rates of the bare and
    // envelope runs compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void EnvelopeSeal(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    auto [client, server] = CryptoSelfTest::MakePair();
    // For 64 plaintext bytes SealedSize gives 85, the 21 extra being the envelope's overhead.
    std::vector<std::uint8_t> plaintext(size, 3), out(SessionCrypto::SealedSize(size));
    for (auto _ : state) {
        benchmark::DoNotOptimize(client->Seal(1, plaintext, out));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Seals once before the loop and decrypts that same ciphertext on every pass. The bare call keeps
// no replay state, so repeats succeed, which they would not in EnvelopeOpen.
void BareOpen(benchmark::State& state) {
    CryptoPrimitives::EnsureInitialised();
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> key(32, 7), nonce(12, 1), aad(12, 2), plaintext(size, 3), sealed(size + 16), out(size);
    unsigned long long written = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(sealed.data(), &written, plaintext.data(), size, aad.data(), aad.size(),
                                              nullptr, nonce.data(), key.data());
    for (auto _ : state) {
        const int rc =
            crypto_aead_chacha20poly1305_ietf_decrypt(out.data(), &written, nullptr, sealed.data(), sealed.size(),
                                                      aad.data(), aad.size(), nonce.data(), key.data());
        // Keeps the compiler from discarding the return code, which carries the result of the tag
        // check.
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Seals a batch of fresh datagrams up front (outside the timing) and opens
// them in order, so every open passes the replay window as live traffic does.
void EnvelopeOpen(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t kBatch = 256;  // small enough to stay in cache, like the bare loop
    std::vector<std::uint8_t> plaintext(size, 3), out(size);
    std::vector<std::vector<std::uint8_t>> batch(kBatch, std::vector<std::uint8_t>(SessionCrypto::SealedSize(size)));
    std::unique_ptr<SessionCrypto> client, server;
    // Starting at the batch size makes the first pass build a batch before anything is opened.
    std::size_t next = kBatch;
    EnvelopeReject reject = EnvelopeReject::None;
    for (auto _ : state) {
        if (next == kBatch) {
            state.PauseTiming();
            // Both ends are replaced together. A new server counts its sequences from the start
            // again, and a client kept from the last batch would refuse them.
            auto pair = CryptoSelfTest::MakePair();
            client = std::move(pair.first);
            server = std::move(pair.second);
            for (auto& datagram : batch) {
                server->Seal(1, plaintext, datagram);
            }
            next = 0;
            state.ResumeTiming();
        }
        // Each datagram is opened once per batch; a second open would be refused as a replay and
        // time the short refusal path instead of a decryption.
        benchmark::DoNotOptimize(client->OpenInto(batch[next++], out, reject));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

}  // namespace

// The four benchmarks share the same sizes, so each envelope row has a bare row to be divided by.
BENCHMARK(BareSeal)->Arg(64)->Arg(256)->Arg(1200);
BENCHMARK(EnvelopeSeal)->Arg(64)->Arg(256)->Arg(1200);
BENCHMARK(BareOpen)->Arg(64)->Arg(256)->Arg(1200);
BENCHMARK(EnvelopeOpen)->Arg(64)->Arg(256)->Arg(1200);
