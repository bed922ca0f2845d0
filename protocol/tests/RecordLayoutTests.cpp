// Every record of the session and world families against its body bytes:
// encoding, decoding, short bodies and trailing bytes.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/transport/WireError.h"
#include "protocol/RecordTypes.h"
#include "protocol/tests/RecordSamples.h"
#include "protocol/tests/WireTestUtil.h"

namespace QELT::Network::Packets {
namespace {

using namespace Testing;
using engine::transport::WireError;

// Empty fixture that carries the record type: the typed tests below run once for each type in
// SampledRecords. A record joins by getting a Samples::Sample specialization and an entry in that
// list; a listed type without a specialization does not compile.
template <class T>
class RecordLayoutTest : public ::testing::Test {};

using SampledRecords = ::testing::Types<
    PlayerLoginRequest, DeviceLoginRequest, DeviceTokenForgetRequest, LoginQueueStatus, RegisterAccountRequest,
    RegisterAccountResponse, PasswordResetCodeRequest, PasswordResetCodeResponse, PasswordResetConfirmRequest,
    PasswordResetConfirmResponse, PlayerReadyRequest, LogoutRequest, PlayerShipDataResponse, LogoutCancelRequest,
    LogoutCancelled, LogoutComplete, AccountInfoRequest, AccountInfoResponse, NicknameChangeRequest,
    NicknameChangeResponse, PasswordChangeRequest, PasswordChangeResponse, ActionResult, AdminCheatToggle,
    AdminCheatState, EntityEnterAOI, EntityLeaveAOI, TrajectoryUpdate, MoveCommand, EntityNameUpdate, BulkNpcClear,
    AoiResyncRequest, AoiViewPreference, DayNightCycleInfo, EdgePreAuthRequest, EdgePreAuthResponse,
    EdgeTransitionRequest, EdgeTransitionResponse, GatePreAuthRequest, GatePreAuthResponse, MapChangeRequest,
    MapChangeResponse, NearestPortTeleportRequest, NearestPortTeleportUpdate, NearestPortChannelState,
    TreasureOpenRequest, TreasureOpenUpdate, WreckLootRequest, WreckLootUpdate, WreckChannelVisual>;

struct RecordName {
    template <class T>
    static std::string GetName(int) {
        // Puts the record's name in the test output in place of the type's index.
        return Samples::Sample<T>::Name;
    }
};
TYPED_TEST_SUITE(RecordLayoutTest, SampledRecords, RecordName);

TYPED_TEST(RecordLayoutTest, WritesTheLayoutBytes) {
    using S = Samples::Sample<TypeParam>;
    // The sample text goes through FromHex and ToHex so that both sides share one spacing: samples
    // hold double spaces at row breaks and a lone space for an empty body.
    EXPECT_EQ(ToHex(Encode(S::Value())), ToHex(FromHex(S::Hex())));
}

TYPED_TEST(RecordLayoutTest, ReadsTheLayoutBytesBack) {
    using S = Samples::Sample<TypeParam>;
    // Starts at 99 so that the zero below shows Decode reported the remainder.
    std::size_t left = 99;
    EXPECT_TRUE(Decode<TypeParam>(FromHex(S::Hex()), &left) == S::Value());
    EXPECT_EQ(left, 0u);
}

TYPED_TEST(RecordLayoutTest, EveryShorterBodyFails) {
    using S = Samples::Sample<TypeParam>;
    const Bytes full = FromHex(S::Hex());
    // Lengths run from 0 to one less than the full body. A record without fields has size 0, so
    // the loop checks nothing for it.
    for (std::size_t len = 0; len < full.size(); ++len) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
        if constexpr (std::is_same_v<TypeParam, LogoutRequest>) {
            // Timestamp is optional: from 8 bytes on the body is complete.
            if (len >= 8) {
                // A cut inside the tail, such as 12 bytes, decodes as well: the four stray bytes
                // do not make a timestamp, and it reads as 0.
                EXPECT_EQ(Decode<LogoutRequest>(cut).Timestamp, 0u) << len;
                continue;
            }
        }
        EXPECT_THROW(Decode<TypeParam>(cut), WireError) << "length " << len << " of " << full.size();
    }
}

TYPED_TEST(RecordLayoutTest, TrailingBytesAreLeftUnread) {
    using S = Samples::Sample<TypeParam>;
    Bytes longer = FromHex(S::Hex());
    longer.insert(longer.end(), {0xEE, 0xEE, 0xEE});
    std::size_t left = 0;
    const auto decoded = Decode<TypeParam>(longer, &left);
    EXPECT_TRUE(decoded == S::Value());
    EXPECT_EQ(left, 3u);
}

// A fresh record reused for decoding keeps nothing of its previous content.
TYPED_TEST(RecordLayoutTest, DecodingOverwritesEveryField) {
    using S = Samples::Sample<TypeParam>;
    engine::transport::ByteWriter w;
    TypeParam blank{};
    blank.Serialize(w);
    // Starts from the filled sample, so a field that Deserialize skipped, or a list it appended
    // to, would differ from blank.
    TypeParam reused = S::Value();
    engine::transport::ByteReader r(w.Data());
    reused.Deserialize(r);
    EXPECT_TRUE(reused == blank);
}

}  // namespace
}  // namespace QELT::Network::Packets
