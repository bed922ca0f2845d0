// The own profile's design tabs, timed items and emote wheel editor.
#include "profile/tests/ProfileTestSupport.h"

#include "net/NetworkTime.h"
#include "profile/ProfileViews.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace profiletest {
namespace {

using QELT::Network::EmoteClientState;
using QELT::State::LocalPlayerCache;
using QELT::UI::ProfileDesignSlotView;

// Names the direct children in sibling order, so comparing the list checks both which tiles exist
// and how they are sorted.
std::vector<std::string> ChildNames(const engine::Object* root) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < root->ChildCount(); ++i) names.push_back(root->GetChild(i)->Name());
    return names;
}

// Dereferences the view without a check, so the tab that holds the button has to be built first.
bool Interactable(const engine::Ref<QELT::UI::RectButtonView>& view) {
    return view->Button()->Interactable();
}

TEST_F(ProfileWindowTest, DesignTilesComeInIdOrderWithTheCurrentOneSelected) {
    Packets::PlayerShipDataResponse data;
    data.DesignId = 2;
    data.OwnedDesigns = {2, 1, 99};  // 99: no such design
    LocalPlayerCache::Apply(data);
    window->ShowLocal(Tab::Design);
    auto& tab = window->Kind(Kind::Ship);
    EXPECT_EQ(ChildNames(tab.slotsRoot.Get()), (std::vector<std::string>{"DesignSlot_1", "DesignSlot_2"}));
    ASSERT_EQ(tab.slots.size(), 2u);
    // The tiles are sorted by id although the owned list came as 2, 1, so index 0 is design 1 and
    // index 1 is the current design 2.
    EXPECT_FALSE(tab.slots[0]->IsSelected());
    EXPECT_TRUE(tab.slots[1]->IsSelected());
    EXPECT_FALSE(Interactable(tab.selectButton)) << "the current design is the pending one";
    // The header counts the owned list as it was received, which makes 3 with the 99 in it,
    // although two tiles are drawn.
    EXPECT_EQ(tab.pageHeader->_meta->GetText(), QELT::UI::Loc::L("profile.owned_count", 3));
}

// The select button: on only for a pending design other than the current one.
TEST_F(ProfileWindowTest, TheSelectButtonFollowsThePendingDesign) {
    Packets::PlayerShipDataResponse data;
    data.DesignId = 1;
    data.OwnedDesigns = {1, 2};
    data.ProjectileDesignId = 5;  // not owned: no tile selected
    data.OwnedProjectileDesigns = {1, 2};
    LocalPlayerCache::Apply(data);
    window->ShowLocal(Tab::Projectile);
    auto& shots = window->Kind(Kind::Projectile);
    for (const auto& tile : shots.slots) EXPECT_FALSE(tile->IsSelected()) << tile->DesignId;
    EXPECT_FALSE(Interactable(shots.selectButton)) << "the current design is pending until a tile is chosen";
    // Choosing 2 makes the pending design differ from the current 5, and that turns the button on.
    window->SelectDesign(Kind::Projectile, 2);
    EXPECT_TRUE(Interactable(shots.selectButton));

    struct Step {
        std::int32_t choose;
        bool on;
    };
    window->ShowLocal(Tab::Design);
    auto& hulls = window->Kind(Kind::Ship);
    // The current design is 1, so choosing it keeps the button off, 2 turns it on and going back
    // to 1 turns it off again. The button follows the comparison and not the fact that a tile was
    // chosen.
    for (const Step s : {Step{1, false}, Step{2, true}, Step{1, false}}) {
        window->SelectDesign(Kind::Ship, s.choose);
        EXPECT_EQ(Interactable(hulls.selectButton), s.on) << s.choose;
        // Checks all tiles and not just the chosen one, so a tile that stays marked from the step
        // before is caught.
        for (const auto& tile : hulls.slots) EXPECT_EQ(tile->IsSelected(), tile->DesignId == s.choose);
    }
}

// An own-data update snaps the hull tab back to the current design and keeps a chosen teleport.
TEST_F(ProfileWindowTest, AnUpdateKeepsOnlyTheTeleportChoice) {
    Packets::PlayerShipDataResponse data;
    data.DesignId = 1;
    data.OwnedDesigns = {1, 2};
    data.TeleportDesignId = 1;
    data.OwnedTeleportDesigns = {1, 2};
    LocalPlayerCache::Apply(data);
    // Both tabs go through the same steps: the current design is 1, 2 gets chosen and then the
    // update arrives.
    for (const auto& [tab, kind] : {std::pair{Tab::Design, Kind::Ship}, std::pair{Tab::Teleport, Kind::Teleport}}) {
        window->ShowLocal(tab);
        window->SelectDesign(kind, 2);
        // Announces an update without new data. The current design stays 1, so a changed selection
        // comes from the update itself: the hull goes from 2 back to 1 and the teleport stays at
        // 2.
        LocalPlayerCache::NotifyUpdated();
        EXPECT_EQ(window->Kind(kind).selected, kind == Kind::Teleport ? 2 : 1);
    }
}

TEST_F(ProfileWindowTest, EquippingSendsTheRequestAndChangesTheLookOnlyWhenItWentOut) {
    Packets::PlayerShipDataResponse data;
    data.DesignId = 1;
    data.OwnedDesigns = {1, 2};
    data.SpeedDesignId = 1;
    data.OwnedSpeedDesigns = {1, 2};
    LocalPlayerCache::Apply(data);
    auto* look = entities->LocalPlayer()->GetComponent<QELT::World::ShipAppearanceManager>();
    // Gives the ship a known look, so that the change to design 2 further down can be told apart
    // from the start.
    look->ApplyDesign(1);

    // A client without a session: nothing is sent, the look and the cache stay.
    QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
    window->ShowLocal(Tab::Speed);
    window->SelectDesign(Kind::Speed, 2);
    window->OnDesignConfirm(Kind::Speed);
    // The request did not go out, so the cache keeps 1. The pending 2 still differs from it, and
    // the button stays on for another try.
    EXPECT_EQ(LocalPlayerCache::SpeedDesignId(), 1);
    EXPECT_TRUE(Interactable(window->Kind(Kind::Speed).selectButton));

    QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
    // Confirms without choosing again, which works because the pending 2 survived the failed
    // attempt.
    window->OnDesignConfirm(Kind::Speed);
    EXPECT_EQ(recorder.Count(PacketType::ChangeSpeedDesignRequest), 1u);
    // A speed design goes into the cache as soon as its request is out. Current and pending are
    // then both 2, which turns the button off.
    EXPECT_EQ(LocalPlayerCache::SpeedDesignId(), 2);
    EXPECT_FALSE(Interactable(window->Kind(Kind::Speed).selectButton));

    window->ShowLocal(Tab::Design);
    window->SelectDesign(Kind::Ship, 2);
    window->OnDesignConfirm(Kind::Ship);
    EXPECT_EQ(recorder.Last<Packets::ChangeDesignRequest>().NewDesignId, 2);
    // The hull behaves differently from the speed design: the ship in the world changes at once,
    // while the cached id stays at 1.
    EXPECT_EQ(look->GetCurrentDesignId(), 2);
    EXPECT_EQ(LocalPlayerCache::DesignId(), 1) << "the hull's cache waits for the server";
}

TEST_F(ProfileWindowTest, ARemoteProfileHasNoSelectBarAndItsTilesDoNothing) {
    auto p = Profile(OtherId);
    p.OwnedSpeedDesigns = {1};
    p.CurrentSpeedDesignId = 1;
    window->ShowRemote(OtherId);
    // Arrives after the window was opened for this player, in the order of a real answer, so the
    // window has to fill itself from the store's update.
    QELT::State::RemoteProfileClientState::Apply(p);
    window->SelectTab(Tab::Design);
    auto& tab = window->Kind(Kind::Ship);
    // The bar is the button's parent object, and the whole bar is switched off, not just the
    // button.
    EXPECT_FALSE(tab.selectButton->GetObject().Parent()->ActiveSelf());
    ASSERT_EQ(tab.slots.size(), 2u);
    ui.Frame();
    // Raises the click event directly on the tile of design 1. The profile's current design is 2,
    // and that has to stay selected.
    tab.slots[0]->_button->Clicked.Raise();
    EXPECT_EQ(tab.selected, 2);
    EXPECT_TRUE(tab.slots[1]->IsSelected());
}

// --- items --------------------------------------------------------------------------------------

TEST_F(ProfileWindowTest, FormatRemaining) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    // Shows the two largest units and cuts the rest off: 26 h 10 min becomes "1d 2h", and 59 min
    // 30 s becomes "0h 59m", not an hour. Anything under a minute reads "< 1m", and so do zero and
    // negative times. An expired item gets its own text from the row and not from here.
    constexpr std::int64_t M = 60'000, H = 60 * M;
    for (const Case c : {Case{26 * H + 10 * M, "1d 2h"}, Case{90 * M, "1h 30m"}, Case{59 * M + 30'000, "0h 59m"},
                         Case{40'000, "< 1m"}, Case{0, "< 1m"}, Case{-5, "< 1m"}, Case{3 * 24 * H, "3d 0h"}})
        EXPECT_EQ(ProfileMenuController::FormatRemaining(c.ms), c.text) << c.ms;
}

TEST_F(ProfileWindowTest, ItemRowsShowTheirTimeAndCountDown) {
    // Expiry times are in server time. Reading it once gives both items the same starting point.
    const std::int64_t now = QELT::Network::NetworkTime::ServerNowMs();
    LocalPlayerCache::SetEntitlementExpiry(static_cast<std::uint8_t>(Packets::BuyItemId::Speed), now + 1500);
    // 26 h 10 min 30 s shows as "1d 2h". The spare ten minutes keep it inside that hour while the
    // test steps the clock.
    LocalPlayerCache::SetEntitlementExpiry(static_cast<std::uint8_t>(Packets::BuyItemId::TomeDamage),
                                           now + (26 * 60 + 10) * 60'000 + 30'000);
    window->ShowLocalItems();
    const engine::Object* list = window->_itemsListRoot.Get();
    // All eight items have a row in a fixed order, whether they are active or not. Just two of
    // them have an expiry here, which is why the header counts 2.
    EXPECT_EQ(ChildNames(list),
              (std::vector<std::string>{"ItemRow_tome_damage", "ItemRow_tome_range", "ItemRow_speed", "ItemRow_max_hp",
                                        "ItemRow_self_heal", "ItemRow_slow_field", "ItemRow_invisibility",
                                        "ItemRow_auction_hp"}));
    auto row = [&](const char* name) { return list->FindChild(name)->GetComponent<QELT::UI::ProfileItemRowView>(); };
    EXPECT_EQ(row("ItemRow_tome_damage")->_remaining->GetText(), "1d 2h");
    EXPECT_EQ(row("ItemRow_tome_range")->_remaining->GetText(), L("profile.item_none"));
    EXPECT_EQ(row("ItemRow_speed")->_remaining->GetText(), "< 1m");
    EXPECT_EQ(window->_itemsPageHeader->_meta->GetText(), QELT::UI::Loc::L("profile.items_active", 2));
    // The speed boost runs out while the tab is open: the next second's tick shows it.
    Step(1.0);
    // One second of the 1.5 has passed, so half a second is left and the boost still counts as
    // active.
    EXPECT_EQ(row("ItemRow_speed")->_remaining->GetText(), "< 1m");
    // Brings the total to 2.05 s. The boost ended at 1.5 s, and the extra 0.05 s carries the clock
    // past the tick at the second second.
    Step(1.05);
    EXPECT_EQ(row("ItemRow_speed")->_remaining->GetText(), L("profile.item_none"));
    EXPECT_EQ(window->_itemsPageHeader->_meta->GetText(), QELT::UI::Loc::L("profile.items_active", 1));
    window->SelectTab(Tab::Stats);
    // The ticker belongs to the items tab and has to stop when another tab is chosen.
    EXPECT_FALSE(window->ItemsTickerRunning());
}

// --- emotes ------------------------------------------------------------------------------------

// The swap and advance rules of assigning an owned emote to the selected slot.
TEST_F(ProfileWindowTest, AssigningAnEmoteSwapsAndAdvances) {
    // A 0 is an empty slot, and an emote may sit in one slot at most. Assigning one that is
    // already elsewhere exchanges the contents of the two slots. Afterwards the selection moves on
    // by one and wraps from 4 to 0.
    struct Case {
        std::array<std::int32_t, 5> wheel;
        int selected;
        std::int32_t emote;
        std::array<std::int32_t, 5> draft;
        int next;
    };
    const std::vector<Case> cases{
        {{101, 102, 0, 103, 0}, 1, 103, {101, 103, 0, 102, 0}, 2},  // 103 sat in slot 3: slot 3 gets 102
        {{101, 102, 0, 0, 0}, 4, 103, {101, 102, 0, 0, 103}, 0},    // after slot 4 comes slot 0
        {{101, 102, 0, 0, 0}, 0, 101, {101, 102, 0, 0, 0}, 1},      // already in the selected slot
        {{101, 102, 0, 0, 0}, 2, 101, {0, 102, 101, 0, 0}, 3},      // moves out of slot 0, leaving it empty
    };
    for (const Case& c : cases) {
        OwnData({101, 102, 103}, {c.wheel.begin(), c.wheel.end()});
        window->ShowLocal(Tab::Emotes);
        // The case before left a changed draft behind. The reset makes the draft start from the
        // wheel that was just applied.
        window->ResetEmoteDraft();
        window->SelectWheelSlot(c.selected);
        window->AssignEmote(c.emote);
        EXPECT_EQ(window->EmoteDraft(), c.draft) << c.selected << " " << c.emote;
        EXPECT_EQ(window->SelectedWheelSlot(), c.next);
    }
}

TEST_F(ProfileWindowTest, TheWheelIsDrawnAsTheFullRingWithItsTilesAndOwnedList) {
    OwnData({103, 101, 102}, {101, 0, 0, 0, 0});
    window->ShowLocal(Tab::Emotes);
    const engine::Object* wheel = &window->_emoteWheelRoot->GetObject();
    ASSERT_EQ(wheel->ChildCount(), 5u);
    // Slot 0 is the centre, and the other four lie 96 units away from it along the two axes. The
    // test compares with a small tolerance because the positions are floating point.
    const std::vector<engine::Vector2> at{{0, 0}, {-96, 0}, {96, 0}, {0, 96}, {0, -96}};
    for (std::size_t i = 0; i < 5; ++i) {
        const engine::Object* tile = wheel->GetChild(i);
        EXPECT_EQ(tile->Name(), "EmoteWheelSlot_" + std::to_string(i));
        const auto p = tile->GetComponent<engine::ui::RectTransform>()->AnchoredPosition();
        EXPECT_NEAR(p.x, at[i].x, 1e-3) << i;
        EXPECT_NEAR(p.y, at[i].y, 1e-3) << i;
    }
    EXPECT_EQ(wheel->GetChild(1)->GetComponent<ProfileDesignSlotView>()->_nameLabel->GetText(),
              L("profile.emotes_empty_slot"));
    // The owned list arrived as 103, 101, 102, so this also checks that the tiles are sorted by
    // id.
    EXPECT_EQ(ChildNames(window->_emoteOwnedRoot.Get()),
              (std::vector<std::string>{"EmoteOwned_101", "EmoteOwned_102", "EmoteOwned_103"}));
    // Of the two tiles checked, 101 is on the wheel in slot 0 and 102 is not on it.
    EXPECT_TRUE(window->_emoteOwnedRoot->GetChild(0)->GetComponent<ProfileDesignSlotView>()->IsSelected());
    EXPECT_FALSE(window->_emoteOwnedRoot->GetChild(1)->GetComponent<ProfileDesignSlotView>()->IsSelected());
    EXPECT_EQ(window->_emoteOwnedHeader->_meta->GetText(), QELT::UI::Loc::L("profile.owned_count", 3));
}

// Save is on only for a changed draft with no save pending, and comes back when the store's 10 s run out.
TEST_F(ProfileWindowTest, TheSaveButtonFollowsTheDraftAndThePendingSave) {
    OwnData({101, 102, 103}, {101, 102, 0, 0, 0});
    window->ShowLocal(Tab::Emotes);
    // The draft still equals the stored wheel, so there is nothing to save. Clear follows the
    // selected slot instead: it is on while that slot holds an emote and goes off for the empty
    // slot 2.
    EXPECT_FALSE(Interactable(window->_emoteSaveButton));
    EXPECT_TRUE(Interactable(window->_emoteClearButton));
    window->SelectWheelSlot(2);
    EXPECT_FALSE(Interactable(window->_emoteClearButton));
    window->AssignEmote(103);
    EXPECT_TRUE(Interactable(window->_emoteSaveButton));
    window->OnEmoteSave();
    ASSERT_EQ(Sent(PacketType::EmoteWheelSetRequest), 1u);
    // The request carries the whole wheel of five slots with zeros for the empty ones, not just
    // the slot that changed.
    EXPECT_EQ(recorder.Last<Packets::EmoteWheelSetRequest>().Slots, (std::vector<std::int32_t>{101, 102, 103, 0, 0}));
    // The draft still differs from the stored wheel, so it is the pending save alone that keeps
    // the button off.
    EXPECT_FALSE(Interactable(window->_emoteSaveButton));
    Step(9.0);
    EXPECT_FALSE(Interactable(window->_emoteSaveButton));
    Step(1.5);  // no answer within the store's window: Save is back without another render
    EXPECT_TRUE(Interactable(window->_emoteSaveButton));
}

TEST_F(ProfileWindowTest, ASaveAnswerReplacesTheDraftAndARefusalSaysSo) {
    OwnData({101, 102, 103}, {101, 102, 0, 0, 0});
    window->ShowLocal(Tab::Emotes);
    window->SelectWheelSlot(2);
    window->AssignEmote(103);
    window->OnEmoteSave();
    const std::array<std::int32_t, 5> stored{101, 102, 0, 0, 0};
    // The answer carries the stored wheel, which for this refusal is the old one. The draft goes
    // from 101, 102, 103 back to 101, 102, and the 103 in slot 2 is lost.
    EmoteClientState::ApplyWheelChanged(false, stored);
    EXPECT_EQ(window->EmoteDraft(), stored);
    EXPECT_FALSE(window->EmoteDraftDiffers());
    ui.Frame();
    EXPECT_EQ(QELT::UI::ResultDialog::Current().value_or(""), L("profile.emotes_save_rejected"));

    // A dirty draft loses an emote no longer owned at the next render.
    window->SelectWheelSlot(2);
    // Slot 2 had to be selected again first, because the earlier assignment moved the selection on
    // to slot 3.
    window->AssignEmote(103);
    // The wheel is the same as before and just the owned list is shorter, so it is the loss of 103
    // that empties slot 2 in the draft.
    OwnData({101, 102}, {101, 102, 0, 0, 0});
    EXPECT_EQ(window->EmoteDraft(), (std::array<std::int32_t, 5>{101, 102, 0, 0, 0}));
}

}  // namespace
}  // namespace profiletest
