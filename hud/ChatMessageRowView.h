#pragma once
// One row of the open chat: the meta line (author, channel, time) over the
// body, the author's faction gem, a button over the author that opens the
// profile, links in the texts (a whisper link writes the whisper command), and
// the report control, which a mouse reveals on hover and touch always shows.
// ChatReportIconTooltip sits on the report button and names its action.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

namespace QELT::Hud {

class ChatMessageRowView : public engine::Component,
                           public engine::ui::IPointerEnterHandler,
                           public engine::ui::IPointerExitHandler,
                           public engine::ui::IPointerClickHandler {
public:
    using ProfileCallback = std::function<void(std::int32_t)>;
    using LinkCallback = std::function<void(const std::string&)>;

    engine::Ref<engine::ui::Text> messageText;
    engine::Ref<engine::Object> metaRow;
    engine::Ref<engine::ui::Text> metaText;
    engine::Ref<engine::ui::Button> profileButton;
    engine::Ref<engine::ui::Image> factionGem;
    engine::Ref<engine::ui::Button> reportButton;
    engine::Ref<engine::ui::CanvasGroup> reportGroup;
    engine::Ref<engine::ui::Graphic> reportIcon;
    engine::Color reportIdleColor{0.7f, 0.7f, 0.7f, 1.0f};
    engine::Color reportHoverColor{0.92f, 0.78f, 0.45f, 1.0f};
    engine::Color reportSubmittedColor{0.4f, 0.4f, 0.4f, 1.0f};
    engine::Ref<engine::ui::Graphic> hoverBackground;
    engine::Color hoverBackgroundColor{1.0f, 1.0f, 1.0f, 0.06f};

    std::string_view TypeName() const override { return "ChatMessageRowView"; }

    void Bind(const std::string& meta, const std::string& body, engine::ui::SpriteRef gem, std::int32_t profilePlayerId,
              ProfileCallback onProfile, bool offerReport, bool reportSubmitted, engine::Color bodyColor,
              std::function<void()> onReport, LinkCallback onLink);

    bool CanReport() const { return _canReport; }
    bool ReportSubmitted() const { return _reportSubmitted; }
    std::int32_t ProfilePlayerId() const { return _profilePlayerId; }
    // The report icon is visible (alpha 1, takes the pointer).
    bool ReportIconVisible() const;
    void SetIconHovered(bool hovered);
    void RefreshReportIcon();

    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    void OnPointerClick(engine::ui::PointerEventData& e) override;

private:
    void RefreshHighlight();

    bool _canReport = false;
    bool _reportSubmitted = false;
    bool _rowHovered = false;
    std::int32_t _profilePlayerId = 0;
    LinkCallback _onLinkClicked;
};

class ChatReportIconTooltip : public engine::Component,
                              public engine::ui::IPointerEnterHandler,
                              public engine::ui::IPointerExitHandler {
public:
    engine::Ref<ChatMessageRowView> row;
    std::string Key = "chat.report";

    std::string_view TypeName() const override { return "ChatReportIconTooltip"; }
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    void OnDisable() override;
};

}  // namespace QELT::Hud
