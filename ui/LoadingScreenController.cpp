/*
 * Drives one persistent loading overlay whose progress is a function of time rather than a value
 * advanced each frame. Show turns a stage and a fraction into two targets, Retarget stores them as
 * a new curve in _progress, and ProgressAt evaluates that curve for Update's percent text; the
 * same four numbers go to a global shader vector. Hide only records deadlines, and Update later
 * switches off the texts and then the panel, so closing depends on Update running. CreateOnce
 * needs the template to be loadable, and the instance is registered in Awake, not there.
 */
#include "ui/LoadingScreenController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/Loc.h"
#include "ui/UILayer.h"
#include "ui/UiParts.h"
#include "ui/UiScale.h"
#include "ui/UiShaderClock.h"

namespace QELT::UI {

namespace {
// The reference is written in Awake and cleared in OnDestroy; the rest of the code reads it
// through Instance.
engine::Ref<LoadingScreenController>& InstanceRef() {
    static engine::Ref<LoadingScreenController> instance;
    return instance;
}
// Bounds the index that Show uses on StageKeys and StageStart. StageStart has one entry more than
// this, so reading index + 1 as the band's end also works for the last stage: index 5 gives 85 to
// 100.
constexpr int StageCount = 6;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The tolerance grows with the larger value: near 40 it is about 0.00004. The tiny floor matters
// when both values are 0, because the relative tolerance is then 0 and the strict comparison would
// call them different.
bool ApproximatelyEqual(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) < std::max(1e-6f * scale, std::numeric_limits<float>::min() * 8.0f);
}

// The shipped layout: a full-screen panel with a row of the stage and percent texts.
void BuildDefaultParts(engine::Object& root, LoadingScreenController& c) {
    engine::Object* panel = Parts::Panel(&root, "Panel", {0.04f, 0.06f, 0.09f, 1.0f});
    // The row is a child of the panel, so the texts can be switched off on their own first, and
    // switching the panel off takes everything.
    engine::Object* row = Parts::Panel(panel, "TextRow");
    c.panel = panel;
    c.textRow = row;
    c.stageText = Parts::Label(row, "StageText", {0, -60}, {600, 40});
    c.percentText = Parts::Label(row, "PercentText", {0, -100}, {600, 40});
    Looks::LoadingScreen(*panel, *row);
}
}  // namespace

// Gives nullptr for a value outside the enum. Show checks the range before it asks for a name.
const char* EnumName(LoadingStage stage) {
    switch (stage) {
    case LoadingStage::LoadingScene:
        return "LoadingScene";
    case LoadingStage::Binding:
        return "Binding";
    case LoadingStage::ShipData:
        return "ShipData";
    case LoadingStage::MapTile:
        return "MapTile";
    case LoadingStage::Spawning:
        return "Spawning";
    case LoadingStage::World:
        return "World";
    }
    return nullptr;
}

LoadingScreenController* LoadingScreenController::Instance() {
    return InstanceRef().Get();
}

void LoadingScreenController::RegisterDefaultTemplate() {
    // A template that already loads under this path wins; the built-in layout is registered only
    // when there is none.
    if (engine::Resources::LoadTemplate(ResourcePath)) return;
    engine::Resources::RegisterTemplate(std::string(ResourcePath), [](engine::Object& root) {
        Parts::FillParent(root);
        auto* c = root.AddComponent<LoadingScreenController>();
        BuildDefaultParts(root, *c);
    });
}

LoadingScreenController* LoadingScreenController::CreateOnce() {
    if (LoadingScreenController* live = Instance()) return live;
    // Loaded before the canvas is built, so a missing template returns without leaving an empty
    // canvas behind.
    auto source = engine::Resources::LoadTemplate(ResourcePath);
    if (!source) {
        engine::Log::Error(engine::Format(
            "[LoadingScreenController] Brak szablonu ekranu ładowania '{0}' — gra nie będzie miała ekranu ładowania.",
            ResourcePath));
        return nullptr;
    }
    engine::Object* canvasObject = engine::ui::CreateUiObject(std::string(CanvasObjectName), nullptr);
    auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(static_cast<int>(UILayer::Loading));
    canvasObject->AddComponent<engine::ui::CanvasScaler>();
    canvasObject->AddComponent<UiScaledCanvas>();
    // The canvas is the parent of the overlay made below, so keeping the canvas across scene loads
    // keeps the overlay too.
    engine::DontDestroyOnLoad(canvasObject);
    engine::Object* made = engine::Instantiate(*source, canvasObject);
    if (!made) return nullptr;
    made->SetName(std::string(InstanceName));
    return made->GetComponent<LoadingScreenController>();
}

void LoadingScreenController::Awake() {
    // A second copy asks for its own object to be destroyed and returns before it touches the
    // shared reference or builds any parts.
    if (auto* existing = InstanceRef().Get(); existing && existing != this) {
        engine::Destroy(GetObject());
        return;
    }
    InstanceRef() = engine::Ref<LoadingScreenController>(this);
    // All four references missing means there was no template, so the parts are built here. If
    // only some are missing, the template is incomplete: that is logged and nothing is filled in,
    // so the other methods check each reference before using it.
    const bool bare = !panel.Get() && !stageText.Get() && !percentText.Get() && !textRow.Get();
    if (bare) {
        // Added by code without a template: it lays out the shipped parts itself.
        BuildDefaultParts(GetObject(), *this);
    } else if (!panel.Get() || !stageText.Get() || !percentText.Get() || !textRow.Get()) {
        engine::Log::Error(engine::Format(
            "[LoadingScreenController] Szablon '{0}' nie ma wszystkich referencji (panel, tekst etapu, tekst procentu, "
            "wiersz tekstów).",
            ResourcePath));
    }
    if (engine::Object* p = panel.Get()) p->SetActive(false);
}

void LoadingScreenController::OnDestroy() {
    // The comparison keeps a rejected second copy from clearing the reference to the live overlay.
    if (InstanceRef().Get() == this) InstanceRef().Reset();
}

bool LoadingScreenController::IsVisible() const {
    engine::Object* p = panel.Get();
    return p && p->ActiveSelf();
}

// Adds two exponential approaches that both start at the curve's start time: a quick one from the
// start value to the target and a slow one over the distance from target to creep target. Their
// sum therefore tends to the creep target without passing it. With {0, 20, 0, 36}, t = 0.35 gives
// about 12.6 + 0.7 = 13.3. A time before the start counts as the start.
float LoadingScreenController::ProgressAt(float t) const {
    const float d = std::max(t - _progress.z, 0.0f);
    const float eased = _progress.x + (_progress.y - _progress.x) * Clamp01(1.0f - std::exp(-d / ProgressTau));
    const float creep = std::max(_progress.w - _progress.y, 0.0f) * (1.0f - std::exp(-d / ProgressCreep));
    return std::clamp(eased + creep, 0.0f, 100.0f);
}

// Replaces the curve with one that begins at the value shown now, so the bar doesn't jump. Raising
// the target to at least that value, and the creep target to at least the target, keeps both parts
// of ProgressAt from running backwards.
void LoadingScreenController::Retarget(float now, float target, float creepTarget) {
    const float current = ProgressAt(now);
    target = std::max(target, current);
    // Nothing is restarted or published when the target is the same and the creep target is no
    // higher. A higher creep target alone is enough to go on: the first stage at sub 0 has target
    // 0, equal to the fresh curve, but creep target 36.
    if (ApproximatelyEqual(target, _progress.y) && !(creepTarget > _progress.w)) return;
    _progress = {current, target, now, std::max(creepTarget, target)};
    engine::Shader::SetGlobalVector(ProgressProperty, _progress);
}

// Sends both stamps and the fade length together. Call it after changing _shownAt or _hideAt, as
// Show and Hide do, because the shader reads only what was last published.
void LoadingScreenController::PublishFade() const {
    engine::Shader::SetGlobalVector(FadeProperty, {_shownAt, _hideAt, FadeSeconds, 0.0f});
}

void LoadingScreenController::Show(LoadingStage stage, float sub) {
    engine::Object* p = panel.Get();
    if (!p) {
        engine::Log::Warning("[LoadingScreenController] Loading panel not found!");
        return;
    }
    const int index = static_cast<int>(stage);
    if (index < 0 || index >= StageCount) {
        engine::Log::Warning(engine::Format("[LoadingScreenController] Ignoring unknown loading stage {0}", index));
        return;
    }
    const float now = UiShaderClock::Now();
    const float start = StageStart[static_cast<size_t>(index)];
    const float end = StageStart[static_cast<size_t>(index) + 1];
    // Opening from hidden and reopening during a finish both start a fresh curve at the beginning
    // of the stage's band, so a bar already running to 100 can drop back here.
    if (!p->ActiveSelf() || IsFinishing()) {
        // Read before the panel is activated. Only a hidden panel gets a new _shownAt; reopening
        // during a finish keeps the old stamp.
        const bool wasHidden = !p->ActiveSelf();
        p->SetActive(true);
        // Update may already have switched the row off during a finish.
        if (engine::Object* row = textRow.Get()) row->SetActive(true);
        if (wasHidden) _shownAt = now;
        _progress = {start, start, now, start};
        _hideAt = NotHidden;
        // -1 matches no stage and no percent, so the stage text is set again below and the percent
        // text on the next Update.
        _stage = -1;
        _shownPercent = -1;
        engine::Log::Info(engine::Format("[LoadingScreenController] Showing loading screen: {0}", EnumName(stage)));
    }
    if (index != _stage) {
        _stage = index;
        if (engine::ui::Text* text = stageText.Get()) text->SetText(Loc::L(StageKeys[static_cast<size_t>(index)]));
    }
    // Worked example: MapTile with sub 0.5 has the band 55 to 72, so the target is 63.5 and the
    // creep target 55 + 0.9 x 17 = 70.3. With sub 0.95 the target 71.15 is already past 70.3, and
    // the max makes the creep target follow it.
    const float target = start + Clamp01(sub) * (end - start);
    const float creepTarget = std::max(target, start + CreepFraction * (end - start));
    Retarget(now, target, creepTarget);
    PublishFade();
}

void LoadingScreenController::Hide() {
    // A repeated call during a finish returns here, so it can't push the deadlines further out.
    if (!IsVisible() || IsFinishing()) return;
    const float now = UiShaderClock::Now();
    Retarget(now, 100.0f, 100.0f);
    // Two clocks are used on purpose: this stamp is compared with shader time, while the deadlines
    // below are checked against unscaled time in Update. Setting it also makes IsFinishing true.
    _hideAt = now + FinishSeconds;
    const double unscaled = engine::Time::UnscaledTimeAsDouble();
    _textsOffAt = unscaled + FinishSeconds;
    _panelOffAt = _textsOffAt + FadeSeconds;
    PublishFade();
    engine::Log::Info("[LoadingScreenController] Hiding loading screen");
}

void LoadingScreenController::HideImmediate() {
    engine::Object* p = panel.Get();
    if (!p || !p->ActiveSelf()) return;
    p->SetActive(false);
    // Ends a pending finish as well, so IsFinishing is false once the panel is off.
    _hideAt = NotHidden;
    engine::Log::Info("[LoadingScreenController] Hiding loading screen (immediate)");
}

void LoadingScreenController::Update() {
    engine::Object* p = panel.Get();
    if (!p || !p->ActiveSelf()) return;
    // Rounded down, so 99.9 still reads 99%.
    const int percent = static_cast<int>(std::floor(ProgressAt(UiShaderClock::Now())));
    if (percent != _shownPercent) {
        if (engine::ui::Text* text = percentText.Get()) {
            // Stored only when there is a label to write to, so the text is rebuilt on a change of
            // whole percent and not every frame.
            _shownPercent = percent;
            text->SetText(engine::Format("{0}%", percent));
        }
    }
    if (!IsFinishing()) return;
    const double now = engine::Time::UnscaledTimeAsDouble();
    if (now < _textsOffAt) return;
    if (engine::Object* row = textRow.Get()) row->SetActive(false);
    // Checked in the same pass as the texts, so one long frame past both deadlines closes
    // everything at once.
    if (now >= _panelOffAt) {
        p->SetActive(false);
        _hideAt = NotHidden;
    }
}

}  // namespace QELT::UI
