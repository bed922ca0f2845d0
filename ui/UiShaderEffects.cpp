/*
 * Feeds shader-driven interface animations by writing start stamps, durations and states into mesh
 * vertices. A call such as Begin, Play or SetState stores its numbers and marks the graphic's
 * vertices dirty; the next mesh build writes them out through ModifyMesh or PopulateMesh, and the
 * shader animates from there. In a signed duration zero means idle and the sign gives the
 * direction. The root canvas must pass on the second texture channel, so components request it on
 * enabling and again on reparenting.
 */
#include "ui/UiShaderEffects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Rounding.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "ui/UiShaderClock.h"

namespace QELT::UI {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The normalised place of a point in a rect; 0 on an axis without extent.
engine::Vector2 LocalUv(engine::Vector3 p, engine::ui::Rect r) {
    // Not clamped: vertices outside the rect get values beyond 0..1. With an XMin of -50 and a
    // width of 100, x = 25 gives 0.75.
    return {r.width > 0 ? (p.x - r.XMin()) / r.width : 0.0f, r.height > 0 ? (p.y - r.YMin()) / r.height : 0.0f};
}

// A quad around the rect's centre with half size h, colour and channels as the ping and pulse ring write them.
void AddCentredQuad(engine::ui::UiMesh& mesh, engine::ui::Rect r, float h, engine::Color color, engine::Vector4 uv1) {
    const engine::Vector2 c = r.Center();
    const engine::Vector2 corners[4] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    // Taken before the vertices are added, so the two triangles point at this quad even if the
    // mesh already holds others.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const engine::Vector2& k : corners) {
        engine::ui::UiVertex v;
        v.position = {c.x + k.x, c.y + k.y, 0.0f};
        v.color = color;
        v.uv0 = k;
        v.uv1 = uv1;
        mesh.vertices.push_back(v);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) mesh.indices.push_back(base + i);
}

bool& LinearSpace() {
    static bool linear = false;
    return linear;
}

}  // namespace

void UiCanvasChannels::EnsureTexCoord1(const engine::ui::Graphic* graphic) {
    engine::ui::Canvas* canvas = graphic ? graphic->GetCanvas() : nullptr;
    engine::ui::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    if (!root) return;
    const engine::ui::ShaderChannels now = root->AdditionalShaderChannels();
    if (!engine::ui::HasChannel(now, engine::ui::ShaderChannels::TexCoord1))
        root->SetAdditionalShaderChannels(now | engine::ui::ShaderChannels::TexCoord1);
}

// --- UiLocalUvEffect ------------------------------------------------------------------------------

void UiLocalUvEffect::ModifyMesh(engine::ui::UiMesh& mesh) {
    const engine::ui::Graphic* g = Target();
    const engine::ui::RectTransform* rect = g ? g->Rect() : nullptr;
    const engine::ui::Rect r = rect ? rect->GetRect() : engine::ui::Rect{};
    const engine::Vector2 extra = ExtraData();
    for (engine::ui::UiVertex& v : mesh.vertices) {
        const engine::Vector2 uv = LocalUv(v.position, r);
        v.uv1 = {uv.x, uv.y, extra.x, extra.y};
    }
}

void UiLocalUvEffect::OnEnable() {
    UiCanvasChannels::EnsureTexCoord1(Target());
    Rebuild();
}

void UiLocalUvEffect::OnTransformParentChanged() {
    // The new parent may belong to another root canvas that lacks the channel.
    UiCanvasChannels::EnsureTexCoord1(Target());
}

void UiLocalUvEffect::Rebuild() {
    if (engine::ui::Graphic* g = Target()) g->SetVerticesDirty();
}

void UiRadialCountdownFx::Begin(float durationSec, bool fillUp) {
    _start = UiShaderClock::Now();
    const float d = std::max(durationSec, 0.0f);
    // Begin(5, true) stores -5. Zero, also reached from a negative duration, means no countdown.
    _signedDuration = fillUp ? -d : d;
    Rebuild();
}

void UiRadialCountdownFx::Clear() {
    if (_signedDuration == 0.0f) return;
    _signedDuration = 0.0f;
    Rebuild();
}

float UiRadialCountdownFx::Remaining() const {
    // NaN needs its own check, since std::max returns a NaN first argument unchanged, here as well
    // as in Begin. Below, the magnitude counts whatever the direction: 3 s after Begin(8, true)
    // the result is 5.
    if (_signedDuration == 0.0f || std::isnan(_signedDuration)) return 0.0f;
    return std::max(std::fabs(_signedDuration) - (UiShaderClock::Now() - _start), 0.0f);
}

void UiSeededLocalUvEffect::SetSeed(float seed) {
    if (engine::ui::NearlyEqual(seed, _seed)) return;
    _seed = seed;
    Rebuild();
}

// --- UiPingGraphic ---------------------------------------------------------------------------------

void UiPingGraphic::Awake() {
    Graphic::Awake();
    SetRaycastTarget(false);
}

void UiPingGraphic::OnEnable() {
    Graphic::OnEnable();
    UiCanvasChannels::EnsureTexCoord1(this);
}

void UiPingGraphic::OnTransformParentChanged() {
    Graphic::OnTransformParentChanged();
    UiCanvasChannels::EnsureTexCoord1(this);
}

void UiPingGraphic::Play(bool collapse, engine::Color color, float fromRadius, float toRadius, float duration) {
    _start = UiShaderClock::Now();
    _from = fromRadius;
    _to = toRadius;
    // The floor keeps the value off zero, which would mean stopped; a collapse over 0.5 s is
    // stored as -0.5.
    const float d = std::max(duration, 0.0001f);
    _signedDuration = collapse ? -d : d;
    color.a = 1.0f;
    SetColor(color);
    SetVerticesDirty();
}

void UiPingGraphic::Stop() {
    if (_signedDuration == 0.0f) return;
    _signedDuration = 0.0f;
    SetVerticesDirty();
}

void UiPingGraphic::PopulateMesh(engine::ui::UiMesh& mesh) {
    if (_signedDuration == 0.0f || !Rect()) return;
    // The quad must reach past the larger radius whichever way the ring runs: 10 to 40 gives a
    // half size of 46. It stays after the duration has passed, until Stop.
    const float h = std::max(_from, _to) + QuadMargin;
    AddCentredQuad(mesh, Rect()->GetRect(), h, GetColor(), {_start, _signedDuration, _from, _to});
}

// --- UiPulseRingGraphic ----------------------------------------------------------------------------

void UiPulseRingGraphic::Awake() {
    Graphic::Awake();
    SetRaycastTarget(false);
}

void UiPulseRingGraphic::OnEnable() {
    Graphic::OnEnable();
    UiCanvasChannels::EnsureTexCoord1(this);
    Restart();
}

void UiPulseRingGraphic::OnTransformParentChanged() {
    Graphic::OnTransformParentChanged();
    UiCanvasChannels::EnsureTexCoord1(this);
}

void UiPulseRingGraphic::Restart() {
    _start = UiShaderClock::Now();
    SetVerticesDirty();
}

void UiPulseRingGraphic::PopulateMesh(engine::ui::UiMesh& mesh) {
    if (!Rect()) return;
    const engine::ui::Rect rect = Rect()->GetRect();
    const float r = std::min(rect.width, rect.height) / 2;
    if (r <= 0.01f) return;
    const auto read = [&](std::string_view name, float fallback) {
        return material && material->HasProperty(name) ? material->GetFloat(name) : fallback;
    };
    const float maxScale = read("_MaxScale", 1.9f);
    const float core = read("_Core", 2.5f);
    const float feather = read("_Feather", 1.0f);
    const float glowFeather = read("_GlowFeather", 9.0f);
    // Room for the ring at its largest plus the wider of its line edge and its glow. A 40x60 rect
    // has r = 20, and the fallbacks give 38 + 9 + 2 = 49. The material is read only here, so a
    // changed property affects the quad at the next rebuild.
    const float h = r * maxScale + std::max(core / 2 + feather, glowFeather) + QuadMargin;
    AddCentredQuad(mesh, rect, h, GetColor(), {_start, r, 0.0f, 0.0f});
}

// --- UiPopulationRingFx ----------------------------------------------------------------------------

void UiPopulationRingFx::SetLinearColorSpace(bool linear) {
    // Set this before SetPalette, which converts at the call; globals already written stay as they
    // are.
    LinearSpace() = linear;
}

float UiPopulationRingFx::GammaToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

void UiPopulationRingFx::SetPalette(engine::Color f1, engine::Color f2, engine::Color f3, engine::Color gray,
                                    float desaturation) {
    const auto convert = [](engine::Color c) {
        if (!LinearSpace()) return engine::Vector4{c.r, c.g, c.b, c.a};
        return engine::Vector4{GammaToLinear(c.r), GammaToLinear(c.g), GammaToLinear(c.b), c.a};
    };
    engine::Shader::SetGlobalVector("_PopRingFaction1", convert(f1));
    engine::Shader::SetGlobalVector("_PopRingFaction2", convert(f2));
    engine::Shader::SetGlobalVector("_PopRingFaction3", convert(f3));
    engine::Shader::SetGlobalVector("_PopRingBlockedGray", convert(gray));
    engine::Shader::SetGlobalFloat("_PopRingBlockedDesat", desaturation);
}

float UiPopulationRingFx::Quantise(float share) {
    // Shares snap to the 1023 steps that Pack can carry, so SetState ignores differences too small
    // to reach the shader. 0.5 x 1023 = 511.5 rounds to 512, giving about 0.5005.
    return static_cast<float>(engine::Rounding::HalfToEven(static_cast<double>(share) * 1023.0) / 1023.0);
}

float UiPopulationRingFx::Pack(float a, float b) {
    const double qa = engine::Rounding::HalfToEven(static_cast<double>(a) * 1023.0);
    const double qb = engine::Rounding::HalfToEven(static_cast<double>(b) * 1023.0);
    // Two 10-bit numbers share one float: at most 1023 x 1024 + 1023 = 1048575, below 2^24, so no
    // bit is lost. Pack(0.5, 1) is 512 x 1024 + 1023 = 525311. Inputs must lie in 0..1, or b
    // spills into a.
    return static_cast<float>(qa * 1024.0 + qb);
}

float UiPopulationRingFx::MaterialFloat(std::string_view name, float fallback) const {
    return material && material->HasProperty(name) ? material->GetFloat(name) : fallback;
}

engine::Vector2 UiPopulationRingFx::SharesShownAt(float now) const {
    if (_flags & IntroBit) return {_cur1, _cur2};
    const float d = MaterialFloat("_ChangeDuration", 0.6f);
    const float u = 1.0f - Clamp01((now - _changedAt) / std::max(d, 0.001f));
    // Cubic ease-out: halfway through the duration e is 0.875, so a change from 0.2 to 0.6 stands
    // at about 0.55.
    const float e = Clamp01(1.0f - u * u * u);
    return {Quantise(_prev1 + (_cur1 - _prev1) * e), Quantise(_prev2 + (_cur2 - _prev2) * e)};
}

void UiPopulationRingFx::SetState(float share1, float share2, bool hasData, int ownFaction, int blockedMask,
                                  bool intro) {
    float q1 = 0.0f, q2 = 0.0f;
    if (hasData) {
        q1 = Quantise(Clamp01(share1));
        // The cumulative end of the second share: 0.3 and 0.5 give about 0.8. The lower bound q1
        // keeps it from falling before the end of the first.
        q2 = Quantise(std::clamp(share1 + share2, q1, 1.0f));
    }
    const float now = UiShaderClock::Now();
    const bool introRunning = (_flags & IntroBit) && now - _changedAt < MaterialFloat("_IntroDuration", 1.0f);
    // Bit 0 is data, bit 1 intro, bits 2-3 the own faction and bits 4-6 the blocked ones; data,
    // faction 2 and mask 5 give 1 + 8 + 80 = 89.
    std::int32_t f = (hasData ? HasDataBit : 0) | (std::clamp(ownFaction, 0, 3) << 2) | ((blockedMask & 7) << 4);
    if (intro && hasData) {
        _prev1 = q1;
        _prev2 = q2;
        _changedAt = now;
        f |= IntroBit;
    } else if (q1 == _cur1 && q2 == _cur2 && f == (_flags & ~IntroBit)) {
        // Nothing new, so a running animation keeps its stamp. The intro bit is masked out of the
        // comparison because f does not carry it yet.
        return;
    } else if (introRunning && hasData) {
        // The intro keeps its start time and only its targets change, so an update in the middle
        // does not restart it.
        _prev1 = q1;
        _prev2 = q2;
        f |= IntroBit;
    } else if (hasData && (_flags & HasDataBit)) {
        // Must be read before the current shares and flags are overwritten below. Blending from
        // what is shown now avoids a jump when one change interrupts another.
        const engine::Vector2 shown = SharesShownAt(now);
        _prev1 = shown.x;
        _prev2 = shown.y;
        _changedAt = now;
    } else {
        // With data missing before or after the change, equal previous and current shares leave
        // nothing to blend.
        _prev1 = q1;
        _prev2 = q2;
        _changedAt = now;
    }
    _cur1 = q1;
    _cur2 = q2;
    _flags = f;
    if (auto* g = GetComponent<engine::ui::Graphic>()) g->SetVerticesDirty();
}

void UiPopulationRingFx::ModifyMesh(engine::ui::UiMesh& mesh) {
    const engine::ui::Graphic* g = GetComponent<engine::ui::Graphic>();
    const engine::ui::RectTransform* rect = g ? g->Rect() : nullptr;
    const engine::ui::Rect r = rect ? rect->GetRect() : engine::ui::Rect{};
    const engine::Vector4 uv1{_changedAt, Pack(_prev1, _prev2), Pack(_cur1, _cur2), static_cast<float>(_flags)};
    for (engine::ui::UiVertex& v : mesh.vertices) {
        v.uv0 = LocalUv(v.position, r);
        v.uv1 = uv1;
    }
}

void UiPopulationRingFx::OnEnable() {
    auto* g = GetComponent<engine::ui::Graphic>();
    // EnsureTexCoord1 accepts null, so the graphic is checked only afterwards.
    UiCanvasChannels::EnsureTexCoord1(g);
    if (g) g->SetVerticesDirty();
}

void UiPopulationRingFx::OnTransformParentChanged() {
    UiCanvasChannels::EnsureTexCoord1(GetComponent<engine::ui::Graphic>());
}

}  // namespace QELT::UI
