/*
 * Builds the settings window and its key row as templates, from code alone. The window builder
 * makes the controller, the frame and a button, page and header per tab, and only then fills the
 * pages, because the page builders read what that loop stored. Row helpers create the widgets and
 * return the row component, which the page builders put into the fields of the controller or the
 * account panel; those fields are how the settings code reaches the widgets. Most positions are
 * fixed numbers, so adding a row means moving what lies below it.
 */
#include "content/SettingsTemplates.h"

#include <string>

#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "input/KeybindManager.h"
#include "input/audio/SfxId.h"
#include "input/settings/AccountSettingsPanel.h"
#include "input/settings/SettingsData.h"
#include "input/settings/SettingsKeybindRow.h"
#include "input/settings/SettingsMenuController.h"
#include "input/settings/SettingsRows.h"
#include "ui/PasswordRevealToggle.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHoverFx.h"
#include "ui/UiParts.h"
#include "ui/UiScreenLooks.h"
#include "ui/WindowFrameView.h"

namespace QELT::Content {

namespace {

using engine::Vector2;
using UI::SettingsMenuController;
using Tab = SettingsMenuController::Tab;
namespace Parts = UI::Parts;
using Settings::SettingsDropdownRow;
using Settings::SettingsSliderRow;
using Settings::SettingsToggleRow;

constexpr Vector2 WindowSize{1120, 700};
// Coordinates count from the parent's centre with y upwards, so a page 600 high runs from 300 to
// -300 and a row 800 wide from -400 to 400.
constexpr Vector2 PageSize{860, 600};
constexpr float RowWidth = 800;
constexpr float RowHeight = 30;
constexpr engine::Color Muted{0.70f, 0.60f, 0.47f, 1};

using Parts::ButtonView;
using Parts::Caption;

UI::UiHeaderView* Header(engine::Object* parent, const std::string& name, Vector2 at, float width, float titleSize) {
    engine::Object* o = Parts::Box(parent, name, at, {width, 40});
    auto* header = o->AddComponent<UI::UiHeaderView>();
    header->_title = Caption(o, "Title", {0, 6}, {width, 26}, titleSize);
    engine::ui::Text* meta = Caption(o, "Meta", {0, -14}, {width, 18}, 14);
    meta->SetColor(Muted);
    header->_meta = meta;
    return header;
}

UI::UiHeaderView* Section(engine::Object* page, const std::string& name, float y) {
    UI::UiHeaderView* header = Header(page, name, {0, y}, RowWidth, 19);
    header->_title->SetColor({0.93f, 0.82f, 0.55f, 1});
    return header;
}

// Shared base of the toggle, dropdown and slider rows. On a page the y places the row; in a
// scrolling list the layout element matters instead, its minimum height keeping the row from being
// squeezed.
engine::Object* RowBox(engine::Object* parent, const std::string& name, float y) {
    engine::Object* o = Parts::Box(parent, name, {0, y}, {RowWidth, RowHeight});
    o->AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.035f});
    auto* layout = o->AddComponent<engine::ui::LayoutElement>();
    layout->SetPreferredHeight(RowHeight);
    layout->SetMinHeight(RowHeight);
    return o;
}

SettingsToggleRow* ToggleRow(engine::Object* parent, const std::string& name, float y) {
    engine::Object* o = RowBox(parent, name, y);
    auto* row = o->AddComponent<SettingsToggleRow>();
    row->label = Caption(o, "Label", {-180, 5}, {420, 20}, 16);
    engine::ui::Text* description = Caption(o, "Description", {-180, -9}, {420, 14}, 11);
    description->SetColor(Muted);
    row->description = description;
    row->toggle = Parts::Toggle(o, "Toggle", {340, 0}, {26, 26});
    return row;
}

SettingsDropdownRow* DropdownRow(engine::Object* parent, const std::string& name, float y) {
    engine::Object* o = RowBox(parent, name, y);
    auto* row = o->AddComponent<SettingsDropdownRow>();
    row->label = Caption(o, "Label", {-180, 0}, {420, 24}, 16);
    row->dropdown = Parts::Dropdown(o, "Dropdown", {230, 0}, {300, 28});
    return row;
}

// The columns follow one another closely: label from -390 to 30, track from 60 to 320, value from
// 325 to 395. A wider track would run under the value text.
SettingsSliderRow* SliderRow(engine::Object* parent, const std::string& name, float y) {
    engine::Object* o = RowBox(parent, name, y);
    auto* row = o->AddComponent<SettingsSliderRow>();
    row->label = Caption(o, "Label", {-180, 0}, {420, 24}, 16);
    engine::Object* track = Parts::Box(o, "Slider", {190, 0}, {260, 12});
    track->AddComponent<engine::ui::Image>()->SetColor({0.18f, 0.16f, 0.14f, 1});
    auto* slider = track->AddComponent<engine::ui::Slider>();
    engine::Object* fill = Parts::Panel(track, "Fill", {0.93f, 0.82f, 0.55f, 0.85f});
    slider->SetFillRect(fill->GetComponent<engine::ui::RectTransform>());
    engine::Object* handle = Parts::Box(track, "Handle", {0, 0}, {16, 22});
    handle->AddComponent<engine::ui::Image>()->SetColor({0.96f, 0.92f, 0.82f, 1});
    slider->SetHandleRect(handle->GetComponent<engine::ui::RectTransform>());
    slider->SetTargetGraphic(handle->GetComponent<engine::ui::Image>());
    row->slider = slider;
    row->valueText = Caption(o, "Value", {360, 0}, {70, 24}, 15, engine::ui::TextAnchor::MiddleRight);
    return row;
}

engine::ui::Text* NoteText(engine::Object* parent, const std::string& name, float y) {
    engine::ui::Text* note = Caption(parent, name, {0, y}, {RowWidth, 22}, 13);
    note->SetColor(Muted);
    return note;
}

// --- pages ----------------------------------------------------------------------------------------

void BuildGraphics(SettingsMenuController& w, engine::Object* page) {
    float y = 228;
    // Each call moves the shared y down by 33, a row of 30 and a gap of 3, and returns it, so the
    // order of the statements is the order on screen. The section takes 228 itself and fourteen
    // calls follow, ending at 228 - 14 * 33 = -234.
    const auto next = [&y] { return y -= 33; };
    w.screenSection = Section(page, "ScreenSection", y);
    w.uiScaleRow = SliderRow(page, "UiScale", next());
    w.vsyncRow = ToggleRow(page, "VSync", next());
    w.fpsRow = DropdownRow(page, "FrameRate", next());
    w.resRow = DropdownRow(page, "Resolution", next());
    w.windowRow = DropdownRow(page, "WindowMode", next());
    w.qualitySection = Section(page, "QualitySection", next());
    w.qualityRow = DropdownRow(page, "Quality", next());
    w.aaRow = DropdownRow(page, "Antialiasing", next());
    w.renderScaleRow = DropdownRow(page, "RenderScale", next());
    w.bloomRow = ToggleRow(page, "Bloom", next());
    w.shadowsRow = ToggleRow(page, "Shadows", next());
    w.extraVfxRow = ToggleRow(page, "ExtraVfx", next());
    w.salvoRow = SliderRow(page, "Salvo", next());
    w.graphicsNote = NoteText(page, "GraphicsNote", next());
    w.applyButton = ButtonView(page, "Apply", {PageSize.x / 2 - 110, 270}, {190, 40});
    UI::Looks::Accent(*w.applyButton->Button());
}

void BuildControls(SettingsMenuController& w, engine::Object* page) {
    w.keyboardSection = Section(page, "KeyboardSection", 228);
    w.keyboardNote = NoteText(page, "KeyboardNote", 200);
    w.restoreDefaultsButton = ButtonView(page, "RestoreDefaults", {PageSize.x / 2 - 120, 270}, {210, 40});

    // The list fills the band from 190 to -160, between the keyboard note at 200 and the joystick
    // section at -180. A taller list would cover one of them.
    engine::Object* scroll = Parts::Box(page, "KeyList", {0, 15}, {RowWidth + 20, 350});
    engine::Object* content = Parts::VerticalScrollList(*scroll, 3.0f);
    w.keybindParent = content;
    // The controller receives the list's content object and a row template rather than finished
    // key rows. The load finds the template only if it is registered by the time this builder
    // runs.
    w.keybindRowTemplate = engine::Resources::LoadTemplate(SettingsMenuController::KeybindRowPath);
    // The y of 0 is a placeholder, since the list arranges its children. Being the first child
    // made here, this row comes ahead of key rows appended later.
    w.swapSlotsRow = ToggleRow(content, "SwapSlots", 0);

    w.joystickSection = Section(page, "JoystickSection", -180);
    w.joystickModeRow = DropdownRow(page, "JoystickMode", -213);
    w.joystickXRow = SliderRow(page, "JoystickX", -246);
    w.joystickYRow = SliderRow(page, "JoystickY", -279);
}

void BuildAdvanced(SettingsMenuController& w, engine::Object* page) {
    float y = 228;
    // The step is 31 here, leaving a gap of 1 between rows: fifteen calls end at 228 - 15 * 31 =
    // -237.
    const auto next = [&y] { return y -= 31; };
    w.advancedResetButton = ButtonView(page, "Reset", {PageSize.x / 2 - 120, 270}, {210, 40});
    w.targetingSection = Section(page, "TargetingSection", y);
    w.enemiesOnlyRow = ToggleRow(page, "EnemiesOnly", next());
    w.allowBotsRow = ToggleRow(page, "AllowBots", next());
    w.hideBattleRow = ToggleRow(page, "HideBattle", next());
    w.shipSection = Section(page, "ShipSection", next());
    w.shipBobbingRow = ToggleRow(page, "ShipBobbing", next());
    w.aoiFogRow = ToggleRow(page, "AoiFog", next());
    w.targetPulseRow = ToggleRow(page, "TargetPulse", next());
    w.selfPulseRow = ToggleRow(page, "SelfPulse", next());
    // Kept in a variable because the section and the note beside it share one line; calling next()
    // for each would put them on different rows.
    const float chatAt = next();
    w.chatSection = Section(page, "ChatSection", chatAt);
    engine::ui::Text* chatNote = Caption(page, "ChatNote", {200, chatAt + 6}, {400, 22}, 13,
                                         engine::ui::TextAnchor::MiddleRight);
    chatNote->SetColor(Muted);
    w.chatNote = chatNote;
    w.chatGlobalRow = ToggleRow(page, "ChatGlobal", next());
    w.chatFactionRow = ToggleRow(page, "ChatFaction", next());
    w.chatGuildRow = ToggleRow(page, "ChatGuild", next());
    w.chatGhostRow = ToggleRow(page, "ChatGhost", next());
    w.interfaceSection = Section(page, "InterfaceSection", next());
    w.showTooltipsRow = ToggleRow(page, "ShowTooltips", next());
}

// The account tab has a component of its own on the page object, so its widgets go there and not
// into the controller. It reads the tab's header from the controller, which must already be
// stored.
void BuildAccount(SettingsMenuController& w, engine::Object* page) {
    auto* panel = page->AddComponent<Settings::AccountSettingsPanel>();
    panel->pageHeader = w.tabHeaders[static_cast<std::size_t>(Tab::Account)];
    panel->nicknameSection = Section(page, "NicknameSection", 210);
    panel->nicknameInput = Parts::Input(page, "NicknameInput", {-170, 165}, {420, 44});
    engine::Object* price = Parts::Box(page, "PriceRow", {0, 125}, {RowWidth, 26});
    panel->nicknamePriceLabel = Caption(price, "Price", {0, 0}, {RowWidth, 26}, 15);
    panel->nicknameButton = ButtonView(page, "NicknameButton", {230, 165}, {260, 44});
    panel->passwordSection = Section(page, "PasswordSection", 70);
    const char* names[] = {"CurrentPassword", "NewPassword", "ConfirmPassword"};
    // Addresses of the panel's fields, in the same order as the names above, so one loop can fill
    // all three. Reordering one array alone would bind a field to the wrong input.
    engine::Ref<engine::ui::InputField>* inputs[] = {&panel->currentPasswordInput, &panel->newPasswordInput,
                                                     &panel->confirmPasswordInput};
    for (int i = 0; i < 3; ++i) {
        // Gives 22, -32 and -86: fields 44 high with 10 between them, ending above the button at
        // -150.
        const float y = 22.0f - 54.0f * static_cast<float>(i);
        engine::ui::InputField* field = Parts::Input(page, names[i], {-170, y}, {420, 44});
        field->SetContentType(engine::ui::InputField::ContentType::Password);
        *inputs[i] = field;
        engine::ui::Button* eye = Parts::Button(page, std::string(names[i]) + "Reveal", {80, y}, {44, 44}, "◉");
        auto* reveal = eye->GetObject().AddComponent<UI::PasswordRevealToggle>();
        reveal->input = field;
        panel->passwordReveals.emplace_back(reveal);
    }
    panel->passwordButton = ButtonView(page, "PasswordButton", {-170, -150}, {420, 44});
}

void BuildAudio(SettingsMenuController& w, engine::Object* page) {
    // Starts one step too high on purpose, because the first row also calls next() and so lands on
    // 228.
    float y = 228 + 34;
    const auto next = [&y] { return y -= 34; };
    w.audioResetButton = ButtonView(page, "Reset", {PageSize.x / 2 - 120, 270}, {210, 40});
    // Rows are appended in category order, so the index in volumeRows equals the category's value.
    // The sound rows below follow the order of MutableSfx in the same way.
    for (int i = 0; i < Audio::AudioCategoryCount; ++i) {
        w.volumeRows.emplace_back(SliderRow(page, "Volume" + std::string(EnumName(static_cast<Audio::AudioCategory>(i))), next()));
    }
    w.muteBackgroundRow = ToggleRow(page, "MuteInBackground", next());
    for (Audio::SfxId id : Settings::SettingsData::MutableSfx) {
        w.sfxRows.emplace_back(ToggleRow(page, "Sound" + std::string(EnumName(id)), next()));
    }
}

// The controller sits on the outer object while the visible part is the child panel stored in its
// root field, so the panel can be hidden without switching off the controller. The backdrop is
// made before the window so that it lies beneath it.
void BuildWindow(engine::Object& root) {
    Parts::FillParent(root);
    auto* w = root.AddComponent<SettingsMenuController>();
    engine::Object* shown = Parts::Panel(&root, "Root");
    w->root = shown;
    engine::ui::Button* backdrop = Parts::Button(shown, "Backdrop", {0, 0}, {1920, 1080});
    UI::Looks::Backdrop(*backdrop);
    engine::Object* window = Parts::Box(shown, "Window", {0, 0}, WindowSize);
    UI::Looks::Backing(*window, {0, 0}, WindowSize);
    auto* frame = window->AddComponent<UI::WindowFrameView>();
    frame->title = Caption(window, "Title", {0, WindowSize.y / 2 - 30}, {600, 40}, 28, engine::ui::TextAnchor::MiddleCenter);
    frame->closeButton = Parts::Button(window, "Close", {WindowSize.x / 2 - 36, WindowSize.y / 2 - 30}, {48, 40}, "×");
    frame->backButton = Parts::Button(window, "Back", {-WindowSize.x / 2 + 40, WindowSize.y / 2 - 30}, {48, 40}, "‹");
    frame->forwardButton =
        Parts::Button(window, "Forward", {-WindowSize.x / 2 + 94, WindowSize.y / 2 - 30}, {48, 40}, "›");
    frame->helpButton = Parts::Button(window, "Help", {WindowSize.x / 2 - 90, WindowSize.y / 2 - 30}, {48, 40}, "?");
    w->frame = frame;

    // The tab bar in the order of the tabs.
    const char* tabNames[] = {"GraphicsTab", "ControlsTab", "LanguageTab", "CameraTab",
                              "AdvancedTab", "AccountTab",  "AudioTab"};
    const char* pageNames[] = {"GraphicsContent", "ControlsContent", "LanguageContent", "CameraContent",
                               "AdvancedContent", "AccountContent",  "AudioContent"};
    const float barX = -WindowSize.x / 2 + 115;
    // Works out to x = 560 - 430 - 20 = 110: the page spans -320 to 540, clear of the tab buttons,
    // which end at -345.
    const Vector2 pageAt{WindowSize.x / 2 - PageSize.x / 2 - 20, -20};
    // Position i in both name arrays is also the slot in the controller's arrays, so the names
    // must follow the order of the Tab values. Tab buttons start at y = 240 and step down by 52.
    for (int i = 0; i < SettingsMenuController::TabCount; ++i) {
        UI::RectButtonView* tab =
            ButtonView(window, tabNames[i], {barX, WindowSize.y / 2 - 110 - 52.0f * static_cast<float>(i)}, {200, 44});
        engine::Object* marker = Parts::Box(&tab->GetObject(), "Selected", {-96, 0}, {6, 36});
        marker->AddComponent<engine::ui::Image>()->SetColor({0.929f, 0.82f, 0.549f, 1});
        // The marker lies over the tab button, so it must not take the pointer from it.
        marker->GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
        marker->SetActive(false);
        tab->selectedBg = marker;
        tab->tintLabel = true;
        w->tabButtons[static_cast<std::size_t>(i)] = tab;
        engine::Object* page = Parts::Box(window, pageNames[i], pageAt, PageSize);
        // Pages and markers all start hidden; no tab is selected until something activates its
        // page.
        page->SetActive(false);
        w->tabContents[static_cast<std::size_t>(i)] = page;
        w->tabHeaders[static_cast<std::size_t>(i)] = Header(page, "Header", {-100, 270}, PageSize.x - 240, 24);
    }
    // Looks a page up by its Tab value, which works only after the loop above has filled
    // tabContents.
    const auto page = [w](Tab tab) { return w->tabContents[static_cast<std::size_t>(tab)].Get(); };
    BuildGraphics(*w, page(Tab::Graphics));
    BuildControls(*w, page(Tab::Controls));
    w->languageRow = DropdownRow(page(Tab::Language), "Language", 228);
    w->panSpeedRow = SliderRow(page(Tab::Camera), "PanSpeed", 228);
    w->zoomRow = SliderRow(page(Tab::Camera), "Zoom", 195);
    BuildAdvanced(*w, page(Tab::Advanced));
    BuildAccount(*w, page(Tab::Account));
    BuildAudio(*w, page(Tab::Audio));
}

void BuildKeybindRow(engine::Object& root) {
    engine::Object* o = &root;
    auto* rect = o->GetComponent<engine::ui::RectTransform>();
    // The object handed in may come with or without a rect, so one is added only when missing,
    // before its size is set.
    if (!rect) rect = o->AddComponent<engine::ui::RectTransform>();
    rect->SetSizeDelta({RowWidth, RowHeight});
    o->AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.035f});
    auto* layout = o->AddComponent<engine::ui::LayoutElement>();
    layout->SetPreferredHeight(RowHeight);
    layout->SetMinHeight(RowHeight);
    auto* row = o->AddComponent<Settings::SettingsKeybindRow>();
    row->actionLabel = Caption(o, "Action", {-180, 0}, {420, 24}, 16);
    engine::ui::Button* edit = Parts::Button(o, "Edit", {200, 0}, {220, 26});
    row->editButton = edit;
    // The key's name is shown on the edit button itself, so the row borrows that button's label.
    // This relies on Parts::Button attaching a RectButtonView.
    row->keyLabel = edit->GetComponent<UI::RectButtonView>()->Label();
    auto* fx = edit->GetObject().AddComponent<UI::UiHoverFx>();
    fx->_selectable = edit;
    row->editFx = fx;
    engine::Object* actions = Parts::Box(o, "Actions", {350, 0}, {40, 26});
    // The unbind button sits under a group of its own, which lets the hover component treat the
    // actions as one unit apart from the rest of the row.
    auto* group = actions->AddComponent<engine::ui::CanvasGroup>();
    row->unbindButton = Parts::Button(actions, "Unbind", {0, 0}, {36, 26}, "×");
    auto* hover = o->AddComponent<UI::UiRowHoverActions>();
    hover->_actions = group;
    row->hoverActions = hover;
}

}  // namespace

// A path that already has a template is left as it is, so repeated calls change nothing. The key
// row is registered first because the window's builder loads it.
void RegisterSettingsTemplates() {
    if (!engine::Resources::LoadTemplate(SettingsMenuController::KeybindRowPath)) {
        engine::Resources::RegisterTemplate(std::string(SettingsMenuController::KeybindRowPath), BuildKeybindRow);
    }
    if (!engine::Resources::LoadTemplate(SettingsMenuController::TemplatePath)) {
        engine::Resources::RegisterTemplate(std::string(SettingsMenuController::TemplatePath), BuildWindow);
    }
}

}  // namespace QELT::Content
