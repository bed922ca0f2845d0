// The own player's progression, wallet, entitlement and mission records: each
// sample's body written out field by field from the wire tables, decoded back,
// and every shorter prefix refused.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/transport/WireError.h"
#include "protocol/EconomyPackets.h"
#include "protocol/ProgressionPackets.h"
#include "protocol/RecordTypes.h"
#include "protocol/TutorialPackets.h"
#include "protocol/tests/WireTestUtil.h"

namespace {

using namespace QELT::Network::Packets;
using namespace QELT::Network::Packets::Testing;

// One sample of one record. The expected bytes are written by hand, so a mistake shared by the
// encoder and the decoder cannot cancel out, and the two callables hide the packet type so that
// different records fit in one vector.
struct Row {
    std::string name;
    Bytes encoded;
    Bytes expected;
    std::function<bool(const Bytes&)> decodesBack;      // whole body -> same value, nothing left
    std::function<void(const Bytes&)> decodeTruncated;  // must throw WireError
};

// Encodes the value at once, while the two decode checks run later from the test bodies. The first
// lambda therefore captures the value by copy: the row outlives the local samples in Rows().
template <class T>
Row MakeRow(std::string name, const T& value, Le expected) {
    return Row{std::move(name), Encode(value), expected.bytes,
               [value](const Bytes& body) {
                   // Starts at a nonzero value, so the check below passes only if Decode really
                   // reports that zero bytes are left.
                   std::size_t left = 99;
                   const T back = Decode<T>(body, &left);
                   return back == value && left == 0;
               },
               [](const Bytes& body) { (void)Decode<T>(body); }};
}

// Neighbouring fields of the same width get different values (Metric 5 and Period 4, Stage 2 and
// StageCount 3), so swapping two of them on the wire changes the bytes. Equal values would hide
// such a swap.
MissionEntry FullMission() {
    MissionEntry m;
    m.MissionId = 0x01020304;
    // The last letter takes two bytes in UTF-8, so a length counted in characters would differ
    // from one counted in bytes.
    m.Title = "m.tytuł";
    m.Metric = 5;
    m.Period = 4;
    m.Current = 3;
    m.Target = 0x1122334455667788LL;
    m.Status = 1;
    m.RewardLevelPoints = -2;
    m.RewardSilver = 500;
    m.Stage = 2;
    m.StageCount = 3;
    m.RewardLevel = 9;
    m.RewardLabelKey = "r";
    // The empty second argument must survive as an element of its own: the count is 2, and a
    // reader that dropped blanks would return a list of one.
    m.RewardLabelArgs = {"a", ""};
    m.HintKey = "h";
    m.HintArgs = {"żółw"};
    m.TitleArgs = {"t1", "t2"};
    return m;
}

// The hand-written counterpart of FullMission(); change both together. Each argument list is a u16
// count followed by its strings. TitleArgs closes the record although Title is its second field,
// so a reader that expects the title's arguments beside the title loses its place.
Le FullMissionBytes() {
    Le b;
    b.I32(0x01020304).Str("m.tytuł").U8(5).U8(4).I64(3).I64(0x1122334455667788LL).U8(1).I32(-2).I64(500);
    b.U8(2).U8(3).U8(9).Str("r").U16(2).Str("a").Str("").Str("h").U16(1).Str("żółw");
    b.U16(2).Str("t1").Str("t2");
    return b;
}

// Builds the samples afresh on every call, and both table-driven tests walk the same list. A row
// added here is therefore checked for its layout, for decoding back and for every truncation
// without further code.
std::vector<Row> Rows() {
    std::vector<Row> rows;
    rows.push_back(MakeRow("ClaimBonusPacket", ClaimBonusPacket{3, 250}, Le{}.U8(3).U8(250)));

    PlayerProgressionUpdate progression;
    progression.LevelPoints = 1000;
    progression.BattlePoints = 77;
    progression.Level = 12;
    progression.PendingTiers = {0, 1, 2};
    // Bits 0, 7 and 22 are set, so the mask needs three of its four bytes, and one narrowed to 16
    // bits would lose the highest skill.
    progression.OwnedSkillsMask = 0x00400081;
    // BattlePoints is last on the wire.
    rows.push_back(MakeRow("PlayerProgressionUpdate", progression,
                           Le{}.I32(1000).I32(12).U8(3).Raw({0, 1, 2}).I32(0x00400081).I32(77)));

    PlayerProgressionUpdate noTiers;
    noTiers.LevelPoints = -1;
    noTiers.BattlePoints = 2;
    noTiers.Level = 1;
    noTiers.OwnedSkillsMask = 4;
    rows.push_back(MakeRow("PlayerProgressionUpdate without tiers", noTiers, Le{}.I32(-1).I32(1).U8(0).I32(4).I32(2)));

    rows.push_back(MakeRow("WalletUpdate", WalletUpdate{1, -2, 0x0102030405060708LL},
                           Le{}.I64(1).I64(-2).I64(0x0102030405060708LL)));

    EntitlementSnapshot snapshot;
    // Id 2 appears twice with different expiries. Both pairs must come back in this order, so the
    // decoder may not merge or sort entries by id.
    snapshot.ItemIds = {2, 7, 2};
    snapshot.ExpiriesMs = {1704067200000LL, 5, -1};
    snapshot.TutorialPerks = true;
    // Pairs interleaved: id, then its expiry.
    rows.push_back(MakeRow("EntitlementSnapshot", snapshot,
                           Le{}.U8(3).U8(2).I64(1704067200000LL).U8(7).I64(5).U8(2).I64(-1).Boolean(true)));
    // Even with no pairs the closing flag is written: one count byte and one flag byte. The
    // truncation test cuts this to a lone zero count, which must still be refused.
    rows.push_back(MakeRow("EntitlementSnapshot empty", EntitlementSnapshot{}, Le{}.U8(0).Boolean(false)));

    rows.push_back(MakeRow("MissionEntry", FullMission(), FullMissionBytes()));

    MissionEntry bare;
    bare.MissionId = 7;
    // Three empty lists: u16 zero, the hint key, u16 zero, u16 zero.
    rows.push_back(MakeRow("MissionEntry bare", bare,
                           Le{}.I32(7)
                               .Str("")
                               .U8(0)
                               .U8(0)
                               .I64(0)
                               .I64(0)
                               .U8(0)
                               .I32(0)
                               .I64(0)
                               .U8(0)
                               .U8(0)
                               .U8(0)
                               .Str("")
                               .U16(0)
                               .Str("")
                               .U16(0)
                               .U16(0)));

    MissionStatePacket state;
    state.SeasonDay = 200;
    state.SeasonIndex = -3;
    // A full entry followed by a bare one: the second decodes correctly only if the first consumed
    // exactly its own bytes, including its trailing TitleArgs.
    state.Missions = {FullMission(), bare};
    Le stateBytes;
    stateBytes.U8(200).I32(-3).I32(2);
    const Bytes fullBytes = FullMissionBytes().bytes;
    stateBytes.bytes.insert(stateBytes.bytes.end(), fullBytes.begin(), fullBytes.end());
    // This half of the expected body comes from the encoder itself. The "MissionEntry bare" row is
    // what ties these bytes to a field-by-field layout, so keep that row if this one stays.
    const Bytes bareBytes = Encode(bare);
    stateBytes.bytes.insert(stateBytes.bytes.end(), bareBytes.begin(), bareBytes.end());
    rows.push_back(MakeRow("MissionStatePacket", state, stateBytes));
    return rows;
}

TEST(PlayerStatePackets, BodiesMatchTheWireTablesAndDecodeBack) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToHex(row.encoded), ToHex(row.expected));
        // Decodes the hand-written bytes, not the encoder's output, so the decoder is still judged
        // on its own when the encoder is wrong.
        EXPECT_TRUE(row.decodesBack(row.expected));
    }
}

TEST(PlayerStatePackets, EveryShorterBodyIsAWireError) {
    for (const Row& row : Rows()) {
        // Stops one byte short of the whole body, since the full length must decode. A
        // WalletUpdate of three i64 values is 24 bytes, so it is cut to 0 through 23. This holds
        // for every record only because none of them has an optional tail: each prefix lacks
        // something required.
        for (std::size_t n = 0; n < row.expected.size(); ++n) {
            SCOPED_TRACE(row.name + " cut to " + std::to_string(n));
            const Bytes cut(row.expected.begin(), row.expected.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_THROW(row.decodeTruncated(cut), engine::transport::WireError);
        }
    }
}

TEST(PlayerStatePackets, ShortestBodiesHaveTheirDocumentedSizes) {
    PlayerProgressionUpdate progression;
    // 4 for LevelPoints, 4 for Level, 1 for the tier count, 4 for the skill mask and 4 for
    // BattlePoints make 17.
    EXPECT_EQ(Encode(progression).size(), 17u);
    EXPECT_EQ(Encode(EntitlementSnapshot{}).size(), 2u);
    // Ties the constant to the encoder: a field added to MissionEntry changes the size of the
    // empty record and fails here until MinWireSize follows.
    EXPECT_EQ(Encode(MissionEntry{}).size(), MissionEntry::MinWireSize);
}

TEST(PlayerStatePackets, CountsTheBodyCannotHoldAreRefused) {
    // A mission list that claims more entries than the bytes can carry, and a
    // negative one; an entitlement count of 2 with one pair present.
    EXPECT_THROW(Decode<MissionStatePacket>(Le{}.U8(1).I32(0).I32(1000000).bytes), engine::transport::WireError);
    // Read as unsigned, -1 would become 4294967295 entries, so the sign matters as well as the
    // size.
    EXPECT_THROW(Decode<MissionStatePacket>(Le{}.U8(1).I32(0).I32(-1).bytes), engine::transport::WireError);
    // Two pairs and the flag need 1 + 2 * 9 + 1 = 20 bytes, but the body has 11. After the first
    // pair only the flag byte remains, and it must not be taken for the second id.
    EXPECT_THROW(Decode<EntitlementSnapshot>(Le{}.U8(2).U8(1).I64(9).Boolean(true).bytes),
                 engine::transport::WireError);
}

TEST(PlayerStatePackets, EntitlementArraysOfUnequalLengthAreNotWritten) {
    EntitlementSnapshot uneven;
    uneven.ItemIds = {1, 2};
    uneven.ExpiriesMs = {5};
    engine::transport::ByteWriter writer;
    EXPECT_THROW(uneven.Serialize(writer), std::length_error);
    // The lengths have to be compared before the first write. A throw after the count byte had
    // gone out would leave half a record in the caller's writer.
    EXPECT_TRUE(writer.Bytes().empty());

    EntitlementSnapshot tooMany;
    // The count is a single byte, so 255 pairs are the limit, and 256 cast to a byte would be
    // written as 0. Both arrays have the same length here, so the length comparison cannot be what
    // throws.
    tooMany.ItemIds.assign(256, 1);
    tooMany.ExpiriesMs.assign(256, 1);
    EXPECT_THROW(Encode(tooMany), std::length_error);
}

TEST(BuyItemCatalogTest, OrderedIsTheShopAndDisplayableAddsTheAuctionPrize) {
    struct Expect {
        BuyItemId id;
        const char* key;
        const char* name;
        const char* desc;
        std::int64_t price;
    };
    // In display order, and compared by position. The seven shop items come first and the auction
    // prize last, because the loop also matches the first seven rows against Ordered().
    const Expect table[] = {
        {BuyItemId::TomeDamage, "tome_damage", "kb_book_damage", "shop.desc_tome_damage", 250},
        {BuyItemId::TomeRange, "tome_range", "kb_book_range", "shop.desc_tome_range", 250},
        {BuyItemId::Speed, "speed", "kb_speed_boost", "shop.desc_speed", 50},
        {BuyItemId::MaxHp, "max_hp", "shop.item_max_hp", "shop.desc_max_hp", 125},
        {BuyItemId::SelfHeal, "self_heal", "skill.self_heal", "shop.desc_self_heal", 100},
        {BuyItemId::SlowField, "slow_field", "kb_slow_field", "shop.desc_slow_field", 100},
        {BuyItemId::Invisibility, "invisibility", "kb_invisibility", "shop.desc_invisibility", 100},
        {BuyItemId::AuctionHp, "auction_hp", "shop.auction_prize_name", "shop.auction_prize_desc", 0},
    };
    const auto displayable = BuyItemCatalog::Displayable();
    // These sizes must be asserted, not merely expected: the loop indexes table and Ordered() by
    // position, and a longer catalogue would read past the end of the table.
    ASSERT_EQ(displayable.size(), 8u);
    ASSERT_EQ(BuyItemCatalog::Ordered().size(), 7u);
    for (std::size_t i = 0; i < displayable.size(); ++i) {
        SCOPED_TRACE(table[i].key);
        EXPECT_EQ(displayable[i].Id, table[i].id);
        EXPECT_STREQ(displayable[i].ItemKey, table[i].key);
        EXPECT_STREQ(displayable[i].NameLocKey, table[i].name);
        EXPECT_STREQ(displayable[i].DescLocKey, table[i].desc);
        EXPECT_EQ(displayable[i].PricePerDay, table[i].price);
        EXPECT_TRUE(displayable[i].IsGold);
        if (i < 7) {
            EXPECT_EQ(BuyItemCatalog::Ordered()[i].Id, table[i].id);
        }
    }
}

// Walks all 256 values a byte can hold, because an id read from the wire may be one that no
// enumerator names.
TEST(BuyItemCatalogTest, LookupAndTutorialFreeByEveryByte) {
    for (int raw = 0; raw < 256; ++raw) {
        const auto id = static_cast<BuyItemId>(raw);
        // Ids 0 to 4, 7 and 8 are the seven items that are free in the tutorial. Id 5 can be
        // looked up but is not free, and 6 and everything from 9 up are unknown.
        const bool sold = raw <= 4 || raw == 7 || raw == 8;
        SCOPED_TRACE(raw);
        EXPECT_EQ(BuyItemCatalog::IsTutorialFree(id), sold);
        BuyItemDef item;
        // A marker that shows whether a failed lookup wrote to the caller's item. TryGet must
        // leave it alone when it returns false.
        item.ItemKey = "untouched";
        const bool found = BuyItemCatalog::TryGet(id, item);
        EXPECT_EQ(found, sold || raw == 5);
        if (found) {
            EXPECT_EQ(item.Id, id);
        } else {
            EXPECT_STREQ(item.ItemKey, "untouched");
        }
        // Names and catalogue must cover the same ids: an enumerator named without a catalogue
        // entry, or the reverse, fails here.
        EXPECT_EQ(EnumName(id) != nullptr, found);
    }
    BuyItemDef prize;
    ASSERT_TRUE(BuyItemCatalog::TryGet(BuyItemId::AuctionHp, prize));
    EXPECT_EQ(prize.PricePerDay, 0);
}

}  // namespace
