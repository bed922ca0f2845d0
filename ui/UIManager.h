#pragma once
// The scene's single interface root: the layer canvases (authored ones adopted,
// missing ones made on first use), a safe-area root per layer, and templates
// instantiated under a layer. UiFitToCanvas shrinks a panel uniformly so that
// it never spills out of the usable canvas area.
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/UILayer.h"

namespace QELT::UI {

// Marks an authored layer canvas (a child of the manager).
class UILayerCanvas : public engine::Component {
public:
    std::string_view TypeName() const override { return "UILayerCanvas"; }
    UILayer layer = UILayer::World;
    UILayer Layer() const { return layer; }
};

class UIManager : public engine::Component {
public:
    static constexpr std::string_view MissingManagerError =
        "[UIManager] Brak autorowanego UIManagera w scenie — tworzę zastępczy. Warstwy będą puste (bez autorowanego "
        "HUD). Sprawdź, czy MainScene i LoginScene mają UIManager z warstwami UILayerCanvas.";

    std::string_view TypeName() const override { return "UIManager"; }

    // The live manager; else the first one in the loaded scenes; else a new
    // substitute object "UIManager" (logged as an error).
    static UIManager* Instance();

    engine::Object* GetLayerRoot(UILayer layer);
    engine::Object* GetLayerSafeRoot(UILayer layer);

    // The template instantiated under the layer root at its local pose; its T
    // (nullptr for no template, no layer root, or a template without a T).
    template <typename T>
    T* ShowPrefab(const engine::Template* prefab, UILayer layer) {
        engine::Object* made = Instantiate(prefab, layer);
        if (!made) return nullptr;
        T* component = made->GetComponent<T>();
        if (!component) engine::Destroy(made);
        return component;
    }

    void Awake() override;
    void OnDestroy() override;

    // The layer canvas configuration: overlay canvas at the layer's order, a
    // scaler, the UI scale and a pointer ray caster.
    static void ConfigureLayerCanvas(engine::Object& object, UILayer layer);

private:
    engine::Object* Instantiate(const engine::Template* prefab, UILayer layer);
    void RegisterAuthoredLayers();

    std::map<UILayer, engine::Ref<engine::Object>> _layerRoots;
    std::map<UILayer, engine::Ref<engine::Object>> _safeRoots;
};

class UiFitToCanvas : public engine::Component {
public:
    std::string_view TypeName() const override { return "UiFitToCanvas"; }
    float maxFill = 0.96f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Refit();

private:
    engine::ui::RectTransform* _panel = nullptr;
    engine::Ref<engine::ui::Canvas> _canvas;
    engine::Vector2 _canvasSize{}, _panelSize{};
    engine::ui::Rect _usable{};
    engine::EventToken _subscription{};
};

}  // namespace QELT::UI
