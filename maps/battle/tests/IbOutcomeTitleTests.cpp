// The outcome title through the program's template: the look per verdict, the
// fit of the text, the times and geometry written to the material copies, the
// hold of at least 3 s once revealed, and the per-letter offsets.
#include "maps/battle/IbOutcomeTitleView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "content/IslandBattleTemplates.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/device/Display.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UiShaderClock.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using QELT::Maps::IbOutcomeStyle;
using QELT::Maps::IbOutcomeTitleView;
using Verdict = IbOutcomeStyle::Verdict;

// The cast lets 3 and 255, which are no named verdicts here, reach For. Looks are compared by
// address, so two looks holding equal values would still be told apart.
TEST(IbOutcomeStyleTest, EachVerdictHasItsLookAndAnyOtherValueNone) {
    IbOutcomeStyle style;
    struct Case {
        int verdict;
        const IbOutcomeStyle::Look* look;
    };
    for (const Case c :
         {Case{0, &style.won}, {1, &style.lost}, {2, &style.noResult}, {3, &style.noResult}, {255, &style.noResult}}) {
        EXPECT_EQ(&style.For(static_cast<Verdict>(c.verdict)), c.look) << c.verdict;
    }
}

// Each test gets a fresh UI manager, the registered templates and one view that has not played
// yet. The view's materials exist only after a successful Play, so a test must call Play before it
// reads a material value.
class IbOutcomeTitleTest : public ::testing::Test {
protected:
    // Declared first, so the engine is constructed before the log capture and destroyed after it.
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::UI::UIManager* ui = nullptr;
    IbOutcomeTitleView* view = nullptr;

    // The order matters: the title is created from a registered template and hangs under a layer
    // root of the UI manager, so both must exist before Create, which otherwise returns null.
    void SetUp() override {
        engine::Display::SetResolution(1280, 720, engine::FullScreenMode::Windowed);
        ui = engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        QELT::Content::RegisterIslandBattleTemplates();
        eng.Step(1.0);
        view = IbOutcomeTitleView::Create(*ui->GetLayerRoot(QELT::UI::UILayer::System));
        ASSERT_NE(view, nullptr);
        eng.Step();
    }
    // This runs before the fixture's members are destroyed, so the objects go while the engine
    // still exists. Resetting the resources then drops the registered templates, and the next test
    // registers its own.
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }

    engine::ui::Text& Title() { return *view->_title.Get(); }
    Vector2 ViewSize() { return engine::ui::RectTransform::Of(view->GetObject())->Size(); }
    // Reads the material copy made by the last Play, not the look's own material. The pointer is
    // null before the first Play and after a look without materials.
    float Title(const char* name) { return view->TitleMaterial()->GetFloat(name); }
    float Backdrop(const char* name) { return view->BackdropMaterial()->GetFloat(name); }
    // With the default show time of 10, the program's look lands at 10.45 and is fully revealed at
    // 10.9. The two brace lists are the dim times and dim levels that end up in _Dim and
    // _DimLevel.
    void Play(Verdict verdict = Verdict::Won, const char* text = "WON", float showAt = 10.0f) {
        view->Play(verdict, text, showAt, {9.0f, 11.0f, 12.9f}, {0.6f, 0.85f});
    }
    // A style of one look with materials of the given exit values.
    void UseLook(float exitSpeed, float fadeFrom, float fadeAfter) {
        // The exit values are set on the backdrop alone; Play derives the times for both materials
        // from them. The lost and noResult looks of the new style stay at their defaults, so a
        // test using this helper has to play Won.
        auto style = std::make_shared<IbOutcomeStyle>();
        // A reference into the style the view holds now. It may dangle once _style is replaced,
        // which is why that assignment comes last.
        const auto& program = view->_style->won;
        style->won = program;
        // The materials are shared pointers, so copying the look alone would let the SetFloat
        // calls below change the program's own materials.
        style->won.title = std::make_shared<engine::Material>(*program.title);
        style->won.backdrop = std::make_shared<engine::Material>(*program.backdrop);
        style->won.backdrop->SetFloat("_ExitSpeed", exitSpeed);
        style->won.backdrop->SetFloat("_FadeFrom", fadeFrom);
        style->won.backdrop->SetFloat("_FadeAfter", fadeAfter);
        view->_style = style;
    }
};

TEST_F(IbOutcomeTitleTest, CreateStretchesTheTitleOverItsParentAndDrawsItLast) {
    engine::Object* parent = ui->GetLayerRoot(QELT::UI::UILayer::System);
    // Another child is added first, so the new title has a sibling to be placed after.
    engine::ui::CreateUiObject("Letterbox", parent);
    IbOutcomeTitleView* second = IbOutcomeTitleView::Create(*parent);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetObject().Parent(), parent);
    EXPECT_EQ(parent->ChildCount() - 1, second->GetObject().SiblingIndex());
    const auto* rect = engine::ui::RectTransform::Of(second->GetObject());
    EXPECT_EQ(rect->AnchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(rect->AnchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(rect->OffsetMin(), (Vector2{0, 0}));
    EXPECT_EQ(rect->OffsetMax(), (Vector2{0, 0}));
    EXPECT_EQ(rect->Size(), engine::ui::RectTransform::Of(*parent)->Size());

    // Forgetting the resources removes the template, so Create has nothing to build from: it warns
    // and returns null.
    engine::Resources::ResetForTests();
    EXPECT_EQ(IbOutcomeTitleView::Create(*parent), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[IbOutcomeTitle]"));
}

TEST_F(IbOutcomeTitleTest, TheTextFitsTheViewsHeightOrIsNarrowedToItsWidth) {
    const Vector2 size = ViewSize();
    // A view without a laid-out width would make the width limits below meaningless.
    ASSERT_GT(size.x, 100.0f);
    const float fullSize = size.y * view->_style->won.heightFraction;

    Play(Verdict::Won, "WON");
    EXPECT_FLOAT_EQ(Title().FontSize(), fullSize);
    EXPECT_LT(Title().PreferredWidth(), 0.86f * size.x);
    EXPECT_FLOAT_EQ(Title().CharacterSpacing(), view->_style->won.characterSpacing);

    const char* longText = "A VICTORY THAT RUNS FAR PAST THE EDGES OF THE SCREEN";
    // The text is set by hand at the full size to measure its unrestricted width. The letter
    // spacing left by the previous Play still applies, and it belongs to the same look as the next
    // one.
    Title().SetText(longText);
    Title().SetFontSize(fullSize);
    const float wide = Title().PreferredWidth();  // at the full size
    Play(Verdict::Won, longText);
    ASSERT_GT(wide, 0.86f * size.x);
    // Width grows in proportion to font size, so the size shrinks by allowed width over measured
    // width: a line twice as wide as 0.86 of the view gets half the size.
    EXPECT_NEAR(Title().FontSize(), fullSize * 0.86f * size.x / wide, 1e-3f);
}

TEST_F(IbOutcomeTitleTest, PlayWritesTheTimesOnCopiesOfTheLooksMaterials) {
    Play(Verdict::Lost, "LOST", 10.0f);
    const IbOutcomeStyle::Look& lost = view->_style->lost;
    EXPECT_EQ(view->Look(), &lost);
    ASSERT_NE(view->TitleMaterial(), nullptr);
    EXPECT_NE(view->TitleMaterial(), lost.title);
    EXPECT_EQ(view->TitleMaterial()->Name(), lost.title->Name() + " (Instance)");
    EXPECT_EQ(view->BackdropMaterial()->Name(), lost.backdrop->Name() + " (Instance)");
    EXPECT_EQ(Title().GetMaterial(), view->TitleMaterial());
    EXPECT_EQ(view->_backdrop->GetMaterial(), view->BackdropMaterial());

    // The template's materials: entry 0.9 s, impact 0.45 s after the show,
    // exit speed 1.5, fade from 0.4, fade after 0.3.
    EXPECT_FLOAT_EQ(Title("_ShowAt"), 10.0f);
    EXPECT_FLOAT_EQ(Backdrop("_ShowAt"), 10.0f);
    EXPECT_FLOAT_EQ(Title("_ExitAt"), IbOutcomeTitleView::NoExit);
    EXPECT_FLOAT_EQ(Backdrop("_ExitAt"), IbOutcomeTitleView::NoExit);
    EXPECT_EQ(view->BackdropMaterial()->GetVector("_Dim"), (Vector4{9.0f, 11.0f, 12.9f, 0.0f}));
    EXPECT_EQ(view->BackdropMaterial()->GetVector("_DimLevel"), (Vector4{0.6f, 0.85f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Backdrop("_WaveTime"), 0.9f);
    // Both materials carry the same exit times. Closing takes 0.9 / 1.5 = 0.6 s, the hold is 0.4
    // of that, 0.24 s, and the fade is the remaining 0.36 s plus the extra 0.3 s, 0.66 s.
    for (const auto* m : {view->TitleMaterial().get(), view->BackdropMaterial().get()}) {
        EXPECT_FLOAT_EQ(m->GetFloat("_CloseTime"), 0.6f);
        EXPECT_FLOAT_EQ(m->GetFloat("_ExitHold"), 0.24f);
        EXPECT_FLOAT_EQ(m->GetFloat("_ExitFade"), 0.66f);
    }
    EXPECT_FLOAT_EQ(view->ImpactAt(), 10.45f);
    EXPECT_FLOAT_EQ(view->RevealedAt(), 10.9f);
    // The look's own materials are untouched.
    EXPECT_FLOAT_EQ(lost.title->GetFloat("_ShowAt"), 0.0f);

    // A second play replaces the copies; the first ones go.
    std::weak_ptr<engine::Material> first = view->TitleMaterial();
    Play(Verdict::Won, "WON", 20.0f);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(view->Look(), &view->_style->won);
}

TEST_F(IbOutcomeTitleTest, TheExitTimesAreBoundedWhateverTheMaterialsSay) {
    struct Case {
        float exitSpeed, fadeFrom, fadeAfter;
        float close, hold, fade;
    };
    // Close is 0.9 / speed, hold is close times fade-from, and fade is close - hold + fade-after.
    // In the last row 0.9 / 1.8 = 0.5, half of it is 0.25, and 0.25 - 4 is raised to 0.05.
    const Case cases[] = {
        {1.5f, 0.4f, 0.3f, 0.6f, 0.24f, 0.66f},  {0.0f, 0.5f, 0.0f, 9.0f, 4.5f, 4.5f},  // no speed counts as 0.1
        {0.9f, 1.7f, 0.0f, 1.0f, 1.0f, 0.05f},    // fade-from clamped to 1, the fade at least 0.05 s
        {0.9f, -2.0f, 0.2f, 1.0f, 0.0f, 1.2f},    // clamped to 0
        {1.8f, 0.5f, -4.0f, 0.5f, 0.25f, 0.05f},  // a negative extra cannot make it vanish
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitSpeed);
        // Each round copies the previous round's materials, but all three exit values are
        // overwritten, so no case leaks into the next.
        UseLook(c.exitSpeed, c.fadeFrom, c.fadeAfter);
        Play();
        EXPECT_NEAR(Backdrop("_CloseTime"), c.close, 1e-5f);
        EXPECT_NEAR(Title("_ExitHold"), c.hold, 1e-5f);
        EXPECT_NEAR(Backdrop("_ExitFade"), c.fade, 1e-5f);
    }
}

TEST_F(IbOutcomeTitleTest, ExitKeepsTheTitleRevealedForThreeSeconds) {
    EXPECT_EQ(view->Exit(), (std::pair<float, float>{0.0f, 0.0f}));  // no materials yet
    struct Case {
        float afterReveal;  // when Exit is called
        float exitIn;       // seconds until the exit starts
    };
    // The wait is 3 s less the time already revealed, and not below zero: 3 - 1 = 2, 3 - 10 gives
    // 0, and a title still 0.5 s short of its reveal waits 3.5.
    for (const Case c : {Case{1.0f, 2.0f}, {10.0f, 0.0f}, {-0.5f, 3.5f}}) {
        SCOPED_TRACE(c.afterReveal);
        // No frame is stepped between this reading and Exit, so the expected times can be counted
        // from it.
        const float now = QELT::UI::UiShaderClock::Now();
        Play(Verdict::Won, "WON", now - c.afterReveal - 0.9f);  // fully revealed afterReveal seconds ago
        ASSERT_NEAR(view->RevealedAt(), now - c.afterReveal, 1e-4f);
        const auto [hold, fade] = view->Exit();
        EXPECT_NEAR(Title("_ExitAt"), now + c.exitIn, 1e-4f);
        EXPECT_NEAR(Backdrop("_ExitAt"), now + c.exitIn, 1e-4f);
        // The returned hold counts from the call, so it includes the wait: 2 + 0.24 = 2.24 s in
        // the first case. The fade's length does not depend on the wait.
        EXPECT_NEAR(hold, c.exitIn + 0.24f, 1e-4f);
        EXPECT_NEAR(fade, 0.66f, 1e-5f);
    }
}

TEST_F(IbOutcomeTitleTest, ALookWithoutMaterialsHidesTheTitleAndNeverLands) {
    auto style = std::make_shared<IbOutcomeStyle>();
    // One missing material is enough to skip the whole title, even though the other is present.
    style->lost.title = view->_style->lost.title;  // no backdrop
    view->_style = style;
    Play(Verdict::Lost, "LOST");
    EXPECT_FALSE(view->GetObject().ActiveSelf());
    // An infinite impact time keeps a comparison with the clock from ever being reached.
    EXPECT_TRUE(std::isinf(view->ImpactAt()));
    EXPECT_EQ(view->TitleMaterial(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[IbOutcomeTitle] Styl bez materiałów dla Lost — ekran wyniku pominięty."));
}

TEST_F(IbOutcomeTitleTest, TheTitlesBoxAndEachLettersOffsetsAreInCanvasUnits) {
    Play(Verdict::Won, "WON");
    const Vector4 rect = view->TitleMaterial()->GetVector("_TitleRect");
    const Vector4 ext = view->BackdropMaterial()->GetVector("_TitleExt");
    // A centred line: its box about the centre of the screen, as wide as the
    // glyphs; relative to the backdrop (the same rect), divided by its half height.
    const Vector2 size = ViewSize();
    // The glyph box need not be centred exactly on the text's origin, hence the tolerance of half
    // a font size.
    EXPECT_NEAR(rect.x, 0.0f, 0.5f * Title().FontSize());
    EXPECT_GT(rect.z, 0.0f);
    EXPECT_LT(rect.z, 0.86f * size.x / 2.0f);
    EXPECT_GT(rect.w, 0.0f);
    // _TitleRect holds the centre in x and y and the half extents in z and w; _TitleExt has the
    // extents first. Horizontal values are divided by the half height too, so both axes share one
    // unit: with a half height of 360, a half width of 90 becomes 0.25.
    EXPECT_NEAR(ext.x, rect.z / (size.y / 2.0f), 1e-4f);
    EXPECT_NEAR(ext.y, rect.w / (size.y / 2.0f), 1e-4f);
    EXPECT_NEAR(ext.z, rect.x / (size.y / 2.0f), 1e-4f);
    EXPECT_NEAR(ext.w, rect.y / (size.y / 2.0f), 1e-4f);

    // Each letter's four vertices carry their offsets from that letter's centre.
    const engine::ui::TextInfo& info = Title().GetTextInfo();
    int letters = 0;
    for (const engine::ui::CharacterInfo& c : info.characterInfo) {
        if (!c.isVisible) continue;
        ++letters;
        const auto& v = info.meshInfo.at(0).mesh->vertices;
        const auto i = static_cast<std::size_t>(c.vertexIndex);
        // Vertices i and i + 2 are opposite corners of the letter's quad, so their midpoint is its
        // centre.
        const Vector3 centre = (v[i].position + v[i + 2].position) / 2.0f;
        for (std::size_t k = i; k < i + 4; ++k) {
            EXPECT_NEAR(v[k].uv1.x, v[k].position.x - centre.x, 1e-3f);
            EXPECT_NEAR(v[k].uv1.y, v[k].position.y - centre.y, 1e-3f);
        }
        EXPECT_LT(v[i].uv1.x, 0.0f);  // bottom-left lies left of and below the centre
        EXPECT_LT(v[i].uv1.y, 0.0f);
    }
    // Guards against the loop passing without having checked a letter.
    EXPECT_EQ(letters, 3);

    // Without visible characters the box is (0, 0) to (1, 1) of the text's space.
    Play(Verdict::Won, "   ");
    // A box from 0 to 1 has its centre at 0.5 and half extents of 0.5, so all four components
    // match and the extents stay above zero.
    const Vector4 empty = view->TitleMaterial()->GetVector("_TitleRect");
    EXPECT_NEAR(empty.x, 0.5f, 1e-3f);
    EXPECT_NEAR(empty.y, 0.5f, 1e-3f);
    EXPECT_NEAR(empty.z, 0.5f, 1e-3f);
    EXPECT_NEAR(empty.w, 0.5f, 1e-3f);
}

}  // namespace
