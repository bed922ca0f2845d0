// Design-id classes, the web links and the screen-width line.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "input/settings/SettingsData.h"
#include "world/GameConstants.h"
#include "world/LineScreenWidth.h"
#include "world/WebLinks.h"

namespace {

using Ids = QELT::World::GameConstants::DesignIds;
using QELT::World::WebLinks;

TEST(GameConstants, DesignIdClasses) {
    struct Row {
        int id;
        bool structure, wreck, chest, bastion;
        int tier;
    } rows[] = {
        {99999, false, false, false, false, 0}, {100000, true, false, false, true, 1},
        {100001, true, true, false, false, 0},  {100002, true, true, false, false, 0},
        {100003, true, false, false, true, 2},  {100006, true, false, false, true, 5},
        {100007, true, false, true, false, 0},  {100008, true, false, false, false, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Ids::IsStructure(r.id), r.structure) << r.id;
        EXPECT_EQ(Ids::IsWreck(r.id), r.wreck) << r.id;
        EXPECT_EQ(Ids::IsTreasureChest(r.id), r.chest) << r.id;
        EXPECT_EQ(Ids::IsBastion(r.id), r.bastion) << r.id;
        EXPECT_EQ(Ids::BastionTierOf(r.id), r.tier) << r.id;
    }
    using Decals = QELT::World::GameConstants::GroundDecalLayers;
    EXPECT_LT(Decals::SelfRing, 0.0f);
    // The own ring must lie above the target ring while both stay below zero; equal heights would
    // make the decals flicker where they overlap.
    EXPECT_GT(Decals::SelfRing, Decals::TargetRing);
    EXPECT_GT(Decals::ZoneFill, Decals::Sea);
}

TEST(WebLinks, LocaleAndWikiPages) {
    // The address is given with a trailing slash, and the links must still have a single slash
    // before the language.
    WebLinks::SetSiteUrl("https://site.test/");
    QELT::Settings::SettingsData::SetLanguage("pl");
    EXPECT_EQ(WebLinks::TermsUrl(), "https://site.test/pl/terms");
    // Polish has pages of its own, but Japanese falls back to the English ones here.
    QELT::Settings::SettingsData::SetLanguage("ja");
    EXPECT_EQ(WebLinks::PrivacyUrl(), "https://site.test/en/privacy");
    EXPECT_EQ(WebLinks::TryWikiUrl("shop"), "https://site.test/en/wiki/economy/shop");
    // An unknown or empty key yields no value instead of a link to a page that may not exist, so
    // callers have to check the result.
    EXPECT_FALSE(WebLinks::TryWikiUrl("bank").has_value());
    EXPECT_FALSE(WebLinks::TryWikiUrl("").has_value());
    // The language and the site address are static and would otherwise carry over into later
    // tests.
    QELT::Settings::SettingsData::ResetForTests();
    WebLinks::SetSiteUrl("");
}

TEST(LineScreenWidth, KeepsPixelsUnderAnOrthographicCamera) {
    engine::TestEngine eng;
    engine::Object* cameraObject = engine::Object::Create("Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(10.0f);
    engine::Camera::SetScreenSize(1600, 1000);
    engine::Object* o = engine::Object::Create("Line");
    auto* line = o->AddComponent<engine::LineRenderer>();
    o->AddComponent<QELT::World::LineScreenWidth>();
    eng.Step();
    // The width is worked out from the main camera, so the figures mean nothing if another camera
    // holds that place. The else branch then fails the test instead of passing it unchecked.
    if (engine::Camera::Main() == camera) {
        EXPECT_FLOAT_EQ(line->WidthMultiplier(), 0.06f);
        camera->SetOrthographic(false);
        // A width the component would not have set itself is planted, so any write under the
        // perspective camera would show.
        line->SetWidthMultiplier(1.0f);
        eng.Step();
        EXPECT_FLOAT_EQ(line->WidthMultiplier(), 1.0f);  // perspective: left alone
    } else {
        ADD_FAILURE() << "the camera is not the main camera";
    }
    engine::Engine::DestroyAllObjects();
}

}  // namespace
