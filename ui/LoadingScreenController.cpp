#include "ui/LoadingScreenController.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace QELT::UI {

namespace {
engine::Ref<LoadingScreenController>& InstanceRef() {
    static engine::Ref<LoadingScreenController> instance;
    return instance;
}
constexpr int StageCount = 6;
}  // namespace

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

void LoadingScreenController::Awake() {
    if (auto* existing = InstanceRef().Get(); existing && existing != this) {
        engine::Destroy(GetObject());
        return;
    }
    InstanceRef() = engine::Ref<LoadingScreenController>(this);
    engine::Object* panel = engine::Object::Create("Panel", &GetObject());
    panel->SetActive(false);
    _panel = engine::Ref<engine::Object>(panel);
}

void LoadingScreenController::OnDestroy() {
    if (InstanceRef().Get() == this) InstanceRef().Reset();
}

bool LoadingScreenController::IsVisible() const {
    engine::Object* panel = _panel.Get();
    return panel && panel->ActiveSelf();
}

void LoadingScreenController::Show(LoadingStage stage, float subProgress) {
    engine::Object* panel = _panel.Get();
    if (!panel) {
        engine::Log::Warning("[LoadingScreenController] No panel - loading screen not shown");
        return;
    }
    if (!panel->ActiveSelf() || _fading) {
        panel->SetActive(true);
        _fading = false;
        engine::Log::Info(engine::Format("[LoadingScreenController] Showing loading screen: {0}", stage));
    }
    _stage = stage;
    _hasStage = true;
    const float sub = std::clamp(subProgress, 0.0f, 1.0f);
    _progress = (static_cast<float>(stage) + sub) / StageCount;
}

void LoadingScreenController::Hide() {
    if (!IsVisible() || _fading) return;
    _progress = 1.0f;
    _fading = true;
    _hideAt = engine::Time::UnscaledTimeAsDouble() + FadeDelaySeconds;
}

void LoadingScreenController::HideImmediate() {
    engine::Object* panel = _panel.Get();
    if (!panel || !panel->ActiveSelf()) return;
    panel->SetActive(false);
    _fading = false;
    _hideAt = 1000000.0;
    engine::Log::Info("[LoadingScreenController] Hiding loading screen (immediate)");
}

void LoadingScreenController::Update() {
    if (!_fading || engine::Time::UnscaledTimeAsDouble() < _hideAt) return;
    _fading = false;
    if (engine::Object* panel = _panel.Get()) panel->SetActive(false);
}

}  // namespace QELT::UI
