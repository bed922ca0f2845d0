/*
 * Sets up a title animation that shaders play, then schedules its exit. Play copies the verdict's
 * two materials, fits the text, writes the times, and measures the finished glyphs so both shaders
 * know where the title stands; the order matters, as each step uses results of the one before.
 * Exit later writes one more time into the same copies and tells the caller how long to wait. A
 * second component on the text feeds the title's shader per-letter offsets each time the text
 * raises its pre-render event.
 */
#include "maps/battle/IbOutcomeTitleView.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/HideFlags.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "input/audio/Sfx.h"
#include "ui/UiShaderClock.h"

namespace QELT::Maps {

using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

std::string_view EnumName(IbOutcomeStyle::Verdict verdict) {
    switch (verdict) {
    case IbOutcomeStyle::Verdict::Won:
        return "Won";
    case IbOutcomeStyle::Verdict::Lost:
        return "Lost";
    case IbOutcomeStyle::Verdict::NoResult:
        return "NoResult";
    }
    return "";
}

namespace {

struct PropertyIds {
    int showAt = engine::Shader::PropertyToID("_ShowAt");
    int exitAt = engine::Shader::PropertyToID("_ExitAt");
    int dim = engine::Shader::PropertyToID("_Dim");
    int dimLevel = engine::Shader::PropertyToID("_DimLevel");
    int titleRect = engine::Shader::PropertyToID("_TitleRect");
    int titleExt = engine::Shader::PropertyToID("_TitleExt");
    int impactAt = engine::Shader::PropertyToID("_ImpactAt");
    int exitHold = engine::Shader::PropertyToID("_ExitHold");
    int exitFade = engine::Shader::PropertyToID("_ExitFade");
    int waveTime = engine::Shader::PropertyToID("_WaveTime");
    int entryTime = engine::Shader::PropertyToID("_EntryTime");
    int exitSpeed = engine::Shader::PropertyToID("_ExitSpeed");
    int closeTime = engine::Shader::PropertyToID("_CloseTime");
    int fadeFrom = engine::Shader::PropertyToID("_FadeFrom");
    int fadeAfter = engine::Shader::PropertyToID("_FadeAfter");
};

// The ids are looked up on the first call and kept, so no shader lookup happens during static
// initialisation.
const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}

Matrix4x4 LocalToWorld(const engine::Object& object) {
    return Matrix4x4::TRS(object.Position(), object.Rotation(), object.LossyScale());
}

// From a graphic's own space to its canvas's (identity without a canvas).
Matrix4x4 ToCanvas(const engine::ui::Graphic& graphic) {
    const engine::ui::Canvas* canvas = graphic.GetCanvas();
    if (!canvas) return Matrix4x4::Identity();
    // Read from right to left: the graphic's space to world space, then world space to the
    // canvas's.
    return LocalToWorld(canvas->GetObject()).Inverse() * LocalToWorld(graphic.GetObject());
}

Vector3 Abs(Vector3 v) {
    // Used on half-sizes, which a mirrored or turned transform could otherwise make negative.
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

std::shared_ptr<engine::Material> CopyOf(const engine::Material& source) {
    // The times and rectangles written later belong to one showing; writing them into the source
    // would change the material the style shares.
    auto copy = std::make_shared<engine::Material>(source);
    copy->SetName(source.Name() + " (Instance)");
    copy->SetHideFlags(engine::HideFlags::DontSave);
    return copy;
}

}  // namespace

IbOutcomeTitleView* IbOutcomeTitleView::Create(engine::Object& parent) {
    const auto prefab = engine::Resources::LoadTemplate(ResourcePath);
    if (!prefab) {
        engine::Log::Warning(
            "[IbOutcomeTitle] Brak szablonu 'UI/IbOutcomeTitle' — przerywnik bez ekranu wyniku meczu.");
        return nullptr;
    }
    engine::Object* made = engine::Instantiate(*prefab);
    made->SetParent(&parent, false);
    if (auto* rect = engine::ui::RectTransform::Of(*made)) rect->Stretch();
    made->SetAsLastSibling();
    auto* view = made->GetComponent<IbOutcomeTitleView>();
    // A template without the view component leaves nothing behind in the scene, and the caller
    // gets null.
    if (!view) engine::Destroy(made);
    return view;
}

void IbOutcomeTitleView::Play(IbOutcomeStyle::Verdict verdict, const std::string& text, float showAt, Vector3 dim,
                              Vector2 dimLevels) {
    // Played before the look is checked, so the verdict is heard even when the view then hides
    // itself. NoResult has no sound.
    if (verdict == IbOutcomeStyle::Verdict::Lost) Audio::Sfx::Play(Audio::SfxId::Defeat);
    if (verdict == IbOutcomeStyle::Verdict::Won) Audio::Sfx::Play(Audio::SfxId::Victory);

    // Points into the object _style owns, so _style must not be replaced while the look is in use.
    _look = _style ? &_style->For(verdict) : nullptr;
    engine::ui::Text* title = _title.Get();
    engine::ui::Image* backdrop = _backdrop.Get();
    // On this path _impactAt stays +infinity, so users of Look() and ImpactAt() see an impact that
    // never comes, even if _look itself was found.
    if (!_look || !_look->title || !_look->backdrop || !title || !backdrop) {
        engine::Log::Warning(
            engine::Format("[IbOutcomeTitle] Styl bez materiałów dla {0} — ekran wyniku pominięty.", verdict));
        GetObject().SetActive(false);
        return;
    }

    _titleMat = CopyOf(*_look->title);
    _backdropMat = CopyOf(*_look->backdrop);
    title->SetMaterial(_titleMat);
    backdrop->SetMaterial(_backdropMat);

    // Has to precede WriteTitleRect, which measures the glyphs at their final font size.
    FitText(text);

    const PropertyIds& id = Ids();
    for (engine::Material* m : {_titleMat.get(), _backdropMat.get()}) {
        m->SetFloat(id.showAt, showAt);
        // A time far beyond any session keeps the exit from starting until Exit writes the real
        // one.
        m->SetFloat(id.exitAt, NoExit);
    }
    _backdropMat->SetVector(id.dim, {dim.x, dim.y, dim.z, 0.0f});
    _backdropMat->SetVector(id.dimLevel, {dimLevels.x, dimLevels.y, 0.0f, 0.0f});

    const float entry = _titleMat->GetFloat(id.entryTime);
    const float exitSpeed = _backdropMat->GetFloat(id.exitSpeed);
    const float fadeFrom = _backdropMat->GetFloat(id.fadeFrom);
    const float fadeAfter = _backdropMat->GetFloat(id.fadeAfter);
    _backdropMat->SetFloat(id.waveTime, entry);

    // The exit's close is the entry played at exitSpeed, and the fade starts part-way through it.
    // With entry 1.2, exitSpeed 2, fadeFrom 0.5 and fadeAfter 0.1, close is 0.6, hold 0.3 and fade
    // 0.6 - 0.3 + 0.1 = 0.4. The floors prevent a division by zero and a fade of no length.
    const float close = entry / std::max(exitSpeed, 0.1f);
    const float hold = close * engine::Mathf::Clamp01(fadeFrom);
    const float fade = std::max(close - hold + fadeAfter, 0.05f);
    // Both materials get the same three values, so the title and its backdrop leave together.
    for (engine::Material* m : {_titleMat.get(), _backdropMat.get()}) {
        m->SetFloat(id.closeTime, close);
        m->SetFloat(id.exitHold, hold);
        m->SetFloat(id.exitFade, fade);
    }

    WriteTitleRect();

    _impactAt = showAt + _titleMat->GetFloat(id.impactAt);
    // Exit counts its minimum showing time from here.
    _revealedAt = showAt + entry;
}

void IbOutcomeTitleView::FitText(const std::string& text) {
    engine::ui::Text& title = *_title.Get();
    title.SetText(text);
    title.SetCharacterSpacing(_look->characterSpacing);
    const auto* rect = engine::ui::RectTransform::Of(GetObject());
    const Vector2 size = rect ? rect->Size() : Vector2{};
    float fontSize = size.y * _look->heightFraction;
    title.SetFontSize(fontSize);
    const float preferred = title.PreferredWidth();
    const float widest = MaxWidthFraction * size.x;
    // Width is taken as proportional to font size, so one correction is enough. In a 1920 x 1080
    // view with fraction 0.13 the size starts at 140.4; a preferred width of 2000 exceeds 0.86 x
    // 1920 = 1651.2, so the size drops to about 115.9.
    if (preferred > widest && preferred > 0.0f) {
        fontSize *= widest / preferred;
        title.SetFontSize(fontSize);
    }
    // WriteTitleRect reads the glyph boxes straight after this, so the mesh can't wait for the
    // next render.
    title.ForceMeshUpdate();
}

void IbOutcomeTitleView::WriteTitleRect() {
    engine::ui::Text& title = *_title.Get();
    engine::ui::Image& backdrop = *_backdrop.Get();

    // The box of the visible glyphs in the text's own space.
    const engine::ui::TextInfo& info = title.GetTextInfo();
    bool any = false;
    Vector2 min{}, max{};
    for (const engine::ui::CharacterInfo& c : info.characterInfo) {
        if (!c.isVisible) continue;
        // The first visible glyph seeds the box; starting from zeros would pull the origin into
        // it.
        if (!any) {
            min = {c.bottomLeft.x, c.bottomLeft.y};
            max = {c.topRight.x, c.topRight.y};
            any = true;
            continue;
        }
        min = {std::min(min.x, c.bottomLeft.x), std::min(min.y, c.bottomLeft.y)};
        max = {std::max(max.x, c.topRight.x), std::max(max.y, c.topRight.y)};
    }
    // With no visible glyph, as for an empty text, a 1 x 1 box stands in so the extents aren't
    // zero.
    if (!any) {
        min = {0.0f, 0.0f};
        max = {1.0f, 1.0f};
    }

    const Matrix4x4 m = ToCanvas(title);
    // The centre is transformed as a point and takes the translation; the half-size is a vector
    // and takes only rotation and scale.
    const Vector3 centre = m.MultiplyPoint({(min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f, 0.0f});
    const Vector3 extents = Abs(m.MultiplyVector({(max.x - min.x) / 2.0f, (max.y - min.y) / 2.0f, 0.0f}));
    _titleMat->SetVector(Ids().titleRect, {centre.x, centre.y, extents.x, extents.y});

    const Matrix4x4 m2 = ToCanvas(backdrop);
    const auto* backdropRect = engine::ui::RectTransform::Of(backdrop.GetObject());
    const engine::ui::Rect area = backdropRect ? backdropRect->GetRect() : engine::ui::Rect{};
    const Vector2 areaCentre = area.Center();
    const Vector3 backdropCentre = m2.MultiplyPoint({areaCentre.x, areaCentre.y, 0.0f});
    // Half the backdrop's height in canvas units becomes the unit of the backdrop shader's title
    // box. For a backdrop 1080 high the unit is 540, so a title 1080 wide and 108 high is written
    // as extents 1 and 0.1. The floor of 1 covers a missing or flat rectangle.
    const float unit = std::max(std::abs(m2.MultiplyVector({0.0f, area.height / 2.0f, 0.0f}).y), 1.0f);
    _backdropMat->SetVector(Ids().titleExt, {extents.x / unit, extents.y / unit, (centre.x - backdropCentre.x) / unit,
                                             (centre.y - backdropCentre.y) / unit});
}

std::pair<float, float> IbOutcomeTitleView::Exit() {
    if (!_titleMat || !_backdropMat) return {0.0f, 0.0f};
    const float now = UI::UiShaderClock::Now();
    // A title fully revealed at 20 and sent off at 21 leaves at 23, so the returned wait is 2 plus
    // the exit hold; sent off at 30, it leaves at once.
    const float exitAt = std::max(now, _revealedAt + HoldRevealedSeconds);
    _titleMat->SetFloat(Ids().exitAt, exitAt);
    _backdropMat->SetFloat(Ids().exitAt, exitAt);
    return {exitAt - now + _backdropMat->GetFloat(Ids().exitHold), _backdropMat->GetFloat(Ids().exitFade)};
}

void IbOutcomeTitleView::OnDestroy() {
    // The graphics let go of the copies before this view drops its own references to them.
    if (engine::ui::Text* title = _title.Get()) title->SetMaterial(nullptr);
    if (engine::ui::Image* backdrop = _backdrop.Get()) backdrop->SetMaterial(nullptr);
    _titleMat.reset();
    _backdropMat.reset();
}

// --- glyph offsets ---------------------------------------------------------------

void IbOutcomeTitleText::Awake() {
    _text = GetComponent<engine::ui::Text>();
}

void IbOutcomeTitleText::OnEnable() {
    engine::ui::Text* text = _text.Get();
    // A non-zero token means already subscribed; a second subscription would lose the first token,
    // and OnDisable could then never remove it.
    if (!text || _token) return;
    _token = text->PreRender.Subscribe([this](engine::ui::TextInfo& info) {
        const engine::ui::Text* owner = _text.Get();
        if (!owner) return;
        const Matrix4x4 m = ToCanvas(*owner);
        for (const engine::ui::CharacterInfo& c : info.characterInfo) {
            if (!c.isVisible || c.vertexIndex < 0) continue;
            const auto material = static_cast<std::size_t>(c.materialReferenceIndex);
            if (material >= info.meshInfo.size() || !info.meshInfo[material].mesh) continue;
            std::vector<engine::ui::UiVertex>& vertices = info.meshInfo[material].mesh->vertices;
            const auto first = static_cast<std::size_t>(c.vertexIndex);
            // A glyph is a quad of four consecutive vertices: one that starts at 8 needs at least
            // 12 in the mesh.
            if (first + 4 > vertices.size()) continue;
            // Bottom-left, top-left, top-right, bottom-right.
            const Vector3 centre = (vertices[first].position + vertices[first + 2].position) / 2.0f;
            // The centre is the middle of two opposite corners, so a 10 x 20 letter with an
            // identity matrix gets offsets of ±5 and ±10. As vectors they ignore where the title
            // stands.
            for (std::size_t k = first; k < first + 4; ++k) {
                const Vector3 offset = m.MultiplyVector(vertices[k].position - centre);
                vertices[k].uv1.x = offset.x;
                vertices[k].uv1.y = offset.y;
            }
        }
    });
}

void IbOutcomeTitleText::OnDisable() {
    if (engine::ui::Text* text = _text.Get()) text->PreRender.Unsubscribe(_token);
    // Zero marks the subscription as gone, so the next OnEnable makes a new one.
    _token = 0;
}

}  // namespace QELT::Maps
