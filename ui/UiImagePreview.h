#pragma once
// The one image preview of the client (a picture with an optional name line),
// owned like the tooltip: requested after a short delay on hover, shown at once
// on a tap and then lingering; dropped at once on a mouse-out.
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class UiImagePreview : public engine::Component {
public:
    static constexpr float ShowDelay = 0.15f;
    static constexpr float ImageSize = 256.0f;
    static constexpr float Pad = 10.0f;
    static constexpr float NameHeight = 28.0f;
    static constexpr float PointerGap = 24.0f;
    static constexpr float TouchOffset = 60.0f;
    static constexpr float TapLingerSeconds = 3.0f;
    static constexpr engine::Vector2 FrameSize{ImageSize + 2 * Pad, Pad + ImageSize + Pad + NameHeight};

    std::string_view TypeName() const override { return "UiImagePreview"; }

    static void Request(engine::Component* owner, engine::ui::SpriteRef picture, std::string_view name,
                        float zoom = 1.0f);
    static void Cancel(const engine::Component* owner);
    static void ShowNow(engine::Component* owner, engine::ui::SpriteRef picture, std::string_view name,
                        const engine::ui::PointerEventData* e, float zoom = 1.0f);

    static UiImagePreview* Instance();
    bool Visible() const { return _visible; }
    engine::ui::RectTransform* Frame() const { return _frame; }
    engine::ui::Image* Picture() const { return _image; }
    engine::ui::Text* NameText() const { return _name; }

    void Update() override;
    void OnDestroy() override;

private:
    static UiImagePreview* Create();
    void Build();
    void Show();
    void Place();
    void Drop();

    engine::ui::Canvas* _canvas = nullptr;
    engine::ui::RectTransform* _canvasRect = nullptr;
    engine::ui::RectTransform* _frame = nullptr;
    engine::ui::Image* _image = nullptr;
    engine::ui::Text* _name = nullptr;
    engine::Ref<engine::Component> _owner;
    engine::ui::SpriteRef _pendingSprite;
    std::string _pendingName;
    float _pendingZoom = 1.0f;
    float _requestedAt = 0.0f;
    bool _visible = false;
    bool _touch = false;
    engine::Vector2 _touchPos{};
    float _lingerUntil = -1.0f;
};

// Asks for the image preview on hover (mouse) or tap (touch).
class UiImagePreviewTrigger : public engine::Component,
                              public engine::ui::IPointerEnterHandler,
                              public engine::ui::IPointerExitHandler,
                              public engine::ui::IPointerClickHandler {
public:
    std::string_view TypeName() const override { return "UiImagePreviewTrigger"; }
    void Set(engine::ui::SpriteRef picture, std::string name, float zoom = 1.0f);
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    void OnPointerClick(engine::ui::PointerEventData& e) override;
    void OnDisable() override;

private:
    engine::ui::SpriteRef _sprite;
    std::string _name;
    float _zoom = 1.0f;
};

}  // namespace QELT::UI
