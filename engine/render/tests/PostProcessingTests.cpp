/*
 * Tests how volume overrides blend into the post-processing values of one camera, and how
 * parameters, profiles and camera settings read back what was set. The fixture makes a main camera
 * and activates a pipeline asset whose default profile is the starting point of the blend. Tests
 * then put volumes on top, call VolumeManager::Evaluate for the camera and read the stack it
 * returns, evaluating again after changes. Scene objects and the active asset are shared through
 * the engine, so the blending table clears the objects and rebuilds the scene before each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraPipelineData.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/post/Volume.h"

namespace {

using namespace engine;

// A main camera, a pipeline asset whose default profile sets bloom 0.6, and a
// helper that makes a global volume like the runtime ones (hidden, never saved).
class PostProcessingTest : public ::testing::Test {
public:
    // Declared first, so it is constructed before the asset below and destroyed after it.
    TestEngine eng;
    // Not owned here. Build() points it at a new camera, so a pointer from before
    // DestroyAllObjects() must not be used afterwards.
    Camera* camera = nullptr;
    std::shared_ptr<RenderPipelineAsset> asset = std::make_shared<RenderPipelineAsset>();

    void SetUp() override { Build(); }
    // Kept apart from SetUp() so that a test can set up the scene again in its own body. The asset
    // object is reused, but it gets a new default profile and becomes the active one again, which
    // also undoes a setup that left no active asset.
    void Build() {
        Object* o = Object::Create("Main Camera");
        o->SetTag("MainCamera");
        camera = o->AddComponent<Camera>();
        auto base = std::make_shared<VolumeProfile>("Pipeline");
        // Override() sets the value and raises the override flag together; the flag is what makes
        // the value take part in the blend.
        base->Add<Bloom>()->intensity.Override(0.6f);
        asset->SetDefaultVolumeProfile(base);
        RenderPipeline::SetActiveAsset(asset);
    }
    void TearDown() override { Engine::DestroyAllObjects(); }

    // The new volume stays enabled, global and at full weight, and callers change just what their
    // case is about. A null profile is allowed. The returned pointer belongs to the object and
    // ends with it.
    Volume* MakeVolume(const char* name, float priority, std::shared_ptr<VolumeProfile> profile) {
        Object* o = Object::Create(name);
        o->SetHideFlags(HideFlags::HideAndDontSave);
        auto* v = o->AddComponent<Volume>();
        v->SetPriority(priority);
        v->SetSharedProfile(std::move(profile));
        return v;
    }
    // Makes a new profile on each call, so a case that clears a flag or deactivates the override
    // cannot affect the next one.
    static std::shared_ptr<VolumeProfile> BloomProfile(float intensity) {
        auto p = std::make_shared<VolumeProfile>();
        p->SetHideFlags(HideFlags::HideAndDontSave);
        p->Add<Bloom>()->intensity.Override(intensity);
        return p;
    }
    // Evaluates anew on each call, so it sees the scene as it is now. The float is copied out
    // while the temporary stack still exists.
    float BloomNow() const { return VolumeManager::Evaluate(*camera).Get<Bloom>().intensity.Value(); }
};

TEST_F(PostProcessingTest, BloomBlendsFromThePipelineProfileThroughTheVolumesThatCount) {
    // The setup receives the fixture as an argument, because the lambdas capture nothing. They
    // reach its members through a PostProcessingTest&, which is why those are public: protected
    // access from the derived test class would not compile.
    struct Case {
        const char* name;
        std::function<void(PostProcessingTest&)> setup;
        float bloom;
    };
    // A volume moves the value reached so far towards its own by its weight: from + (to - from) *
    // weight. Half weight towards 0 gives 0.6 + (0 - 0.6) * 0.5 = 0.3. Weight 7 must act as 1,
    // since unclamped it would give 0.6 + 1.4 * 7 = 10.4 instead of 2.0.
    const Case cases[] = {
        {"no volume: the pipeline profile", [](PostProcessingTest&) {}, 0.6f},
        {"runtime volume switches bloom off",
         [](PostProcessingTest& t) { t.MakeVolume("~Runtime", 1000, BloomProfile(0.0f)); }, 0.0f},
        {"half weight goes half way",
         [](PostProcessingTest& t) { t.MakeVolume("~Runtime", 1000, BloomProfile(0.0f))->SetWeight(0.5f); }, 0.3f},
        {"weight above 1 counts as 1",
         [](PostProcessingTest& t) { t.MakeVolume("~Runtime", 1000, BloomProfile(2.0f))->SetWeight(7.0f); }, 2.0f},
        {"a parameter without its override flag changes nothing",
         [](PostProcessingTest& t) {
             // The parameter still holds 0.0 and just its flag is cleared, so a blend that ignored
             // the flag would show up as 0.0.
             t.MakeVolume("~Runtime", 1000, BloomProfile(0.0f))
                 ->SharedProfile()
                 ->Get<Bloom>()
                 ->intensity.SetOverrideState(false);
         },
         0.6f},
        {"an inactive override changes nothing",
         [](PostProcessingTest& t) {
             // Here the intensity keeps its own flag; the whole Bloom override is switched off one
             // level above it.
             t.MakeVolume("~Runtime", 1000, BloomProfile(0.0f))->SharedProfile()->Get<Bloom>()->SetActive(false);
         },
         0.6f},
        {"a disabled volume",
         [](PostProcessingTest& t) { t.MakeVolume("~Runtime", 1000, BloomProfile(0.0f))->SetEnabled(false); }, 0.6f},
        {"an inactive volume object",
         [](PostProcessingTest& t) {
             // Switches off the object and leaves the component enabled, so both states have to be
             // checked.
             t.MakeVolume("~Runtime", 1000, BloomProfile(0.0f))->GetObject().SetActive(false);
         },
         0.6f},
        {"a local volume is not blended",
         [](PostProcessingTest& t) { t.MakeVolume("~Runtime", 1000, BloomProfile(0.0f))->SetIsGlobal(false); }, 0.6f},
        {"a volume without a profile", [](PostProcessingTest& t) { t.MakeVolume("~Runtime", 1000, nullptr); }, 0.6f},
        {"a layer outside the camera's volume mask",
         [](PostProcessingTest& t) {
             // Layer 3 stands for bit 3 of the mask, while the mask 1u contains bit 0 alone, so
             // the two do not meet.
             t.MakeVolume("~Runtime", 1000, BloomProfile(0.0f))->GetObject().SetLayer(3);
             // The mask sits on this extra component. In the other cases the camera has none, and
             // volumes on the default layer still count.
             t.camera->GetObject().AddComponent<CameraPipelineData>()->SetVolumeLayerMask(1u);
         },
         0.6f},
        {"higher priority wins whatever the creation order",
         [](PostProcessingTest& t) {
             // Created in the reverse of blend order on purpose. Low (2000) is blended first and
             // gives 4.0, then High (2001) replaces it with 1.5; going by creation order would end
             // at 4.0.
             t.MakeVolume("High", 2001, BloomProfile(1.5f));
             t.MakeVolume("Low", 2000, BloomProfile(4.0f));
         },
         1.5f},
        {"equal priorities blend in creation order",
         [](PostProcessingTest& t) {
             // First takes the value to 4.0, then Second goes half way: 4.0 + (2.0 - 4.0) * 0.5 =
             // 3.0. In the other order First would come last at full weight and give 4.0, so the
             // result shows which one was applied first.
             t.MakeVolume("First", 10, BloomProfile(4.0f));
             t.MakeVolume("Second", 10, BloomProfile(2.0f))->SetWeight(0.5f);
         },
         3.0f},
        {"without a pipeline asset the override's default",
         [](PostProcessingTest&) { RenderPipeline::SetActiveAsset(nullptr); }, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() has already built a scene, and each case leaves its volumes behind. Both must go
        // before Build(), or old volumes would join the blend of the next case.
        Engine::DestroyAllObjects();
        Build();
        c.setup(*this);
        // Compared with a tolerance because the blended values are results of float arithmetic.
        EXPECT_NEAR(BloomNow(), c.bloom, 1e-5f);
    }
}

// Takes two volumes through zero, partial and full weight, a fade and destruction, evaluating
// after each step. The profiles are edited while the volumes already share them, so the edits have
// to reach the next evaluation without setting the profile again.
TEST_F(PostProcessingTest, VolumesReadBackAfterChanges) {
    // The finale's blur and grade: a depth-of-field volume and a colour grade above it.
    auto blurProfile = std::make_shared<VolumeProfile>();
    // The pointers returned by Add() refer to overrides held by the profile, and the local
    // shared_ptr keeps them usable for the whole test.
    auto* dof = blurProfile->Add<DepthOfField>();
    dof->mode.Override(DepthOfFieldMode::Bokeh);
    dof->focusDistance.Override(0.1f);
    dof->aperture.Override(1.0f);
    dof->focalLength.Override(300.0f);
    Volume* blur = MakeVolume("~Blur", 2000, blurProfile);
    // Set before the first evaluation, so that the overridden blur values must leave no trace, not
    // even in the flags of the stack.
    blur->SetWeight(0.0f);

    auto gradeProfile = std::make_shared<VolumeProfile>();
    auto* color = gradeProfile->Add<ColorAdjustments>();
    auto* aberration = gradeProfile->Add<ChromaticAberration>();
    auto* distortion = gradeProfile->Add<LensDistortion>();
    Volume* grade = MakeVolume("~Grade", 2001, gradeProfile);

    VolumeStack s = VolumeManager::Evaluate(*camera);
    EXPECT_EQ(s.Get<DepthOfField>().mode.Value(), DepthOfFieldMode::Off);  // weight 0 counts for nothing
    EXPECT_FALSE(s.Get<DepthOfField>().mode.OverrideState());
    EXPECT_FLOAT_EQ(s.Get<ColorAdjustments>().saturation.Value(), 0.0f);  // nothing overrides yet

    blur->SetWeight(0.25f);
    color->saturation.Override(-40.0f);
    color->contrast.Override(30.0f);
    color->postExposure.Override(-0.5f);
    color->colorFilter.Override(Color(1.0f, 0.5f, 0.25f, 1.0f));
    aberration->intensity.Override(0.8f);
    distortion->intensity.Override(-0.4f);
    s = VolumeManager::Evaluate(*camera);
    // A reference into s, so it is read just until s is assigned again further down.
    const DepthOfField& d = s.Get<DepthOfField>();
    EXPECT_EQ(d.mode.Value(), DepthOfFieldMode::Bokeh);  // a mode switches as soon as the weight is above 0
    // The pipeline profile has no depth of field, so the blend starts from the type's defaults:
    // 10, 5.6 and 50. At a quarter weight the results are 7.525, 4.45 and 112.5.
    EXPECT_NEAR(d.focusDistance.Value(), 10.0f + (0.1f - 10.0f) * 0.25f, 1e-4f);
    EXPECT_NEAR(d.aperture.Value(), 5.6f + (1.0f - 5.6f) * 0.25f, 1e-4f);
    EXPECT_NEAR(d.focalLength.Value(), 50.0f + 250.0f * 0.25f, 1e-3f);
    // The grade volume was never given a weight and counts in full, so its values arrive
    // unblended.
    EXPECT_FLOAT_EQ(s.Get<ColorAdjustments>().saturation.Value(), -40.0f);
    EXPECT_FLOAT_EQ(s.Get<ColorAdjustments>().contrast.Value(), 30.0f);
    EXPECT_FLOAT_EQ(s.Get<ColorAdjustments>().postExposure.Value(), -0.5f);
    EXPECT_EQ(s.Get<ColorAdjustments>().colorFilter.Value(), Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_FLOAT_EQ(s.Get<ChromaticAberration>().intensity.Value(), 0.8f);
    EXPECT_FLOAT_EQ(s.Get<LensDistortion>().intensity.Value(), -0.4f);
    EXPECT_FLOAT_EQ(s.Get<Bloom>().intensity.Value(), 0.6f);  // untouched by both volumes

    // Fading the grade out takes every graded value back towards the defaults.
    grade->SetWeight(0.5f);
    s = VolumeManager::Evaluate(*camera);
    // Half way from the default 0 to -40.
    EXPECT_FLOAT_EQ(s.Get<ColorAdjustments>().saturation.Value(), -20.0f);
    // Colours blend per channel from white: green 1 + (0.5 - 1) * 0.5 = 0.75, blue 1 + (0.25 - 1)
    // * 0.5 = 0.625.
    EXPECT_EQ(s.Get<ColorAdjustments>().colorFilter.Value(), Color(1.0f, 0.75f, 0.625f, 1.0f));
    // The volume must be out of the blend by the very next evaluation. The grade pointer is not
    // used after this.
    Destroy(grade->GetObject());
    s = VolumeManager::Evaluate(*camera);
    EXPECT_FLOAT_EQ(s.Get<ChromaticAberration>().intensity.Value(), 0.0f);
    // The blur volume still has weight 0.25 and stays listed. The pipeline's default profile is no
    // volume and does not appear.
    EXPECT_EQ(VolumeManager::VolumesFor(*camera), std::vector<Volume*>{blur});

    // Hidden, never-saved objects and profiles keep their flags.
    EXPECT_TRUE(IsHidden(blur->GetObject().HideFlags()) && IsNeverSaved(blur->GetObject().HideFlags()));
    // The camera was created without hide flags, which shows that the two checks do not simply
    // hold for every object.
    EXPECT_FALSE(IsHidden(camera->GetObject().HideFlags()) || IsNeverSaved(camera->GetObject().HideFlags()));
}

TEST_F(PostProcessingTest, ParametersKeepToTheirRanges) {
    auto p = std::make_shared<VolumeProfile>();
    auto* bloom = p->Add<Bloom>();
    auto* dof = p->Add<DepthOfField>();
    auto* color = p->Add<ColorAdjustments>();
    auto* aberration = p->Add<ChromaticAberration>();
    auto* distortion = p->Add<LensDistortion>();
    // Each row writes one value and names the value that must come back. The pointers lead into
    // overrides held by p, which outlives the loop.
    struct Case {
        const char* name;
        FloatParameter* parameter;
        float set, read;
    };
    // Rows for the same parameter run one after the other, each overwriting the last. The rows
    // without a limit guard against clamping too much: 12 and -8 must come back unchanged.
    const Case cases[] = {
        {"bloom intensity is not negative", &bloom->intensity, -1.0f, 0.0f},
        {"bloom intensity has no upper limit", &bloom->intensity, 12.0f, 12.0f},
        {"focus distance at least 0.1", &dof->focusDistance, 0.0f, 0.1f},
        {"aperture at least f/1", &dof->aperture, 0.5f, 1.0f},
        {"focal length at most 300", &dof->focalLength, 400.0f, 300.0f},
        {"saturation at most 100", &color->saturation, 150.0f, 100.0f},
        {"contrast at least -100", &color->contrast, -250.0f, -100.0f},
        {"post-exposure unbounded", &color->postExposure, -8.0f, -8.0f},
        {"chromatic aberration at most 1", &aberration->intensity, 1.5f, 1.0f},
        {"lens distortion at least -1", &distortion->intensity, -2.0f, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.parameter->Override(c.set);
        EXPECT_FLOAT_EQ(c.parameter->Value(), c.read);
        // A value that had to be clamped still counts as overridden.
        EXPECT_TRUE(c.parameter->OverrideState());
    }
}

TEST_F(PostProcessingTest, AProfileHoldsOneOverrideOfEachTypeAndCopiesDeeply) {
    // Must exist before the second Add(), whose warning it is there to catch.
    LogCapture log;
    VolumeProfile p("Grade");
    Bloom* first = p.Add<Bloom>(true);
    EXPECT_TRUE(first->intensity.OverrideState() && first->tint.OverrideState());  // every flag as asked
    // Moves the value away from what a new override would hold, so that the repeated Add() below
    // would be caught if it reset anything.
    first->intensity.SetValue(2.0f);
    EXPECT_EQ(p.Add<Bloom>(), first);  // the same override, unchanged, with a warning
    EXPECT_FLOAT_EQ(first->intensity.Value(), 2.0f);
    // An ASSERT, because the next lines index the first entry and must not run on an empty list.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Entries()[0].text.find("Bloom"), std::string::npos);

    VolumeProfile copy(p);
    // Changing the copy must leave the original at 2.0; a copy that shared its overrides would
    // show 5.0 in both.
    copy.Get<Bloom>()->intensity.SetValue(5.0f);
    EXPECT_FLOAT_EQ(p.Get<Bloom>()->intensity.Value(), 2.0f);
    // The first Remove() finds the override and returns true, the second has nothing left to
    // remove and returns false. The pointer in first is not used from here on.
    EXPECT_TRUE(p.Remove<Bloom>());
    EXPECT_FALSE(p.Has<Bloom>());
    EXPECT_FALSE(p.Remove<Bloom>());
    Bloom* out = nullptr;
    // The override type is deduced from the pointer passed in. The copy still has its Bloom
    // although the original has lost its own.
    EXPECT_TRUE(copy.TryGet(out));
    EXPECT_FLOAT_EQ(out->intensity.Value(), 5.0f);
}

TEST_F(PostProcessingTest, CameraPipelineStateReadsBack) {
    auto* data = camera->GetObject().AddComponent<CameraPipelineData>();
    EXPECT_EQ(data->Antialiasing(), AntialiasingMode::None);
    EXPECT_TRUE(data->RenderShadows());
    data->SetAntialiasing(AntialiasingMode::SubpixelMorphological);
    data->SetAntialiasingQuality(AntialiasingQuality::Medium);
    data->SetAntialiasing(AntialiasingMode::FastApproximate);  // the quality setting stays
    data->SetRenderShadows(false);
    EXPECT_EQ(data->Antialiasing(), AntialiasingMode::FastApproximate);
    EXPECT_EQ(data->AntialiasingQualityLevel(), AntialiasingQuality::Medium);
    EXPECT_FALSE(data->RenderShadows());

    // The scale has a lower limit of 0.1, so 0.05 is raised to it, while 1.25 shows that values
    // above 1 are kept.
    asset->SetRenderScale(0.05f);
    EXPECT_FLOAT_EQ(asset->RenderScale(), 0.1f);
    asset->SetRenderScale(1.25f);
    EXPECT_FLOAT_EQ(asset->RenderScale(), 1.25f);

    // World to viewport carries the depth: a point behind the camera has depth below 0.
    Camera::SetScreenSize(1920, 1080);
    // With the default rotation the camera looks along +z, so depth is the distance in z from -10:
    // a point at 5 has 5 + 10 = 15, one at -20 has -10.
    camera->GetObject().SetPosition({0, 0, -10});
    EXPECT_NEAR(camera->WorldToViewportPoint({0, 0, 5}).z, 15.0f, 1e-4f);
    EXPECT_LT(camera->WorldToViewportPoint({0, 0, -20}).z, 0.0f);
    EXPECT_EQ(camera->PixelWidth(), 1920);
    EXPECT_EQ(camera->PixelHeight(), 1080);
    struct KindCase {
        CameraKind kind;
        bool game;
    };
    // The scene view counts as a game camera too, so features that ask IsGameCamera() also run
    // there.
    for (KindCase k : {KindCase{CameraKind::Game, true}, KindCase{CameraKind::SceneView, true},
                       KindCase{CameraKind::Preview, false}, KindCase{CameraKind::Reflection, false}}) {
        camera->SetKind(k.kind);
        EXPECT_EQ(camera->IsGameCamera(), k.game) << static_cast<int>(k.kind);
    }
}

}  // namespace
