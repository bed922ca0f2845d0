// The cursor: the extent of a cursor image's visible pixels below and right
// of its hotspot, and the cursor and hover outline chosen for what lies under
// the mouse, with the image sent to the platform only when the state changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/CursorContent.h"
#include "engine/Cursor.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "input/CursorManager.h"
#include "input/interaction/UsableObject.h"
#include "input/render/HoverOutlineFeature.h"
#include "engine/physics/Collider.h"
#include "input/tests/ClickRig.h"
#include "world/HoverHighlight.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using QELT::Input::CursorManager;
using QELT::Input::CursorState;
using QELT::Rendering::HoverOutlineFeature;

// A 32 x 32 image whose opaque pixels end at a column and a row counted from the top.
std::shared_ptr<engine::Texture2D> Image(int lastColumn, int lastRowFromTop, std::uint8_t alpha = 255) {
    auto image = std::make_shared<engine::Texture2D>("Test", 32, 32);
    for (int row = 0; row <= lastRowFromTop; ++row)
        for (int x = 0; x <= lastColumn; ++x) image->SetPixel32(x, 31 - row, {255, 255, 255, alpha});
    return image;
}

TEST(CursorExtent, TheVisiblePartOfAnImageBelowAndRightOfItsHotspot) {
    engine::TestEngine eng;
    auto unreadable = Image(5, 5);
    unreadable->Apply(true);
    struct Case {
        const char* what;
        std::shared_ptr<engine::Texture2D> image;
        Vector2 hotspot;
        Vector2 extent;
    };
    const Case cases[] = {
        {"visible to column 20 and row 25", Image(20, 25), {2, 3}, {19, 23}},
        {"alpha 39 is not visible", Image(20, 25, 39), {2, 3}, {12, 20}},
        {"alpha 40 is", Image(20, 25, 40), {2, 3}, {19, 23}},
        {"fully transparent", std::make_shared<engine::Texture2D>("Clear", 32, 32), {2, 3}, {12, 20}},
        {"no image", nullptr, {2, 3}, {12, 20}},
        {"unreadable", unreadable, {2, 3}, {30, 29}},
        {"hotspot beyond the pixels", Image(1, 1), {4, 4}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2 e = CursorManager::ExtentOf(c.image.get(), c.hotspot);
        EXPECT_EQ(e.x, c.extent.x);
        EXPECT_EQ(e.y, c.extent.y);
    }
    EXPECT_EQ(CursorManager::PointerExtent().x, 12.0f);
    EXPECT_EQ(CursorManager::PointerExtent().y, 20.0f);
    // The program's arrow reaches from its tip (2, 3) to its tail.
    const Vector2 arrow = CursorManager::ExtentOf(QELT::Content::ArrowCursorImage(engine::Color::White()).get(), {2, 3});
    EXPECT_GT(arrow.x, 10.0f);
    EXPECT_GT(arrow.y, 20.0f);
}

class CursorTest : public QELT::Testing::ClickRig {
protected:
    CursorManager* cursor = nullptr;

    void SetUp() override {
        ClickRig::SetUp();
        engine::Cursor::ResetForTests();
        HoverOutlineFeature::ResetForTests();
        engine::Object* root = engine::Object::Create("Root");
        QELT::Content::MakeCursor(*root);
        cursor = CursorManager::Instance();
        ASSERT_NE(cursor, nullptr);
    }
    void TearDown() override {
        ClickRig::TearDown();
        EXPECT_EQ(CursorManager::Instance(), nullptr);
        EXPECT_EQ(engine::Cursor::Image(), nullptr);  // the platform's own cursor again
        HoverOutlineFeature::ResetForTests();
    }
    void PointAt(Vector3 world) {
        engine::InputScript::Next().MoveMouse(ScreenOf(world));
        eng.Step(0.02);
        eng.Step(0.02);  // the interface's pointer is seen a frame later
    }
};

TEST_F(CursorTest, TheCursorAndTheOutlineFollowWhatLiesUnderTheMouse) {
    QELT::World::NetworkShipController* enemy = Enter(-5, 1, {12.0f, 0.0f, 6.0f});
    QELT::World::NetworkShipController* ally = Enter(12, 1, {-12.0f, 0.0f, 6.0f}, /*attackable=*/false);
    QELT::World::NetworkShipController* wreck = Enter(-20, 100001, {12.0f, 0.0f, -8.0f});
    QELT::World::NetworkShipController* bastion = Enter(-30, 100000, {-12.0f, 0.0f, -8.0f}, /*attackable=*/false);
    // A bastion's tower is drawn shifted towards the camera: the pointer aims at the tower.
    const auto TowerOf = [this](QELT::World::NetworkShipController* s) {
        eng.Step(0.02);
        const auto* tower = s->GetObject().GetComponentInChildren<engine::MeshCollider>(false);
        return tower ? tower->WorldBounds().center : s->GetObject().Position();
    };
    const auto highlight = [](QELT::World::NetworkShipController* s) {
        return s->GetComponent<QELT::World::HoverHighlight>();
    };
    struct Case {
        const char* what;
        Vector3 at;
        CursorState state;
        QELT::World::HoverHighlight* hovered;
        bool muted;
    };
    const Case cases[] = {
        {"an enemy", enemy->GetObject().Position(), CursorState::Attack, highlight(enemy), false},
        {"an ally that cannot be attacked", ally->GetObject().Position(), CursorState::Normal, highlight(ally), false},
        {"a wreck", wreck->GetObject().Position(), CursorState::Usable, highlight(wreck), false},
        {"an inert bastion", TowerOf(bastion), CursorState::Normal, highlight(bastion), true},
        {"the sea", {0.0f, 0.0f, -14.0f}, CursorState::Normal, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointAt(c.at);
        EXPECT_EQ(cursor->GetCursorState(), c.state);
        EXPECT_EQ(cursor->Hovered(), c.hovered);
        // The hovered entity's renderers are outlined (a model without any shows none).
        EXPECT_EQ(HoverOutlineFeature::Targets().size(), c.hovered ? c.hovered->CollectRenderers().size() : 0u);
        EXPECT_EQ(HoverOutlineFeature::Muted(), c.muted);
    }
    // Over the enemy again, then onto the interface: the normal cursor and no outline.
    PointAt(enemy->GetObject().Position());
    ASSERT_EQ(cursor->GetCursorState(), CursorState::Attack);
    const std::uint64_t sends = engine::Cursor::SetCount();
    PointAt(enemy->GetObject().Position() + Vector3{0.3f, 0.0f, 0.0f});
    EXPECT_EQ(engine::Cursor::SetCount(), sends);  // same state: the image is not sent again
    EXPECT_EQ(engine::Cursor::Image(), cursor->cursorAttack);
    EXPECT_EQ(CursorManager::PointerExtent().x, CursorManager::ExtentOf(cursor->cursorAttack.get(), {2, 3}).x);

    engine::Object::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    engine::Object* canvas = engine::ui::CreateUiObject("Canvas", nullptr);
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    engine::Object* panel = engine::ui::CreateUiObject("Panel", canvas);
    engine::ui::RectTransform::Of(*panel)->SetSizeDelta({4000, 4000});
    panel->AddComponent<engine::ui::Image>();
    engine::ui::Canvas::ForceUpdateCanvases();
    PointAt(enemy->GetObject().Position());
    EXPECT_EQ(cursor->GetCursorState(), CursorState::Normal);
    EXPECT_EQ(cursor->Hovered(), nullptr);
    EXPECT_TRUE(HoverOutlineFeature::Targets().empty());

    // A second manager removes itself.
    engine::Object* second = engine::Object::Create("Second");
    second->AddComponent<CursorManager>();
    eng.Step(0.0);
    EXPECT_EQ(CursorManager::Instance(), cursor);
    EXPECT_EQ(engine::FindObject("Second"), nullptr);
}

}  // namespace
