// Stamps, durations and codes that interface shaders animate from.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Shader.h"
#include "ui/UiShaderClock.h"
#include "ui/UiShaderEffects.h"
#include "ui/tests/UiFixture.h"

namespace {

using QELT::UI::UiPopulationRingFx;
using QELT::UI::UiShaderClock;

// Every test starts with a fresh canvas, and time moves only through explicit steps, so stamps can
// be compared exactly with the clock.
class UiShaderEffectsTest : public QELT::UI::Testing::UiFixture {
protected:
    engine::Object* canvas = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
        eng.Step(1.0);  // the clock away from zero
    }
    // Makes a graphic of the wanted type under the canvas. The size is set before the graphic is
    // added, so no mesh is built for another size.
    template <typename G = engine::ui::Image>
    G* Graphic(engine::Vector2 size) {
        engine::Object* o = engine::ui::CreateUiObject("G", canvas);
        engine::ui::RectTransform::Of(*o)->SetSizeDelta(size);
        return o->AddComponent<G>();
    }
};

TEST_F(UiShaderEffectsTest, LocalUvWritesThePlaceInTheRectAndTurnsTheChannelOn) {
    EXPECT_FALSE(engine::ui::HasChannel(canvas->GetComponent<engine::ui::Canvas>()->AdditionalShaderChannels(),
                                        engine::ui::ShaderChannels::TexCoord1));
    auto* image = Graphic({200, 100});
    auto* seed = image->GetObject().AddComponent<QELT::UI::UiSeededLocalUvEffect>();
    // Adding the effect is enough to switch the channel on for the whole canvas; no mesh has been
    // asked for yet.
    EXPECT_TRUE(engine::ui::HasChannel(canvas->GetComponent<engine::ui::Canvas>()->AdditionalShaderChannels(),
                                       engine::ui::ShaderChannels::TexCoord1));
    seed->SetSeed(3.0f);
    const auto& mesh = image->Mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // The four corners lie at 0 or 1 on both axes, the seed travels in z, and w stays zero.
    for (const auto& v : mesh.vertices) {
        EXPECT_TRUE(v.uv1.x == 0.0f || v.uv1.x == 1.0f);
        EXPECT_TRUE(v.uv1.y == 0.0f || v.uv1.y == 1.0f);
        EXPECT_EQ(v.uv1.z, 3.0f);
        EXPECT_EQ(v.uv1.w, 0.0f);
    }
    // The same seed again rebuilds nothing.
    const auto builds = image->MeshRebuilds();
    seed->SetSeed(3.0f);
    image->Mesh();
    EXPECT_EQ(image->MeshRebuilds(), builds);
    seed->SetSeed(4.0f);
    image->Mesh();
    EXPECT_EQ(image->MeshRebuilds(), builds + 1);
    // A zero-width rect gives x = 0 everywhere.
    auto* flat = Graphic({0, 100});
    flat->GetObject().AddComponent<QELT::UI::UiLocalUvEffect>();
    // The place in the rect is a share of its width, so a width of zero needs its own answer
    // instead of a division by zero.
    for (const auto& v : flat->Mesh().vertices) EXPECT_EQ(v.uv1.x, 0.0f);
}

TEST_F(UiShaderEffectsTest, RadialCountdownDurationsAndRemaining) {
    auto* fx = Graphic({50, 50})->GetObject().AddComponent<QELT::UI::UiRadialCountdownFx>();
    struct Case {
        float duration;
        bool fillUp;
        float stored;
        float remainingAfterOne;
    };
    // Filling up is stored as a negative duration, so 5 becomes -5 while the remaining time still
    // counts down to 4. A negative duration is stored as 0, and the 0.5 s countdown ends at 0
    // after a second instead of going below it.
    const Case cases[] = {{5, false, 5, 4}, {5, true, -5, 4}, {-2, false, 0, 0}, {0.5f, false, 0.5f, 0}};
    for (const Case& c : cases) {
        fx->Begin(c.duration, c.fillUp);
        EXPECT_EQ(fx->_start, UiShaderClock::Now());
        EXPECT_EQ(fx->_signedDuration, c.stored);
        eng.Step(1.0);
        EXPECT_FLOAT_EQ(fx->Remaining(), c.remainingAfterOne) << c.duration;
    }
    fx->Begin(-1, true);
    // Turning a duration of zero into a fill-up may give negative zero, so either sign is
    // accepted.
    EXPECT_TRUE(std::signbit(fx->_signedDuration) || fx->_signedDuration == 0.0f);
    EXPECT_EQ(fx->Remaining(), 0.0f);
    fx->Begin(3, false);
    fx->Clear();
    EXPECT_EQ(fx->Remaining(), 0.0f);
    EXPECT_EQ(fx->ExtraData().y, 0.0f);
}

TEST_F(UiShaderEffectsTest, PingAndPulseRingQuads) {
    auto* ping = Graphic<QELT::UI::UiPingGraphic>({100, 100});
    EXPECT_FALSE(ping->RaycastTarget());
    EXPECT_TRUE(ping->Mesh().vertices.empty());  // nothing until played
    // A duration of 0 is raised to 0.0001, so the progress never divides by zero and the sign for
    // collapsing survives. The colour's alpha of 0.2 is replaced by 1.
    ping->Play(true, {1, 0, 0, 0.2f}, 10, 30, 0);
    EXPECT_FLOAT_EQ(ping->_signedDuration, -0.0001f);
    EXPECT_EQ(ping->GetColor().a, 1.0f);
    const auto& mesh = ping->Mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // The quad is sized from the ping's radii and not from the 100 x 100 rect. It reaches 36, a
    // little beyond the outer radius of 30, which leaves room for the edge.
    EXPECT_EQ(mesh.vertices[0].uv0, (engine::Vector2{-36, -36}));
    EXPECT_EQ(mesh.vertices[2].uv0, (engine::Vector2{36, 36}));
    // Start time, signed duration and the two radii travel in one vector, so the shader can
    // animate without further mesh builds.
    EXPECT_EQ(mesh.vertices[1].uv1, (engine::Vector4{UiShaderClock::Now(), -0.0001f, 10, 30}));
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
    ping->Stop();
    EXPECT_TRUE(ping->Mesh().vertices.empty());

    struct Case {
        engine::Vector2 size;
        size_t vertices;
        float half;  // r x 1.9 + max(2.5 / 2 + 1, 9) + 2
    };
    // The radius is half the shorter side. For 40 x 60 it is 20, and the quad's half size is 38 +
    // 9 + 2 = 49. A radius of 0.01 or less gives no mesh at all.
    const Case cases[] = {{{0.02f, 0.02f}, 0, 0}, {{0.01f, 50}, 0, 0}, {{40, 60}, 4, 20 * 1.9f + 9 + 2}};
    for (const Case& c : cases) {
        auto* ring = Graphic<QELT::UI::UiPulseRingGraphic>(c.size);
        ASSERT_EQ(ring->Mesh().vertices.size(), c.vertices) << c.size.x;
        if (c.vertices) {
            EXPECT_FLOAT_EQ(ring->Mesh().vertices[2].uv0.x, c.half);
            EXPECT_EQ(ring->Mesh().vertices[0].uv1.y, 20.0f);
        }
    }
}

TEST_F(UiShaderEffectsTest, PopulationRingPacksSharesAndAnimatesFromWhatIsShown) {
    // Each share is rounded to 0 to 1023 and the first is shifted up by 1024. The largest result
    // is 1048575, one below 2 to the 20th, which a float still holds exactly.
    EXPECT_EQ(UiPopulationRingFx::Pack(1, 1), 1023.0f * 1024 + 1023);
    EXPECT_LT(UiPopulationRingFx::Pack(1, 1), 1 << 20);
    EXPECT_EQ(UiPopulationRingFx::Pack(0.5f, 0), 512.0f * 1024);  // 511.5 rounds to the even 512

    auto* image = Graphic({100, 100});
    auto* ring = image->GetObject().AddComponent<UiPopulationRingFx>();
    ring->SetState(0.4f, 0.7f, true, 2, 0b101, true);
    // Shares are kept in steps of 1/1023, so 0.4 is stored as 409 / 1023 and what the ring
    // remembers equals what the shader unpacks.
    EXPECT_FLOAT_EQ(ring->_cur1, UiPopulationRingFx::Quantise(0.4f));
    // The second value is the sum of both shares: 0.4 + 0.7 = 1.1, held at 1.
    EXPECT_FLOAT_EQ(ring->_cur2, 1.0f);  // cumulative, clamped
    // The two booleans take the lowest bits, the faction the next two and the mask the bits from 4
    // up: 1 + 2 + 8 + 80 = 91.
    EXPECT_EQ(ring->_flags, 1 | 2 | (2 << 2) | (5 << 4));
    EXPECT_EQ(ring->_changedAt, UiShaderClock::Now());
    const auto& v = image->Mesh().vertices[0];
    EXPECT_EQ(v.uv1.w, static_cast<float>(ring->_flags));
    EXPECT_EQ(v.uv1.z, UiPopulationRingFx::Pack(ring->_cur1, ring->_cur2));

    // Same shares, faction and mask without intro: nothing, no rebuild.
    eng.Step(2.0);
    const auto builds = image->MeshRebuilds();
    // Dropping the intro request alone is not a change, so it must neither restart the ring nor
    // rebuild the mesh.
    ring->SetState(0.4f, 0.7f, true, 2, 0b101, false);
    image->Mesh();
    EXPECT_EQ(image->MeshRebuilds(), builds);
    // Intro again: always restarts.
    ring->SetState(0.4f, 0.7f, true, 2, 0b101, true);
    EXPECT_EQ(ring->_changedAt, UiShaderClock::Now());

    // After the intro, a change animates from the shares on screen.
    eng.Step(2.0);
    ring->SetState(0.2f, 0.2f, true, 2, 0b101, false);
    EXPECT_FLOAT_EQ(ring->_prev1, UiPopulationRingFx::Quantise(0.4f));
    EXPECT_EQ(ring->_flags & UiPopulationRingFx::IntroBit, 0);
    eng.Step(0.3);  // halfway: u = 0.5, eased 0.875
    const engine::Vector2 shown = ring->SharesShownAt(UiShaderClock::Now());
    // The easing is 1 - (1 - u) cubed, so halfway through 0.6 s it has covered 0.875 of the way:
    // 0.4 - 0.2 x 0.875 = 0.225. One quantising step is allowed as error.
    EXPECT_NEAR(shown.x, 0.4f + (0.2f - 0.4f) * 0.875f, 1.0f / 1023);
    ring->SetState(0.6f, 0.1f, true, 2, 0b101, false);
    // A change during an animation starts from the 0.225 then on screen. Starting from the old
    // target of 0.2 would make the ring jump.
    EXPECT_NEAR(ring->_prev1, shown.x, 1e-6f);
    // Without data the ring jumps.
    ring->SetState(0.6f, 0.1f, false, 0, 0, false);
    EXPECT_EQ(ring->_cur1, 0.0f);
    // Current and previous shares are both zero, so there is no distance left to animate.
    EXPECT_EQ(ring->_prev1, 0.0f);
}

TEST_F(UiShaderEffectsTest, PaletteGoesToGlobalsInTheRenderersColourSpace) {
    UiPopulationRingFx::SetLinearColorSpace(false);
    UiPopulationRingFx::SetPalette({0.5f, 0, 1, 0.3f}, {}, {}, {}, 0.7f);
    EXPECT_EQ(engine::Shader::GetGlobalVector("_PopRingFaction1"), (engine::Vector4{0.5f, 0, 1, 0.3f}));
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_PopRingBlockedDesat"), 0.7f);
    UiPopulationRingFx::SetLinearColorSpace(true);
    UiPopulationRingFx::SetPalette({0.5f, 0, 1, 0.3f}, {}, {}, {}, 0.7f);
    // In linear space 0.5 is decoded from sRGB: ((0.5 + 0.055) / 1.055) to the power 2.4 is about
    // 0.214. The alpha is not a colour and stays 0.3.
    EXPECT_NEAR(engine::Shader::GetGlobalVector("_PopRingFaction1").x, 0.21404f, 1e-4f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalVector("_PopRingFaction1").w, 0.3f);
    // The colour space and the shader globals are shared by the whole process, so both are put
    // back for the tests that follow.
    UiPopulationRingFx::SetLinearColorSpace(false);
    engine::Shader::ResetForTests();
}

}  // namespace
