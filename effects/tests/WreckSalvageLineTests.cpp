// The salvage line and the wreck glow on the fake clock, through the program's
// templates: the glint schedule, the verdicts and their outros, the verdict
// time-out, the remote line that ends with its looter while the own line keeps
// the last positions, and the glow lifted flat under a rocking wreck and tinted
// only when the night changes.
#include <gtest/gtest.h>

#include <cmath>

#include "content/LootEffectTemplates.h"
#include "content/ShipParts.h"
#include "effects/WreckChannelVfx.h"
#include "effects/WreckGlowView.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "world/DayNightCycle.h"

namespace {

using QELT::VFX::Wreck::WreckChannelVfx;
using QELT::VFX::Wreck::WreckSalvageLineView;
using QELT::VFX::Wreck::WreckVfxSettings;

constexpr double Frame = 1.0 / 60.0;

// Sets a wreck at x 10 and a ship at the origin, so a line between them runs along the x axis and
// the expected positions can be worked out by hand.
class SalvageLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered for every test, because TearDown empties the resources again.
        QELT::Content::RegisterLootEffectTemplates();
        wreck = engine::Object::Create("Wreck");
        wreck->SetPosition({10.0f, 0.2f, 0.0f});
        ship = engine::Object::Create("Ship");
        ship->SetPosition({0.0f, 0.0f, 0.0f});
        eng.Step(Frame);
    }
    void TearDown() override {
        // The static line state is reset first, then the objects go, and the templates they were
        // built from go last.
        WreckChannelVfx::ResetForTests();
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    // Counts every line in the scene, own, remote or playing its outro, whereas OwnLine and
    // RemoteLine find only those still on record.
    static int Lines() {
        int n = 0;
        engine::ForEachLoadedObject([&](engine::Object& o) {
            n += o.GetComponent<WreckSalvageLineView>() != nullptr;
            return false;
        });
        return n;
    }
    // Runs whole frames until the scaled clock has reached the time, so it can pass it by up to a
    // frame. The 1e-4 absorbs rounding: half a second is 30 frames, not 31.
    void RunFor(float seconds) {
        const float until = engine::Time::ScaledTime() + seconds;
        while (engine::Time::ScaledTime() < until - 1e-4f) eng.Step(Frame);
    }

    engine::TestEngine eng;
    engine::Object* wreck = nullptr;
    engine::Object* ship = nullptr;
};

TEST_F(SalvageLineTest, StreamGlintsBunchTowardsTheStartAndLaterOnesFlyFaster) {
    WreckChannelVfx::Begin(wreck, ship, 4.0f);
    WreckSalvageLineView* line = WreckChannelVfx::OwnLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetObject().Name(), "WreckSalvageLine");
    ASSERT_EQ(line->Glints().size(), 28u);  // 16 stream and 12 burst glints
    // Launch offset = 4 x ((i + 0.5) / 16)^(1 / 1.6) x 0.92; flight from 0.95 to 0.45 over the channel.
    struct Case {
        int i;
        float offset, flight;
    };
    // Glint 0: (0.5 / 16)^0.625 = 0.11463, times 4 x 0.92 gives 0.42182; its flight is 0.95 - 0.5
    // x 0.42182 / 4 = 0.89727. The gaps shrink along the channel, from 0.416 seconds between
    // glints 0 and 1 to about 0.164 on average between 7 and 15.
    const Case cases[] = {{0, 0.42182f, 0.89727f}, {1, 0.83817f, 0.84523f}, {7, 2.29185f, 0.66352f},
                          {15, 3.60770f, 0.49904f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        const auto& g = line->Glints()[static_cast<std::size_t>(c.i)];
        // launch is a time on the scaled clock, not an offset, so the line's start is taken off.
        EXPECT_NEAR(g.launch - line->StartTime(), c.offset, 1e-4f);
        EXPECT_NEAR(g.flight, c.flight, 1e-4f);
        // On the golden-angle disc around the wreck, at the wreck's anchor height.
        const float radius = std::hypot(g.from.x, g.from.z);
        // In x and z, from is measured from the wreck: the wreck stands at x 10, yet the radius
        // stays between 0.716 and 1.6.
        EXPECT_GE(radius, std::sqrt(0.2f) * 1.6f - 1e-4f);
        EXPECT_LE(radius, 1.6f + 1e-4f);
        // Each index turns by a further 137.5 degrees: glint 7 lies at 962.5, which is 242.5 after
        // two full turns.
        const float angle = static_cast<float>(c.i) * 137.5f * 3.14159265f / 180.0f;
        EXPECT_NEAR(g.from.x, std::cos(angle) * radius, 1e-3f);
        EXPECT_NEAR(g.from.z, std::sin(angle) * radius, 1e-3f);
        EXPECT_FLOAT_EQ(g.from.y, 0.4f);
        // The sideways swing has a strength of 0.6 to 1, and its sign alternates, so odd glints
        // pass on the negative side.
        EXPECT_GE(std::fabs(g.side), 0.6f);
        EXPECT_LE(std::fabs(g.side), 1.0f);
        EXPECT_EQ(g.side < 0.0f, c.i % 2 == 1);
    }
    // Index 0 hashes to 0: the inner rim of the disc, straight along +x.
    EXPECT_NEAR(line->Glints()[0].from.x, std::sqrt(0.2f) * 1.6f, 1e-4f);
    EXPECT_FLOAT_EQ(line->Glints()[0].phase, 0.0f);
    // A negative launch marks a glint that is not in use. The burst glints stay that way until a
    // loot verdict gives them their times.
    for (std::size_t i = 16; i < 28; ++i) EXPECT_LT(line->Glints()[i].launch, 0.0f);
    // The beam bows from the wreck's anchor (x, 0.4, z) to 1.2 above the ship.
    const auto& beam = line->BeamPositions();
    // The points run from the wreck to the ship, so front is the wreck's end.
    EXPECT_NEAR(beam.front().x, 10.0f, 1e-4f);
    EXPECT_NEAR(beam.front().y, 0.4f, 1e-4f);
    EXPECT_NEAR(beam.back().y, 1.2f, 1e-4f);
    // The curve takes 13 steps from end to end. At point 6 the straight line is at 0.4 + 0.8 x 6 /
    // 13 = 0.769 and the sine bow adds 0.893, giving about 1.663.
    EXPECT_NEAR(beam[6].y, 0.4f + (1.2f - 0.4f) * 6.0f / 13.0f + std::sin(3.14159265f * 6.0f / 13.0f) * 0.9f, 1e-4f);
}

TEST_F(SalvageLineTest, AGlintFliesItsArcAndFlashesTheShipOnArrival) {
    WreckChannelVfx::Begin(wreck, ship, 4.0f);
    WreckSalvageLineView* line = WreckChannelVfx::OwnLine();
    const auto& first = line->Glints()[0];
    // Copied because first refers to the live glint, whose launch turns negative when it lands.
    const float launch = first.launch, flight = first.flight;
    RunFor(launch - line->StartTime() + flight * 0.5f);
    ASSERT_TRUE(first.t.Get()->ActiveSelf());
    // Half way through its flight it is well above both anchors.
    EXPECT_GT(first.t.Get()->Position().y, 1.5f);
    // The flash time is negative until a first glint has arrived.
    EXPECT_LT(line->FlashAt(), 0.0f);
    // The second half of the flight and three frames more, about 1.37 seconds after the start.
    // Glint 1 lands only at 0.838 + 0.845 = 1.683, so the flash seen here belongs to glint 0.
    RunFor(flight * 0.5f + 0.05f);
    EXPECT_FALSE(first.t.Get()->ActiveSelf());
    EXPECT_LT(first.launch, 0.0f);
    // The tolerance covers the 0.05 seconds run past the landing and part of a frame.
    EXPECT_NEAR(line->FlashAt(), engine::Time::ScaledTime(), 0.06f);
    EXPECT_FLOAT_EQ(line->FlashPower(), 0.55f);
    EXPECT_TRUE(line->shipFlash->GetObject().ActiveSelf());
}

TEST_F(SalvageLineTest, VerdictsAndTheirOutros) {
    struct Case {
        const char* what;
        bool verdict;  // false: no verdict at all
        bool looted;
        float at;       // seconds into the 4 s channel
        float endsAt;   // the line's end time after its start
        float goneAt;   // destroyed by then (after its start)
    };
    // A loot outro lasts 0.9 seconds and a cancel outro 0.45. Without a verdict the line waits 5
    // seconds past its 4 second channel, then ends by itself as a cancel: 4 + 5 + 0.45 = 9.45.
    const Case cases[] = {{"loot halfway", true, true, 2.0f, 2.0f, 2.0f + 0.9f},
                          {"cancel halfway", true, false, 2.0f, 2.0f, 2.0f + 0.45f},
                          {"no verdict", false, false, 0.0f, 4.0f + 5.0f, 4.0f + 5.0f + 0.45f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WreckChannelVfx::Begin(wreck, ship, 4.0f);
        // A Ref reads as null once its object is destroyed, which is how the checks below tell
        // when the line is gone; a raw pointer could not show it.
        engine::Ref<WreckSalvageLineView> line = WreckChannelVfx::OwnLine();
        const float start = line->StartTime();
        if (c.verdict) {
            RunFor(c.at);
            // Taken just before the verdict, because a cancel turns exactly the glints in flight
            // into falling ones.
            const int shownBefore = [&] {
                int n = 0;
                for (const auto& g : line->Glints()) n += g.t.Get()->ActiveSelf();
                return n;
            }();
            WreckChannelVfx::End(c.looted);
            // The line is given up as the own line at once, though its object lives on through the
            // outro.
            EXPECT_EQ(WreckChannelVfx::OwnLine(), nullptr);
            const float end = line->EndTime();
            if (c.looted) {
                for (int i = 0; i < 12; ++i) {
                    // Burst glints follow the 16 stream glints in the list. They leave 0.02
                    // seconds apart and fly 0.4, 0.5 or 0.6 seconds in turn; the last leaves at
                    // 0.22 and lands at 0.82, inside the 0.9 second outro.
                    const auto& g = line->Glints()[static_cast<std::size_t>(16 + i)];
                    EXPECT_NEAR(g.launch - end, 0.02f * static_cast<float>(i), 1e-5f);
                    EXPECT_NEAR(g.flight, 0.4f + 0.1f * static_cast<float>(i % 3), 1e-5f);
                }
                // No stream glint may still be waiting for a later launch after the loot; those in
                // flight have launched already.
                for (int i = 0; i < 16; ++i) EXPECT_LE(line->Glints()[static_cast<std::size_t>(i)].launch, end);
            } else {
                int falling = 0;
                for (const auto& g : line->Glints()) {
                    falling += g.falling;
                    if (!g.falling) EXPECT_LT(g.launch, 0.0f);
                }
                EXPECT_EQ(falling, shownBefore);
                EXPECT_GT(falling, 0);
            }
            // A second verdict changes nothing.
            line->Finish(!c.looted);
            // The opposite verdict is given, so a line that took the second one would show here.
            EXPECT_EQ(line->Looted(), c.looted);
            EXPECT_FLOAT_EQ(line->EndTime(), end);
        }
        // The line must survive every frame until 0.05 seconds before its due end; the short run
        // after the checks passes that end, so the destruction is caught from both sides.
        while (engine::Time::ScaledTime() - start < c.goneAt - 0.05f) {
            eng.Step(Frame);
            ASSERT_TRUE(line.Get()) << engine::Time::ScaledTime() - start;
        }
        // The tolerance is a little over one frame, since a line can only end on a frame.
        EXPECT_NEAR(line->EndTime() - start, c.endsAt, 0.02f);
        EXPECT_TRUE(line->Ended());
        EXPECT_EQ(line->Looted(), c.looted);
        if (!c.looted) {
            // Falling glints are gone well before the line: under 0.05 high or after 0.45 s.
            for (const auto& g : line->Glints()) {
                if (g.falling) EXPECT_GE(g.t.Get()->Position().y, 0.05f);
            }
        }
        RunFor(0.1f);
        EXPECT_FALSE(line.Get());
        eng.Step(Frame);
    }
    EXPECT_EQ(Lines(), 0);
}

TEST_F(SalvageLineTest, BeginTwiceReplacesTheOwnLineAtOnceAndAZeroChannelCountsAsAHundredth) {
    WreckChannelVfx::Begin(wreck, ship, 4.0f);
    engine::Ref<WreckSalvageLineView> first = WreckChannelVfx::OwnLine();
    WreckChannelVfx::Begin(wreck, ship, 0.0f);
    // No frame has run since the second Begin, so the first line is destroyed inside the call and
    // plays no outro.
    EXPECT_FALSE(first.Get());
    WreckSalvageLineView* second = WreckChannelVfx::OwnLine();
    ASSERT_NE(second, nullptr);
    // A zero length is raised to 0.01, which keeps the duration above zero.
    EXPECT_FLOAT_EQ(second->Duration(), 0.01f);
    eng.Step(Frame);
    EXPECT_EQ(Lines(), 1);
    // Unlike End, Stop plays no outro: the object is gone before another frame runs.
    WreckChannelVfx::Stop();
    EXPECT_EQ(WreckChannelVfx::OwnLine(), nullptr);
    EXPECT_EQ(Lines(), 0);
    // Without a wreck nothing is drawn; without the settings neither.
    WreckChannelVfx::Begin(nullptr, ship, 4.0f);
    EXPECT_EQ(WreckChannelVfx::OwnLine(), nullptr);
    // Both kinds of line need the settings, so with these unregistered neither call may leave an
    // object behind.
    engine::Resources::Unregister(WreckVfxSettings::ResourcePath);
    WreckChannelVfx::Begin(wreck, ship, 4.0f);
    WreckChannelVfx::BeginRemote(7, wreck, ship, 4.0f);
    EXPECT_EQ(Lines(), 0);
    // The settings come back once registered again.
    QELT::Content::RegisterLootEffectTemplates();
    WreckChannelVfx::Begin(wreck, ship, 4.0f);
    EXPECT_NE(WreckChannelVfx::OwnLine(), nullptr);
}

TEST_F(SalvageLineTest, ARemoteLineEndsWithItsLooterWhileTheOwnLineKeepsTheLastPositions) {
    engine::Object* looter = engine::Object::Create("Looter");
    looter->SetPosition({20.0f, 0.0f, 5.0f});
    WreckChannelVfx::Begin(wreck, ship, 4.0f);
    // The 5 identifies the looter; the later calls find, end or replace the line by that number.
    WreckChannelVfx::BeginRemote(5, wreck, looter, 4.0f);
    engine::Ref<WreckSalvageLineView> own = WreckChannelVfx::OwnLine();
    engine::Ref<WreckSalvageLineView> remote = WreckChannelVfx::RemoteLine(5);
    ASSERT_TRUE(own.Get() && remote.Get());
    RunFor(1.0f);
    looter->SetActive(false);  // left the area of interest
    // One frame lets the own line follow the ship to x -3 before the ship is destroyed, so the
    // position it keeps is the moved one and not the start at 0.
    ship->SetPosition({-3.0f, 0.0f, 0.0f});
    eng.Step(Frame);
    engine::Destroy(ship);
    eng.Step(Frame);
    EXPECT_TRUE(remote->Ended());
    EXPECT_FALSE(remote->Looted());
    EXPECT_FALSE(own->Ended());
    EXPECT_NEAR(own->ShipPos().x, -3.0f, 1e-4f);
    EXPECT_NEAR(own->BeamPositions().back().x, -3.0f, 1e-4f);
    // The remote line stays in the map until its looter's next message.
    EXPECT_EQ(WreckChannelVfx::RemoteLine(5), remote.Get());
    // Longer than the 0.45 second cancel outro, so the remote line has destroyed itself by now.
    RunFor(0.5f);
    EXPECT_FALSE(remote.Get());
    EXPECT_EQ(WreckChannelVfx::RemoteLine(5), nullptr);
    WreckChannelVfx::EndRemote(5, true);  // finds it gone: nothing
    // A new start of the same looter replaces its line at once; StopRemote removes it.
    looter->SetActive(true);
    WreckChannelVfx::BeginRemote(5, wreck, looter, 4.0f);
    engine::Ref<WreckSalvageLineView> again = WreckChannelVfx::RemoteLine(5);
    WreckChannelVfx::BeginRemote(5, wreck, looter, 4.0f);
    EXPECT_FALSE(again.Get());
    ASSERT_NE(WreckChannelVfx::RemoteLine(5), nullptr);
    WreckChannelVfx::StopRemote(5);
    EXPECT_EQ(WreckChannelVfx::RemoteLine(5), nullptr);
    EXPECT_EQ(Lines(), 1);  // the own line
}

TEST_F(SalvageLineTest, ATemplateWithoutGlintsStillDrawsBeamPoolAndFlash) {
    engine::Resources::RegisterTemplate("Test/BareLine", [](engine::Object& o) {
        QELT::Content::BuildSalvageLine(o);
        auto* view = o.GetComponent<WreckSalvageLineView>();
        // The usual line is built first and then stripped. The pointer is cleared along with the
        // object, so the view finds no glint template at all.
        engine::Destroy(&view->glintTemplate->GetObject());
        view->glintTemplate = nullptr;
    });
    WreckSalvageLineView* line =
        WreckSalvageLineView::Spawn(*engine::Resources::LoadTemplate("Test/BareLine"), wreck, ship, 1.0f, false);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->Glints().empty());
    RunFor(0.5f);
    EXPECT_GT(line->beam->WidthMultiplier(), 0.0f);
    EXPECT_GT(line->beam->Style().startColor.a, 0.0f);
    EXPECT_NEAR(line->pool->GetObject().Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(line->pool->GetObject().Position().y, -0.03f, 1e-4f);
    line->Finish(true);
    // The loot outro lasts 0.9 seconds, so at 0.3 the line and its beam must still be there.
    RunFor(0.3f);
    EXPECT_TRUE(line->beam.Get());
}

// --- the glow ---

class WreckGlowTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The night factor is static and outlives the objects; back at 0, the next test starts by
        // day.
        QELT::World::DayNightCycle::SetNightFactor(0.0f);
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    engine::TestEngine eng;
};

TEST_F(WreckGlowTest, TheGlowLiesFlatUnderTheRockingWreckAndIsTintedOnlyOnChange) {
    QELT::Content::RegisterShipPartTemplates();
    engine::Object* entity = engine::Object::Create("WreckEntity");
    entity->SetPosition({4.0f, 0.0f, -2.0f});
    // The container sits between entity and model and carries both the scale and the rocking, as a
    // moving wreck does.
    engine::Object* container = engine::Object::Create("ModelContainer", entity);
    container->SetLocalScale({2.0f, 2.0f, 2.0f});
    engine::Object* model = engine::Instantiate(*engine::Resources::LoadTemplate("Ships/Loot/Wreck"), container);
    auto* glow = model->GetComponent<QELT::VFX::Wreck::WreckGlowView>();
    ASSERT_NE(glow, nullptr);
    engine::Object* root = glow->glowRoot.Get();
    ASSERT_NE(root, nullptr);
    // The glow has been moved from the model to the entity, out of reach of the container's tilt.
    EXPECT_EQ(root->Parent(), entity);
    QELT::World::DayNightCycle::SetNightFactor(0.0f);
    container->SetLocalRotation(engine::Quaternion::Euler(12.0f, 30.0f, -9.0f));  // rocking
    container->SetLocalPosition({0.0f, 0.4f, 0.0f});
    eng.Step(Frame);
    EXPECT_NEAR(root->Position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(root->Position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(root->Position().z, -2.0f, 1e-4f);
    EXPECT_NEAR(root->Up().y, 1.0f, 1e-4f);
    EXPECT_NEAR(root->Forward().z, 1.0f, 1e-4f);
    // The container's scale of 2 is kept although the glow no longer hangs below it.
    EXPECT_NEAR(root->LocalScale().x, 2.0f, 1e-4f);
    const auto* sprite = root->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(glow->TintWrites(), 1);
    EXPECT_FLOAT_EQ(sprite->GetColor().r, 1.0f);
    eng.StepFrames(5, Frame);
    EXPECT_EQ(glow->TintWrites(), 1);  // a constant night writes nothing
    QELT::World::DayNightCycle::SetNightFactor(0.5f);
    eng.Step(Frame);
    EXPECT_EQ(glow->TintWrites(), 2);
    // The tint blends from white to the night colour by the night factor: at 0.5, red is 1 - 0.45
    // x 0.5 = 0.775 and blue is 1 - 0.22 x 0.5 = 0.89.
    EXPECT_NEAR(sprite->GetColor().r, 1.0f + (0.55f - 1.0f) * 0.5f, 1e-5f);
    EXPECT_NEAR(sprite->GetColor().b, 1.0f + (0.78f - 1.0f) * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 1.0f);
    // Disabling the wreck hides the lifted glow; enabling shows it and tints again.
    entity->SetActive(false);
    EXPECT_FALSE(root->ActiveSelf());
    entity->SetActive(true);
    EXPECT_TRUE(root->ActiveSelf());
    eng.Step(Frame);
    // The night is still 0.5, so this write comes from the enabling and not from a change.
    EXPECT_EQ(glow->TintWrites(), 3);
    // Destroying the model takes the lifted glow with it.
    engine::Ref<engine::Object> lifted = root;
    engine::Destroy(model);
    EXPECT_FALSE(lifted.Get());
}

TEST_F(WreckGlowTest, WithoutAGlowRootOnlyTheTintRuns) {
    engine::Object* container = engine::Object::Create("ModelContainer");
    engine::Object* model = engine::Object::Create("Model", container);
    // Kept inactive while the parts are added, so the view is first enabled with its sprite in
    // place and the night already at 1.
    model->SetActive(false);
    auto* sprite = model->AddComponent<engine::SpriteRenderer>();
    auto* glow = model->AddComponent<QELT::VFX::Wreck::WreckGlowView>();
    QELT::World::DayNightCycle::SetNightFactor(1.0f);
    model->SetActive(true);
    eng.Step(Frame);
    EXPECT_EQ(glow->TintWrites(), 1);
    // At full night the tint is the night colour itself, whose green is 0.6.
    EXPECT_NEAR(sprite->GetColor().g, 0.6f, 1e-5f);
    // With no glow root to lift, the model must stay where it is.
    EXPECT_EQ(model->Parent(), container);
}

}  // namespace
