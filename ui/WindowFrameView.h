#pragma once
// The common chrome of a full-screen window: back and forward buttons that
// follow the navigator, a help button shown only when the window's topic has a
// wiki page, the close button (wired by the window itself), the title, the
// content slot and the backdrop.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class WindowFrameView : public engine::Component {
public:
    // The wiki page of a window id, or none (the web links by default; tests set their own).
    using WikiLookup = std::function<std::optional<std::string>(std::string_view windowId)>;
    static WikiLookup& WikiPages();

    std::string_view TypeName() const override { return "WindowFrameView"; }

    engine::Ref<engine::ui::Button> backButton;
    engine::Ref<engine::ui::Button> forwardButton;
    engine::Ref<engine::ui::Button> helpButton;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::RectTransform> contentSlot;
    engine::Ref<engine::ui::Graphic> backdrop;
    // The material the backdrop is drawn with (the template's, until a window sets another).
    std::shared_ptr<engine::Material> backdropMaterial;

    engine::ui::Button* CloseButton() const { return closeButton.Get(); }
    engine::ui::Text* Title() const { return title.Get(); }
    engine::ui::RectTransform* ContentSlot() const { return contentSlot.Get(); }
    const std::string& HelpTopic() const { return _helpTopic; }

    void SetHelpTopic(std::string_view windowId);
    // Null puts back the backdrop's first material.
    void SetBackdropMaterial(std::shared_ptr<engine::Material> material);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Wire();
    void RefreshNavigation();
    void RefreshHelp();
    void OpenHelp();

    bool _wired = false;
    bool _defaultCaptured = false;
    std::shared_ptr<engine::Material> _defaultMaterial;
    std::string _helpTopic;
    engine::EventToken _changedToken{};
    engine::EventToken _backToken{}, _forwardToken{}, _helpToken{};
};

}  // namespace QELT::UI
