// Sound ids and volume categories: the stored names and the bank numbers.
#include <gtest/gtest.h>

#include "input/audio/SfxId.h"

namespace {

using QELT::Audio::AudioCategory;
using QELT::Audio::SfxId;

// Converts names to numbers and back for the sound ids and volume categories, so a renamed or
// renumbered entry from these tables fails here. Both tests also step one past the last value,
// where the name must come back empty rather than belong to a neighbour.
TEST(SfxIds, NamesAndNumbersAreTheStoredOnes) {
    const std::pair<const char*, int> ids[] = {
        {"None", 0},       {"ShotCannon", 1},    {"ShotVolcano", 4},      {"DragonRoar", 11},    {"IceFieldLoop", 14},
        {"RegenTick", 19}, {"GateTeleport", 22}, {"PortalLoop", 32},      {"MapEdge", 33},       {"CourseClick", 35},
        {"Click", 44},     {"DeathSting", 47},   {"TutorialStep", 54},    {"EventAnnounce", 60}, {"ChatMsg", 61},
        {"Whisper", 62},   {"VexLaugh", 66},     {"DragonRoarFrost", 69}, {"HitDragon", 70},
    };
    for (const auto& [name, number] : ids) {
        EXPECT_EQ(QELT::Audio::EnumName(static_cast<SfxId>(number)), name);
        ASSERT_TRUE(QELT::Audio::ParseSfxId(name).has_value()) << name;
        EXPECT_EQ(static_cast<int>(*QELT::Audio::ParseSfxId(name)), number);
    }
    EXPECT_EQ(QELT::Audio::SfxIdCount, 71);
    EXPECT_EQ(QELT::Audio::EnumName(static_cast<SfxId>(71)), "");
    EXPECT_EQ(QELT::Audio::EnumName(static_cast<SfxId>(-1)), "");
    // Parsing is exact: another case, a trailing space, a number written as text and the empty
    // string each give no id.
    for (const char* unknown : {"chatmsg", "ChatMsg ", "61", ""})
        EXPECT_FALSE(QELT::Audio::ParseSfxId(unknown)) << unknown;
    static_assert(sizeof(SfxId) == 4 && sizeof(AudioCategory) == 4);
}

TEST(AudioCategories, NamesFormTheVolumeKeys) {
    // The position in this array is the enum value, so a new category needs its name at the
    // matching place, and 7 below stops being the first unknown value.
    const char* names[] = {"Master", "Music", "Ambient", "Combat", "Skills", "UI", "Notifications"};
    for (int i = 0; i < QELT::Audio::AudioCategoryCount; ++i)
        EXPECT_EQ(QELT::Audio::EnumName(static_cast<AudioCategory>(i)), names[i]);
    EXPECT_EQ(QELT::Audio::EnumName(static_cast<AudioCategory>(7)), "");
}

}  // namespace
