// The emote bubble on the fake clock, through the program's bubble template:
// one bubble per ship, the pop-in and fade, the height over large and small
// ships, pictures of any shape fitting the same box, and the bubble going with
// its ship.
#include <gtest/gtest.h>

#include "content/EmoteTemplates.h"
#include "effects/EmotePopup.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "guild/EmoteDatabase.h"

namespace {

using QELT::VFX::Emotes::EmotePopup;

constexpr double Frame = 1.0 / 60.0;

// Loads the bubble by the path in the emote table, the way the table names it, and puts a ship at
// height 0 so that a bubble's y is its height over the ship. Templates and table are process-wide
// and are reset after each test.
class EmotePopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        QELT::Content::RegisterEmoteTemplates();
        const auto* table = QELT::Guild::EmoteDatabase::Instance();
        ASSERT_NE(table, nullptr);
        bubble = engine::Resources::LoadTemplate(table->popupTemplate);
        ASSERT_NE(bubble, nullptr);
        ship = engine::Object::Create("Ship");
        ship->SetPosition({3.0f, 0.0f, 4.0f});
        eng.Step(Frame);
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::Guild::EmoteDatabase::ResetForTests();
    }
    // Counts the bubbles in the whole scene, whichever ship they belong to. The callback returns
    // false so that the walk goes on to the next object.
    static int Bubbles() {
        int n = 0;
        engine::ForEachLoadedObject([&](engine::Object& o) {
            n += o.GetComponent<EmotePopup>() != nullptr;
            return false;
        });
        return n;
    }
    // A picture of the given size in pixels at 100 pixels to the unit, so 200 x 100 measures 2 x 1
    // units. It needs no texture, as only the shape matters here.
    static std::shared_ptr<engine::Sprite> Picture(float w, float h) {
        return std::make_shared<engine::Sprite>("P", nullptr, engine::RenderRect{0, 0, w, h}, engine::Vector2{0.5f, 0.5f},
                                                100.0f);
    }

    engine::TestEngine eng;
    std::shared_ptr<const engine::Template> bubble;
    engine::Object* ship = nullptr;
};

TEST_F(EmotePopupTest, OneBubblePerShipThatPopsInFollowsAndFades) {
    EmotePopup* first = EmotePopup::Show(bubble.get(), ship, EmotePopup::PictureSprite("Emotes/101"));
    ASSERT_NE(first, nullptr);
    // Turns null when the component is destroyed, where the plain pointer would dangle.
    engine::Ref<EmotePopup> firstRef = first;
    EXPECT_EQ(first->GetObject().Name(), bubble->name);
    // Placed at once, high above the ship.
    EXPECT_NEAR(first->GetObject().Position().y, 6.5f, 1e-4f);
    EXPECT_NEAR(first->GetObject().Position().x, 3.0f, 1e-4f);
    EmotePopup* second = EmotePopup::Show(bubble.get(), ship, EmotePopup::PictureSprite("Emotes/102"));
    // The old bubble goes within Show itself; no step has run in between.
    EXPECT_FALSE(firstRef.Get());
    EXPECT_EQ(EmotePopup::Current(*ship), second);
    EXPECT_EQ(second->image->GetSprite()->Name(), "Emotes/102");
    engine::Object* other = engine::Object::Create("Other");
    EmotePopup::Show(bubble.get(), other, EmotePopup::PictureSprite("Emotes/101"));
    eng.Step(Frame);
    EXPECT_EQ(Bubbles(), 2);
    // Pop-in: 0 at the start, the punch at 0.1 s, settled at 0.2 s; follows the ship.
    const float born = second->Born();
    // The scale climbs from 0 to 1.15 in 0.1 s and falls back to 1 in the next 0.1 s, so 0.15 s
    // gives (1.15 + 1) / 2 = 1.075. The fade runs from 1.875 s to 2.5 s, and 2.1875 s is its
    // middle. The ages must ascend, since each case steps on from the last.
    const struct {
        float age, scale, alpha;
    } cases[] = {{0.05f, 1.15f * 0.5f, 1.0f}, {0.1f, 1.15f, 1.0f}, {0.15f, 1.075f, 1.0f}, {0.2f, 1.0f, 1.0f},
                 {1.875f, 1.0f, 1.0f},      {2.1875f, 1.0f, 0.5f}};
    // Moved after the bubble was placed, so the x checks below hold only if it follows.
    ship->SetPosition({-2.0f, 0.0f, 1.0f});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        // Steps by exactly what is missing to the wanted age. One frame has already passed, so the
        // first age must be greater than 1/60 s.
        eng.Step(born + c.age - engine::Time::ScaledTime());
        // The local scale also carries the factor that fits the picture in its box; dividing by it
        // leaves the animation alone.
        EXPECT_NEAR(second->GetObject().LocalScale().x / second->BaseScale(), c.scale, 1e-3f);
        EXPECT_NEAR(second->image->GetColor().a, c.alpha, 1e-3f);
        EXPECT_NEAR(second->GetObject().Position().x, -2.0f, 1e-4f);
    }
    eng.Step(born + 2.5f - engine::Time::ScaledTime());
    EXPECT_EQ(EmotePopup::Current(*ship), nullptr);
    // The other ship's bubble goes with its ship.
    engine::Destroy(other);
    eng.Step(Frame);
    EXPECT_EQ(Bubbles(), 0);
    // The map is static and outlives the scene, so an entry left behind would reach into later
    // tests.
    EXPECT_TRUE(EmotePopup::ActiveByShip.empty());
}

TEST_F(EmotePopupTest, WideAndTallPicturesFitTheSameBoxAndNothingShowsWithoutAPart) {
    // The longer side is brought to 3.2 units: 200 x 100 pixels is 2 units wide and gives 1.6, 100
    // x 400 is 4 units high and gives 0.8. An empty picture has no side to divide by and keeps 1.
    const struct {
        float w, h, scale;
    } cases[] = {{200, 100, 3.2f / 2.0f}, {100, 400, 3.2f / 4.0f}, {0, 0, 1.0f}};
    for (const auto& c : cases) {
        EmotePopup* popup = EmotePopup::Show(bubble.get(), ship, Picture(c.w, c.h));
        ASSERT_NE(popup, nullptr);
        EXPECT_NEAR(popup->BaseScale(), c.scale, 1e-5f) << c.w << "x" << c.h;
    }
    EXPECT_EQ(EmotePopup::Show(nullptr, ship, Picture(1, 1)), nullptr);
    EXPECT_EQ(EmotePopup::Show(bubble.get(), nullptr, Picture(1, 1)), nullptr);
    EXPECT_EQ(EmotePopup::Show(bubble.get(), ship, nullptr), nullptr);
    // A ship that is only switched off, not destroyed, must lose its bubble too.
    ship->SetActive(false);
    eng.Step(Frame);
    EXPECT_EQ(Bubbles(), 0);
}

}  // namespace
