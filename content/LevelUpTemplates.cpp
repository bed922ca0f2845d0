/*
 * Registers three user-interface templates by path, each with a builder that fills an empty root
 * object. A builder adds the view component, creates the child widgets at fixed positions and
 * stores pointers to them in the view's fields. The bonus menu refers to its row through the row's
 * path, so the row has to be registered by the time the menu is built.
 */
#include "content/LevelUpTemplates.h"

#include <string>

#include "content/WindowParts.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "guidance/LevelUpBonusMenu.h"
#include "guidance/LevelUpChoiceScreen.h"
#include "ui/RectButtonView.h"
#include "ui/UiParts.h"
#include "ui/UiScreenLooks.h"
#include "ui/WindowFrameView.h"

namespace QELT::Content {
namespace {

namespace Parts = UI::Parts;
using engine::Vector2;

void RegisterOnce(std::string_view path, engine::TemplateBuilder builder) {
    // A path that already loads keeps its template, so a second registration pass changes nothing.
    if (engine::Resources::LoadTemplate(path)) return;
    engine::Resources::RegisterTemplate(std::string(path), std::move(builder));
}

void BuildBonusRow(engine::Object& o) {
    auto* rt = o.AddComponent<engine::ui::RectTransform>();
    rt->SetSizeDelta({460, 34});
    // The layout element repeats the rect's height of 34, which gives the menu's vertical layout
    // group a height for the row; change both together.
    auto* size = o.AddComponent<engine::ui::LayoutElement>();
    size->SetMinHeight(34);
    size->SetPreferredHeight(34);
    auto* row = o.AddComponent<Guidance::BonusRowView>();
    row->_label = Parts::Caption(&o, "Label", {0, 0}, {450, 34}, 19);
}

void BuildBonusMenu(engine::Object& top) {
    Parts::FillParent(top);
    const Vector2 size{1040, 640};
    const WindowParts::FramedWindow framed = WindowParts::MakeFramedWindow(top, size);
    auto* menu = top.AddComponent<Guidance::LevelUpBonusMenu>();
    menu->_overlayRoot = framed.shown;
    menu->_frame = framed.frame;
    engine::Object* window = framed.window;
    // The ship on the left.
    menu->_shipPreviewImage = Parts::Picture(window, "ShipPreview", {-300, 90}, {300, 220}, {1, 1, 1, 1});
    menu->_shipNameText =
        Parts::Caption(window, "ShipName", {-300, -50}, {380, 40}, 26, engine::ui::TextAnchor::MiddleCenter);
    menu->_levelText = Parts::Caption(window, "Level", {-300, -90}, {380, 30}, 19, engine::ui::TextAnchor::MiddleCenter);
    // Owned bonuses and the claims on the right.
    menu->_ownedHeader = Parts::Caption(window, "OwnedHeader", {220, 230}, {460, 34}, 22);
    // At 34 high with 4 between them, six rows take 224 of the 240 units; a seventh would need
    // 262.
    engine::Object* rows = Parts::Box(window, "Rows", {220, 90}, {460, 240});
    auto* layout = rows->AddComponent<engine::ui::VerticalLayoutGroup>();
    layout->SetSpacing(4);
    layout->SetChildForceExpand(true, false);
    layout->SetChildAlignment(engine::ui::TextAnchor::UpperLeft);
    menu->_bonusRowsRoot = rows->GetComponent<engine::ui::RectTransform>();
    menu->_bonusRowPrefab = engine::Resources::LoadTemplate(LevelUpBonusRowPath);
    menu->_claimHeader = Parts::Caption(window, "ClaimHeader", {220, -60}, {460, 34}, 22);
    // This text covers the same area as the claim buttons below, so showing both at once would
    // overlap them.
    menu->_claimNoneText =
        Parts::Caption(window, "ClaimNone", {220, -150}, {460, 60}, 18, engine::ui::TextAnchor::MiddleCenter);
    // Two columns by two rows. The integer division i / 2 picks the row: i = 3 gives x = 110 + 230
    // = 340 and y = -115 - 64 = -179. The 220 by 52 buttons are left 10 apart across and 12 apart
    // down.
    for (int i = 0; i < 4; ++i)
        menu->_claimButtons.push_back(Parts::ButtonView(
            window, "Claim" + std::to_string(i + 1), {110.0f + 230.0f * static_cast<float>(i % 2), -115.0f - 64.0f * (i / 2)},
            {220, 52}));
}

void BuildChoiceScreen(engine::Object& top) {
    Parts::FillParent(top);
    auto* screen = top.AddComponent<Guidance::LevelUpChoiceScreen>();
    engine::Object* overlay = Parts::Panel(&top, "Overlay");
    screen->_overlayRoot = overlay;
    engine::ui::Button* dim = Parts::Button(overlay, "Backdrop", {0, 0}, {1920, 1080});
    UI::Looks::Backdrop(*dim);
    const Vector2 size{720, 620};
    engine::Object* panel = Parts::Box(overlay, "Panel", {0, 0}, size);
    UI::Looks::Backing(*panel, {0, 0}, size);
    screen->_titleText = Parts::Caption(panel, "Title", {0, 265}, {600, 44}, 28, engine::ui::TextAnchor::MiddleCenter);
    screen->_hintText = Parts::Caption(panel, "Hint", {0, 222}, {640, 30}, 17, engine::ui::TextAnchor::MiddleCenter);
    // The centre lies at 720 / 2 - 36 = 324, so the 48 wide button ends at 348, 12 inside the
    // panel's edge.
    screen->_closeButton = Parts::Button(panel, "Close", {size.x / 2 - 36, 265}, {48, 40}, "×");
    // The options in stat-index order; the screen puts them in display order on binding.
    engine::Object* list = Parts::Box(panel, "Options", {0, -40}, {600, 440});
    auto* layout = list->AddComponent<engine::ui::VerticalLayoutGroup>();
    layout->SetSpacing(12);
    // The position in _options is the option's index, so the push order matters. The layout group
    // places the options, hence the zero positions; six of 60 with 12 between them take 420 of the
    // list's 440.
    for (int i = 0; i < 6; ++i) {
        UI::RectButtonView* view = Parts::ButtonView(list, "Option" + std::to_string(i), {0, 0}, {600, 60});
        auto* option = view->GetObject().AddComponent<Guidance::LevelUpChoiceOptionView>();
        option->_view = view;
        screen->_options.push_back(option);
    }
    // Only the overlay is switched off: the screen component sits on the root above it and stays
    // active.
    overlay->SetActive(false);
}

}  // namespace

void RegisterLevelUpTemplates() {
    // The row goes first because the menu's builder loads it by path.
    RegisterOnce(LevelUpBonusRowPath, BuildBonusRow);
    RegisterOnce(Guidance::LevelUpBonusMenu::ResourcePath, BuildBonusMenu);
    RegisterOnce(Guidance::LevelUpChoiceScreen::ResourcePath, BuildChoiceScreen);
}

}  // namespace QELT::Content
