/*
 * Checks the room data that the sea chart is drawn from and the card that shows one room's texts.
 * The tests put live events, port PvP and match teleports into the client stores as packets would,
 * then ask SeaChartRooms for rectangles, states or texts, passing level, current map and time
 * themselves. Those stores and the localisation are shared across tests, so the fixture clears
 * them before and after. The card test needs no store: it builds a card by hand, wires its parts
 * while it is inactive and then wakes it, because waking is when the template colours are
 * captured.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/GameEventText.h"
#include "maps/MapLayoutDef.h"
#include "maps/chart/MapChartRegionView.h"
#include "maps/chart/SeaChartRooms.h"
#include "net/NetworkTime.h"
#include "protocol/AbilityPackets.h"
#include "protocol/FactionPackets.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/PortPvpClientState.h"
#include "state/WorldMapClientState.h"

namespace {

using QELT::Maps::MapChartRegionView;
using QELT::Maps::MapLayoutDef;
using QELT::Maps::RoomDef;
using QELT::Maps::SeaChartRooms;
using QELT::Network::Packets::WorldMapLiveEvent;
using QELT::Network::IslandBattleMatchClientState;
using QELT::State::PortPvpClientState;
using QELT::State::WorldMapClientState;

class SeaChartRoomsTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::Localisation& loc = engine::Localisation::Instance();
    // One reading of the server clock for the whole test. Event ends are set relative to it and it
    // is passed on to the queries, so real time passing cannot change a result.
    std::int64_t now = 0;

    void SetUp() override {
        // Cleared first so that texts left by another test cannot stand in for the entries added
        // here.
        loc.Clear();
        loc.AddEntry("en", "UI", "port_pvp_live", "Port PvP!");
        loc.AddEntry("en", "UI", "calendar.event_island", "Island battle");
        loc.AddEntry("en", "UI", "calendar.event_silver_raid", "Silver raid");
        loc.AddEntry("en", "UI", "calendar.event_treasure", "Treasure hunt");
        loc.SetSelectedLocale("en");
        WorldMapClientState::Reset();
        PortPvpClientState::Reset();
        IslandBattleMatchClientState::Reset();
        now = QELT::Network::NetworkTime::ServerNowMs();
    }
    void TearDown() override {
        WorldMapClientState::Reset();
        PortPvpClientState::Reset();
        IslandBattleMatchClientState::Reset();
        loc.Clear();
    }
    // Dereferences without a check, so the id must be one from the room table.
    static const RoomDef& Room(std::int32_t id) { return *MapLayoutDef::FindRoom(id); }
    void Events(std::vector<WorldMapLiveEvent> events) { WorldMapClientState::OnLiveEvents(events); }
    void PortPvp(std::vector<std::int32_t> maps) {
        QELT::Network::Packets::PortPvpState s;
        s.MapIds = std::move(maps);
        s.EndsAtMs = now + 600000;
        PortPvpClientState::HandleState(s);
    }
    // An island battle's freeze time on the match map: every other map is travel-locked.
    void FreezeOn(std::int32_t matchMap) {
        QELT::Network::Packets::IslandBattleMatchTeleport t;
        t.MapId = matchMap;
        // The freeze lasts until combat starts, a minute after now, so a query made for now falls
        // inside it.
        t.CombatStartsAtMs = now + 60000;
        t.EndsAtMs = now + 600000;
        IslandBattleMatchClientState::OnTeleport(t);
    }
};

TEST_F(SeaChartRoomsTest, RectanglesAreCanvasFractionsInTableOrder) {
    std::vector<engine::Vector4> rects(SeaChartRooms::MaxRooms);
    // The canvas is 960 by 960 and the order is the table's, so room 8 is at index 7. z and w are
    // the far corner, not the size: (720 + 240) / 960 = 1 and (240 + 120) / 960 = 0.375.
    ASSERT_EQ(16, SeaChartRooms::FillRects(rects));
    // Room 8 lies at (720, 240) with 240 by 120; room 16 at (600, 600) with 360 by 360.
    EXPECT_FLOAT_EQ(0.75f, rects[7].x);
    EXPECT_FLOAT_EQ(0.25f, rects[7].y);
    EXPECT_FLOAT_EQ(1.0f, rects[7].z);
    EXPECT_FLOAT_EQ(0.375f, rects[7].w);
    EXPECT_FLOAT_EQ(0.625f, rects[15].x);
    EXPECT_FLOAT_EQ(1.0f, rects[15].w);
    // A shorter array is filled as far as it goes.
    std::vector<engine::Vector4> few(3);
    // The result is the number of rectangles written, here limited by the array and not by the
    // table. Writing on to 16 would run past its end.
    EXPECT_EQ(3, SeaChartRooms::FillRects(few));
    EXPECT_FLOAT_EQ(0.5f, few[2].x);
}

TEST_F(SeaChartRoomsTest, StandingPacksLockedUnreleasedCurrentAndLive) {
    // Room 10 is unreleased and room 3 released. Both get the same event, so a difference in their
    // live flag comes from the release alone.
    Events({{10, 3, 0, 0, now + 60000}, {3, 3, 0, 0, now + 60000}});
    struct Case {
        const char* what;
        std::int32_t room, current, level;
        bool freezeOnOne;
        engine::Vector4 packed;
        bool battleLocked;
    };
    // The packed order is locked, unreleased, current, live. Level 3 is enough for room 2 and
    // level 2 is not, so the requirement is inclusive. Being unreleased wins over both locks: room
    // 10 is unlocked at level 1 and also during a freeze on another map.
    const Case cases[] = {
        {"released, level met", 2, -1, 3, false, {0, 0, 0, 0}, false},
        {"released, below its level", 2, -1, 2, false, {1, 0, 0, 0}, false},
        {"current room", 2, 2, 3, false, {0, 0, 1, 0}, false},
        {"live event on a released room", 3, -1, 60, false, {0, 0, 0, 1}, false},
        {"unreleased at level 1 with an event: never locked, never live", 10, -1, 1, false, {0, 1, 0, 0}, false},
        {"unreleased and current", 10, 10, 1, true, {0, 1, 1, 0}, false},
        {"battle-locked despite the level", 2, -1, 60, true, {1, 0, 0, 0}, true},
        {"the match map itself stays open", 1, -1, 60, true, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Takes away the freeze of the case before, so that cases may be reordered or added
        // without affecting one another.
        IslandBattleMatchClientState::Reset();
        if (c.freezeOnOne) FreezeOn(1);
        const SeaChartRooms::Status s = SeaChartRooms::StatusOf(Room(c.room), c.current, c.level, now);
        const engine::Vector4 p = s.Packed();
        EXPECT_EQ(c.packed.x, p.x) << c.what;
        EXPECT_EQ(c.packed.y, p.y) << c.what;
        EXPECT_EQ(c.packed.z, p.z) << c.what;
        EXPECT_EQ(c.packed.w, p.w) << c.what;
        // The packed vector has 1 in x for either kind of lock, so the reason for it has to be
        // checked on the status itself.
        EXPECT_EQ(c.battleLocked, s.BattleLocked) << c.what;
    }
}

TEST_F(SeaChartRoomsTest, FillStatesWritesEveryRoomWithNoCurrentForTheMinimap) {
    // Filled with 9, a value no state uses, so that an entry left unwritten fails the comparisons.
    std::vector<engine::Vector4> states(SeaChartRooms::MaxRooms, engine::Vector4{9, 9, 9, 9});
    // -1 matches no room id, so z stays 0 throughout. At level 1 a released room is locked exactly
    // when it requires more than that.
    SeaChartRooms::FillStates(states, -1, 1, now);
    for (int i = 0; i < 16; ++i) {
        const RoomDef& r = MapLayoutDef::Rooms()[i];
        EXPECT_EQ(r.Released ? 0.0f : 1.0f, states[i].y) << r.Id;
        EXPECT_EQ(r.Released && r.RequiredLevel > 1 ? 1.0f : 0.0f, states[i].x) << r.Id;
        EXPECT_EQ(0.0f, states[i].z) << r.Id;
    }
}

TEST_F(SeaChartRoomsTest, LiveTextRules) {
    // The expected names come from the same lookup the chart uses, so the test checks which events
    // are chosen and how they are joined, not their wording.
    const std::string island = QELT::UI::GameEventText::EventName(1, 0, 0);
    const std::string silver = QELT::UI::GameEventText::EventName(3, 0, 0);
    const std::string treasure = QELT::UI::GameEventText::EventName(4, 0, 0);
    PortPvp({4});
    // The second number is the kind of event and the last its end. Room 4 also has port PvP, room
    // 5 has two events at once, and the event in room 6 ended a millisecond ago.
    Events({{4, 3, 0, 0, now + 60000}, {5, 3, 0, 0, now + 60000}, {5, 4, 0, 0, now + 60000}, {6, 3, 0, 0, now - 1},
            {7, 1, 0, 0, now + 60000}});
    EXPECT_EQ("Port PvP!", SeaChartRooms::LiveText(4, true, now).value_or("none"));  // the port PvP text alone
    // Two events in one room are shown on a line each. value_or turns a missing text into an
    // ordinary failed comparison instead of reading an empty optional.
    EXPECT_EQ(silver + "\n" + treasure, SeaChartRooms::LiveText(5, true, now).value_or("none"));
    EXPECT_FALSE(SeaChartRooms::LiveText(6, true, now).has_value());  // ended
    EXPECT_EQ(island, SeaChartRooms::LiveText(7, true, now).value_or("none"));
    EXPECT_FALSE(SeaChartRooms::LiveText(4, false, now).has_value());  // unreleased: none, port PvP or not
    EXPECT_FALSE(SeaChartRooms::LiveText(2, true, now).has_value());
}

TEST_F(SeaChartRoomsTest, RoomUvLeavesTheMarginOnEachSide) {
    struct Case {
        std::int32_t room;
        float margin;
        engine::ui::Rect uv;
    };
    // The canvas shrinks to 1 - 2 * margin of the texture and moves in by the margin. For room 16
    // at 0.05, x is 0.05 + 0.9 * 0.625 = 0.6125 and the width 0.9 * 0.375 = 0.3375. Unlike
    // FillRects, this gives width and height, not the far corner.
    const Case cases[] = {
        {1, 0.0f, {0, 0, 0.25f, 0.25f}},
        {8, 0.0f, {0.75f, 0.25f, 0.25f, 0.125f}},
        {1, 0.05f, {0.05f, 0.05f, 0.225f, 0.225f}},
        {16, 0.05f, {0.05f + 0.9f * 0.625f, 0.05f + 0.9f * 0.625f, 0.9f * 0.375f, 0.9f * 0.375f}},
    };
    for (const Case& c : cases) {
        const engine::ui::Rect uv = SeaChartRooms::RoomUv(Room(c.room), c.margin);
        EXPECT_NEAR(c.uv.x, uv.x, 1e-6f) << c.room;
        EXPECT_NEAR(c.uv.y, uv.y, 1e-6f) << c.room;
        EXPECT_NEAR(c.uv.width, uv.width, 1e-6f) << c.room;
        EXPECT_NEAR(c.uv.height, uv.height, 1e-6f) << c.room;
    }
}

// A card as a template would have it: every element, or only some.
struct Card {
    // Plain pointers into the scene's objects; the struct does not own or destroy them.
    MapChartRegionView* view = nullptr;
    engine::ui::Image *icon = nullptr, *lock = nullptr;
    engine::ui::Text *code = nullptr, *name = nullptr, *info = nullptr, *owner = nullptr, *live = nullptr;

    static engine::Object* Child(engine::Object* parent, const char* name) {
        engine::Object* o = engine::Object::Create(name, parent);
        o->AddComponent<engine::ui::RectTransform>();
        return o;
    }
    explicit Card(bool complete) {
        engine::Object* root = engine::Object::Create("Card");
        // Inactive before the view is added. Otherwise the view would wake with its elements still
        // unset and have no template colours to capture.
        root->SetActive(false);
        root->AddComponent<engine::ui::RectTransform>();
        view = root->AddComponent<MapChartRegionView>();
        icon = Child(root, "Icon")->AddComponent<engine::ui::Image>();
        code = Child(root, "Code")->AddComponent<engine::ui::Text>();
        // The alphas of 0.9 and 0.7 differ from 1 on purpose: they show whether dimming touches
        // alpha.
        code->SetColor({0.8f, 0.6f, 0.4f, 0.9f});
        name = Child(root, "Name")->AddComponent<engine::ui::Text>();
        name->SetColor({1.0f, 1.0f, 1.0f, 0.7f});
        // The info text and the lock both sit under this row, so hiding the row hides the two
        // together.
        engine::Object* row = Child(root, "InfoRow");
        info = Child(row, "Info")->AddComponent<engine::ui::Text>();
        live = Child(root, "Live")->AddComponent<engine::ui::Text>();
        view->_icon = icon;
        view->_code = code;
        view->_name = name;
        view->_infoRow = row;
        view->_info = info;
        view->_live = live;
        // Without these the view's lock and owner references stay empty, as with a template that
        // lacks the elements.
        if (complete) {
            lock = Child(row, "Lock")->AddComponent<engine::ui::Image>();
            owner = Child(root, "Owner")->AddComponent<engine::ui::Text>();
            view->_lockIcon = lock;
            view->_owner = owner;
        }
        root->SetActive(true);  // wakes: the template colours are captured
    }
};

TEST_F(SeaChartRoomsTest, CardDimsFromTheTemplateColoursAndSkipsMissingParts) {
    Card card(true);
    auto sprite = std::make_shared<engine::ui::Sprite>();
    MapChartRegionView::Model fogged;
    fogged.Code = "A3";
    // The Polish letters take more than one byte in UTF-8, so upper-casing byte by byte would
    // leave them small or spoil them.
    fogged.Name = "Zatoka żółwi";
    fogged.Icon = sprite;
    fogged.IconColor = {0.4f, 0.8f, 1.0f, 1.0f};
    fogged.Fogged = true;
    card.view->Bind(fogged);
    // Fog halves red, green and blue: the code's 0.8 becomes 0.4 and the icon's 0.4, which comes
    // from the model, becomes 0.2.
    EXPECT_FLOAT_EQ(0.4f, card.code->GetColor().r);
    EXPECT_FLOAT_EQ(0.2f, card.code->GetColor().b);
    EXPECT_FLOAT_EQ(0.9f, card.code->GetColor().a);  // alpha is never dimmed
    EXPECT_FLOAT_EQ(0.5f, card.name->GetColor().g);
    EXPECT_FLOAT_EQ(0.7f, card.name->GetColor().a);
    EXPECT_FLOAT_EQ(0.2f, card.icon->GetColor().r);
    EXPECT_EQ("ZATOKA ŻÓŁWI", card.name->GetText());
    EXPECT_FALSE(card.view->_infoRow->ActiveSelf());
    EXPECT_FALSE(card.lock->GetObject().ActiveSelf());
    EXPECT_FALSE(card.owner->GetObject().ActiveSelf());
    EXPECT_FALSE(card.live->GetObject().ActiveSelf());

    // Bound to the same card on purpose, to show that nothing of the fogged state stays behind.
    MapChartRegionView::Model open = fogged;
    open.Fogged = false;
    open.Name.clear();
    open.Info = "Level 5";
    open.InfoColor = {0.886f, 0.478f, 0.369f, 1.0f};
    open.Locked = true;
    open.Owner = "[<b>X</b>]";
    open.OwnerColor = {0.1f, 0.2f, 0.3f, 1.0f};
    open.Live = "Silver raid";
    card.view->Bind(open);
    // Each Bind starts from the colour captured on waking. Starting from the colour on screen
    // would leave the code text at 0.4 or darker.
    EXPECT_FLOAT_EQ(0.8f, card.code->GetColor().r);  // restored, not dimmed twice
    EXPECT_FALSE(card.name->GetObject().ActiveSelf());
    EXPECT_TRUE(card.view->_infoRow->ActiveSelf());
    EXPECT_EQ("Level 5", card.info->GetText());
    EXPECT_TRUE(card.lock->GetObject().ActiveSelf());
    // The lock takes the colour of the info text and has none of its own in the model.
    EXPECT_FLOAT_EQ(0.886f, card.lock->GetColor().r);
    // The card writes the owner text exactly as given. Escaping markup in a guild's tag is up to
    // whoever fills the model.
    EXPECT_EQ("[<b>X</b>]", card.owner->GetText());
    EXPECT_EQ("Silver raid", card.live->GetText());
    ASSERT_NE(nullptr, card.view->Icon());

    Card partial(false);  // no lock image, no owner text
    // The model asks for a lock and an owner that this card does not have. Bind must pass over
    // them and still fill in the rest.
    partial.view->Bind(open);
    EXPECT_EQ("Level 5", partial.info->GetText());
}

}  // namespace
