// The cosmetic, tutorial and chat records: each sample's body written out
// field by field from the wire tables, decoded back, every shorter prefix
// refused and trailing bytes left unread.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/transport/WireError.h"
#include "protocol/ChatPackets.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/TutorialPackets.h"
#include "protocol/tests/LayoutRows.h"
#include "protocol/tests/WireTestUtil.h"

namespace {

using namespace QELT::Network::Packets;
using namespace QELT::Network::Packets::Testing;
using engine::transport::WireError;

using Row = LayoutRow;

// Sets a value other than the default in all fourteen fields, in the order they travel, so a field
// that is skipped or swapped shows up in the byte comparison in Rows.
ChatMessageBroadcast FullBroadcast() {
    ChatMessageBroadcast m;
    // Eight different bytes, so a wrong byte order cannot pass: little-endian puts 08 first and 01
    // last.
    m.MessageId = 0x0102030405060708ULL;
    m.SenderPlayerId = -12;
    m.Category = ChatCategory::Whisper;
    // Seven letters but eight UTF-8 bytes, which catches a length prefix that counts characters.
    m.SenderName = "Żeglarz";
    m.VisibleText = "<b>ahoj</b>";
    m.IsModeratedHidden = true;
    // Above the signed 32-bit range; read as an i32 it would come back as -16.
    m.ServerTimestamp = 0xFFFFFFF0u;
    m.LocKey = "chat.whisper";
    // The empty second argument has to keep its place: the count stays 2 and the argument travels
    // as a bare u16 0.
    m.LocArgs = {"txt:Ola", ""};
    m.TargetName = "Ola";
    m.SenderGuildTag = "ŁÓD";
    m.SenderFactionId = 3;
    m.SenderIsAdmin = true;
    m.TargetPlayerId = 77;
    return m;
}

// Each row pairs a value with bytes spelled out by hand, so a mistake made the same way in writer
// and reader still fails. The three tests that walk this list pick up a new row without further
// work. The braces fill members by position, so reordering a record's members changes what a row
// means.
std::vector<Row> Rows() {
    std::vector<Row> rows;
    // --- cosmetics ---
    rows.push_back(MakeRow("ChangeDesignRequest", ChangeDesignRequest{-41}, Le{}.I32(-41)));
    // The two ids differ in sign and size, so swapping them changes the bytes.
    rows.push_back(MakeRow("DesignChangedEvent", DesignChangedEvent{-100005, 100007}, Le{}.I32(-100005).I32(100007)));
    rows.push_back(MakeRow("SpeedDesignChangedEvent refused", SpeedDesignChangedEvent{9, 3, false},
                           Le{}.I32(9).I32(3).Boolean(false)));
    // The largest i32, which travels as FF FF FF 7F.
    rows.push_back(MakeRow("TeleportDesignChangedEvent", TeleportDesignChangedEvent{0x7FFFFFFF, 2, true},
                           Le{}.I32(0x7FFFFFFF).I32(2).Boolean(true)));
    // The 0 and -1 slots are sent in place and not squeezed out: one count byte and five i32
    // values make 21 bytes.
    rows.push_back(MakeRow("EmoteWheelSetRequest", EmoteWheelSetRequest{{101, 0, 704, 0, -1}},
                           Le{}.U8(5).I32(101).I32(0).I32(704).I32(0).I32(-1)));
    // An empty wheel is still one byte, the count 0.
    rows.push_back(MakeRow("EmoteWheelSetRequest empty", EmoteWheelSetRequest{}, Le{}.U8(0)));
    // Here a flag comes ahead of the count, unlike in EmoteWheelSetRequest, so the body is 1 + 1 +
    // 3 * 4 = 14 bytes.
    rows.push_back(MakeRow("EmoteWheelChanged", EmoteWheelChanged{false, {102, 103, 106}},
                           Le{}.Boolean(false).U8(3).I32(102).I32(103).I32(106)));
    rows.push_back(MakeRow("EmotePlayRequest", EmotePlayRequest{424}, Le{}.I32(424)));
    rows.push_back(MakeRow("EmotePlayed", EmotePlayed{-3, 109}, Le{}.I32(-3).I32(109)));
    rows.push_back(MakeRow("CosmeticBuyRequest bundle", CosmeticBuyRequest{4, 1, 8}, Le{}.U8(4).U8(1).I32(8)));
    rows.push_back(MakeRow("CosmeticBuyResponse", CosmeticBuyResponse{0, 2}, Le{}.U8(0).U8(2)));

    // --- tutorial ---
    rows.push_back(MakeRow("TutorialHint", TutorialHint{1, 2, 5, "tut.sail", {"txt:Ania", "3"}},
                           Le{}.U8(1).U8(2).U8(5).Str("tut.sail").U16(2).Str("txt:Ania").Str("3")));
    // Seven zero bytes: three u8 fields, the empty text's u16 and a u16 argument count.
    // ChatMessageBroadcast counts its arguments with an i32 instead.
    rows.push_back(MakeRow("TutorialHint bare", TutorialHint{}, Le{}.U8(0).U8(0).U8(0).Str("").U16(0)));
    rows.push_back(
        MakeRow("MissionActionReport", MissionActionReport{"ui.workshop.open"}, Le{}.Str("ui.workshop.open")));
    // A record without fields has an empty body and therefore no shorter prefix; this row matters
    // for the encoding and the trailing bytes.
    rows.push_back(MakeRow("PrologueComplete", PrologueComplete{}, Le{}));

    // --- chat ---
    rows.push_back(MakeRow("ChatMessageRequest whisper", ChatMessageRequest{"cześć", ChatChannel::Whisper, "Ola"},
                           Le{}.Str("cześć").U8(3).Str("Ola")));
    // The target name is sent for a global line too, as an empty text, which gives 3 + 1 + 2 = 6
    // bytes.
    rows.push_back(MakeRow("ChatMessageRequest global", ChatMessageRequest{"x", ChatChannel::Global, ""},
                           Le{}.Str("x").U8(0).U16(0)));
    // Whisper is 4 here as a category, while the whisper request above sends 3 as a channel.
    rows.push_back(MakeRow("ChatMessageBroadcast", FullBroadcast(),
                           Le{}.U64(0x0102030405060708ULL)
                               .I32(-12)
                               .U8(4)
                               .Str("Żeglarz")
                               .Str("<b>ahoj</b>")
                               .Boolean(true)
                               .U32(0xFFFFFFF0u)
                               .Str("chat.whisper")
                               .I32(2)
                               .Str("txt:Ola")
                               .U16(0)
                               .Str("Ola")
                               .Str("ŁÓD")
                               .U8(3)
                               .Boolean(true)
                               .I32(77)));
    // Defaults leave nothing out: the fixed fields, five empty texts and the i32 argument count
    // add up to 38 zero bytes.
    rows.push_back(MakeRow("ChatMessageBroadcast empty", ChatMessageBroadcast{},
                           Le{}.U64(0)
                               .I32(0)
                               .U8(0)
                               .U16(0)
                               .U16(0)
                               .Boolean(false)
                               .U32(0)
                               .U16(0)
                               .I32(0)
                               .U16(0)
                               .U16(0)
                               .U8(0)
                               .Boolean(false)
                               .I32(0)));
    rows.push_back(MakeRow("ChatMessageReportRequest", ChatMessageReportRequest{~0ULL}, Le{}.U64(~0ULL)));
    // The two flags hold opposite values so that exchanging them is noticed.
    rows.push_back(MakeRow("ChatMessageReportAck", ChatMessageReportAck{5, true, false, "chat.report.thanks"},
                           Le{}.U64(5).Boolean(true).Boolean(false).Str("chat.report.thanks")));
    rows.push_back(MakeRow("ChatModerationStateUpdate", ChatModerationStateUpdate{9, true}, Le{}.U64(9).Boolean(true)));
    return rows;
}

TEST(CosmeticChatTutorialRecords, BodiesMatchTheWireTablesAndDecodeBack) {
    ExpectBodiesMatch(Rows());
}

TEST(CosmeticChatTutorialRecords, EveryShorterBodyIsAWireError) {
    ExpectShorterBodiesRefused(Rows());
}

TEST(CosmeticChatTutorialRecords, TrailingBytesAreLeftUnread) {
    ExpectTrailingBytesUnread(Rows());
}

TEST(CosmeticChatTutorialRecords, CountsTheBytesCannotHoldAreRefused) {
    // A wheel announcing five slots with room for one; chat arguments with a negative count.
    EXPECT_THROW(Decode<EmoteWheelChanged>(Le{}.Boolean(true).U8(5).I32(1).bytes), WireError);
    Le negative;
    // The fields ahead of the argument count are valid, so the refusal has to come from the -1
    // itself.
    negative.U64(1).I32(0).U8(0).U16(0).U16(0).Boolean(false).U32(0).U16(0).I32(-1);
    EXPECT_THROW(Decode<ChatMessageBroadcast>(negative.bytes), WireError);
    // Announces 65535 arguments with no bytes behind the count.
    EXPECT_THROW(Decode<TutorialHint>(Le{}.U8(1).U8(0).U8(0).U16(0).U16(0xFFFF).bytes), WireError);
    // The writer refuses a wheel its one-byte count cannot carry, rather than cut it.
    EmoteWheelSetRequest tooLong;
    // One slot over the limit. The check below accepts any exception type, so the type is not part
    // of what this test fixes.
    tooLong.Slots.assign(MaxEmoteSlots + 1, 1);
    EXPECT_ANY_THROW(Encode(tooLong));
    // Back to exactly MaxEmoteSlots, the longest wheel allowed, which shows that the length alone
    // caused the refusal.
    tooLong.Slots.pop_back();
    EXPECT_EQ(Encode(tooLong).size(), 1u + 4u * MaxEmoteSlots);
}

TEST(CosmeticChatTutorialRecords, EnumerationNamesFollowTheTables) {
    EXPECT_STREQ(EnumName(QELT::Network::CosmeticSlot::Teleport), "Teleport");
    // A value without a name gives a null pointer, not a fallback text, so callers must check
    // before printing it.
    EXPECT_EQ(EnumName(static_cast<QELT::Network::CosmeticSlot>(5)), nullptr);
    EXPECT_STREQ(EnumName(CosmeticBuyResult::AlreadyOwned), "AlreadyOwned");
    EXPECT_STREQ(EnumName(CosmeticBuyKind::Bundle), "Bundle");
    EXPECT_STREQ(EnumName(ChatCategory::Faction), "Faction");
    // The channel of a sent line and the category of a delivered one number differently.
    EXPECT_EQ(static_cast<int>(ChatChannel::Faction), 2);
    // Casting one enumeration to the other would mislabel lines: the Whisper channel, 3, would
    // turn into the Faction category.
    EXPECT_EQ(static_cast<int>(ChatCategory::Faction), 3);
}

}  // namespace
