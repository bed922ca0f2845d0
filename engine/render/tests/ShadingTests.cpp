// The colours the frame renderer draws, worked out without a window: light,
// fog and the camera's colour adjustments; and the mask pictures made in code.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaskPictures.h"
#include "engine/render/Shading.h"
#include "engine/render/post/Volume.h"

namespace {

using namespace engine;

::testing::AssertionResult Near(Color got, Color want, float tolerance = 1e-3f) {
    // Alpha is not compared, so the alpha in the expected colours has no effect on the result.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

// Render settings are global, so they are reset before and after each test; otherwise fog, ambient
// or a chosen sun would carry over into the next one.
class ShadingTest : public ::testing::Test {
protected:
    TestEngine eng;
    Camera* camera = nullptr;
    void SetUp() override {
        RenderSettings::ResetForTests();
        Object* o = Object::Create("Main Camera");
        o->SetTag("MainCamera");
        camera = o->AddComponent<Camera>();
    }
    void TearDown() override {
        Engine::DestroyAllObjects();
        RenderSettings::ResetForTests();
    }
    // Makes a directional light that shines along the object's forward axis. A pitch of 90 degrees
    // points it straight down.
    Light* Sun(Vector3 eulerDegrees, Color color, float intensity) {
        Object* o = Object::Create("Sun");
        o->SetRotation(Quaternion::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
        auto* light = o->AddComponent<Light>();
        light->SetType(LightType::Directional);
        light->SetColor(color);
        light->SetIntensity(intensity);
        return light;
    }
};

TEST_F(ShadingTest, WithoutASunMeshesKeepTheirColoursAndWithOneFacesTakeAmbientPlusTheirShareOfIt) {
    const Color albedo{0.8f, 0.4f, 0.2f, 1};
    EXPECT_TRUE(Near(SceneShading::Capture(*camera).Light(albedo, {0, 1, 0}), albedo));

    // A sun straight down; a flat grey ambient.
    Sun({90, 0, 0}, Color::White(), 0.5f);
    RenderSettings::SetAmbientMode(AmbientMode::Flat);
    RenderSettings::SetAmbientSkyColor({0.2f, 0.2f, 0.2f, 1});
    // Captured after the light and the ambient are set, because the shading is worked out from
    // this capture.
    const SceneShading s = SceneShading::Capture(*camera);
    ASSERT_TRUE(s.lit);
    EXPECT_NEAR(s.towardsSun.y, 1.0f, 1e-4f);
    struct Case {
        const char* face;
        Vector3 normal;
        // The sun's share is its intensity times the cosine between normal and sun direction,
        // never below 0. The side gets 0.2 + 0.5 * 0.707 = 0.554; the bottom faces away and keeps
        // the full ambient 0.2 instead of losing light.
        float light;  // ambient + sun share
    } cases[] = {
        {"deck, facing the sun", {0, 1, 0}, 0.2f + 0.5f},
        {"side, at 45 degrees", Vector3{1, 1, 0}.Normalized(), 0.2f + 0.5f * std::sqrt(0.5f)},
        {"wall, edge-on", {1, 0, 0}, 0.2f},
        {"bottom, turned away", {0, -1, 0}, 0.2f},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(s.Light(albedo, c.normal), {albedo.r * c.light, albedo.g * c.light, albedo.b * c.light, 1}))
            << c.face;
    }
    // A disabled light shines no more; the one chosen as the sun wins over the first.
    Light* first = Light::AllLights().front();
    first->SetEnabled(false);
    EXPECT_FALSE(SceneShading::Capture(*camera).lit);
    first->SetEnabled(true);
    Light* red = Sun({90, 0, 0}, Color::Red(), 1.0f);
    // Both lights are enabled, so the explicit choice has to decide.
    RenderSettings::SetSun(red);
    // Red is 0.2 + 1.0 = 1.2, so light is not cut off at 1. The first sun would have given an even
    // 0.7.
    EXPECT_TRUE(Near(SceneShading::Capture(*camera).Light(Color::White(), {0, 1, 0}), {1.2f, 0.2f, 0.2f, 1}));
}

TEST_F(ShadingTest, TrilightAmbientTakesSkyAboveEquatorAtTheSidesAndGroundBelow) {
    // A black sun adds nothing but still makes the scene lit. Without a sun the meshes would keep
    // their own colours and the ambient would not show.
    Sun({90, 0, 0}, Color::Black(), 1.0f);
    RenderSettings::SetAmbientMode(AmbientMode::Trilight);
    RenderSettings::SetAmbientSkyColor({0.6f, 0, 0, 1});
    RenderSettings::SetAmbientEquatorColor({0, 0.6f, 0, 1});
    RenderSettings::SetAmbientGroundColor({0, 0, 0.6f, 1});
    // Scales all three ambient colours: 0.6 * 0.5 = 0.3.
    RenderSettings::SetAmbientIntensity(0.5f);
    const SceneShading s = SceneShading::Capture(*camera);
    EXPECT_TRUE(Near(s.Light(Color::White(), {0, 1, 0}), {0.3f, 0, 0, 1}));
    EXPECT_TRUE(Near(s.Light(Color::White(), {1, 0, 0}), {0, 0.3f, 0, 1}));
    EXPECT_TRUE(Near(s.Light(Color::White(), {0, -1, 0}), {0, 0, 0.3f, 1}));
}

TEST_F(ShadingTest, FogFallsOffWithDistanceByItsMode) {
    RenderSettings::SetFogColor({1, 1, 1, 1});
    // The factor is the share of the surface colour that remains: 1 is no fog, 0 is fog colour
    // alone.
    EXPECT_FLOAT_EQ(SceneShading::Capture(*camera).FogFactor(1000.0f), 1.0f);  // fog off
    RenderSettings::SetFog(true);
    // At distance 100 the density gives 0.01 * 100 = 1, where both exponential modes agree.
    // Distance 200 tells them apart, since the squared mode gives exp(-(2 * 2)).
    RenderSettings::SetFogDensity(0.01f);
    struct Case {
        FogMode mode;
        float distance, factor;
    } cases[] = {
        {FogMode::Linear, 50.0f, 1.0f},   // before the start
        {FogMode::Linear, 150.0f, 0.5f},  // half way from 100 to 200
        {FogMode::Linear, 400.0f, 0.0f},  // past the end
        {FogMode::Exponential, 100.0f, std::exp(-1.0f)},
        {FogMode::ExponentialSquared, 100.0f, std::exp(-1.0f)},
        {FogMode::ExponentialSquared, 200.0f, std::exp(-4.0f)},
    };
    // Linear fog is (end - distance) / (end - start), limited to 0..1: (200 - 150) / 100 = 0.5.
    RenderSettings::SetFogStartDistance(100.0f);
    RenderSettings::SetFogEndDistance(200.0f);
    for (const Case& c : cases) {
        RenderSettings::SetFogMode(c.mode);
        const SceneShading s = SceneShading::Capture(*camera);
        EXPECT_NEAR(s.FogFactor(c.distance), c.factor, 1e-5f) << static_cast<int>(c.mode) << " at " << c.distance;
    }
    RenderSettings::SetFogMode(FogMode::Linear);
    // Half of the black surface plus half of the white fog gives 0.5 in each channel.
    EXPECT_TRUE(Near(SceneShading::Capture(*camera).Fog(Color::Black(), 150.0f), {0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(ShadingTest, TheCamerasColourAdjustmentsChangeWhatIsDrawn) {
    auto profile = std::make_shared<VolumeProfile>();
    auto* grade = profile->Add<ColorAdjustments>();
    Object* o = Object::Create("Grade");
    // The volume shares the profile, so later overrides through grade show up in the next
    // Capture().
    o->AddComponent<Volume>()->SetSharedProfile(profile);
    const Color red{0.5f, 0.1f, 0.1f, 1};
    EXPECT_FALSE(SceneShading::Capture(*camera).adjust);  // nothing overridden: drawn as it is
    EXPECT_TRUE(Near(SceneShading::Capture(*camera).Adjust(red), red));

    grade->postExposure.Override(1.0f);  // one stop brighter
    // A stop is a factor of two, so 0.5 becomes 1.0 and 0.1 becomes 0.2.
    EXPECT_TRUE(Near(SceneShading::Capture(*camera).Adjust(red), {1.0f, 0.2f, 0.2f, 1}));
    // Each setting goes back to neutral before the next is tried, so the expected colours show one
    // effect at a time.
    grade->postExposure.Override(0.0f);
    grade->saturation.Override(-100.0f);  // grey at the colour's luminance
    // About 0.185, weighted towards green.
    const float luma = 0.2126f * 0.5f + 0.7152f * 0.1f + 0.0722f * 0.1f;
    EXPECT_TRUE(Near(SceneShading::Capture(*camera).Adjust(red), {luma, luma, luma, 1}));
    grade->saturation.Override(0.0f);
    grade->hueShift.Override(120.0f);  // red turns green
    EXPECT_TRUE(Near(SceneShading::Capture(*camera).Adjust(red), {0.1f, 0.5f, 0.1f, 1}));
    grade->hueShift.Override(0.0f);
    grade->contrast.Override(100.0f);  // twice as far from mid grey
    grade->colorFilter.Override(Color{1, 0.5f, 1, 1});
    // Contrast comes before the filter: green is 0.5 + (0.6 - 0.5) * 2 = 0.7, then halved to 0.35.
    // Filtering first would give 0.1.
    EXPECT_TRUE(Near(SceneShading::Capture(*camera).Adjust({0.6f, 0.6f, 0.4f, 1}), {0.7f, 0.35f, 0.3f, 1}));
}

TEST(MaskPictures, RoundedRectanglesAreSolidInsideClearBeyondTheirCornersAndRingsHollow) {
    // The registered pictures are shared state, so they are cleared at the start and again at the
    // end.
    MaskPictures::ResetForTests();
    const auto fill = RoundedRectCoverage(32, 10.0f);
    const auto ring = RoundedRectCoverage(32, 10.0f, 2.0f);
    // Coverage is stored row after row, 32 values each.
    auto at = [](const std::vector<std::uint8_t>& c, int x, int y) { return c[static_cast<std::size_t>(y) * 32 + x]; };
    EXPECT_EQ(at(fill, 16, 16), 255);
    EXPECT_EQ(at(fill, 0, 16), 255);  // the middle of an edge
    EXPECT_EQ(at(fill, 16, 0), 255);
    // Pixel (1, 1) has its centre about 12 from the arc's centre at (10, 10), beyond the radius of
    // 10. For (5, 5) it is about 6.4, well inside.
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {1, 1}})
        EXPECT_EQ(at(fill, x, y), 0) << x << "," << y;
    EXPECT_GT(at(fill, 5, 5), 128);                                               // inside the corner's arc
    EXPECT_EQ(at(ring, 16, 16), 0);                                               // hollow
    EXPECT_EQ(at(ring, 0, 16), 255);                                              // its edge
    EXPECT_EQ(at(ring, 4, 16), 0);                                                // past its width
    // Row 7 lies within the corner radius, so the comparison covers the curved ends too.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(at(fill, i, 7), at(fill, 31 - i, 7));  // symmetric

    // A 4 x 4 picture needs 16 values. With 15 it is refused and nothing is stored under the name.
    EXPECT_FALSE(MaskPictures::Register("Bad", 4, 4, std::vector<std::uint8_t>(15)));
    EXPECT_EQ(MaskPictures::Find("Bad"), nullptr);
    ASSERT_TRUE(MaskPictures::Register("Round", 32, 32, fill));
    // Copied out as a number, because registering the name again replaces the picture it was read
    // from.
    const std::uint64_t first = MaskPictures::Find("Round")->version;
    ASSERT_TRUE(MaskPictures::Register("Round", 32, 32, ring));
    EXPECT_NE(MaskPictures::Find("Round")->version, first);  // the window copies it again
    EXPECT_EQ(MaskPictures::Find("Round")->coverage, ring);
    MaskPictures::ResetForTests();
}

}  // namespace
