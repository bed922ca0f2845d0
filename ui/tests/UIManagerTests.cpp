// Layer canvases, safe-area roots, templates under a layer and panels fitted to the canvas.
#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "ui/ScreenInsets.h"
#include "ui/UIManager.h"
#include "ui/tests/UiFixture.h"

namespace {

using QELT::UI::UILayer;
using QELT::UI::UILayerCanvas;
using QELT::UI::UIManager;

// Tests UIManager and the components it places, in a fresh test engine for each case. Authored
// builds a manager with ready-made layer canvases, and ExpectConfigured checks that a layer root
// has the canvas parts and sorting order it needs. The cases then follow a layer through lookup,
// creation on demand, destruction and replacement, and go on to safe-area roots, the single
// instance, templates shown under a layer and panels shrunk to fit. Where the screen changes after
// a component was added, the test runs eng.Step() before it reads the result.
class UIManagerTest : public QELT::UI::Testing::UiFixture {
protected:
    void TearDown() override {
        // Templates are registered globally, so they are cleared here to keep them out of later
        // tests. The base TearDown has to be called by hand, since this override replaces it.
        engine::Resources::ResetForTests();
        UiFixture::TearDown();
    }
    // A manager object with authored layer canvases (inactive ones included).
    static UIManager* Authored(std::initializer_list<std::pair<const char*, UILayer>> layers) {
        engine::Object* root = engine::Object::Create("UI");
        // Adding a component to an active object starts it at once, as the second manager in
        // OneManagerPerScene shows. Keeping the root inactive lets the manager start only when its
        // canvases exist and have their layers set.
        root->SetActive(false);
        auto* manager = root->AddComponent<UIManager>();
        for (const auto& [name, layer] : layers) {
            engine::Object* c = engine::ui::CreateUiObject(name, root);
            c->AddComponent<UILayerCanvas>()->layer = layer;
        }
        root->SetActive(true);
        return manager;
    }
    static void ExpectConfigured(engine::Object* o, int order) {
        // A failed ASSERT leaves this helper but not the test that called it, so callers go on to
        // their next line.
        ASSERT_NE(o, nullptr);
        auto* canvas = o->GetComponent<engine::ui::Canvas>();
        ASSERT_NE(canvas, nullptr) << o->Name();
        EXPECT_EQ(canvas->GetRenderMode(), engine::ui::RenderMode::ScreenSpaceOverlay);
        EXPECT_EQ(canvas->SortingOrder(), order) << o->Name();
        EXPECT_NE(o->GetComponent<engine::ui::CanvasScaler>(), nullptr);
        EXPECT_NE(o->GetComponent<QELT::UI::UiScaledCanvas>(), nullptr);
        EXPECT_NE(o->GetComponent<engine::ui::GraphicRaycaster>(), nullptr);
    }
};

TEST_F(UIManagerTest, FirstAuthoredCanvasOfALayerIsItsRootAndEveryOneIsConfigured) {
    // Two canvases share the Hud layer: the first one becomes its root, yet both must get the
    // components and sorting order 100.
    UIManager* manager = Authored({{"HudA", UILayer::Hud}, {"HudB", UILayer::Hud}, {"Modal", UILayer::Modal}});
    engine::Object* hudA = engine::FindObject("HudA");
    engine::Object* hudB = engine::FindObject("HudB");
    EXPECT_EQ(manager->GetLayerRoot(UILayer::Hud), hudA);
    EXPECT_EQ(manager->GetLayerRoot(UILayer::Modal)->Name(), "Modal");
    ExpectConfigured(hudA, 100);
    ExpectConfigured(hudB, 100);
    ExpectConfigured(manager->GetLayerRoot(UILayer::Modal), 300);
    EXPECT_EQ(UIManager::Instance(), manager);
}

TEST_F(UIManagerTest, MissingLayersAreCreatedOnceAndRemadeAfterDestruction) {
    UIManager* manager = Authored({{"Hud", UILayer::Hud}});
    // Every layer here lacks an authored canvas; Hud is left out because Authored made one. The
    // orders decide what is drawn on top, for example Tooltip at 550 above Loading at 500.
    const std::pair<UILayer, int> cases[] = {
        {UILayer::World, 0},     {UILayer::Overlay, 200},     {UILayer::Modal, 300},       {UILayer::Tutorial, 320},
        {UILayer::System, 350},  {UILayer::Scoreboard, 370},  {UILayer::Logout, 400},      {UILayer::Loading, 500},
        {UILayer::Tooltip, 550}, {UILayer::KeyboardBar, 580}, {UILayer::Diagnostics, 600},
    };
    for (const auto& [layer, order] : cases) {
        engine::Object* root = manager->GetLayerRoot(layer);
        ExpectConfigured(root, order);
        EXPECT_EQ(root->Name(), "Canvas_" + std::string(QELT::UI::EnumName(layer)));
        EXPECT_EQ(root->Parent(), &manager->GetObject());
        // A second lookup must return the same object rather than create another canvas.
        EXPECT_EQ(manager->GetLayerRoot(layer), root);
    }
    // Destroyed: the authored canvases are scanned again (a new authored one wins), else a new one is made.
    engine::Object* modal = manager->GetLayerRoot(UILayer::Modal);
    // The manager has already handed out this root, so the next lookup must notice that it is gone
    // instead of returning it again.
    engine::Destroy(modal);
    engine::Object* made = manager->GetLayerRoot(UILayer::Modal);
    EXPECT_NE(made, nullptr);
    // A destroyed object can still be reached through its pointer, so a non-null result alone
    // proves nothing.
    EXPECT_FALSE(made->IsDestroyed());
    EXPECT_EQ(made->Name(), "Canvas_Modal");
    engine::Destroy(made);
    // This canvas is added after the manager started, so it can only be found by the new scan that
    // the lookup makes once the old root is destroyed.
    engine::Object* authored = engine::ui::CreateUiObject("LateModal", &manager->GetObject());
    authored->AddComponent<UILayerCanvas>()->layer = UILayer::Modal;
    EXPECT_EQ(manager->GetLayerRoot(UILayer::Modal), authored);
    ExpectConfigured(authored, 300);
}

TEST_F(UIManagerTest, SafeRootIsMadeOnceAndFollowsTheSafeArea) {
    UIManager* manager = Authored({{"Hud", UILayer::Hud}});
    engine::Object* safe = manager->GetLayerSafeRoot(UILayer::Hud);
    EXPECT_EQ(safe->Name(), "SafeArea");
    EXPECT_EQ(safe->Parent(), manager->GetLayerRoot(UILayer::Hud));
    EXPECT_EQ(manager->GetLayerSafeRoot(UILayer::Hud), safe);
    EXPECT_NE(safe->GetComponent<QELT::UI::SafeAreaFitter>(), nullptr);
    Phone(2400, 1080, engine::ui::Rect(120, 0, 2280, 1080));
    // The screen changed after the fitter was added; the step gives it a frame to move the
    // anchors.
    eng.Step();
    auto* rect = engine::ui::RectTransform::Of(*safe);
    // Anchors are fractions of the screen width: 120 / 2400 = 0.05 on the left and 2352 / 2400 =
    // 0.98 on the right.
    EXPECT_FLOAT_EQ(rect->AnchorMin().x, 120.0f / 2400.0f);
    EXPECT_FLOAT_EQ(rect->AnchorMax().x, 2352.0f / 2400.0f);
    // A layer without a canvas yet gets both.
    engine::Object* modalSafe = manager->GetLayerSafeRoot(UILayer::Modal);
    EXPECT_EQ(modalSafe->Parent()->Name(), "Canvas_Modal");
}

TEST_F(UIManagerTest, OneManagerPerSceneAndASubstituteWhenNoneIsAuthored) {
    UIManager* first = Authored({});
    engine::Object* second = engine::Object::Create("UI2");
    second->AddComponent<UIManager>();
    // The later manager gives way: its whole object is destroyed, the first stays the instance and
    // nothing is logged.
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(UIManager::Instance(), first);
    EXPECT_TRUE(log.Entries().empty());

    engine::Destroy(&first->GetObject());
    // With no manager left, Instance() makes one and logs an error. The second call below must
    // reuse it, so the error count stays at 1.
    UIManager* substitute = UIManager::Instance();
    ASSERT_NE(substitute, nullptr);
    EXPECT_EQ(substitute->GetObject().Name(), "UIManager");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(std::string(UIManager::MissingManagerError)));
    EXPECT_EQ(UIManager::Instance(), substitute);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    // The substitute has no authored canvases, so even Hud is created on demand.
    EXPECT_EQ(substitute->GetLayerRoot(UILayer::Hud)->Name(), "Canvas_Hud");
}

// An empty component that serves as the type ShowPrefab is asked to find on the template.
struct Window : engine::Component {};

TEST_F(UIManagerTest, ShowPrefabInstantiatesUnderTheLayerAtTheLocalPose) {
    UIManager* manager = Authored({{"Modal", UILayer::Modal}});
    engine::Resources::RegisterTemplate("UI/TestWindow", [](engine::Object& root) {
        root.AddComponent<engine::ui::RectTransform>();
        root.SetLocalPosition({5, 6, 0});
        root.AddComponent<Window>();
    });
    // Has no Window, so that ShowPrefab<Window> has a template on which it can't find the wanted
    // component.
    engine::Resources::RegisterTemplate("UI/Plain",
                                        [](engine::Object& root) { root.AddComponent<engine::ui::RectTransform>(); });
    auto source = engine::Resources::LoadTemplate("UI/TestWindow");
    Window* w = manager->ShowPrefab<Window>(source.get(), UILayer::Modal);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetObject().Parent(), manager->GetLayerRoot(UILayer::Modal));
    EXPECT_EQ(manager->ShowPrefab<Window>(nullptr, UILayer::Modal), nullptr);
    auto plain = engine::Resources::LoadTemplate("UI/Plain");
    EXPECT_EQ(manager->ShowPrefab<Window>(plain.get(), UILayer::Modal), nullptr);
    // Of the three calls only the first leaves a child: a null template adds nothing, and the copy
    // without a Window must not stay under the layer.
    EXPECT_EQ(manager->GetLayerRoot(UILayer::Modal)->ChildCount(), 1u);
}

TEST_F(UIManagerTest, FitToCanvasShrinksUniformlyAndNeverGrows) {
    UIManager* manager = Authored({{"Modal", UILayer::Modal}});
    engine::Object* layer = manager->GetLayerRoot(UILayer::Modal);
    // The canvas needs its size before panels are added, because the cases below read the scale
    // without another step.
    eng.Step();  // canvas 1920 x 1080
    struct Case {
        const char* what;
        engine::Vector2 size;
        float scale;
    };
    // The usable area is 1920 x 0.96 = 1843.2 by 1080 x 0.96 = 1036.8, and the tighter side sets
    // the scale for both axes. A panel 3686.4 wide gets 0.5 and one 4147.2 high gets 0.25. At 800
    // x 600 the ratio would be above 1 and is capped; a width of 0 gives no ratio at all.
    const Case cases[] = {
        {"smaller than the usable area", {800, 600}, 1.0f},
        {"twice the usable width x 0.96", {1920 * 0.96f * 2, 500}, 0.5f},
        {"too tall", {500, 1080 * 0.96f * 4}, 0.25f},
        {"empty panel keeps its scale", {0, 600}, 1.0f},
    };
    for (const Case& c : cases) {
        engine::Object* panel = engine::ui::CreateUiObject("Panel", layer);
        // The size must be set before UiFitToCanvas is added, since the scale is expected right
        // after that.
        engine::ui::RectTransform::Of(*panel)->SetSizeDelta(c.size);
        panel->AddComponent<QELT::UI::UiFitToCanvas>();
        EXPECT_FLOAT_EQ(panel->LocalScale().x, c.scale) << c.what;
        EXPECT_FLOAT_EQ(panel->LocalScale().y, c.scale) << c.what;
    }
    // Notches count on both sides: the larger inset is taken twice.
    engine::Object* panel = engine::ui::CreateUiObject("Wide", layer);
    engine::ui::RectTransform::Of(*panel)->SetSizeDelta({1920, 100});
    panel->AddComponent<QELT::UI::UiFitToCanvas>();
    engine::ui::Screen::SetSafeArea(engine::ui::Rect(60, 0, 1860, 1080));
    eng.Step();
    // The left inset of 60 is taken twice, which leaves 1800; 1800 x 0.96 = 1728, and 1728 / 1920
    // gives 0.9.
    EXPECT_FLOAT_EQ(panel->LocalScale().x, (1920.0f - 120.0f) * 0.96f / 1920.0f);
}

}  // namespace
