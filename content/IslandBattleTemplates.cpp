/*
 * Registers two tinted sea materials and the outcome title's template, each under its own resource
 * path. The two materials share one shader, registered by whichever needs it first. The title's
 * builder makes a view with a backdrop image and a title text, and gives it a style with three
 * looks: won, lost and no result. That style, with its materials, is made once and shared by every
 * title built here.
 */
#include "content/IslandBattleTemplates.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "maps/battle/IbOutcomeStyle.h"
#include "maps/battle/IbOutcomeTitleView.h"
#include "maps/battle/IslandBattleZone.h"

namespace QELT::Content {
namespace {

// A sea-surface tint: a translucent colour laid over the water.
void RegisterZoneMaterial(std::string_view path, const char* name, engine::Color colour) {
    // A material already under the path wins, and the colour passed in is then ignored.
    if (engine::Resources::Load<engine::Material>(path)) return;
    auto shader = engine::Shader::Find("QELT/World/OceanZone");
    // The first zone registers the shader and the second finds it, so both materials use the same
    // one and differ only in colour.
    if (!shader) {
        shader = engine::Shader::Register(
            "QELT/World/OceanZone", {{"_Color", engine::ShaderPropertyType::Color, engine::Vector4{1, 1, 1, 1}}}, 3000);
    }
    auto material = std::make_shared<engine::Material>(shader, name);
    material->SetColor("_Color", colour);
    // Handed over as a pointer to const, because whoever loads the path shares this one material.
    engine::Resources::RegisterAsset<engine::Material>(std::string(path),
                                                       std::shared_ptr<const engine::Material>(material));
}

using Maps::IbOutcomeStyle;

// The property list counts only for the first call with a given name: a shader already known is
// returned as it is and the list is dropped. The three looks therefore share one title shader and
// one backdrop shader, and a changed default reaches all three at once.
std::shared_ptr<engine::Shader> FindOrRegister(const char* name, std::vector<engine::ShaderProperty> properties) {
    if (auto known = engine::Shader::Find(name)) return known;
    return engine::Shader::Register(name, std::move(properties), 3000);
}

// The title's shader: each letter drops in over the entry, lands at the impact
// and leaves over the close time; the times it reads are its own defaults.
std::shared_ptr<engine::Material> TitleMaterial(const char* name, engine::Color face) {
    using T = engine::ShaderPropertyType;
    // The default impact falls halfway through the entry, 0.45 of 0.9. The exit starts at the
    // view's NoExit, the same constant the backdrop's shader uses, so both agree on what an exit
    // not yet set looks like.
    auto shader = FindOrRegister("QELT/UI/IbOutcomeTitle", {{"_FaceColor", T::Color, engine::Vector4{1, 1, 1, 1}},
                                                            {"_ShowAt", T::Float, 0.0f},
                                                            {"_ExitAt", T::Float, Maps::IbOutcomeTitleView::NoExit},
                                                            {"_TitleRect", T::Vector, engine::Vector4{}},
                                                            {"_EntryTime", T::Float, 0.9f},
                                                            {"_ImpactAt", T::Float, 0.45f},
                                                            {"_CloseTime", T::Float, 0.0f},
                                                            {"_ExitHold", T::Float, 0.0f},
                                                            {"_ExitFade", T::Float, 0.0f}});
    auto material = std::make_shared<engine::Material>(shader, name);
    // The face colour is the only value set per look; the rest stays at the shader's defaults.
    material->SetColor("_FaceColor", face);
    return material;
}

// The backdrop's shader: dims the screen behind the title, a wave runs out
// from the title's box, and everything fades with the exit.
std::shared_ptr<engine::Material> BackdropMaterial(const char* name, engine::Color tint) {
    using T = engine::ShaderPropertyType;
    // Only the tint is set below. The dimming and title vectors start at zero, so whoever drives
    // the backdrop has to supply them.
    auto shader = FindOrRegister("QELT/UI/IbOutcomeBackdrop", {{"_Tint", T::Color, engine::Vector4{0, 0, 0, 1}},
                                                               {"_ShowAt", T::Float, 0.0f},
                                                               {"_ExitAt", T::Float, Maps::IbOutcomeTitleView::NoExit},
                                                               {"_Dim", T::Vector, engine::Vector4{}},
                                                               {"_DimLevel", T::Vector, engine::Vector4{}},
                                                               {"_TitleExt", T::Vector, engine::Vector4{}},
                                                               {"_WaveTime", T::Float, 0.0f},
                                                               {"_ExitSpeed", T::Float, 1.5f},
                                                               {"_FadeFrom", T::Float, 0.4f},
                                                               {"_FadeAfter", T::Float, 0.3f},
                                                               {"_CloseTime", T::Float, 0.0f},
                                                               {"_ExitHold", T::Float, 0.0f},
                                                               {"_ExitFade", T::Float, 0.0f}});
    auto material = std::make_shared<engine::Material>(shader, name);
    material->SetColor("_Tint", tint);
    return material;
}

// The style is made on the first call and the same pointer is returned from then on; the language
// runs the initialiser of a local static once, even with several threads. Titles share its
// materials, so a value written straight to one of them would show in every title that uses it.
std::shared_ptr<const IbOutcomeStyle> OutcomeStyle() {
    static const auto style = [] {
        auto made = std::make_shared<IbOutcomeStyle>();
        // The looks are filled in place through references. A field not named keeps its default
        // from Look: only the lost look sets punchSeconds, and only the one for no result sets
        // characterSpacing.
        IbOutcomeStyle::Look& won = made->won;
        won.title = TitleMaterial("IbOutcomeTitleWon", {1.0f, 0.84f, 0.35f, 1.0f});
        won.backdrop = BackdropMaterial("IbOutcomeBackdropWon", {0.05f, 0.04f, 0.0f, 1.0f});
        won.saturation = 18.0f;
        won.contrast = 12.0f;
        won.exposure = 0.25f;
        won.colorFilter = {1.0f, 0.95f, 0.82f, 1.0f};
        won.aberrationPunch = 0.6f;
        // The sign is the opposite of the lost look's 0.2, so the two verdicts distort the picture
        // in opposite directions.
        won.distortionPunch = -0.25f;
        won.shake = 0.35f;
        IbOutcomeStyle::Look& lost = made->lost;
        lost.title = TitleMaterial("IbOutcomeTitleLost", {0.85f, 0.2f, 0.18f, 1.0f});
        lost.backdrop = BackdropMaterial("IbOutcomeBackdropLost", {0.04f, 0.0f, 0.0f, 1.0f});
        lost.saturation = -45.0f;
        lost.contrast = 8.0f;
        lost.exposure = -0.3f;
        lost.colorFilter = {0.85f, 0.78f, 0.78f, 1.0f};
        lost.aberrationPunch = 0.4f;
        lost.distortionPunch = 0.2f;
        lost.shake = 0.25f;
        lost.punchSeconds = 0.6f;
        IbOutcomeStyle::Look& none = made->noResult;
        none.title = TitleMaterial("IbOutcomeTitleVoid", {0.85f, 0.88f, 0.92f, 1.0f});
        none.backdrop = BackdropMaterial("IbOutcomeBackdropVoid", {0.02f, 0.02f, 0.03f, 1.0f});
        // The strongest loss of colour of the three, -70 against -45 for a defeat. Contrast,
        // exposure, filter, punches and shake are not set for this look and stay at their
        // defaults.
        none.saturation = -70.0f;
        none.characterSpacing = 4.0f;
        // The conversion to const fixes the type of the static, so callers can read the shared
        // style but not change it.
        return std::shared_ptr<const IbOutcomeStyle>(made);
    }();
    return style;
}

void RegisterOutcomeTitle() {
    if (engine::Resources::LoadTemplate(Maps::IbOutcomeTitleView::ResourcePath)) return;
    engine::Resources::RegisterTemplate(std::string(Maps::IbOutcomeTitleView::ResourcePath), [](engine::Object& root) {
        root.AddComponent<engine::ui::RectTransform>()->Stretch();
        auto* view = root.AddComponent<Maps::IbOutcomeTitleView>();
        // Called from inside the builder, so the shaders and materials are first made when a title
        // is built, not when the template is registered.
        view->_style = OutcomeStyle();

        engine::Object* backdrop = engine::ui::CreateUiObject("Backdrop", &root);
        engine::ui::RectTransform::Of(*backdrop)->Stretch();
        auto* image = backdrop->AddComponent<engine::ui::Image>();
        // Drawn without its shader, the backdrop is a plain dim veil.
        image->SetColor({0.0f, 0.0f, 0.0f, 0.45f});
        // The backdrop covers the whole screen; as a raycast target it would take the clicks meant
        // for the interface beneath it. The title's text is stretched just as wide and gets the
        // same setting.
        image->SetRaycastTarget(false);
        view->_backdrop = image;

        // Made after the backdrop, so that the title is drawn over the veil.
        engine::Object* title = engine::ui::CreateUiObject("Title", &root);
        engine::ui::RectTransform::Of(*title)->Stretch();
        auto* text = title->AddComponent<engine::ui::Text>();
        text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
        // The title stays on one line, however long its text is.
        text->SetWrapping(false);
        text->SetBaseStyle(engine::ui::FontStyle::Bold);
        text->SetRaycastTarget(false);
        text->SetColor({1.0f, 0.92f, 0.7f, 1.0f});
        title->AddComponent<Maps::IbOutcomeTitleText>();
        view->_title = text;
    });
}

}  // namespace

void RegisterIslandBattleTemplates() {
    // Both tints use an alpha of 0.28, so neither side's corner hides more of the water than the
    // other's.
    RegisterZoneMaterial(Maps::IslandBattleZone::GreenMatPath, "Ocean_ZoneGreen", {0.25f, 0.85f, 0.35f, 0.28f});
    RegisterZoneMaterial(Maps::IslandBattleZone::RedMatPath, "Ocean_ZoneRed", {0.95f, 0.3f, 0.25f, 0.28f});
    RegisterOutcomeTitle();
}

}  // namespace QELT::Content
