// The world map overlay of the program's minimap: peek and pin with their
// "ui.map.open" reports, the card models from island owners the server sends,
// beacons, zone bands and redraws on store changes.
#include "maps/chart/tests/ChartTestSupport.h"

#include "engine/render/Material.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RichText.h"
#include "maps/chart/MapChartRegionView.h"
#include "maps/chart/SeaChartRooms.h"
#include "net/NetworkTime.h"
#include "state/FactionCatalog.h"

namespace {

using namespace charttest;
using QELT::Input::GameAction;
using QELT::Maps::MapChartRegionView;

class OverlayTest : public ChartTest {
protected:
    void Owners(std::vector<Packets::WorldMapIsland> islands) {
        Packets::WorldMapOwners owners;
        owners.Islands = std::move(islands);
        Receive(PacketType::WorldMapOwners, owners);
    }
    MapChartRegionView* Card(std::int32_t id) const { return overlay->Regions().at(id).Get(); }
    std::string Text(const engine::Ref<engine::ui::Text>& t) const {
        return t.Get() && t->GetObject().ActiveInHierarchy() ? t->GetText() : "-";
    }
};

TEST_F(OverlayTest, PeekAndPinReportEachOpeningOnce) {
    ASSERT_FALSE(overlay->IsVisible());
    ASSERT_EQ(16u, overlay->Regions().size());
    Hold(GameAction::WorldMap);
    EXPECT_TRUE(overlay->IsVisible());
    EXPECT_EQ(1u, Reports());
    EXPECT_EQ("ui.map.open", recorder.Last<Packets::MissionActionReport>().ActionId);
    Release(GameAction::WorldMap);
    EXPECT_FALSE(overlay->IsVisible());

    // A peek that turns into a pin is the same opening; releasing the key keeps it.
    Hold(GameAction::WorldMap);
    EXPECT_EQ(2u, Reports());
    ui.Click(minimap->_mapButton->GetObject());
    EXPECT_TRUE(overlay->IsPinned());
    Release(GameAction::WorldMap);
    EXPECT_TRUE(overlay->IsVisible());
    EXPECT_EQ(2u, Reports());
    EXPECT_TRUE(overlay->_closeButton->GetObject().ActiveSelf()) << "close buttons show while pinned";

    // A HUD restriction closes the pinned map and keeps the key from peeking.
    QELT::Hud::HudRestriction::Set(true);
    ui.Frame();
    EXPECT_FALSE(overlay->IsVisible());
    EXPECT_FALSE(overlay->IsPinned());
    Hold(GameAction::WorldMap);
    EXPECT_FALSE(overlay->IsVisible());
    Release(GameAction::WorldMap);
    QELT::Hud::HudRestriction::Set(false);

    // The close button ends a pin.
    overlay->Toggle();
    EXPECT_EQ(3u, Reports());
    ui.Click(overlay->_closeButton->GetObject());
    EXPECT_FALSE(overlay->IsVisible());
}

TEST_F(OverlayTest, CardsShowLevelsLocksAndOwnersAsSent) {
    using QELT::State::FactionCatalog;
    Owners({{3, 0, 7, "<color=red>X</color>", 2},  // a guild's tag with markup, faction 2
            {4, 5, 8, "", 3},                      // a guild with an empty tag, team size 5
            {5, 0, 0, "", 1},                      // faction-owned
            {6, 0, 0, "", 0}});                    // free
    overlay->Toggle();
    struct Case {
        std::int32_t room;
        const char* info;
        const char* owner;
        bool locked;
    };
    const Case cases[] = {
        {2, "Level 3+", "-", false},                          // the PvE room: level met, no owner
        {3, "Level 5+", "[<color=red>X</color>]", false},     // the tag shows literally
        {4, "Level 7+  ·  5v5", "-", false},                  // no owner line for an empty tag
        {6, "Level 13+", "Free", true},                       // below its level: locked
        {10, "-", "-", false},                                // unreleased: fogged, no lines
    };
    for (const Case& c : cases) {
        MapChartRegionView* card = Card(c.room);
        EXPECT_EQ(c.info, Text(card->_info)) << c.room;
        EXPECT_EQ(c.locked, card->_lockIcon->GetObject().ActiveSelf()) << c.room;
        if (c.owner != std::string("[<color=red>X</color>]")) EXPECT_EQ(c.owner, Text(card->_owner)) << c.room;
    }
    // The tag's markup is escaped, so it cannot colour the card.
    const std::string owner = Card(3)->_owner->GetText();
    EXPECT_EQ(engine::ui::RichText::Escape("<color=red>X</color>"), owner.substr(1, owner.size() - 2));
    EXPECT_TRUE(Card(4)->_icon->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(FactionCatalog::FactionColor(3).r, Card(4)->_icon->GetColor().r);  // faction colour
    EXPECT_FLOAT_EQ(MapOverlayController::Muted.r, Card(6)->_icon->GetColor().r);      // a free island
    EXPECT_FLOAT_EQ(MapOverlayController::Muted.g, Card(6)->_owner->GetColor().g);
    EXPECT_FLOAT_EQ(MapOverlayController::Warning.r, Card(6)->_info->GetColor().r);
    EXPECT_FLOAT_EQ(MapOverlayController::Muted.r, Card(2)->_info->GetColor().r);
    EXPECT_EQ(FactionCatalog::FactionName(1), Text(Card(5)->_owner));
    EXPECT_FALSE(Card(7)->_icon->GetObject().ActiveSelf()) << "a PvP room without an owner record has no icon";
}

// The cards sit at the rooms' plain chart fractions; the picture leaves out the
// texture's margin, so each room's card lies over the texels the room was drawn in.
TEST_F(OverlayTest, TheChartPictureLinesUpWithTheRegionCards) {
    overlay->Toggle();
    const auto material = overlay->RuntimeMaterial();
    ASSERT_NE(material, nullptr);
    const float margin = material->GetFloat("_Margin");
    ASSERT_GT(margin, 0.0f) << "the program's chart keeps a margin";
    const engine::ui::Rect uv = overlay->_chart->UvRect();
    for (const QELT::Maps::RoomDef& room : QELT::Maps::MapLayoutDef::Rooms()) {
        const engine::ui::Rect want = QELT::Maps::SeaChartRooms::RoomUv(room, margin);
        EXPECT_NEAR(want.x, uv.x + uv.width * room.X / 960.0f, 1e-5f) << room.Id;
        EXPECT_NEAR(want.y, uv.y + uv.height * room.Y / 960.0f, 1e-5f) << room.Id;
        EXPECT_NEAR(want.width, uv.width * room.W / 960.0f, 1e-5f) << room.Id;
    }
}

TEST_F(OverlayTest, BeaconsZoneBandsAndRedrawsOnChanges) {
    overlay->Toggle();
    const auto material = overlay->RuntimeMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ("MapSeaChart (runtime)", material->Name());
    const auto beacons = material->GetVectorArray("_Beacon");
    ASSERT_EQ(2u, beacons.size());
    EXPECT_EQ(1.0f, beacons[0].z);
    EXPECT_EQ(0.0f, beacons[0].w) << "haven 1 is released";
    EXPECT_EQ(1.0f, beacons[1].w) << "haven 12 is not";
    EXPECT_EQ(16u, material->GetVectorArray("_RoomRect").size());
    EXPECT_FLOAT_EQ(16.0f, material->GetFloat("_RoomCount"));
    const auto states = material->GetVectorArray("_RoomState");
    EXPECT_EQ(1.0f, states[0].z) << "map 1 is current";
    EXPECT_EQ(0.0f, material->GetFloat("_PlayerOn")) << "no own ship";
    SpawnOwn({10, 0, -20});
    const engine::Vector4 player = material->GetVector("_Player");
    EXPECT_NEAR((10.0f + 120.0f) / 960.0f, player.x, 1e-5f);
    EXPECT_NEAR((-20.0f + 120.0f) / 960.0f, player.y, 1e-5f);
    EXPECT_EQ(1.0f, material->GetFloat("_PlayerOn"));

    EXPECT_EQ("Zone I: 1-10", overlay->_zoneLabels[0]->GetText());
    EXPECT_EQ("Zone IV: 31+  ·  soon", overlay->_zoneLabels[3]->GetText());
    EXPECT_EQ("IV", MapOverlayController::Roman(4));
    EXPECT_EQ("7", MapOverlayController::Roman(7));

    // Owners, level and live events redraw; a live event on an unreleased room never does.
    int redraws = overlay->RedrawCount();
    Owners({{3, 0, 0, "", 0}});
    EXPECT_EQ(++redraws, overlay->RedrawCount());
    QELT::State::LocalPlayerCache::ApplyProgression(0, 11, {}, 0, 0);
    ui.Frame();
    EXPECT_EQ(++redraws, overlay->RedrawCount());
    const std::int64_t now = QELT::Network::NetworkTime::ServerNowMs();
    Packets::WorldMapLiveEvents live;
    live.Events = {{10, 3, 0, 0, now + 600000}};
    Receive(PacketType::WorldMapLiveEvents, live);  // the store's change redraws once
    EXPECT_EQ(++redraws, overlay->RedrawCount());
    Wait(2.0);
    EXPECT_EQ(redraws, overlay->RedrawCount()) << "the unreleased room's live state stays empty";
    EXPECT_EQ("-", Text(Card(10)->_live));
}

}  // namespace
