// The graphics settings applier: one instance, the cameras' antialiasing and
// shadows, the bloom volume, the saved language, re-application after loads.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraPipelineData.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/post/Volume.h"
#include "input/settings/GraphicsSettingsManager.h"
#include "input/settings/SettingsData.h"
#include "ui/UiScale.h"

namespace {

using engine::AntialiasingMode;
using engine::AntialiasingQuality;
using QELT::Input::GraphicsSettingsManager;
using QELT::Settings::SettingsData;

// Each test gets its own in-memory preference store and writes keys into it directly, so no saved
// preferences are read or changed. The applier and the settings are static and have to be reset by
// hand around each test.
class GraphicsSettingsTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    std::shared_ptr<engine::MemoryPreferenceStore> prefs = std::make_shared<engine::MemoryPreferenceStore>();
    engine::Localisation& loc = engine::Localisation::Instance();

    void SetUp() override {
        engine::Preferences::SetInstance(prefs);
        GraphicsSettingsManager::ResetForTests();
        SettingsData::ResetForTests();
        loc.Clear();
    }
    void TearDown() override {
        // Objects go first, while the settings and the in-memory store are still in place for any
        // component that is being torn down. The store is taken away only after the static state
        // has been reset.
        engine::Engine::DestroyAllObjects();
        GraphicsSettingsManager::ResetForTests();
        SettingsData::ResetForTests();
        QELT::UI::UiScale::ResetForTests();
        engine::Preferences::SetInstance(nullptr);
        loc.Clear();
    }

    // The tag marks the main camera, not the name, so tests can name it as they like. The returned
    // pipeline data also leads back to the camera through its object.
    static engine::CameraPipelineData* MakeMainCamera(const char* name = "Main Camera") {
        engine::Object* o = engine::Object::Create(name);
        o->SetTag("MainCamera");
        o->AddComponent<engine::Camera>();
        return o->AddComponent<engine::CameraPipelineData>();
    }
    GraphicsSettingsManager* MakeApplier(const char* name = "Graphics") {
        auto* applier = engine::Object::Create(name)->AddComponent<GraphicsSettingsManager>();
        // The step lets the new component start before a test looks at it. For a second applier it
        // also removes the object, so the returned pointer must not be used then.
        eng.Step();
        return applier;
    }
    // Reads the bloom after all volumes have been blended for this camera, not the value stored in
    // one volume, so it shows what would be rendered. The data's object must carry a Camera.
    static float BloomSeenBy(engine::CameraPipelineData* data) {
        return engine::VolumeManager::Evaluate(*data->GetObject().GetComponent<engine::Camera>())
            .Get<engine::Bloom>()
            .intensity.Value();
    }
};

TEST_F(GraphicsSettingsTest, TheFirstApplierLoadsOnceAndASecondRemovesItself) {
    prefs->SetInt("Sett_Salvo", 2);
    GraphicsSettingsManager* first = MakeApplier();
    EXPECT_EQ(GraphicsSettingsManager::Instance(), first);
    EXPECT_EQ(SettingsData::SalvoCount(), 2);
    EXPECT_TRUE(first->GetObject().GetScene()->IsPersistent());

    // Changing the stored value makes a second load visible: had the second applier read the
    // preferences, the salvo count would now be 5 instead of 2.
    prefs->SetInt("Sett_Salvo", 5);
    MakeApplier("Graphics2");
    EXPECT_EQ(engine::FindObject("Graphics2"), nullptr);
    EXPECT_EQ(GraphicsSettingsManager::Instance(), first);
    EXPECT_EQ(SettingsData::SalvoCount(), 2) << "the preferences are not loaded again";
}

TEST_F(GraphicsSettingsTest, AntialiasingAndShadowsReachTheMainCamera) {
    engine::CameraPipelineData* data = MakeMainCamera();
    // Starts from High so that the Medium in the first row is a real change made by the applier.
    data->SetAntialiasingQuality(AntialiasingQuality::High);
    struct Step {
        int aa;
        bool shadows;
        AntialiasingMode mode;
        AntialiasingQuality quality;
    };
    // The rows share one camera, so their order matters: only setting 2 chooses a quality, and the
    // Medium in the later rows is carried over from the first. The value 7 matches no known mode
    // and ends up as None.
    const Step steps[] = {
        {2, false, AntialiasingMode::SubpixelMorphological, AntialiasingQuality::Medium},
        {1, true, AntialiasingMode::FastApproximate, AntialiasingQuality::Medium},  // quality left as it was
        {0, false, AntialiasingMode::None, AntialiasingQuality::Medium},
        {7, true, AntialiasingMode::None, AntialiasingQuality::Medium},
    };
    for (const Step& s : steps) {
        SettingsData::SetAntialiasing(s.aa);
        SettingsData::SetShadowsEnabled(s.shadows);
        GraphicsSettingsManager::ApplyRuntime();
        EXPECT_EQ(data->Antialiasing(), s.mode) << s.aa;
        EXPECT_EQ(data->AntialiasingQualityLevel(), s.quality) << s.aa;
        EXPECT_EQ(data->RenderShadows(), s.shadows) << s.aa;
    }
    // The camera must really be gone before the next call, hence the step after Destroy. That call
    // passes by returning normally.
    engine::Destroy(&data->GetObject());
    eng.Step();
    GraphicsSettingsManager::ApplyRuntime();  // no main camera: nothing to do
}

TEST_F(GraphicsSettingsTest, BloomFollowsTheSwitchFromThePipelineBaseline) {
    struct Case {
        const char* name;
        float pipelineBloom;  // < 0: the pipeline profile has no bloom
        bool asset;
        float expectedOn;
    };
    // A positive pipeline intensity is the baseline; otherwise it is 1, since a baseline of 0
    // would leave the switch with no effect. In the last row the 0.6 goes unused because no asset
    // is created.
    const Case cases[] = {
        {"pipeline bloom 0.6", 0.6f, true, 0.6f},
        {"pipeline without bloom", -1.0f, true, 1.0f},
        {"pipeline bloom 0", 0.0f, true, 1.0f},
        {"no pipeline asset", 0.6f, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a baseline of its own, so the static state and the active asset are
        // cleared before the new pipeline is set up.
        GraphicsSettingsManager::ResetForTests();
        engine::RenderPipeline::SetActiveAsset(nullptr);
        if (c.asset) {
            auto asset = std::make_shared<engine::RenderPipelineAsset>();
            auto profile = std::make_shared<engine::VolumeProfile>("Pipeline");
            if (c.pipelineBloom >= 0.0f) profile->Add<engine::Bloom>()->intensity.Override(c.pipelineBloom);
            asset->SetDefaultVolumeProfile(profile);
            engine::RenderPipeline::SetActiveAsset(asset);
        }
        engine::CameraPipelineData* data = MakeMainCamera();
        SettingsData::SetBloomEnabled(false);
        GraphicsSettingsManager::ApplyBloom();
        EXPECT_FLOAT_EQ(BloomSeenBy(data), 0.0f);
        // Read while bloom is off, so it shows that the baseline comes from the pipeline (0.6 in
        // the first case) and not from the 0 the camera currently sees.
        EXPECT_FLOAT_EQ(GraphicsSettingsManager::BaselineBloomIntensity(), c.expectedOn);
        SettingsData::SetBloomEnabled(true);
        // Switching on goes through the settings' own Apply instead of ApplyBloom, which shows
        // that the general path reaches the bloom as well. No applier component exists in this
        // test.
        SettingsData::Apply();
        EXPECT_FLOAT_EQ(BloomSeenBy(data), c.expectedOn);

        engine::Object* volume = engine::FindObject("~GraphicsRuntimeVolume");
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->GetScene()->IsPersistent());
        EXPECT_FLOAT_EQ(volume->GetComponent<engine::Volume>()->Priority(), 1000.0f);
        // Applying again must reuse the volume. The count covers earlier cases too, as none of
        // their volumes may be left over.
        GraphicsSettingsManager::ApplyBloom();
        EXPECT_EQ(engine::FindObjectsOfType<engine::Volume>().size(), 1u) << "one runtime volume";
        // Removes this case's camera so that the next case has a single object tagged as the main
        // one.
        engine::Destroy(&data->GetObject());
        eng.Step();
    }
}

TEST_F(GraphicsSettingsTest, TheSavedLanguageIsSelectedWhenItHasALocale) {
    loc.AddLocale("en");
    loc.AddLocale("pl");
    // Begins with another language, so the "pl" below can only come from the saved preference. The
    // later checks begin from "pl", so a fall back to "en" would show.
    loc.SetSelectedLocale("en");
    prefs->SetString("Sett_Lang", "pl");
    MakeApplier();
    EXPECT_EQ(loc.SelectedLocale(), "pl");

    SettingsData::SetLanguage("de");  // no German tables: the choice stays
    GraphicsSettingsManager::ApplySavedLocale();
    EXPECT_EQ(loc.SelectedLocale(), "pl");
    SettingsData::SetLanguage("");
    GraphicsSettingsManager::ApplySavedLocale();
    EXPECT_EQ(loc.SelectedLocale(), "pl");
}

TEST_F(GraphicsSettingsTest, EverySceneLoadReappliesToItsOwnCamera) {
    prefs->SetInt("Sett_AA", 2);
    prefs->SetInt("Sett_Shadows", 0);
    engine::SceneManager::RegisterScene("First", [](engine::Scene&) {
        engine::Object::Create("Graphics")->AddComponent<GraphicsSettingsManager>();
        MakeMainCamera("First Camera");
    });
    // This scene has a camera but no applier of its own. Its camera can only get the settings from
    // the first scene's applier, which outlives the load and reacts to it.
    engine::SceneManager::RegisterScene("Second", [](engine::Scene&) { MakeMainCamera("Second Camera"); });
    engine::SceneManager::LoadScene("First");
    eng.Step();
    auto* first = engine::FindObject("First Camera")->GetComponent<engine::CameraPipelineData>();
    EXPECT_EQ(first->Antialiasing(), AntialiasingMode::SubpixelMorphological);
    EXPECT_FALSE(first->RenderShadows());

    engine::SceneManager::LoadScene("Second");
    eng.Step();
    auto* second = engine::FindObject("Second Camera")->GetComponent<engine::CameraPipelineData>();
    EXPECT_EQ(second->Antialiasing(), AntialiasingMode::SubpixelMorphological);
    EXPECT_FALSE(second->RenderShadows());

    // Gone: later loads are left alone.
    engine::Destroy(engine::FindObject("Graphics"));
    // Destruction takes effect with the step. The subscriber count of 0 matters because a
    // subscription left behind would call into a destroyed component at the next scene load.
    eng.Step();
    EXPECT_EQ(GraphicsSettingsManager::Instance(), nullptr);
    EXPECT_EQ(engine::SceneManager::SceneLoaded().SubscriberCount(), 0u);
}

}  // namespace
