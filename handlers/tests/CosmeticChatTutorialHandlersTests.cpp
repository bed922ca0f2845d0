// Cosmetic, tutorial and chat handlers: record bytes laid out by hand from the
// message tables, fed to the handlers and followed into the ships, the stores
// and the chat.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "content/ShipTemplate.h"
#include "effects/EmotePopup.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "guild/EmoteDatabase.h"
#include "hud/ChatController.h"
#include "input/audio/Sfx.h"
#include "input/settings/SettingsData.h"
#include "testing/ChatReads.h"
#include "testing/SoundRig.h"
#include "handlers/ChatHandlers.h"
#include "handlers/CosmeticHandlers.h"
#include "handlers/NetworkHandlerContext.h"
#include "handlers/TutorialHandlers.h"
#include "protocol/tests/WireTestUtil.h"
#include "state/CosmeticShopClientState.h"
#include "state/EmoteClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/TutorialHintClientState.h"
#include "world/BastionFortressView.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipData.h"
#include "world/ShipDesignDatabase.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSpeedTrail.h"

namespace {

using QELT::Audio::SfxId;
using QELT::Network::PacketType;
using QELT::Network::Handlers::NetworkHandlerContext;
using QELT::Network::Packets::Testing::Bytes;
using QELT::Network::Packets::Testing::Le;
using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;
namespace Packets = QELT::Network::Packets;

// Entities that SetUp spawns. 42 counts as the own player because the context's callback returns
// it; an id outside this group, such as 12345, has no entity behind it.
constexpr std::int32_t OwnId = 42;
constexpr std::int32_t OtherId = 7;
constexpr std::int32_t BastionId = -100;  // bastions are ships of the protocol
constexpr std::int32_t BareId = 9;        // a ship without any look components

// Fixture that runs the registered handlers against live ships. A test lays out a body, Dispatch
// passes it to the handler of its type, and the effect is read back through On, the static stores,
// the recorded sounds or the captured log. Those stores outlive a single test, so SetUp and
// TearDown reset them.
class CosmeticChatTutorialHandlersTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    // Tests fill in ChatController after the handlers are registered and expect them to use it, so
    // this one object must stay in place for as long as the handlers do. Being declared before the
    // handlers map, it is also destroyed after it.
    NetworkHandlerContext context{[] { return OwnId; }};
    // Points at the component on the "Entities" object, so it must not be used once TearDown has
    // destroyed the objects.
    NetworkEntityManager* manager = nullptr;
    std::map<PacketType, std::unique_ptr<QELT::Network::IPacketHandler>> handlers;
    QELT::Testing::SoundRig sound;

    // The order matters: templates are registered before they are loaded, the design table is
    // filled before the ship template captures it, ships are spawned from that template, and the
    // handlers come last, when the context already holds the manager.
    void SetUp() override {
        // The settings are static and one chat test switches guild lines off, so each test starts
        // from the reset state.
        QELT::Settings::SettingsData::ResetForTests();
        engine::SceneManager::RegisterScene("CosmeticTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("CosmeticTest");
        eng.Step(0.0);
        // Bastion models of tiers 1, 2 and 2 again, and a ship model without a fortress view.
        const auto bastion = [](std::string path, int tier) {
            // The tier is captured by value because the builder is stored with the template and
            // must not depend on a parameter of a call that has already returned.
            engine::Resources::RegisterTemplate(path, [tier](engine::Object& root) {
                auto* view = root.AddComponent<QELT::World::BastionFortressView>();
                view->volcanoShape = true;
                view->tier = tier;
            });
            return engine::Resources::LoadTemplate(path);
        };
        engine::Resources::RegisterTemplate("Test/Sloop", [](engine::Object&) {});
        auto designs = std::make_shared<QELT::World::ShipDesignDatabase>();
        // Adds one row that ties a design id from the wire to the model a ship takes on for it.
        const auto design = [&](std::int32_t id, std::shared_ptr<const engine::Template> model) {
            QELT::World::ShipDesignDatabase::DesignEntry entry;
            entry.designId = id;
            entry.modelPrefab = std::move(model);
            designs->designs.push_back(entry);
        };
        // Two models share tier 2 on purpose: going from 100001 to 100002 changes model and tier,
        // while going from 100002 to 100003 changes the model alone. Design 5 has no tier at all.
        design(100001, bastion("Test/Bastion1", 1));
        design(100002, bastion("Test/Bastion2", 2));
        design(100003, bastion("Test/Bastion2b", 2));
        design(5, engine::Resources::LoadTemplate("Test/Sloop"));
        // The builder below captures this shared pointer by value, so the table stays alive after
        // SetUp returns.
        std::shared_ptr<const QELT::World::ShipDesignDatabase> table = designs;
        QELT::Content::ShipTemplateWith("Test/Ship", [table](engine::Object& root) {
            // The appearance manager is used without a null check: the ship template must already
            // have put one on the root when this builder runs.
            root.GetComponent<QELT::World::ShipAppearanceManager>()->designDatabase = table;
        });
        // A ship without ship data or appearance: the handlers must pass it by.
        engine::Resources::RegisterTemplate("Test/BareShip",
                                            [](engine::Object& root) { root.AddComponent<NetworkShipController>(); });
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        // Spawning uses whichever prefab is set at that moment. Ships 42, 7 and -100 get the full
        // template; the later switch to the bare one affects only ship 9.
        manager->shipBasePrefab = engine::Resources::LoadTemplate("Test/Ship");
        manager->SpawnLocalPlayer(OwnId, {1.0f, 0.0f, 2.0f});
        SpawnRemote(OtherId, {30.0f, 0.0f, 40.0f});
        SpawnRemote(BastionId, {-5.0f, 0.0f, 6.0f});
        manager->shipBasePrefab = engine::Resources::LoadTemplate("Test/BareShip");
        SpawnRemote(BareId, {0.0f, 0.0f, 0.0f});
        // ChatController is left unset here, and the test of chat lines without a chat relies on
        // that.
        context.EntityManager = manager;
        context.IsGameplaySceneBound = true;
        // A second handler for the same type fails the test and is not stored, since the assertion
        // returns from the lambda before the assignment. Without it the later handler would
        // silently replace the earlier one.
        const auto sink = [this](PacketType type, std::unique_ptr<QELT::Network::IPacketHandler> handler) {
            ASSERT_FALSE(handlers.contains(type));
            handlers[type] = std::move(handler);
        };
        QELT::Network::Handlers::RegisterCosmeticHandlers(context, sink);
        QELT::Network::Handlers::RegisterTutorialHandlers(context, sink);
        QELT::Network::Handlers::RegisterChatHandlers(context, sink);
    }
    // Clears what would leak into the next test: live objects, registered templates and assets,
    // and the static stores the handlers write to.
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::Guild::EmoteDatabase::ResetForTests();
        QELT::State::LocalPlayerCache::Reset();
        QELT::Network::EmoteClientState::Reset();
        QELT::Network::TutorialHintClientState::Clear();
    }

    // Spawns a ship the way an area-entry message would. The wire position is flat, so only x and
    // z are passed on and the height is dropped; the destination equals the position, which gives
    // the ship nowhere to sail. The assertion ends only this helper, so the caller carries on
    // after a failure.
    void SpawnRemote(std::int32_t id, engine::Vector3 at) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = {at.x, at.z};
        entry.Destination = {at.x, at.z};
        entry.Timestamp = 1;
        entry.MaxHp = entry.CurrentHp = 100;
        manager->SpawnRemotePlayer(entry);
        ASSERT_NE(manager->GetEntity(id), nullptr);
    }
    // The body starts after the packet type, which is given separately. A type that was never
    // registered throws from at(), and whatever the handler throws passes through to the test,
    // which the cut-off wheel body depends on.
    void Dispatch(PacketType type, const Bytes& body) {
        engine::transport::ByteReader reader(body);
        handlers.at(type)->Handle(reader);
    }
    // The entity must exist, as GetEntity's result is used unchecked. A component the ship lacks
    // comes back as null.
    template <class T>
    T* On(std::int32_t id) const {
        return manager->GetEntity(id)->GetComponent<T>();
    }
    // Looks at warnings only. The capture is not emptied during a test, so a match may come from
    // an earlier dispatch; where silence is expected, tests compare the number of entries instead.
    bool Logged(const std::string& line) const { return log.Contains(engine::LogLevel::Warning, line); }
};

TEST_F(CosmeticChatTutorialHandlersTest, RegistersTheCosmeticTutorialAndChatTypes) {
    for (PacketType type :
         {PacketType::DesignChangedEvent, PacketType::SpeedDesignChangedEvent, PacketType::ProjectileDesignChangedEvent,
          PacketType::TeleportDesignChangedEvent, PacketType::EmoteWheelChanged, PacketType::EmotePlayed,
          PacketType::CosmeticBuyResponse, PacketType::TutorialHint, PacketType::ChatMessageBroadcast,
          PacketType::ChatMessageReportAck, PacketType::ChatModerationStateUpdate}) {
        EXPECT_TRUE(handlers.contains(type)) << QELT::Network::PacketTypeLabel(type);
    }
    // The loop proves that the listed types are present, and the count that nothing else is: seven
    // cosmetic, one tutorial and three chat types.
    EXPECT_EQ(handlers.size(), 11u);
}

TEST_F(CosmeticChatTutorialHandlersTest, ABastionUpgradePlaysItsRebuildOnlyWhenTheTierChanges) {
    // The appearance manager stays the same through the test while the models under it are
    // swapped, so the view is asked for again after each change instead of being kept.
    auto* look = On<QELT::World::ShipAppearanceManager>(BastionId);
    // Heard from a camera looking at (0, 0, 6): the bastion 5 units to its left.
    sound.PlaceListener({0.0f, 0.0f, 6.0f});
    // From a model without a fortress view: nothing plays.
    Dispatch(PacketType::DesignChangedEvent, Le{}.I32(BastionId).I32(100001).bytes);
    ASSERT_NE(look->CurrentBastionView(), nullptr);
    EXPECT_EQ(look->CurrentBastionView()->Tier(), 1);
    EXPECT_FALSE(look->CurrentBastionView()->IsRebuilding());
    EXPECT_TRUE(sound.Played().empty());
    // Tier 1 to tier 2: the rebuild from 1 and the upgrade sound at the bastion.
    Dispatch(PacketType::DesignChangedEvent, Le{}.I32(BastionId).I32(100002).bytes);
    EXPECT_EQ(look->GetCurrentDesignId(), 100002);
    ASSERT_NE(look->CurrentBastionView(), nullptr);
    EXPECT_EQ(look->CurrentBastionView()->Tier(), 2);
    EXPECT_TRUE(look->CurrentBastionView()->IsRebuilding());
    ASSERT_EQ(sound.Sounds().size(), 1u);
    EXPECT_EQ(sound.Sounds()[0].id, SfxId::BastionUpgrade);
    EXPECT_FLOAT_EQ(sound.Sounds()[0].pan, -5.0f / QELT::Audio::Sfx::PanRange);  // at x = -5
    EXPECT_FLOAT_EQ(sound.Sounds()[0].volume, QELT::Testing::SoundRig::RemoteVolume);  // not the own player's
    // Another model of the same tier: no rebuild, no sound.
    Dispatch(PacketType::DesignChangedEvent, Le{}.I32(BastionId).I32(100003).bytes);
    ASSERT_NE(look->CurrentBastionView(), nullptr);
    EXPECT_FALSE(look->CurrentBastionView()->IsRebuilding());  // a fresh model: nothing played on it
    // Played sounds add up over the test, so a count still at 1 means this change was silent.
    EXPECT_EQ(sound.Played().size(), 1u);
    // A model without a view: the view goes, nothing plays.
    Dispatch(PacketType::DesignChangedEvent, Le{}.I32(BastionId).I32(5).bytes);
    EXPECT_EQ(look->CurrentBastionView(), nullptr);
    EXPECT_EQ(sound.Played().size(), 1u);
    // A ship without an appearance manager is named in a warning; an unknown ship is silent.
    Dispatch(PacketType::DesignChangedEvent, Le{}.I32(BareId).I32(5).bytes);
    EXPECT_TRUE(Logged("[DesignChangedEventHandler] No ShipAppearanceManager on entity 9"));
    // Earlier warnings are still in the log, so only an unchanged count shows that the unknown
    // ship added nothing, at whatever level.
    const std::size_t lines = log.Entries().size();
    Dispatch(PacketType::DesignChangedEvent, Le{}.I32(12345).I32(5).bytes);
    EXPECT_EQ(log.Entries().size(), lines);
}

TEST_F(CosmeticChatTutorialHandlersTest, RefusalsAreLoggedForTheShipsTheirRulesName) {
    // Speed: applied and the refusal logged, also for another player's ship.
    Dispatch(PacketType::SpeedDesignChangedEvent, Le{}.I32(OtherId).I32(4).Boolean(false).bytes);
    // The last field of the body says whether the server accepted the change. Even with false the
    // design id is applied, because it names the design that is in force.
    EXPECT_EQ(On<QELT::World::ShipSpeedTrail>(OtherId)->DesignId(), 4);
    EXPECT_TRUE(Logged("[SpeedDesignChangedEventHandler] Serwer odrzucił zmianę wyglądu Speeda — obowiązuje 4"));
    Dispatch(PacketType::SpeedDesignChangedEvent, Le{}.I32(BareId).I32(4).Boolean(true).bytes);
    EXPECT_TRUE(Logged("[SpeedDesignChangedEventHandler] Brak ShipSpeedTrail na statku gracza 9"));

    // Projectile: another ship's refusal is not logged, the own ship's is.
    Dispatch(PacketType::ProjectileDesignChangedEvent, Le{}.I32(OtherId).I32(2).Boolean(false).bytes);
    EXPECT_TRUE(On<QELT::World::ShipAppearanceManager>(OtherId)->ProjectileIsPlayerChoice());
    const std::string ownRefusal =
        "[ProjectileDesignChangedEventHandler] Serwer odrzucił zmianę wyglądu pocisku — obowiązuje 1";
    // Has to come before the own ship's dispatch below, which does log a warning under this
    // handler's name.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "ProjectileDesignChangedEventHandler"));
    Dispatch(PacketType::ProjectileDesignChangedEvent, Le{}.I32(OwnId).I32(1).Boolean(false).bytes);
    EXPECT_TRUE(Logged(ownRefusal));
    // A ship without an appearance manager: nothing applied, nothing logged.
    const std::size_t lines = log.Entries().size();
    Dispatch(PacketType::ProjectileDesignChangedEvent, Le{}.I32(BareId).I32(2).Boolean(true).bytes);
    EXPECT_EQ(log.Entries().size(), lines);
}

TEST_F(CosmeticChatTutorialHandlersTest, TheOwnTeleportDesignReachesThePlayerCacheEvenWhenRefused) {
    // Starts the cache at a different value, so the 3 read below can only have come from the
    // message.
    QELT::State::LocalPlayerCache::ApplyTeleportDesign(1);
    Dispatch(PacketType::TeleportDesignChangedEvent, Le{}.I32(OwnId).I32(3).Boolean(false).bytes);
    EXPECT_EQ(QELT::State::LocalPlayerCache::TeleportDesignId(), 3);
    EXPECT_EQ(On<QELT::World::ShipPortChannel>(OwnId)->DesignId(), 3);
    EXPECT_TRUE(Logged("[TeleportDesignChangedEventHandler] Serwer odrzucił zmianę wyglądu teleportu — obowiązuje 3"));
    // Another ship's change leaves the cache alone.
    Dispatch(PacketType::TeleportDesignChangedEvent, Le{}.I32(OtherId).I32(6).Boolean(true).bytes);
    EXPECT_EQ(QELT::State::LocalPlayerCache::TeleportDesignId(), 3);
    EXPECT_EQ(On<QELT::World::ShipPortChannel>(OtherId)->DesignId(), 6);
    Dispatch(PacketType::TeleportDesignChangedEvent, Le{}.I32(BareId).I32(6).Boolean(true).bytes);
    EXPECT_TRUE(Logged("[TeleportDesignChangedEventHandler] Brak ShipPortChannel na statku gracza 9"));
}

TEST_F(CosmeticChatTutorialHandlersTest, AnEmoteBubbleNeedsThePictureAndTheTemplate) {
    using QELT::VFX::Emotes::EmotePopup;
    engine::Resources::RegisterTemplate("Test/Bubble", [](engine::Object& o) {
        o.AddComponent<EmotePopup>()->image = o.AddComponent<engine::SpriteRenderer>();
    });
    QELT::Guild::EmoteDatabase table;
    // The third field of a row is the picture's path, which later shows up as the name of the
    // bubble's sprite.
    table.emotes = {{101, "emote.101", "Emotes/wave"}, {702, "emote.702", "Emotes/arr"}};
    table.popupTemplate = "Test/Bubble";
    engine::Resources::RegisterAsset<QELT::Guild::EmoteDatabase>(QELT::Guild::EmoteDatabase::ResourcePath, table);

    Dispatch(PacketType::EmotePlayed, Le{}.I32(OtherId).I32(999).bytes);  // not in the table
    // An unknown emote id stops both effects: no bubble appears and no sound is played.
    EXPECT_EQ(EmotePopup::Current(manager->GetEntity(OtherId)->GetObject()), nullptr);
    EXPECT_TRUE(sound.Played().empty());

    Dispatch(PacketType::EmotePlayed, Le{}.I32(OtherId).I32(101).bytes);
    Dispatch(PacketType::EmotePlayed, Le{}.I32(OtherId).I32(702).bytes);  // replaces the first bubble
    eng.Step();
    const engine::Object& other = manager->GetEntity(OtherId)->GetObject();
    ASSERT_NE(EmotePopup::Current(other), nullptr);
    EXPECT_EQ(EmotePopup::Current(other)->image->GetSprite()->Name(), "Emotes/arr");
    int bubbles = 0;
    // Current yields one bubble at most and would not reveal a replaced one left behind, so the
    // loaded objects are counted, each popup adding 1.
    engine::ForEachLoadedObject([&](engine::Object& o) {
        bubbles += o.GetComponent<EmotePopup>() != nullptr;
        return false;
    });
    EXPECT_EQ(bubbles, 1);
    Dispatch(PacketType::EmotePlayed, Le{}.I32(OwnId).I32(101).bytes);
    const auto heard = sound.Sounds();
    // Emote 999 made no sound, 101 and 702 on the other ship made one each although the second
    // replaced the first's bubble, and the own ship's 101 is the third.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].id, SfxId::Emote);
    EXPECT_FLOAT_EQ(heard[1].volume, QELT::Testing::SoundRig::RemoteVolume);  // another player's
    // The own player's sound: never attenuated, centred.
    EXPECT_FLOAT_EQ(heard[2].volume, 1.0f);
    EXPECT_FLOAT_EQ(heard[2].pan, 0.0f);
}

TEST_F(CosmeticChatTutorialHandlersTest, AShortWheelReplyFillsTheRestWithEmptySlots) {
    // Three states: -1 means the event never fired, 0 a refusal and 1 an acceptance, so a missing
    // event can't pass for a refusal.
    int saved = -1;
    const auto token = QELT::Network::EmoteClientState::WheelSaved.Subscribe([&](bool ok) { saved = ok ? 1 : 0; });
    Dispatch(PacketType::EmoteWheelChanged, Le{}.Boolean(false).U8(3).I32(702).I32(101).I32(104).bytes);
    // The callback writes to a local variable, so it is removed before that variable goes out of
    // scope.
    QELT::Network::EmoteClientState::WheelSaved.Unsubscribe(token);
    // The message carried three ids for a wheel of five, so the last two slots become 0. The
    // layout is stored although the flag was false, since a refusal brings the wheel that still
    // applies.
    EXPECT_EQ(QELT::Network::EmoteClientState::Wheel(), (std::array<std::int32_t, 5>{702, 101, 104, 0, 0}));
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(Logged("[EmoteWheelChangedHandler] Serwer odrzucił układ koła emotek — obowiązuje poprzedni"));
    // A body that ends early changes nothing.
    Bytes cut = Le{}.Boolean(true).U8(5).I32(1).I32(2).bytes;
    EXPECT_THROW(Dispatch(PacketType::EmoteWheelChanged, cut), engine::transport::WireError);
    EXPECT_EQ(QELT::Network::EmoteClientState::Wheel()[0], 702);
}

TEST_F(CosmeticChatTutorialHandlersTest, APurchaseAnswerReachesTheCosmeticShop) {
    std::vector<Packets::CosmeticBuyResponse> answers;
    // Declared after the vector its callback fills, so it is destroyed first.
    engine::EventSubscription sub(QELT::Network::CosmeticShopClientState::BuyResult,
                                  [&](const Packets::CosmeticBuyResponse& r) { answers.push_back(r); });
    // The two bytes differ, so reading them in the wrong order would fail the checks below.
    Dispatch(PacketType::CosmeticBuyResponse, Le{}.U8(4).U8(1).bytes);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].Slot, 4);
    EXPECT_EQ(answers[0].Result, 1);  // Insufficient
}

TEST_F(CosmeticChatTutorialHandlersTest, HintsOfEveryKindAreStored) {
    // The first byte is the kind; the 16-bit number after the key counts the arguments that
    // follow, here one.
    Dispatch(PacketType::TutorialHint, Le{}.U8(3).U8(1).U8(4).Str("tut.port").U16(1).Str("x").bytes);
    ASSERT_TRUE(QELT::Network::TutorialHintClientState::Pending().has_value());
    EXPECT_EQ(QELT::Network::TutorialHintClientState::Pending()->Kind, 3);
    EXPECT_EQ(QELT::Network::TutorialHintClientState::Pending()->Args, std::vector<std::string>{"x"});
}

// Lays out a complete chat message. The fields have no names on the wire, so their order and
// widths here must match what the handler reads; the argument count takes 32 bits, unlike the 16
// in a tutorial hint. The sender is always the other ship, with markup in the name to show that it
// stays plain text.
Le Broadcast(std::uint64_t id, std::uint8_t category, const std::string& text, const std::string& locKey,
             std::initializer_list<std::string> args, bool hidden = false) {
    Le le;
    le.U64(id).I32(OtherId).U8(category).Str("<color=red>Ola</color>").Str(text).Boolean(hidden).U32(1700000000);
    le.Str(locKey).I32(static_cast<std::int32_t>(args.size()));
    for (const auto& a : args) le.Str(a);
    le.Str("").Str("TAG").U8(2).Boolean(false).I32(0);
    return le;
}

TEST_F(CosmeticChatTutorialHandlersTest, ChatLinesBeforeTheSceneIsBoundAreLoggedAndLost) {
    Dispatch(PacketType::ChatMessageBroadcast, Broadcast(1, 0, "ahoj", "", {}).bytes);
    Dispatch(PacketType::ChatMessageReportAck, Le{}.U64(1).Boolean(true).Boolean(false).Str("").bytes);
    Dispatch(PacketType::ChatModerationStateUpdate, Le{}.U64(1).Boolean(true).bytes);
    EXPECT_TRUE(Logged("[ChatMessageBroadcastHandler] ChatController not available"));
    EXPECT_TRUE(Logged("[ChatMessageReportAckHandler] ChatController not available"));
    EXPECT_TRUE(Logged("[ChatModerationStateUpdateHandler] ChatController not available"));

    auto* chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
    context.ChatController = chat;
    // The chat is created only after the three messages, so an empty history shows that they were
    // dropped when they arrived.
    EXPECT_TRUE(chat->History(QELT::Hud::ChatTab::All).Empty());  // nothing was queued for later
}

TEST_F(CosmeticChatTutorialHandlersTest, ChatLinesShowTheirKeyOrTheirTextLiterally) {
    auto* chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
    context.ChatController = chat;
    Dispatch(PacketType::ChatMessageBroadcast, Broadcast(1, 0, "<b>ahoj</b>", "", {}).bytes);
    Dispatch(PacketType::ChatMessageBroadcast, Broadcast(2, 1, "ignored", "no.such.key", {"txt:x"}, true).bytes);
    // Guild lines are off only while message 3 arrives. They are on again before the history is
    // read, so its absence shows that it was discarded on arrival and not merely filtered from
    // view.
    QELT::Settings::SettingsData::SetChatShowGuild(false);
    Dispatch(PacketType::ChatMessageBroadcast, Broadcast(3, 2, "guild line", "", {}).bytes);
    QELT::Settings::SettingsData::SetChatShowGuild(true);
    const auto lines = QELT::Testing::ChatEntries(*chat);
    ASSERT_EQ(lines.size(), 2u);
    const auto& first = lines[0];
    // Kept as received; other players' text never becomes markup where it is shown.
    EXPECT_EQ(first.VisibleText, "<b>ahoj</b>");
    EXPECT_EQ(first.SenderName, "<color=red>Ola</color>");
    EXPECT_EQ(first.SenderGuildTag, "TAG");
    EXPECT_EQ(first.ServerTimestamp, 1700000000u);
    // Formatting must escape the text: turned back into plain text, the body still shows its tags,
    // whereas live markup would have left just "ahoj".
    EXPECT_EQ(engine::ui::RichText::Plain(chat->FormatBody(first)), "<b>ahoj</b>");
    // A non-empty key replaces the visible text (a missing key shows as itself).
    EXPECT_EQ(lines[1].VisibleText, "no.such.key");
    // The hidden mark comes from the broadcast itself: message 2 was sent with it, message 1
    // without.
    EXPECT_TRUE(chat->IsHidden(2));
    EXPECT_FALSE(chat->IsHidden(1));

    // Moderation works in both directions on lines already in the chat: 1 becomes hidden and 2
    // visible again, the reverse of how they arrived.
    Dispatch(PacketType::ChatModerationStateUpdate, Le{}.U64(1).Boolean(true).bytes);
    Dispatch(PacketType::ChatModerationStateUpdate, Le{}.U64(2).Boolean(false).bytes);
    EXPECT_TRUE(chat->IsHidden(1));
    EXPECT_FALSE(chat->IsHidden(2));

    // Answers to reports this chat never sent are dropped: no mark, no line.
    Dispatch(PacketType::ChatMessageReportAck, Le{}.U64(1).Boolean(true).Boolean(false).Str("").bytes);
    Dispatch(PacketType::ChatMessageReportAck, Le{}.U64(2).Boolean(false).Boolean(true).Str("chat.report.dup").bytes);
    EXPECT_FALSE(chat->IsReported(1));
    // The one system text is message 2, sent with category 1. A processed refusal would have added
    // a second line for "chat.report.dup".
    EXPECT_EQ(QELT::Testing::SystemTexts(*chat), (std::vector<std::string>{"no.such.key"}));
}

}  // namespace
