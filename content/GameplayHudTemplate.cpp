/*
 * Builds the gameplay HUD, its status icon and the diagnostics overlay in code, registers them as
 * templates, and creates the HUD under the UI manager's HUD layer on request. The root carries the
 * HUD and cooldown controllers, which the skill bar builder fills with pointers to its buttons,
 * shades and labels. The other builders here put a controller on their own bar or button and fill
 * it in the same way. Window and icon templates are looked up by path while the HUD is being
 * built, so they have to be registered before that. Children draw in the order they are created,
 * which makes the order of many calls matter.
 */
#include "content/GameplayHudTemplate.h"

#include <array>
#include <string>

#include "content/CombatHudTemplates.h"
#include "content/GuildTemplates.h"
#include "content/JournalTemplates.h"
#include "content/RankingTemplates.h"
#include "content/HudIcons.h"
#include "content/ShopTemplates.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "hud/CameraLockIndicator.h"
#include "hud/CooldownsUI.h"
#include "hud/DiagnosticsOverlay.h"
#include "hud/HUDController.h"
#include "hud/HudMenuBarController.h"
#include "input/settings/SettingsMenuController.h"
#include "hud/NearestPortTeleportButton.h"
#include "hud/SkillBadges.h"
#include "hud/SkillIconState.h"
#include "hud/StatusWidgets.h"
#include "input/GameAction.h"
#include "input/mobile/PlatformLayout.h"
#include "state/SelfStatusClientState.h"
#include "ui/LogoutScreenController.h"
#include "ui/SelfStatusBarView.h"
#include "ui/UIManager.h"
#include "ui/UiHoverFx.h"
#include "ui/UiParts.h"
#include "ui/UiShaderEffects.h"
#include "ui/UiTheme.h"

namespace QELT::Content {

namespace {

namespace Parts = UI::Parts;
using engine::Color;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::Text;
using Input::GameAction;

constexpr Color Ink{0.92f, 0.94f, 0.96f, 1.0f};
constexpr Color Shade{0.02f, 0.04f, 0.07f, 0.62f};
constexpr Color SlotBack{0.07f, 0.11f, 0.16f, 0.9f};
constexpr float SkillSize = 64.0f;
constexpr float SkillGap = 10.0f;

// Anchors (and pivots) the object at a point of its parent, at an offset.
engine::ui::RectTransform* Pin(engine::Object* o, Vector2 anchor, Vector2 at, Vector2 size) {
    // Anchor and pivot are the same point, so a corner of the object is placed against the same
    // corner of its parent. For example, {1, 1} with {-16, -12} puts the right edge 16 inside and
    // the top edge 12 below. It replaces the position and size given at creation, and the object
    // must already have a RectTransform.
    auto* rt = o->GetComponent<engine::ui::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(size);
    return rt;
}

Image* Picture(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size, Color color,
               engine::ui::SpriteRef sprite = nullptr) {
    auto* image = Parts::Box(parent, name, at, size)->AddComponent<Image>();
    image->SetColor(color);
    // These pictures lie on top of buttons, so they must let the pointer through to them.
    image->SetRaycastTarget(false);
    // Without a sprite the image keeps its default look until someone sets one.
    if (sprite) image->SetSprite(std::move(sprite));
    return image;
}

Text* Caption(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size, float fontSize) {
    Text* text = Parts::Label(parent, name, at, size);
    text->SetFontSize(fontSize);
    text->SetColor(Ink);
    return text;
}

// A radial shade over a button, hidden until a timer runs.
Image* Overlay(engine::Object* button, const std::string& name) {
    Image* shade = Picture(button, name, {0, 0}, {SkillSize, SkillSize}, Shade, UI::UiTheme::Rounded());
    // A filled image can be drawn in part, as a sector that follows its fill amount; this is what
    // lets the shade show the time left.
    shade->SetType(Image::Type::Filled);
    shade->SetFillMethod(Image::FillMethod::Radial360);
    shade->GetObject().SetActive(false);
    return shade;
}

Text* CooldownLabel(engine::Object* button) {
    Text* text = Caption(button, "Cooldown", {0, 0}, {SkillSize, SkillSize}, 22.0f);
    text->GetObject().SetActive(false);
    return text;
}

void KeyBadge(engine::Object* button, GameAction action) {
    engine::Object* badge = Parts::Box(button, "KeyBadge", {0, 0}, {38, 18});
    // The badge overhangs the button's upper right corner by 6 to the right and 4 upwards.
    Pin(badge, {1, 1}, {6, 4}, {38, 18});
    auto* back = badge->AddComponent<Image>();
    back->SetColor({0.05f, 0.07f, 0.1f, 0.85f});
    back->SetSprite(UI::UiTheme::Rounded());
    back->SetRaycastTarget(false);
    // No key text is set here. The badge component is given the action and the label.
    auto* view = badge->AddComponent<Hud::SkillKeybindBadge>();
    view->action = action;
    view->keyText = Caption(badge, "Key", {0, 0}, {38, 18}, 12.0f);
}

void ToggleBadge(engine::Object* button) {
    engine::Object* badge = Parts::Box(button, "OnBadge", {0, 0}, {40, 16});
    Pin(badge, {0, 0}, {-4, -6}, {40, 16});
    // The indicator sits on the button and not on the badge, so it stays active when the badge
    // object is switched off.
    auto* indicator = button->AddComponent<Hud::SkillToggleIndicator>();
    indicator->badge = badge;
    indicator->badgeGroup = badge->AddComponent<engine::ui::CanvasGroup>();
    // Keeps the whole badge, its text included, from catching presses meant for the button.
    indicator->badgeGroup->SetBlocksRaycasts(false);
    indicator->badgeBackground = badge->AddComponent<Image>();
    indicator->badgeBackground->SetSprite(UI::UiTheme::Rounded());
    indicator->badgeBackground->SetRaycastTarget(false);
    indicator->badgeText = Caption(badge, "Label", {0, 0}, {40, 16}, 11.0f);
    indicator->badgeText->SetColor({0.1f, 0.08f, 0.04f, 1.0f});
}

// Plain pointers to components on the button's object, valid as long as that object lives.
struct SkillButtonParts {
    engine::ui::Button* button = nullptr;
    UI::SkillIconState* icon = nullptr;
};

SkillButtonParts SkillButton(engine::Object* bar, const std::string& name, int index, std::string_view icon,
                             GameAction key) {
    // Index 3 is the middle of seven buttons. The step is 64 + 10 = 74, so index 0 is centred at
    // -222 and index 6 at 222. With half a button added, that reaches 254, half of the bar's width
    // of 508. Adding a button means changing the 3 here and the 7 and 6 in the width formulas.
    const float x = (SkillSize + SkillGap) * (static_cast<float>(index) - 3.0f);
    engine::ui::Button* button = Parts::Button(bar, name, {x, 0}, {SkillSize, SkillSize});
    auto* state = button->GetObject().AddComponent<UI::SkillIconState>();
    // Frame, back and icon are created from the outside in. The back is 6 smaller than the frame,
    // which leaves a rim of 3 units visible around it.
    state->frame = Picture(&button->GetObject(), "Frame", {0, 0}, {SkillSize, SkillSize}, {0.85f, 0.72f, 0.45f, 1.0f},
                           UI::UiTheme::Rounded());
    Image* back =
        Picture(&button->GetObject(), "Back", {0, 0}, {SkillSize - 6, SkillSize - 6}, SlotBack, UI::UiTheme::Rounded());
    state->icon = Picture(&button->GetObject(), "Icon", {0, 0}, {44, 44}, Ink, HudIcon(icon));
    KeyBadge(&button->GetObject(), key);
    // Round on phones: a disc behind the icon and a ring for the frame.
    auto* round = button->GetObject().AddComponent<Mobile::SkillButtonMobileStyle>();
    // The phone style refers to the same images as the icon state rather than to copies, so both
    // components act on one set of pictures. The disc and ring are handed over as sprites and are
    // not shown by this builder.
    round->background = back;
    round->frame = state->frame;
    round->iconState = state;
    round->disc = UI::UiTheme::Rounded();
    round->ring = HudIcon("Ring");
    return {button, state};
}

void BuildSkillBar(engine::Object& root, Hud::HUDController& hud, Hud::CooldownsUI& cooldowns) {
    engine::Object* bar = Parts::Box(&root, "SkillBar", {0, 0}, {7 * SkillSize + 6 * SkillGap, SkillSize});
    Pin(bar, {0.5f, 0}, {0, 18}, {7 * SkillSize + 6 * SkillGap, SkillSize});

    // The number is the button's place from the left and must be different for each.
    const SkillButtonParts attack = SkillButton(bar, "AttackButton", 0, "Attack", GameAction::AutoAttackOn);
    const SkillButtonParts repair = SkillButton(bar, "RepairButton", 1, "Repair", GameAction::Repair);
    const SkillButtonParts speed = SkillButton(bar, "SpeedButton", 2, "Speed", GameAction::SpeedBoost);
    const SkillButtonParts slotF = SkillButton(bar, "SlotFButton", 3, "SlowField", GameAction::SlowField);
    const SkillButtonParts slotV = SkillButton(bar, "SlotVButton", 4, "Invisibility", GameAction::Invisibility);
    const SkillButtonParts damage = SkillButton(bar, "BookDamageButton", 5, "BookDamage", GameAction::BookDamage);
    const SkillButtonParts range = SkillButton(bar, "BookRangeButton", 6, "BookRange", GameAction::BookRange);
    ToggleBadge(&attack.button->GetObject());
    ToggleBadge(&repair.button->GetObject());

    hud.attackButton = attack.button;
    hud.repairButton = repair.button;
    hud.speedButton = speed.button;
    hud.abilitySlotFButton = slotF.button;
    hud.abilitySlotVButton = slotV.button;
    hud.bookDamageButton = damage.button;
    hud.bookRangeButton = range.button;
    // Three ability icons are handed over for two slots: F is built with the slow field and V with
    // invisibility, while self-heal has no button of its own here.
    hud.slowFieldIcon = HudIcon("SlowField");
    hud.invisibilityIcon = HudIcon("Invisibility");
    hud.selfHealIcon = HudIcon("SelfHeal");

    // The shades are created after the icon and so cover it. Attack, repair, speed and the two
    // ability slots get one; the two book buttons do not.
    cooldowns.attackReloadOverlay = Overlay(&attack.button->GetObject(), "ReloadShade");
    cooldowns.repairActiveOverlay = Overlay(&repair.button->GetObject(), "RegenShade");
    cooldowns.speedActiveOverlay = Overlay(&speed.button->GetObject(), "BoostShade");
    cooldowns.slotFActiveOverlay = Overlay(&slotF.button->GetObject(), "ActiveShade");
    cooldowns.slotVActiveOverlay = Overlay(&slotV.button->GetObject(), "ActiveShade");
    // Created after the shades so that the numbers draw on top of them. Only speed and the two
    // ability slots have a countdown text.
    cooldowns.speedCooldownText = CooldownLabel(&speed.button->GetObject());
    cooldowns.slotFCooldownText = CooldownLabel(&slotF.button->GetObject());
    cooldowns.slotVCooldownText = CooldownLabel(&slotV.button->GetObject());
}

// Makes a button with a grey icon, driven by a UiGlyphButton on the same object. The tooltip key
// is copied into a string, so the view passed in need not outlive the call.
engine::ui::Button* GlyphButton(engine::Object* parent, const std::string& name, Vector2 at, std::string_view icon,
                                std::string_view tooltipKey) {
    engine::ui::Button* button = Parts::Button(parent, name, at, {44, 44});
    auto* glyph = button->GetObject().AddComponent<UI::UiGlyphButton>();
    glyph->button = button;
    glyph->icon = Picture(&button->GetObject(), "Icon", {0, 0}, {30, 30}, UI::UiGlyphButton::Grey, HudIcon(icon));
    glyph->tooltipKey = std::string(tooltipKey);
    return button;
}

void BuildMenuBar(engine::Object& root) {
    engine::Object* bar = Parts::Box(&root, "MenuBar", {0, 0}, {7 * 50.0f, 48});
    Pin(bar, {1, 1}, {-16, -12}, {7 * 50.0f, 48});
    auto* menu = bar->AddComponent<Hud::HudMenuBarController>();
    // The centres run from -150 to 150 in steps of 50. Buttons 44 wide leave gaps of 6, and the
    // row fits the bar's width of 350.
    const auto at = [](int i) { return Vector2{-150.0f + 50.0f * static_cast<float>(i), 0}; };
    menu->profileButton = GlyphButton(bar, "Btn_Profile", at(0), "Profile", "hud.menu.profile");
    menu->guildButton = GlyphButton(bar, "Btn_Guild", at(1), "Guild", "hud.menu.guild");
    menu->shopButton = GlyphButton(bar, "Btn_Shop", at(2), "Shop", "hud.menu.shop");
    // The returned pointer is not stored in the menu. The name, taken from the controller's own
    // constant, is what identifies this button, so it must not be replaced by a literal.
    GlyphButton(bar, std::string(Hud::HudMenuBarController::TrophyButtonName), at(3), "Trophy", "hud.menu.rankings");
    menu->journalButton = GlyphButton(bar, "Btn_Journal", at(4), "Journal", "hud.menu.journal");
    menu->settingsButton = GlyphButton(bar, "Btn_Settings", at(5), "Settings", "hud.menu.settings");
    menu->logoutButton = GlyphButton(bar, "Btn_Logout", at(6), "Logout", "hud.menu.logout");
    // Each lookup happens when this bar is built. A window template registered later is not picked
    // up by a bar that already exists.
    menu->logoutTemplate = engine::Resources::LoadTemplate(UI::LogoutScreenController::TemplatePath);
    menu->guildWindowTemplate = engine::Resources::LoadTemplate(GuildWindowPath);
    menu->rankingWindowTemplate = engine::Resources::LoadTemplate(RankingWindowPath);
    menu->journalWindowTemplate = engine::Resources::LoadTemplate(JournalWindowPath);
    menu->shopWindowTemplate = engine::Resources::LoadTemplate(ShopMenuPath);
    menu->settingsTemplate = engine::Resources::LoadTemplate(UI::SettingsMenuController::TemplatePath);
}

void BuildNearestPort(engine::Object& root) {
    engine::ui::Button* button = GlyphButton(&root, "NearestPortButton", {0, 0}, "Anchor", "");
    // Placed to the right of the skill bar: 508 / 2 + 44 = 298 is the button's centre. At 48 wide
    // it starts at 274, which is 20 past the bar's end at 254. The size replaces the 44 set by
    // GlyphButton.
    Pin(&button->GetObject(), {0.5f, 0}, {(7 * SkillSize + 6 * SkillGap) * 0.5f + 44.0f, 28}, {48, 48});
    auto* port = button->GetObject().AddComponent<Hud::NearestPortTeleportButton>();
    port->button = button;
    Image* ring = Picture(&button->GetObject(), "Ring", {0, 0}, {56, 56}, UI::UiGlyphButton::Gold, HudIcon("Ring"));
    port->ring = ring->GetObject().AddComponent<UI::UiRadialCountdownFx>();
    // The ring and the three dots start hidden; the port component holds the pointers needed to
    // show them.
    ring->GetObject().SetActive(false);
    const auto dot = [&](const char* name, float x, Color color) {
        Image* d = Picture(&button->GetObject(), name, {0, 0}, {10, 10}, color, UI::UiTheme::Rounded());
        // Each dot sits at the upper right corner, raised by 2. The x steps of 11 leave 1 unit
        // between dots 10 wide.
        Pin(&d->GetObject(), {1, 1}, {x, 2}, {10, 10});
        d->GetObject().SetActive(false);
        return d;
    };
    port->workshopDot = dot("WorkshopDot", -22, {0.94f, 0.62f, 0.26f, 1});
    port->bonusDot = dot("BonusDot", -11, {0.44f, 0.81f, 0.48f, 1});
    port->skillTreeDot = dot("SkillTreeDot", 0, {0.36f, 0.68f, 0.95f, 1});
}

void BuildCameraLock(engine::Object& root) {
    engine::ui::Button* button = Parts::Button(&root, "CameraLock", {0, 0}, {64, 64});
    Pin(&button->GetObject(), {1, 0}, {-20, 110}, {64, 64});
    auto* lock = button->GetObject().AddComponent<Hud::CameraLockIndicator>();
    lock->button = button;
    Image* ring =
        Picture(&button->GetObject(), "ViewRing", {0, 0}, {56, 56}, Hud::CameraLockIndicator::Gold, HudIcon("Ring"));
    // The view ring and the arrow are stored as transforms, which gives the indicator access to
    // their rotation and position, while the rose is stored as an image.
    lock->viewRing = ring->GetComponent<engine::ui::RectTransform>();
    lock->rose = Picture(&button->GetObject(), "Rose", {0, 0}, {30, 30}, Hud::CameraLockIndicator::Gold,
                         HudIcon("Rose"));
    lock->roseFx = lock->rose->GetObject().AddComponent<UI::UiGlyphScaleFx>();
    lock->arrow = Picture(&button->GetObject(), "Arrow", {0, 0}, {16, 16}, Ink, HudIcon("Arrow"))
                      ->GetComponent<engine::ui::RectTransform>();
    lock->ping = Parts::Box(&button->GetObject(), "Ping", {0, 0}, {56, 56})->AddComponent<UI::UiPingGraphic>();
    // The ping is a graphic made without Picture, so its raycast target has to be switched off by
    // hand. Being the last child, it would otherwise lie over the button.
    lock->ping->SetRaycastTarget(false);
}

void BuildAdminBar(engine::Object& root) {
    engine::Object* bar = Parts::Box(&root, "AdminBar", {0, 0}, {5 * 40.0f, 36});
    Pin(bar, {0, 1}, {16, -64}, {5 * 40.0f, 36});
    // A further entry also needs a new array size, a wider bar and a new starting x: five buttons
    // in steps of 40 run from -80 to 80 within 200 units.
    static constexpr std::array<std::pair<Network::AdminCheat, const char*>, 5> Cheats{{
        {Network::AdminCheat::Speed, "S"},
        {Network::AdminCheat::Damage, "D"},
        {Network::AdminCheat::Heal, "H"},
        {Network::AdminCheat::Invisible, "I"},
        {Network::AdminCheat::MapWide, "M"},
    }};
    for (std::size_t i = 0; i < Cheats.size(); ++i) {
        const auto [cheat, letter] = Cheats[i];
        engine::ui::Button* button = Parts::Button(bar, std::string("Admin_") + Network::EnumName(cheat),
                                                   {-80.0f + 40.0f * static_cast<float>(i), 0}, {34, 34}, letter);
        // Parts::Button has already made the letter, so the icon is moved to the front of the
        // child list to draw behind it.
        Picture(&button->GetObject(), "Icon", {0, 0}, {26, 26}, {1, 1, 1, 0.55f}, UI::UiTheme::Rounded())
            ->GetObject()
            .SetAsFirstSibling();
        auto* toggle = button->GetObject().AddComponent<Hud::AdminCheatToggleButton>();
        toggle->cheat = cheat;
        toggle->button = button;
    }
}

void BuildStatusIcon(engine::Object& root) {
    root.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({34, 34});
    auto* view = root.AddComponent<UI::StatusEffectIconView>();
    engine::Object* ring = Parts::Box(&root, "Ring", {0, 0}, {34, 34});
    view->ring = ring->AddComponent<Image>();
    view->ring->SetSprite(UI::UiTheme::Rounded());
    // The countdown shares the ring's object, next to the image it works with.
    view->ringCountdown = ring->AddComponent<UI::UiRadialCountdownFx>();
    view->glyph = Picture(&root, "Glyph", {0, 0}, {22, 22}, Ink, UI::UiTheme::Rounded());
    // Centred at -24 and 14 high, the label begins at -17, exactly at the lower edge of the 34
    // unit icon.
    view->timeLabel = Caption(&root, "Time", {0, -24}, {40, 14}, 11.0f);
    view->captionIcon = Picture(&root, "CaptionIcon", {0, 0}, {14, 14}, Ink);
}

constexpr std::string_view StatusIconPath = "UI/StatusEffectIcon";

void BuildStatusBar(engine::Object& root) {
    engine::Object* bar = Parts::Box(&root, "StatusBar", {0, 0}, {400, 40});
    // The bottom edge is at 18 + 64 + 26 = 108. The skill bar ends at 82, so 26 units stay free
    // between them.
    Pin(bar, {0.5f, 0}, {0, 18 + SkillSize + 26}, {400, 40});
    auto* view = bar->AddComponent<UI::SelfStatusBarView>();
    // Relies on the icon template being registered before the HUD is built.
    view->iconPrefab = engine::Resources::LoadTemplate(StatusIconPath);
    using State::SelfStatusId;
    using UI::StatusCategory;
    using UI::StatusMagnitudeFormat;
    // Derives both text keys from one word: "slowed" gives "hud.status.slowed.name" and
    // "hud.status.slowed.desc". The values are matched to the fields of Entry by position, so
    // reordering that struct would break this.
    const auto entry = [](SelfStatusId id, StatusCategory category, const char* key, StatusMagnitudeFormat format) {
        return UI::SelfStatusBarView::Entry{id,
                                            category,
                                            nullptr,
                                            std::string("hud.status.") + key + ".name",
                                            std::string("hud.status.") + key + ".desc",
                                            format,
                                            "",
                                            nullptr};
    };
    view->entries = {
        entry(SelfStatusId::Slowed, StatusCategory::Debuff, "slowed", StatusMagnitudeFormat::PercentLoss),
        entry(SelfStatusId::HullDamaged, StatusCategory::Debuff, "hull_damaged", StatusMagnitudeFormat::None),
        entry(SelfStatusId::InvisibilityDamageDebuff, StatusCategory::Debuff, "invisibility_debuff",
              StatusMagnitudeFormat::PercentLoss),
        entry(SelfStatusId::IbSpawnBuff, StatusCategory::Buff, "ib_spawn_buff", StatusMagnitudeFormat::None),
        entry(SelfStatusId::SelfHealCounter, StatusCategory::Buff, "self_heal_counter",
              StatusMagnitudeFormat::PercentGain),
        entry(SelfStatusId::SelfHealResist, StatusCategory::Buff, "self_heal_resist", StatusMagnitudeFormat::None),
    };
}

void BuildHud(engine::Object& root) {
    Parts::FillParent(root);
    // Both controllers must exist before BuildSkillBar, which takes them by reference.
    auto* hud = root.AddComponent<Hud::HUDController>();
    auto* cooldowns = root.AddComponent<Hud::CooldownsUI>();
    BuildSkillBar(root, *hud, *cooldowns);
    BuildMenuBar(root);
    BuildNearestPort(root);
    BuildCameraLock(root);
    BuildAdminBar(root);
    BuildTargetCombatFrame(root);
    BuildCombatBars(root);
    BuildStatusBar(root);
}

void BuildDiagnostics(engine::Object& root) {
    Parts::FillParent(root);
    root.AddComponent<Hud::DiagnosticsOverlay>();
    Text* net = Caption(&root, "NetworkInfo", {0, 0}, {320, 18}, 13.0f);
    // Two lines in the lower right corner: this one takes 30 to 48 above the edge and the frame
    // rate 10 to 28.
    Pin(&net->GetObject(), {1, 0}, {-12, 30}, {320, 18});
    net->SetAlignment(engine::ui::TextAnchor::MiddleRight);
    // Allows markup within the network text, for example to colour part of it.
    net->SetRichText(true);
    root.AddComponent<Hud::NetworkInfoUI>()->pingText = net;
    Text* fps = Caption(&root, "Fps", {0, 0}, {320, 18}, 13.0f);
    Pin(&fps->GetObject(), {1, 0}, {-12, 10}, {320, 18});
    fps->SetAlignment(engine::ui::TextAnchor::MiddleRight);
    root.AddComponent<Hud::FPSDisplay>()->fpsText = fps;
}

// A template that already loads from the path is kept, so repeated calls change nothing.
void RegisterOnce(std::string_view path, void (*build)(engine::Object&)) {
    if (!engine::Resources::LoadTemplate(path)) engine::Resources::RegisterTemplate(std::string(path), build);
}

}  // namespace

void RegisterGameplayHudTemplates() {
    // The icon goes first because BuildStatusBar looks it up by path when the HUD's builder runs.
    RegisterOnce(StatusIconPath, BuildStatusIcon);
    RegisterOnce(GameplayHudTemplatePath, BuildHud);
    RegisterOnce(Hud::DiagnosticsOverlay::ResourcePath, BuildDiagnostics);
}

// Registers the templates first, so they are available even when no HUD can be made. Returns null
// if there is no UI manager, no HUD layer root or no template, and callers have to check for that.
// Each successful call creates another HUD under the layer; an existing one is not looked for.
Hud::HUDController* MakeGameplayHud() {
    RegisterGameplayHudTemplates();
    const auto source = engine::Resources::LoadTemplate(GameplayHudTemplatePath);
    UI::UIManager* ui = UI::UIManager::Instance();
    engine::Object* parent = ui ? ui->GetLayerSafeRoot(UI::UILayer::Hud) : nullptr;
    if (!source || !parent) return nullptr;
    engine::Object* made = engine::Instantiate(*source, parent);
    return made ? made->GetComponent<Hud::HUDController>() : nullptr;
}

}  // namespace QELT::Content
