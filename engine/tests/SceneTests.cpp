/*
 * Drives scene loading, resource templates and scene-load events through a real test engine, one
 * frame per Step call. The fixture registers two scenes whose builders create objects carrying
 * probes, and the probes write every lifecycle call into a shared journal. A test requests a load,
 * steps the engine, then compares journal lines, active scene name and object lookups. A load
 * request alone changes nothing visible, so each check on a loaded scene needs a Step after the
 * request.
 */
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/tests/CoreTestSupport.h"

using coretest::Journal;
using coretest::Lines;
using coretest::Probe;
using engine::Object;
using engine::SceneManager;

namespace {

// Members are destroyed in reverse order, so the engine goes before the journal. Swapping the two
// declarations would let probes that are torn down with the engine write into a dead journal.
class Scenes : public ::testing::Test {
protected:
    // The builders capture this, and gtest makes a new fixture object per test, so they have to be
    // registered again for each test.
    void SetUp() override {
        SceneManager::RegisterScene("LoginScene", [this](engine::Scene&) {
            Object* boot = Object::Create("Bootstrap");
            boot->AddComponent<Probe>(j, "boot");
            // Moves Bootstrap out of the scene being built, so unloading LoginScene destroys
            // LoginUi but leaves Bootstrap and its probe running.
            engine::DontDestroyOnLoad(boot);
            Object::Create("LoginUi")->AddComponent<Probe>(j, "login");
        });
        SceneManager::RegisterScene(
            "MainScene", [this](engine::Scene&) { Object::Create("Context")->AddComponent<Probe>(j, "main"); });
    }
    Journal j;
    engine::TestEngine eng;
};

TEST_F(Scenes, LoadTakesEffectAtTheEndOfTheFrameItWasAskedIn) {
    EXPECT_EQ(SceneManager::ActiveSceneName(), "");
    ASSERT_TRUE(SceneManager::LoadScene("LoginScene"));
    EXPECT_TRUE(j.lines.empty());  // nothing yet: only at the end of the next frame
    EXPECT_TRUE(SceneManager::IsLoadPending());
    eng.Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "LoginScene");
    // Awake and OnEnable come as a pair for one component before the next component wakes. Start
    // is absent because it does not run in the frame that builds the scene.
    EXPECT_EQ(j.lines, (Lines{"boot.Awake", "boot.OnEnable", "login.Awake", "login.OnEnable"}));

    // Asked from inside an Update: the frame finishes in the old scene.
    struct Loader : Probe {
        using Probe::Probe;
        void Update() override {
            Probe::Update();
            // The loader sits on a persistent object and keeps updating after the switch. Without
            // the asked flag it would request MainScene again on every later frame.
            if (go && !asked) asked = SceneManager::LoadScene("MainScene");
        }
        bool go = false;
        bool asked = false;
    };
    auto* loader = engine::FindObject("Bootstrap")->AddComponent<Loader>(j, "loader");
    eng.Step();  // the loader starts
    loader->go = true;
    // Drops the start-up lines so that the list below holds exactly one frame.
    j.Clear();
    eng.Step();
    // The loader shares Bootstrap with boot but updates after login, so the expected order is that
    // in which components were added, not grouped by object. The old scene still gets its whole
    // Update and LateUpdate pass, is then torn down, and only after that does the new scene wake.
    EXPECT_EQ(j.lines,
              (Lines{"boot.Update", "login.Update", "loader.Update", "boot.LateUpdate", "login.LateUpdate",
                     "loader.LateUpdate", "login.OnDisable", "login.OnDestroy", "main.Awake", "main.OnEnable"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScene");
    EXPECT_EQ(engine::FindObject("LoginUi"), nullptr);
    Object* boot = engine::FindObject("Bootstrap");
    ASSERT_NE(boot, nullptr);
    EXPECT_TRUE(boot->GetScene()->IsPersistent());
    EXPECT_NE(engine::FindFirstObjectOfType<Loader>(), nullptr);
}

TEST_F(Scenes, PersistentObjectsSurviveEveryLoad) {
    SceneManager::LoadScene("LoginScene");
    eng.Step();
    // A Ref turns false once its object is destroyed, whereas a raw pointer would stay non-null
    // and prove nothing in the loop.
    engine::Ref<Object> boot(engine::FindObject("Bootstrap"));
    for (const char* name : {"MainScene", "LoginScene", "MainScene"}) {
        SceneManager::LoadScene(name);
        eng.Step();
        EXPECT_TRUE(boot) << name;
    }
    // The login scene was built twice; each build made one more persistent Bootstrap
    // (single-instance components deal with that themselves).
    EXPECT_EQ(j.With("boot.Awake").size(), 2u);
    EXPECT_EQ(j.With("boot.OnDestroy").size(), 0u);
    EXPECT_EQ(SceneManager::PersistentScene().RootCount(), 2u);
    // The last load was MainScene, whose builder makes the single root Context. The two Bootstraps
    // count towards the persistent scene instead.
    EXPECT_EQ(SceneManager::ActiveScene().RootCount(), 1u);
}

// Progress goes 0, then 0.9 once the scene is active, then 1 a frame later, when Start has run on
// its objects. Code waiting for IsDone therefore sees a scene that has started, not merely one
// that exists.
TEST_F(Scenes, AsyncLoadReportsProgressOverLaterFrames) {
    auto op = SceneManager::LoadSceneAsync("MainScene");
    ASSERT_NE(op, nullptr);
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    EXPECT_FALSE(op->IsDone());
    eng.Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScene");
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_NE(engine::FindFirstObjectOfType<Probe>(), nullptr);  // findable while not yet done
    eng.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(j.With("main.Start").size(), 1u);
}

TEST_F(Scenes, UnknownSceneIsRefused) {
    // The capture has to exist before the refused calls, as the error is logged during them.
    engine::LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("NoSuchScene"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("NoSuchScene"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[SceneManager] Scene 'NoSuchScene' is not registered"));
    EXPECT_FALSE(SceneManager::IsLoadPending());
}

struct Configured : engine::Component {
    int value = 0;
    // Starts at -1 to tell the outcomes apart: -1 means Awake never ran, 0 means it ran before the
    // value was set, and the configured number means it ran afterwards.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
};

TEST_F(Scenes, BuilderConfiguresComponentsBeforeTheyWake) {
    SceneManager::RegisterScene("Configured", [](engine::Scene&) {
        auto* c = Object::Create("c")->AddComponent<Configured>();
        c->value = 7;  // set after AddComponent, still before Awake
    });
    SceneManager::LoadScene("Configured");
    eng.Step();
    auto* c = engine::FindFirstObjectOfType<Configured>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->seenInAwake, 7);
}

// Creates a new object while its own is being destroyed. The new object has no such component, so
// the chain stops after one generation.
struct Littering : engine::Component {
    void OnDestroy() override { Object::Create("litter"); }
};

// Three objects each add another during the unload, so the set being destroyed changes while it is
// worked through. The unload must still finish and let MainScene come up.
TEST_F(Scenes, UnloadThatCreatesObjectsEnds) {
    SceneManager::RegisterScene("Litter", [](engine::Scene&) {
        for (int i = 0; i < 3; ++i) Object::Create("l")->AddComponent<Littering>();
    });
    SceneManager::LoadScene("Litter");
    eng.Step();
    SceneManager::LoadScene("MainScene");
    eng.Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScene");
    EXPECT_EQ(engine::FindFirstObjectOfType<Littering>(), nullptr);
    EXPECT_NE(engine::FindObject("Context"), nullptr);
}

// --- resources -------------------------------------------------------------------

TEST_F(Scenes, TemplatesInstantiateWithPoseUnderAParentAndWakeAfterBuilding) {
    // The builder runs against the root of each new instance. No Step follows in this test, so the
    // instance must be awake by the time Instantiate returns, yet not before the builder has set
    // the value to 3.
    engine::Resources::RegisterTemplate("UI/ConfirmDialog", [](Object& root) {
        auto* c = root.AddComponent<Configured>();
        c->value = 3;
        Object::Create("Title", &root);
    });
    auto t = engine::Resources::LoadTemplate("UI/ConfirmDialog");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(engine::Resources::LoadTemplate("UI/Missing"), nullptr);

    Object* layer = Object::Create("Modal");
    layer->SetLocalPosition({100, 0, 0});
    Object* a = engine::Instantiate(*t, layer);
    Object* b = engine::Instantiate(*t, {1, 2, 3}, engine::Quaternion::Identity(), layer);
    // The instance is named after the last segment of the template path.
    EXPECT_EQ(a->Name(), "ConfirmDialog");
    EXPECT_EQ(a->Parent(), layer);
    EXPECT_NE(a->FindChild("Title"), nullptr);
    EXPECT_EQ(a->GetComponent<Configured>()->seenInAwake, 3);
    // The pose passed to Instantiate is in world space. With the parent at x = 100, a world x of 1
    // gives a local x of 1 - 100 = -99.
    EXPECT_NEAR(b->Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b->LocalPosition().x, -99.0f, 1e-5f);
    EXPECT_EQ(layer->ChildCount(), 2u);
}

struct Catalog {
    int entries = 0;
};

TEST_F(Scenes, DataAssetsLoadByPathAndType) {
    engine::Resources::RegisterAsset<Catalog>("Emotes/Catalog", Catalog{12});
    engine::Resources::RegisterText("Config/servers", "a=1");
    auto cat = engine::Resources::Load<Catalog>("Emotes/Catalog");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->entries, 12);
    EXPECT_EQ(engine::Resources::Load<int>("Emotes/Catalog"), nullptr);  // wrong type
    EXPECT_EQ(engine::Resources::Load<Catalog>("Emotes/None"), nullptr);
    EXPECT_EQ(engine::Resources::LoadText("Config/servers").value_or(""), "a=1");
    // Missing text comes back as an empty optional, which callers can tell apart from a registered
    // text of zero length.
    EXPECT_FALSE(engine::Resources::LoadText("Config/none").has_value());
}

}  // namespace

namespace {

TEST_F(Scenes, SceneLoadedFollowsEachLoadOnceItsObjectsAreAwake) {
    std::vector<std::string> seen;
    // Records the newest journal line at the moment the event is raised. That shows whether the
    // scene's objects had already woken, since an empty journal would give "(asleep)" instead.
    const engine::EventToken token = SceneManager::SceneLoaded().Subscribe([&](engine::Scene& scene) {
        seen.push_back(scene.Name() + (j.lines.empty() ? " (asleep)" : " after " + j.lines.back()));
    });
    ASSERT_TRUE(SceneManager::LoadScene("LoginScene"));
    EXPECT_TRUE(seen.empty());
    eng.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"LoginScene after login.OnEnable"}));
    eng.Step();
    EXPECT_EQ(seen.size(), 1u) << "a frame without a load raises nothing";

    // A subscriber that throws is logged; the load itself stands.
    engine::LogCapture log;
    const engine::EventToken thrower =
        SceneManager::SceneLoaded().Subscribe([](engine::Scene&) { throw std::runtime_error("boom"); });
    SceneManager::LoadScene("MainScene");
    eng.Step();
    EXPECT_EQ(seen.back(), "MainScene after main.OnEnable");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainScene");
    // Both handlers must go before the test returns: the recording one holds a reference to the
    // local vector, and a later load would write through it.
    SceneManager::SceneLoaded().Unsubscribe(thrower);
    SceneManager::SceneLoaded().Unsubscribe(token);
}

}  // namespace
