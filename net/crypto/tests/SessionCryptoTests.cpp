// Envelope layout, replay window, 24-bit sequence reconstruction and the
// sealed kick record, between a client-side and a server-side session.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <thread>

#include "net/crypto/CryptoProtocol.h"
#include "net/crypto/CryptoSelfTest.h"
#include "net/crypto/SessionCrypto.h"
#include "net/crypto/tests/CryptoTestUtil.h"

namespace QELT::Network::Crypto {
namespace {

// Runs a client-side and a server-side session against each other in one process, then exercises
// the replay window and the envelope helpers on their own. The fixture gives each test a new pair,
// so sequence numbers start at 0 on each stream and both receive windows start empty. Most session
// tests seal on one side, alter, reorder or repeat the bytes, and open them on the other side,
// checking the reject reason together with the window's highest sequence. An open that succeeds
// commits its sequence, so the order of calls within a test matters. The window tests use no keys
// and compare results with fixed tables or a plain set.
class SessionPair : public ::testing::Test {
protected:
    void SetUp() override {
        auto [c, s] = CryptoSelfTest::MakePair();
        client = std::move(c);
        server = std::move(s);
    }

    // Sizes the buffer exactly, so the returned length must equal it. Each call uses up one
    // sequence number of that stream on the sender.
    static Bytes Seal(SessionCrypto& sender, std::uint8_t stream, const Bytes& plaintext) {
        Bytes out(SessionCrypto::SealedSize(plaintext.size()));
        EXPECT_EQ(sender.Seal(stream, plaintext, out), out.size());
        return out;
    }

    // Seals as the server would at an arbitrary sequence number, built from
    // the envelope helpers rather than SessionCrypto::Seal.
    Bytes ServerEnvelopeAt(std::uint8_t stream, std::uint64_t sequence, const Bytes& plaintext) const {
        // Only the server's keys are borrowed; its own send counters do not move. That lets a test
        // reach sequence 16777216 without sealing that many datagrams.
        const auto& keys = server->Keys();
        const std::uint64_t counter = SecureEnvelope::Counter(stream, sequence);
        const auto nonce = SecureEnvelope::BuildNonce(keys.ServerToClientIv.Span(), counter);
        // The nonce and the AAD take the full counter, while the header written below has room for
        // just the low 24 bits of the sequence. The receiver must rebuild the rest to
        // authenticate.
        const auto aad = SecureEnvelope::BuildAad(3, SecureEnvelope::DirectionServerToClient, stream, counter);
        Bytes out(SessionCrypto::SealedSize(plaintext.size()));
        SecureEnvelope::WriteHeader(out, 0, stream, sequence);
        // The header fills bytes 0 to 4, which is why the sealed part starts at offset 5.
        CryptoPrimitives::SealTo(keys.ServerToClientKey, nonce, aad, plaintext,
                                 std::span<std::uint8_t>(out).subspan(5));
        return out;
    }

    // Drops the plaintext and returns the reason, None meaning the datagram opened. It is not a
    // passive check: a success marks the sequence as received, and the same datagram then gives
    // Replay.
    static EnvelopeReject OpenReject(SessionCrypto& receiver, const Bytes& datagram) {
        EnvelopeReject reject = EnvelopeReject::None;
        receiver.Open(datagram, reject);
        return reject;
    }

    std::unique_ptr<SessionCrypto> client;
    std::unique_ptr<SessionCrypto> server;
};

TEST_F(SessionPair, HeaderChecksInOrder) {
    struct Case {
        Bytes datagram;
        EnvelopeReject expected;
    };
    // Holds sequence 0 of the reliable stream. It stays unopened until the last line of the test,
    // which needs that sequence to be still unused.
    Bytes valid = Seal(*client, 0, {1, 2});
    auto withStreamByte = [&](std::uint8_t b) {
        Bytes d = valid;
        d[1] = b;
        return d;
    };
    // The overhead is 21 bytes, so an envelope with no plaintext is one byte short of the minimum
    // of 22. The marker byte is valid here, leaving the length as the only reason to refuse.
    Bytes shortEnvelope(21, 0);
    shortEnvelope[0] = 255;
    const Case cases[] = {
        {shortEnvelope, EnvelopeReject::TooShort},
        {Bytes(22, 0), EnvelopeReject::NotAnEnvelope},
        {Bytes(), EnvelopeReject::TooShort},
        {withStreamByte(4), EnvelopeReject::BadEpoch},
        {withStreamByte(6), EnvelopeReject::BadEpoch},  // epoch is tested before the stream
        {withStreamByte(2), EnvelopeReject::BadStream},
        {withStreamByte(3), EnvelopeReject::BadStream},
        {withStreamByte(1), EnvelopeReject::AuthFailed},  // moved to the other stream
    };
    std::int64_t rejected = 0;
    for (const auto& c : cases) {
        EnvelopeReject reject = EnvelopeReject::None;
        EXPECT_FALSE(server->Open(c.datagram, reject));
        EXPECT_EQ(reject, c.expected) << EnvelopeRejectName(c.expected);
        // Each refusal counts exactly once, whichever check caused it.
        EXPECT_EQ(server->RejectedPackets(), ++rejected);
    }
    // Eight refusals, one of them past the header checks, have left the window empty, so the
    // untouched datagram is still accepted.
    EXPECT_EQ(server->ReliableReceiveWindow().Highest(), -1);
    EXPECT_EQ(OpenReject(*server, valid), EnvelopeReject::None);
}

TEST_F(SessionPair, LayoutAndSequencesPerStream) {
    const Bytes first = Seal(*client, SecureEnvelope::StreamReliable, {0x2a, 0x00});
    // Two plaintext bytes plus 21 of overhead.
    ASSERT_EQ(first.size(), 23u);
    EXPECT_EQ(first[0], 255);
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ((Bytes{first[2], first[3], first[4]}), (Bytes{0, 0, 0}));

    const Bytes second = Seal(*client, SecureEnvelope::StreamReliable, {1});
    // The sequence is stored low byte first, so 1 becomes 1, 0, 0.
    EXPECT_EQ((Bytes{second[2], second[3], second[4]}), (Bytes{1, 0, 0}));

    // The unreliable stream counts from 0 by itself, although two reliable datagrams went before.
    // The sealed packet total covers both streams.
    const Bytes unreliable = Seal(*client, SecureEnvelope::StreamUnreliable, {1});
    EXPECT_EQ(unreliable[1], 1);
    EXPECT_EQ((Bytes{unreliable[2], unreliable[3], unreliable[4]}), (Bytes{0, 0, 0}));
    EXPECT_EQ(client->SealedPackets(), 3);
}

TEST_F(SessionPair, BothDirectionsOnBothStreams) {
    for (std::uint8_t stream : {SecureEnvelope::StreamReliable, SecureEnvelope::StreamUnreliable}) {
        for (int i = 0; i < 3; ++i) {
            const Bytes up = {static_cast<std::uint8_t>(i), stream, 0xAA};
            EnvelopeReject reject = EnvelopeReject::None;
            const auto atServer = server->Open(Seal(*client, stream, up), reject);
            ASSERT_TRUE(atServer) << EnvelopeRejectName(reject);
            EXPECT_EQ(*atServer, up);
            const Bytes down = {0xBB, stream, static_cast<std::uint8_t>(i)};
            const auto atClient = client->Open(Seal(*server, stream, down), reject);
            ASSERT_TRUE(atClient) << EnvelopeRejectName(reject);
            EXPECT_EQ(*atClient, down);
        }
    }
    // Two streams with three datagrams each give 6 per side, while each window saw just sequences
    // 0, 1 and 2.
    EXPECT_EQ(server->OpenedPackets(), 6);
    EXPECT_EQ(client->OpenedPackets(), 6);
    EXPECT_EQ(server->ReliableReceiveWindow().Highest(), 2);
    EXPECT_EQ(server->UnreliableReceiveWindow().Highest(), 2);
}

TEST_F(SessionPair, StreamValuesAboveOneTravelAsTheUnreliableStream) {
    // The receiver knows the stream only from the header byte, so the sender must use the same
    // reduced value 1 for the nonce and AAD as well, or the open below would fail.
    const Bytes sealed = Seal(*client, 2, {5, 5});
    EXPECT_EQ(sealed[1], SecureEnvelope::StreamUnreliable);
    EXPECT_EQ(OpenReject(*server, sealed), EnvelopeReject::None);
    EXPECT_EQ(server->UnreliableReceiveWindow().Highest(), 0);
}

TEST_F(SessionPair, ReplayAndReorder) {
    std::vector<Bytes> sealed;
    for (int i = 0; i < 4; ++i) {
        sealed.push_back(Seal(*client, SecureEnvelope::StreamUnreliable, {5}));
    }
    // Sequence 3 arrives first and becomes the highest; 1, 0 and 2 are then late but unseen, so
    // each is accepted once. In the second loop all four are already marked.
    for (const int index : {3, 1, 0, 2}) {
        EXPECT_EQ(OpenReject(*server, sealed[static_cast<std::size_t>(index)]), EnvelopeReject::None) << index;
    }
    for (const auto& datagram : sealed) {
        EXPECT_EQ(OpenReject(*server, datagram), EnvelopeReject::Replay);
    }
}

TEST_F(SessionPair, ReflectionAndTamperingFailAuthentication) {
    const Bytes sealed = Seal(*client, SecureEnvelope::StreamReliable, {9, 9, 9});
    // The client opens with the server-to-client key and direction, so its own datagram cannot
    // authenticate when sent back to it.
    EXPECT_EQ(OpenReject(*client, sealed), EnvelopeReject::AuthFailed);
    // Index 2 is the low sequence byte, turning sequence 0 into 1 and so changing the nonce; 5 is
    // the first sealed byte; the last index is the end of the datagram. Failed opens mark nothing,
    // so each round gives AuthFailed and not Replay.
    for (const std::size_t index : {std::size_t{2}, std::size_t{5}, sealed.size() - 1}) {
        Bytes tampered = sealed;
        tampered[index] ^= 1;
        EXPECT_EQ(OpenReject(*server, tampered), EnvelopeReject::AuthFailed) << index;
    }
}

TEST_F(SessionPair, FailedDecryptLeavesWindowUnchanged) {
    const Bytes genuine = Seal(*client, SecureEnvelope::StreamReliable, {1, 2, 3});
    Bytes forged = genuine;
    forged[6] ^= 0x40;
    EXPECT_EQ(OpenReject(*server, forged), EnvelopeReject::AuthFailed);
    EXPECT_EQ(server->ReliableReceiveWindow().Highest(), -1);
    // This has the same sequence as the forgery. If the window were committed before decryption,
    // the genuine datagram would be refused as a replay.
    EXPECT_EQ(OpenReject(*server, genuine), EnvelopeReject::None);

    // A forged far-ahead sequence must not advance the window either.
    Bytes ahead = Seal(*client, SecureEnvelope::StreamReliable, {4});
    // Byte 4 is the high sequence byte, so sequence 1 now reads as 0x7F0001, or 8323073. Accepting
    // it would push the window so far ahead that the real traffic would count as too old.
    ahead[4] = 0x7F;
    EXPECT_EQ(OpenReject(*server, ahead), EnvelopeReject::AuthFailed);
    EXPECT_EQ(server->ReliableReceiveWindow().Highest(), 0);
}

TEST_F(SessionPair, SequenceCrossesThe24BitBoundary) {
    const std::uint64_t last24 = ReplayWindow::TruncatedMask;  // 16777215
    EXPECT_EQ(OpenReject(*client, ServerEnvelopeAt(1, last24, {1})), EnvelopeReject::None);
    EXPECT_EQ(client->UnreliableReceiveWindow().Highest(), static_cast<std::int64_t>(last24));

    // Sequence 16777216 has header bits 0, 0, 0. With 16777215 as the highest received, the
    // receiver picks 16777216, one step away, over 0, which is 16777215 steps away.
    const Bytes wrapped = ServerEnvelopeAt(1, last24 + 1, {2});
    EXPECT_EQ((Bytes{wrapped[2], wrapped[3], wrapped[4]}), (Bytes{0, 0, 0}));
    EnvelopeReject reject = EnvelopeReject::None;
    const auto opened = client->Open(wrapped, reject);
    ASSERT_TRUE(opened) << EnvelopeRejectName(reject);
    EXPECT_EQ(client->UnreliableReceiveWindow().Highest(), static_cast<std::int64_t>(last24 + 1));

    // A late datagram from before the wrap is placed below, not above.
    EXPECT_EQ(OpenReject(*client, ServerEnvelopeAt(1, last24 - 1, {3})), EnvelopeReject::None);
    EXPECT_EQ(OpenReject(*client, wrapped), EnvelopeReject::Replay);
}

TEST_F(SessionPair, FullCounterIsAuthenticated) {
    // Sequence 2^24 carries the same 24 header bits as 0; a fresh receiver
    // rebuilds 0, and the full counter in nonce and AAD makes it fail.
    const Bytes aliased = ServerEnvelopeAt(0, ReplayWindow::TruncatedSpan, {7});
    EXPECT_EQ(OpenReject(*client, aliased), EnvelopeReject::AuthFailed);
    EXPECT_EQ(client->ReliableReceiveWindow().Highest(), -1);
}

TEST_F(SessionPair, CallerBuffersAndOffsets) {
    const Bytes plaintext = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes out(64, 0xCC);
    // Offset 2 and length 4 select the bytes 3, 4, 5, 6, giving 4 + 21 = 25 bytes. The byte after
    // them keeps its fill value, so nothing is written past the returned length.
    const std::size_t length = client->Seal(0, plaintext, 2, 4, out);
    EXPECT_EQ(length, 25u);
    EXPECT_EQ(out[25], 0xCC);

    Bytes framed = {0xEE, 0xEE};
    framed.insert(framed.end(), out.begin(), out.begin() + 25);
    EnvelopeReject reject = EnvelopeReject::None;
    const auto opened = server->Open(framed, 2, 25, reject);
    ASSERT_TRUE(opened) << EnvelopeRejectName(reject);
    EXPECT_EQ(*opened, (Bytes{3, 4, 5, 6}));
    // The framed buffer has 27 bytes, and offset 2 plus length 26 would end at 28. A range outside
    // the buffer is refused as TooShort instead of being read.
    EXPECT_FALSE(server->Open(framed, 2, 26, reject));
    EXPECT_EQ(reject, EnvelopeReject::TooShort);

    Bytes reused;
    // With the capacity reserved up front, the data pointer must stay the same over repeated
    // opens, which shows that the caller's storage is reused.
    reused.reserve(256);
    const auto* storage = reused.data();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(server->OpenInto(Seal(*client, 1, {static_cast<std::uint8_t>(i), 9}), reused, reject));
        EXPECT_EQ(reused, (Bytes{static_cast<std::uint8_t>(i), 9}));
        EXPECT_EQ(reused.data(), storage);
    }
    std::array<std::uint8_t, 8> fixed{};
    const auto into = server->OpenInto(Seal(*client, 1, {4, 4, 4}), fixed, reject);
    ASSERT_TRUE(into);
    EXPECT_EQ(*into, 3u);
    EXPECT_EQ(fixed[2], 4);
    std::array<std::uint8_t, 2> tooSmall{};
    // A destination that is too small is the caller's error and throws; it is not reported through
    // the reject value as bad datagrams are.
    EXPECT_THROW((void)server->OpenInto(Seal(*client, 1, {4, 4, 4}), tooSmall, reject), ArgumentError);
}

TEST_F(SessionPair, ShortOutputThrows) {
    Bytes out(SessionCrypto::SealedSize(4) - 1);
    EXPECT_THROW(client->Seal(0, Bytes(4, 1), out), ArgumentError);
}

TEST_F(SessionPair, DisposeWipesKeysAndRefuses) {
    // Both records are made while the two sessions are alive, so they are genuine and only the
    // disposal can explain their refusal later.
    const Bytes sealed = Seal(*client, 0, {1});
    const auto kick = client->SealDisconnectPayload(8);
    server->Dispose();
    // The second call checks that disposing twice is harmless.
    server->Dispose();
    EXPECT_TRUE(server->IsDisposed());
    EXPECT_TRUE(server->Keys().ClientToServerKey.IsZero());
    EXPECT_TRUE(server->Keys().KickKey.IsZero());
    EXPECT_TRUE(server->Keys().ServerToClientIv.IsZero());
    EXPECT_EQ(OpenReject(*server, sealed), EnvelopeReject::AuthFailed);
    // A disposed session answers AuthFailed without adding to its reject counter.
    EXPECT_EQ(server->RejectedPackets(), 0);
    // 64 bytes are more than enough, so the exception comes from the disposal and not from the
    // buffer size. Sealing throws after disposal, whereas opening and verifying just report
    // failure.
    Bytes out(64);
    EXPECT_THROW(server->Seal(0, Bytes{1}, out), ObjectDisposedError);
    EXPECT_THROW(server->SealDisconnectPayload(8), ObjectDisposedError);
    std::uint8_t reason = 0;
    EXPECT_FALSE(server->VerifyDisconnectPayload(kick, reason));
}

TEST_F(SessionPair, DisposedSessionRefusesKickForgedWithZeroKey) {
    client->Dispose();
    // Anyone can compute a record under the all-zero key of a wiped session.
    Bytes forged = {8, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto mac = CryptoPrimitives::HmacSha256(Bytes(32, 0), forged);
    forged.insert(forged.end(), mac.begin(), mac.begin() + 8);
    std::uint8_t reason = 0;
    EXPECT_FALSE(client->VerifyDisconnectPayload(forged, reason));
}

TEST_F(SessionPair, ConcurrentSealsUseDistinctSequences) {
    constexpr int kThreads = 4, kPerThread = 200;
    // Sized before the threads start, so the outer vector never reallocates and each thread
    // appends to its own list without a lock. Only the client session is shared.
    std::vector<std::vector<Bytes>> produced(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                Bytes out(SessionCrypto::SealedSize(1));
                client->Seal(1, Bytes{static_cast<std::uint8_t>(t)}, out);
                produced[static_cast<std::size_t>(t)].push_back(std::move(out));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& list : produced) {
        for (const auto& datagram : list) {
            // The lists are opened thread by thread, not in sequence order, so a datagram may
            // arrive up to 799 behind the highest. That stays inside the window of 1024; raising
            // the totals beyond it could make valid datagrams too old. A sequence used twice would
            // show up as Replay.
            EXPECT_EQ(OpenReject(*server, datagram), EnvelopeReject::None);
        }
    }
    EXPECT_EQ(client->SealedPackets(), kThreads * kPerThread);
    EXPECT_EQ(server->UnreliableReceiveWindow().Highest(), kThreads * kPerThread - 1);
}

TEST_F(SessionPair, KickRecordGenuineAndTampered) {
    auto payload = server->SealDisconnectPayload(8);
    // One reason byte, an 8-byte sequence and the first 8 bytes of an HMAC.
    ASSERT_EQ(payload.size(), 17u);
    EXPECT_EQ(payload[0], 8);
    EXPECT_EQ(SecureEnvelope::ReadUInt64(payload, 1), 0u);  // nothing sealed yet
    std::uint8_t reason = 0;
    EXPECT_TRUE(client->VerifyDisconnectPayload(payload, reason));
    EXPECT_EQ(reason, 8);

    Bytes longer(payload.begin(), payload.end());
    longer.push_back(0x55);
    // Bytes after the record are ignored, but a record cut to 16 bytes fails and resets the reason
    // to 0, so the 8 from the previous call cannot linger.
    EXPECT_TRUE(client->VerifyDisconnectPayload(longer, reason));
    EXPECT_FALSE(client->VerifyDisconnectPayload(ByteView(payload).first(16), reason));
    EXPECT_EQ(reason, 0);
    EXPECT_FALSE(client->VerifyDisconnectPayload(ByteView(), reason));

    // One index in each part: the reason, the sequence and the last MAC byte.
    for (const std::size_t index : {std::size_t{0}, std::size_t{3}, std::size_t{16}}) {
        auto tampered = payload;
        tampered[index] ^= 1;
        EXPECT_FALSE(client->VerifyDisconnectPayload(tampered, reason)) << index;
    }
    auto [otherClient, otherServer] = CryptoSelfTest::MakePair();
    EXPECT_FALSE(otherClient->VerifyDisconnectPayload(payload, reason));
}

TEST_F(SessionPair, KickRecordOlderThanReceivedTrafficIsRefused) {
    // Sealed after the server's first reliable datagram (sequence 0)...
    EXPECT_EQ(OpenReject(*client, Seal(*server, 0, {1})), EnvelopeReject::None);
    // The record carries the last reliable sequence the server has sealed, here 0. Once the client
    // has received sequence 3, that value lies behind its window's highest.
    const auto early = server->SealDisconnectPayload(13);
    // ...then three more reliable datagrams arrive: the early record is stale.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(OpenReject(*client, Seal(*server, 0, {2})), EnvelopeReject::None);
    }
    std::uint8_t reason = 0;
    EXPECT_FALSE(client->VerifyDisconnectPayload(early, reason));

    // Unreliable traffic does not age a record; one at the highest sequence is fresh.
    EXPECT_EQ(OpenReject(*client, Seal(*server, 1, {3})), EnvelopeReject::None);
    const auto current = server->SealDisconnectPayload(14);
    // Four reliable datagrams went out as 0 to 3. The unreliable one sealed just before has its
    // own numbering and leaves this value alone.
    EXPECT_EQ(SecureEnvelope::ReadUInt64(current, 1), 3u);
    EXPECT_TRUE(client->VerifyDisconnectPayload(current, reason));
    EXPECT_EQ(reason, 14);
}

TEST(ReplayWindow, CommitAndAcceptance) {
    ReplayWindow window;
    EXPECT_EQ(window.Highest(), -1);
    EXPECT_TRUE(window.IsAcceptable(0));
    window.Commit(0);
    window.Commit(1034);
    EXPECT_FALSE(window.IsAcceptable(5));
    EXPECT_FALSE(window.IsAcceptable(10));  // exactly 1024 below
    // 1034 - 11 = 1023, the oldest distance still tracked.
    EXPECT_TRUE(window.IsAcceptable(11));
    EXPECT_TRUE(window.IsAcceptable(1035));
    EXPECT_FALSE(window.IsAcceptable(1034));

    // Moving ahead clears the slots it passes over, so old bits never block.
    ReplayWindow w;
    w.Commit(3);
    // 1027 is 3 + 1024 and so falls on the slot that 3 had set. Moving to 1028 must clear it, or
    // 1027 would look already received.
    w.Commit(3 + 1024 + 1);
    EXPECT_TRUE(w.IsAcceptable(3 + 1024));
    w.Commit(2000);
    w.Commit(1990);
    EXPECT_FALSE(w.IsAcceptable(1990));
    EXPECT_TRUE(w.IsAcceptable(1991));
    w.Commit(2000 + 5000);
    EXPECT_TRUE(w.IsAcceptable(2000 + 5000 - 1));
    // Looks at the bit itself, because IsAcceptable would refuse 1990 for its age whatever the map
    // holds.
    EXPECT_FALSE(w.IsSet(1990));  // the jump of more than 1024 cleared the whole map
}

// Jumps ahead of every length around the word and window edges, mixed with
// late arrivals, against a plain set of accepted sequences: after each commit
// the window accepts exactly the sequences above the highest and the
// unaccepted ones less than 1024 below it.
TEST(ReplayWindow, MatchesAcceptedSetOverJumpsAndLateArrivals) {
    const std::uint64_t jumps[] = {1, 2, 3, 63, 64, 65, 127, 128, 129, 500, 959, 1000, 1023, 1024, 1025, 3000};
    ReplayWindow window;
    std::set<std::uint64_t> accepted;
    std::uint64_t highest = 0;
    window.Commit(0);
    accepted.insert(0);
    // A fixed seed makes each run produce the same steps. The choices below use the higher bits,
    // since the low bits of such a generator repeat after short periods.
    std::uint32_t state = 12345;
    for (int step = 0; step < 400; ++step) {
        state = state * 1664525u + 1013904223u;
        std::uint64_t sequence = highest + jumps[(state >> 8) % std::size(jumps)];
        // The step back is at most 1 + 39 = 40, so requiring a highest above 40 keeps the unsigned
        // subtraction from wrapping.
        if ((state >> 20) % 3 == 0 && highest > 40) {
            sequence = highest - 1 - (state >> 24) % 40;  // a late one, possibly a duplicate
        }
        if (!window.IsAcceptable(sequence)) {
            ASSERT_TRUE(accepted.count(sequence) || highest - sequence >= ReplayWindow::Size) << sequence;
            continue;
        }
        window.Commit(sequence);
        accepted.insert(sequence);
        highest = std::max(highest, sequence);
        ASSERT_EQ(window.Highest(), static_cast<std::int64_t>(highest));
        // Starting 1100 below the highest also covers sequences past the old edge of the window,
        // and the clamp to 0 avoids a wrap early in the run.
        const std::uint64_t low = highest > 1100 ? highest - 1100 : 0;
        for (std::uint64_t s = low; s <= highest + 2; ++s) {
            // The test for s above the highest comes first, so the subtraction is only evaluated
            // where it cannot go negative.
            const bool expected = s > highest || (highest - s < ReplayWindow::Size && !accepted.count(s));
            ASSERT_EQ(window.IsAcceptable(s), expected) << "step " << step << ", sequence " << s;
        }
    }
}

TEST(ReplayWindow, ReconstructionTable) {
    struct Case {
        std::int64_t committed;  // -1 for a fresh window
        std::uint32_t truncated;
        std::uint64_t expected;
    };
    // The result is the full sequence nearest to what was received. With 33554431 committed, 2
    // becomes 33554434, three ahead; with 16777226 committed, 16777210 stays in the block below,
    // 16 back.
    const Case cases[] = {
        {-1, 0, 0},
        {-1, 5, 5},
        {16777215, 0, 16777216},
        {16777215, 16777214, 16777214},
        {16777216, 16777215, 16777215},
        {33554431, 2, 33554434},
        {100, 99, 99},
        {16777216 + 10, 16777210, 16777210},
    };
    for (const auto& c : cases) {
        ReplayWindow window;
        // A fresh window is expressed by not committing; casting -1 to unsigned would commit a
        // huge sequence instead.
        if (c.committed >= 0) {
            window.Commit(static_cast<std::uint64_t>(c.committed));
        }
        EXPECT_EQ(window.Reconstruct(c.truncated), c.expected) << c.committed << " / " << c.truncated;
    }
    EXPECT_EQ(ReplayWindow::Distance(3, 10), 7u);
    // The distance is the same in both directions, so the smaller unsigned argument may come
    // first.
    EXPECT_EQ(ReplayWindow::Distance(10, 3), 7u);
}

TEST(SecureEnvelope, NonceAndAadLayout) {
    const std::uint64_t counter = SecureEnvelope::Counter(1, 0x0102030405060708ULL);
    // The stream number sits above the sequence, from bit 56 up, so equal sequences on different
    // streams still give different nonces.
    EXPECT_EQ(counter, (0x0102030405060708ULL & SecureEnvelope::SeqMask) | (1ULL << 56));
    const std::array<std::uint8_t, 4> prefix = {0xa0, 0xa1, 0xa2, 0xa3};
    EXPECT_EQ(Testing::Hex(SecureEnvelope::BuildNonce(prefix, counter)), "a0a1a2a30807060504030201");
    // The first argument takes two bytes, low byte first, then come one byte each for direction
    // and stream, and the counter low byte first: 12 bytes in all.
    EXPECT_EQ(Testing::Hex(SecureEnvelope::BuildAad(3, 1, 1, counter)), "030001010807060504030201");
}

}  // namespace
}  // namespace QELT::Network::Crypto
