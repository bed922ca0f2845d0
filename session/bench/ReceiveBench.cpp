// The receive path per datagram: a sealed movement message (TrajectoryUpdate)
// opened, its type read, dispatched through the table to the real movement
// handler, decoded and applied to a ship of the world (the entity manager's
// lookup, the segment checks and ring, the staleness against the server
// clock, the ship following its segment), against the bare ChaCha20-Poly1305
// open of the same datagram's ciphertext and the envelope open alone. Reported
// as ratios to the bare AEAD call.
#include <benchmark/benchmark.h>

#include <sodium.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/transport/ByteWriter.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "net/crypto/CryptoPrimitives.h"
#include "net/crypto/CryptoSelfTest.h"
#include "net/crypto/SessionCrypto.h"
#include "protocol/WorldPackets.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "testing/SecuredClientRig.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipData.h"

// The counting allocation functions of this executable.
#include "engine/bench/CountingAllocator.h"

namespace {

namespace transport = engine::transport;
namespace Crypto = QELT::Network::Crypto;
using QELT::Network::NetworkClient;
using QELT::Network::PacketType;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t Batch = 1 << 14;  // datagrams sealed ahead (each opens once: replay window)

constexpr std::int32_t ShipId = 1234;

Bytes TrajectoryPlaintext(PacketType type = PacketType::TrajectoryUpdate, std::int32_t shipId = ShipId) {
    QELT::Network::Packets::TrajectoryUpdate update;
    update.PlayerId = shipId;
    update.CurrentPos = {10.5f, -3.25f};
    update.EndPos = {40.0f, 12.0f};
    update.NewSpeed = 7.5f;
    update.Timestamp = 1704067200123;
    update.AckCommandMs = 1704067200001;
    transport::ByteWriter w;
    w.WriteU16(static_cast<std::uint16_t>(type));
    update.Serialize(w);
    return w.Bytes();
}

// Seals the next batch of datagrams on the server's session.
void SealBatch(Crypto::SessionCrypto& server, const Bytes& plain, std::vector<Bytes>& out) {
    out.resize(Batch);
    for (auto& d : out) {
        d.resize(Crypto::SessionCrypto::SealedSize(plain.size()));
        server.Seal(1, plain, d);
    }
}

// Baseline: libsodium's decrypt of the same ciphertext length.
void BareAeadOpen(benchmark::State& state) {
    Crypto::CryptoPrimitives::EnsureInitialised();
    const Bytes plain = TrajectoryPlaintext();
    std::vector<std::uint8_t> key(32, 7), nonce(12, 1), aad(12, 2), cipher(plain.size() + 16), out(plain.size());
    unsigned long long written = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(cipher.data(), &written, plain.data(), plain.size(), aad.data(),
                                              aad.size(), nullptr, nonce.data(), key.data());
    for (auto _ : state) {
        unsigned long long opened = 0;
        int rc = crypto_aead_chacha20poly1305_ietf_decrypt(out.data(), &opened, nullptr, cipher.data(), cipher.size(),
                                                           aad.data(), aad.size(), nonce.data(), key.data());
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("baseline");
}
BENCHMARK(BareAeadOpen);

// The envelope open alone (header, replay window, AEAD) into a reused buffer.
void EnvelopeOpen(benchmark::State& state) {
    auto [client, server] = Crypto::CryptoSelfTest::MakePair();
    const Bytes plain = TrajectoryPlaintext();
    std::vector<Bytes> datagrams;
    Bytes opened;
    std::size_t next = Batch;
    for (auto _ : state) {
        if (next == Batch) {
            state.PauseTiming();
            SealBatch(*server, plain, datagrams);
            next = 0;
            state.ResumeTiming();
        }
        Crypto::EnvelopeReject reject{};
        benchmark::DoNotOptimize(client->OpenInto(datagrams[next++], opened, reject));
    }
}
BENCHMARK(EnvelopeOpen);

// The whole receive path of NetworkClient: open, read the type, dispatch, decode,
// apply to the ship in the world; with one ship in the area of interest or
// 1,000, the datagrams going to each in turn.
void ClientReceivePath(benchmark::State& state) {
    const int ships = static_cast<int>(state.range(0));
    engine::LogSink previous = engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    {
        engine::TestEngine eng;
        QELT::Testing::SecuredClientRig rig(eng);
        NetworkClient* client = &rig.Client();
        // The world: an entity manager with the ship the segments move.
        auto* entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        std::vector<QELT::World::NetworkShipController*> fleet;
        for (int k = 0; k < ships; ++k) {
            QELT::Network::Packets::EntityEnterAOI enter;
            enter.EntityId = ShipId + k;
            enter.Position = {10.5f, -3.25f};
            enter.Destination = {40.0f, 12.0f};
            enter.Speed = 7.5f;
            entities->SpawnRemotePlayer(enter);
            fleet.push_back(entities->GetEntity(ShipId + k));
        }
        client->RegisterEntityManager(entities);
        // The server clock known, as in play: every segment of a remote ship
        // also measures its staleness against it.
        QELT::Network::NetworkTime::Reset();
        for (int i = 0; i < 3; ++i) QELT::Network::NetworkTime::OnLatencySample(40, 0);
        auto trajectories = [&fleet] {
            std::int64_t n = 0;
            for (const auto* ship : fleet) n += ship->TrajectoryCount();
            return n;
        };
        if (std::find(fleet.begin(), fleet.end(), nullptr) != fleet.end()) {
            state.SkipWithError("ship not spawned");
        } else if (!rig.Ready()) {
            state.SkipWithError("handshake did not complete");
        } else {
            std::vector<Bytes> plains;
            for (int k = 0; k < ships; ++k) plains.push_back(TrajectoryPlaintext(PacketType::TrajectoryUpdate, ShipId + k));
            auto sealBatch = [&](std::vector<Bytes>& out) {
                out.resize(Batch);
                for (std::size_t i = 0; i < out.size(); ++i) out[i] = rig.SealPlain(plains[i % plains.size()]);
            };
            const std::int64_t countBefore = trajectories();
            std::vector<Bytes> datagrams;
            std::size_t next = Batch;
            // One datagram first: the reused plaintext buffer takes its size.
            sealBatch(datagrams);
            client->OnPacketReceived(datagrams[0]);
            next = 1;
            std::int64_t allocations = 0;
            std::int64_t datagramsSeen = 0;
            for (auto _ : state) {
                if (next == Batch) {
                    state.PauseTiming();
                    sealBatch(datagrams);
                    next = 0;
                    state.ResumeTiming();
                }
                const std::int64_t before = engine::bench::Allocations();
                client->OnPacketReceived(datagrams[next++]);
                allocations += engine::bench::Allocations() - before;
                ++datagramsSeen;
            }
            state.counters["allocs_per_datagram"] =
                datagramsSeen ? static_cast<double>(allocations) / static_cast<double>(datagramsSeen) : 0.0;
            if (trajectories() - countBefore != datagramsSeen + 1) {
                state.SkipWithError("movement messages did not reach the ships");
            }
        }
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    engine::Log::SetSink(previous);
}
BENCHMARK(ClientReceivePath)->ArgName("ships")->Arg(1)->Arg(1000);

}  // namespace
