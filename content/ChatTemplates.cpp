/*
 * Builds the chat's panel and message row as templates and makes the live panel from the first of
 * them. BuildPanel creates the icon, the ghost lines and the open chat as siblings, then hands
 * their parts to the ChatController on the root, together with the row template.
 * RegisterChatTemplates also connects the HUD's anchor requests to tutorial anchors. It has to run
 * before a template is loaded, and MakeChatPanel keeps that order before it copies the panel into
 * the HUD layer.
 */
#include "content/ChatTemplates.h"

#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "guidance/TutorialAnchor.h"
#include "hud/ChatController.h"
#include "hud/ChatMessageRowView.h"
#include "hud/HudAnchors.h"
#include "input/mobile/PlatformLayout.h"
#include "profile/ProfileMenuController.h"
#include "ui/UIManager.h"
#include "ui/UiParts.h"
#include "ui/UiResizeHandle.h"

namespace QELT::Content {

namespace {

using Hud::ChatController;
using Hud::ChatMessageRowView;
using Hud::ChatReportIconTooltip;
using Hud::TabCount;

namespace Parts = UI::Parts;
using engine::Color;
using engine::Vector2;
using engine::ui::RectTransform;

// One anchor serves as both minimum and maximum, so the size is the plain size and does not follow
// the parent. Parts that have to stretch, such as the message list and the ghost slots, set their
// anchors themselves.
RectTransform* Place(engine::Object* o, Vector2 anchor, Vector2 pivot, Vector2 at, Vector2 size) {
    auto* rt = o->GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(size);
    return rt;
}

// Raycasts are off, so a click on the dot reaches the button beneath it. The caller still has to
// place the dot.
engine::Object* Spot(engine::Object* parent, const std::string& name, Color color) {
    engine::Object* dot = engine::ui::CreateUiObject(name, parent);
    auto* image = dot->AddComponent<engine::ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return dot;
}

constexpr Color UnreadColor{0.89f, 0.3f, 0.25f, 1.0f};

// The column sizes Meta and Body and stretches them across the row but not down it, so their
// height comes from the text. The side padding of 28 keeps the text clear of the loose controls:
// the gem ends at 6 + 16 = 22 from the left, and the report button takes 4 + 20 = 24 from the
// right.
void BuildRow(engine::Object& root) {
    root.AddComponent<RectTransform>();
    auto* row = root.AddComponent<ChatMessageRowView>();
    auto* highlight = root.AddComponent<engine::ui::Image>();
    // Clear to begin with, so the view has a background ready to tint without touching the layout.
    highlight->SetColor({1, 1, 1, 0});
    row->hoverBackground = highlight;
    auto* column = root.AddComponent<engine::ui::VerticalLayoutGroup>();
    column->SetChildControlSize(true, true);
    column->SetChildForceExpand(true, false);
    column->SetPadding({28, 28, 2, 2});

    engine::Object* meta = engine::ui::CreateUiObject("Meta", &root);
    auto* metaText = meta->AddComponent<engine::ui::Text>();
    metaText->SetFontSize(15.0f);
    metaText->SetRaycastTarget(false);
    row->metaRow = meta;
    row->metaText = metaText;
    engine::Object* body = engine::ui::CreateUiObject("Body", &root);
    auto* bodyText = body->AddComponent<engine::ui::Text>();
    bodyText->SetFontSize(17.0f);
    bodyText->SetRaycastTarget(false);
    row->messageText = bodyText;

    // Outside the column: the gem at the left, the author's button, the report control at the right.
    const auto loose = [](engine::Object* o) { o->AddComponent<engine::ui::LayoutElement>()->SetIgnoreLayout(true); };
    engine::Object* gem = engine::ui::CreateUiObject("FactionGem", &root);
    gem->AddComponent<engine::ui::Image>()->SetRaycastTarget(false);
    Place(gem, {0, 1}, {0, 1}, {6, -4}, {16, 16});
    // Without this mark the column would treat the gem as one more line and override the place and
    // size just given.
    loose(gem);
    row->factionGem = gem->GetComponent<engine::ui::Image>();
    engine::ui::Button* profile = Parts::Button(&root, "ProfileButton", {0, 0}, {0, 0});
    Place(&profile->GetObject(), {0, 1}, {0, 1}, {2, 0}, {24, 22});  // over the gem; the name keeps its link
    // Clear rather than disabled: the button keeps a graphic for the pointer to hit while the gem
    // shows through. It spans x 2 to 26 and y 0 to -22, a little more than the gem's 6 to 22 and
    // -4 to -20.
    profile->GetObject().GetComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0});
    loose(&profile->GetObject());
    row->profileButton = profile;
    engine::ui::Button* report = Parts::Button(&root, "ReportButton", {0, 0}, {0, 0}, "!");
    Place(&report->GetObject(), {1, 1}, {1, 1}, {-4, -2}, {20, 20});
    loose(&report->GetObject());
    row->reportButton = report;
    // The group can fade or block the whole report button, its mark included, while the object
    // stays active.
    row->reportGroup = report->GetObject().AddComponent<engine::ui::CanvasGroup>();
    row->reportIcon = report->GetObject().GetComponent<engine::ui::Image>();
    auto* tip = report->GetObject().AddComponent<ChatReportIconTooltip>();
    tip->row = row;
}

// On phones the chat stands right of the touch joystick, bottom-anchored in the
// safe area; the open chat docks above the keyboard and shortens to fit.
constexpr float MobileChatX = 420.0f;
// Anchor and pivot are both the bottom left corner, so the position is the distance between the
// part's corner and its parent's. One flag drives both docking and fitting, so a part gets both or
// neither.
void MobilePlacement(Mobile::PlatformLayout& layout, engine::Vector2 at, bool aboveKeyboard) {
    layout.mobileAnchor = layout.mobilePivot = {0, 0};
    layout.mobilePosition = at;
    layout.mobileAboveKeyboard = aboveKeyboard;
    layout.mobileFitAboveKeyboard = aboveKeyboard;
}

// The icon, the ghost lines and the open panel are siblings, so each can be shown or hidden by
// itself. The icon reaches from 16 up to 72; the ghost lines and the panel both start at 84, 12
// above it.
void BuildPanel(engine::Object& root) {
    Parts::FillParent(root);

    // The icon that opens the chat, with its unread dot.
    engine::ui::Button* icon = Parts::Button(&root, "ChatIcon", {0, 0}, {0, 0}, "...");
    Place(&icon->GetObject(), {0, 0}, {0, 0}, {16, 16}, {56, 56});
    engine::Object* unread = Spot(&icon->GetObject(), "UnreadDot", UnreadColor);
    Place(unread, {1, 1}, {0.5f, 0.5f}, {-6, -6}, {14, 14});

    // The ghost lines over the icon.
    engine::Object* ghosts = engine::ui::CreateUiObject("GhostLines", &root);
    Place(ghosts, {0, 0}, {0, 0}, {16, 84}, {520, 220});
    auto* ghostGroup = ghosts->AddComponent<engine::ui::CanvasGroup>();
    // Clicks pass through the ghost area to whatever lies behind it, even while lines are showing.
    ghostGroup->SetBlocksRaycasts(false);

    // The open chat.
    engine::Object* panel = engine::ui::CreateUiObject("FullPanel", &root);
    // The resize handle relies on this bottom left pivot: a change of size then moves only the top
    // and right edges.
    RectTransform* panelRect = Place(panel, {0, 0}, {0, 0}, {16, 84}, {560, 380});
    panel->AddComponent<engine::ui::Image>()->SetColor({0.08f, 0.09f, 0.11f, 0.88f});
    auto* panelLayout = panel->AddComponent<Mobile::PlatformLayout>();
    // Only the open panel follows the keyboard; the icon and the ghost lines pass false and stay
    // where they are.
    MobilePlacement(*panelLayout, {MobileChatX, 84}, true);
    MobilePlacement(*icon->GetObject().AddComponent<Mobile::PlatformLayout>(), {MobileChatX, 16}, false);
    MobilePlacement(*ghosts->AddComponent<Mobile::PlatformLayout>(), {MobileChatX, 84}, false);

    engine::Object* scroll = engine::ui::CreateUiObject("Messages", panel);
    auto* scrollRect = scroll->GetComponent<RectTransform>();
    // Insets instead of a fixed size let the list grow with the panel. They keep 56 free below for
    // the input, which ends at 8 + 40 = 48, and 44 above for the tabs, which end at 6 + 32 = 38.
    // In the starting panel of 560 by 380 the list is 544 by 280.
    scrollRect->SetAnchors({0, 0}, {1, 1});
    scrollRect->SetOffsetMin({8, 56});
    scrollRect->SetOffsetMax({-8, -44});
    engine::Object* content = Parts::VerticalScrollList(*scroll, 2.0f);
    // Read only after VerticalScrollList has set the object up, as nothing above adds a ScrollRect
    // to it.
    auto* view = scroll->GetComponent<engine::ui::ScrollRect>();
    auto* contentRect = content->GetComponent<RectTransform>();

    engine::ui::InputField* input = Parts::Input(panel, "Input", {0, 0}, {0, 0});
    Place(&input->GetObject(), {0, 0}, {0, 0}, {8, 8}, {440, 40});
    input->TextComponent()->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    // Markup typed by the player stays visible as plain characters instead of formatting the text.
    input->TextComponent()->SetRichText(false);
    if (auto* placeholder = input->PlaceholderText()) placeholder->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    engine::ui::Button* send = Parts::Button(panel, "SendButton", {0, 0}, {0, 0});
    // The row fills the starting width: the input ends at 448, the button runs from 458 to 552,
    // and 8 remain up to 560. Input and button have fixed sizes, so they do not widen with the
    // panel.
    Place(&send->GetObject(), {0, 0}, {0, 0}, {458, 8}, {94, 40});
    engine::ui::Text* counter = Parts::Label(panel, "Counter", {0, 0}, {0, 0});
    // The pivot is the counter's bottom right corner, so 448 lines its right edge up with the
    // input's, at 8 + 440.
    Place(&counter->GetObject(), {0, 0}, {1, 0}, {448, 48}, {90, 18});
    counter->SetFontSize(14.0f);
    counter->SetAlignment(engine::ui::TextAnchor::MiddleRight);

    // The grip on the panel's top right corner: dragging it up and right grows the
    // panel from its bottom left corner, between its authored size and the handle's share of the canvas.
    engine::Object* grip = engine::ui::CreateUiObject("ResizeHandle", panel);
    // Centred on the corner, so part of the grip juts out past the panel. The anchor carries it
    // along as the panel grows.
    Place(grip, {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20});
    grip->AddComponent<engine::ui::Image>()->SetColor({0.92f, 0.78f, 0.45f, 0.55f});
    auto* handle = grip->AddComponent<UI::UiResizeHandle>();
    handle->target = panelRect;

    auto* chat = root.AddComponent<ChatController>();
    // Tabs are 104 wide and 108 apart, so tab 0 starts at 8 and tab 1 at 116. Each index fills the
    // same slot in four arrays, which keeps a tab's button, image, label and dot together.
    for (int t = 0; t < TabCount; ++t) {
        const auto i = static_cast<std::size_t>(t);
        engine::ui::Button* tab = Parts::Button(panel, "Tab" + std::to_string(t), {0, 0}, {0, 0});
        Place(&tab->GetObject(), {0, 1}, {0, 1}, {8.0f + 108.0f * static_cast<float>(t), -6}, {104, 32});
        auto* image = tab->GetObject().GetComponent<engine::ui::Image>();
        image->SetColor({0.25f, 0.22f, 0.16f, 1});
        engine::Object* dot = Spot(&tab->GetObject(), "UnreadDot", UnreadColor);
        Place(dot, {1, 1}, {0.5f, 0.5f}, {-6, -6}, {10, 10});
        chat->_tabButtons[i] = tab;
        chat->_tabImages[i] = image;
        // The dot added above holds only an image, so the text found is the button's own caption.
        chat->_tabLabels[i] = tab->GetObject().GetComponentInChildren<engine::ui::Text>();
        chat->_tabUnreadDots[i] = dot;
    }
    // Each slot spans the container's width, 40 high, with its pivot on the bottom edge. A slot
    // has its own group besides the container's, so lines can fade one by one. They start at alpha
    // 0, so nothing shows until a group is raised.
    for (int s = 0; s < ChatController::GhostSlotCount; ++s) {
        const auto i = static_cast<std::size_t>(s);
        engine::Object* slot = engine::ui::CreateUiObject("Ghost" + std::to_string(s), ghosts);
        auto* rt = slot->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {1, 0});
        rt->SetPivot({0.5f, 0});
        rt->SetSizeDelta({0, 40});
        auto* text = slot->AddComponent<engine::ui::Text>();
        text->SetFontSize(17.0f);
        text->SetRaycastTarget(false);
        text->SetAlignment(engine::ui::TextAnchor::LowerLeft);
        auto* group = slot->AddComponent<engine::ui::CanvasGroup>();
        group->SetAlpha(0.0f);
        chat->_ghostSlots[i] = rt;
        chat->_ghostTexts[i] = text;
        chat->_ghostGroups[i] = group;
    }
    chat->_iconButton = icon;
    chat->_unreadDot = unread;
    chat->_ghostContainer = ghosts;
    chat->_ghostContainerGroup = ghostGroup;
    chat->_fullPanel = panel;
    chat->_scrollView = view;
    chat->_content = contentRect;
    chat->_inputField = input;
    chat->_sendButton = send;
    chat->_counterText = counter;
    chat->_resizeHandle = handle;
    chat->_fullPanelLayout = panelLayout;
    // Loaded while the panel is being built, so the row has to be registered by then;
    // RegisterChatTemplates puts it first.
    chat->chatMessageRowTemplate = engine::Resources::LoadTemplate(ChatController::RowTemplatePath);
    chat->inspectPlayer = &UI::ProfileMenuController::InspectPlayer;
    // The gem sprites are made at 16 by 16, the size BuildRow gives the row's FactionGem.
    chat->_gemSapphire = engine::ui::MakeSprite("Chat/GemSapphire", {16, 16});
    chat->_gemEmerald = engine::ui::MakeSprite("Chat/GemEmerald", {16, 16});
    chat->_gemRuby = engine::ui::MakeSprite("Chat/GemRuby", {16, 16});
}

}  // namespace

// On a repeated call the templates already present are left alone, while the anchor handler is
// installed again. The handler captures nothing, so it depends on no object that could go away.
void RegisterChatTemplates() {
    Hud::HudAnchors::Install([](const Hud::AnchorRequest& request) {
        // The anchor takes the id and the pulse, and the guide's pending test and
        // its bubble's keep-out rect when the request names them.
        Guidance::TutorialAnchor* anchor = Guidance::TutorialAnchor::Ensure(request.target, request.id, request.pulse);
        if (!anchor) return;
        // Both values are set only when the request carries them, so a request without them does
        // not clear what an existing anchor holds.
        if (request.pending) anchor->PendingProvider = request.pending;
        if (request.bubbleAvoid.Get()) anchor->BubbleAvoid = request.bubbleAvoid;
    });
    if (!engine::Resources::LoadTemplate(ChatController::RowTemplatePath))
        engine::Resources::RegisterTemplate(std::string(ChatController::RowTemplatePath), BuildRow);
    if (!engine::Resources::LoadTemplate(ChatController::PanelTemplatePath))
        engine::Resources::RegisterTemplate(std::string(ChatController::PanelTemplatePath), BuildPanel);
}

// Returns null when the template does not load, when there is no UIManager or Hud root, or when
// the copy fails, so callers have to test the result. The panel lives in the scene under the Hud
// root, and the pointer is only for access.
Hud::ChatController* MakeChatPanel() {
    RegisterChatTemplates();
    const auto source = engine::Resources::LoadTemplate(ChatController::PanelTemplatePath);
    UI::UIManager* ui = UI::UIManager::Instance();
    engine::Object* parent = ui ? ui->GetLayerSafeRoot(UI::UILayer::Hud) : nullptr;
    if (!source || !parent) return nullptr;
    engine::Object* made = engine::Instantiate(*source, parent);
    return made ? made->GetComponent<ChatController>() : nullptr;
}

}  // namespace QELT::Content
