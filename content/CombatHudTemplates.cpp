/*
 * Builds the combat parts of the HUD in code: nameplates, the death screen, the health and level
 * bars, and the attacker and target frames. Nameplates and the death screen are registered as
 * templates and loaded by path, whereas the bars and frames are built straight into the HUD root
 * passed in. Small helpers make the pictures, captions and bars, and the builders store these in
 * the fields of a view or bar component. The functions that load a template register first, so
 * their callers need no set order.
 */
#include "content/CombatHudTemplates.h"

#include <string>

#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "hud/AttackerFrameController.h"
#include "hud/CombatFrameView.h"
#include "hud/DeathScreenController.h"
#include "hud/DeathScreenView.h"
#include "hud/EntityNameplateView.h"
#include "hud/HealthBarUI.h"
#include "hud/LevelProgressBarUI.h"
#include "hud/NameplateManager.h"
#include "hud/TargetFrameController.h"
#include "hud/UiHpBarFx.h"
#include "ui/RectButtonView.h"
#include "ui/UIManager.h"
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

constexpr Color Ink{0.92f, 0.94f, 0.96f, 1.0f};
constexpr Color Trough{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color HealthGreen{0.44f, 0.81f, 0.48f, 1.0f};
constexpr Color LevelBlue{0.36f, 0.68f, 0.95f, 1.0f};
constexpr Color FrameBack{0.07f, 0.11f, 0.16f, 0.9f};

// Raycasts are off here, so decoration does not take clicks. A part that should be clickable turns
// them on afterwards, as the combat frame's back does.
Image* Picture(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size, Color color) {
    auto* image = Parts::Box(parent, name, at, size)->AddComponent<Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

Text* Caption(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size, float fontSize) {
    Text* text = Parts::Label(parent, name, at, size);
    text->SetFontSize(fontSize);
    text->SetColor(Ink);
    text->SetRaycastTarget(false);
    return text;
}

// A horizontal bar filled from the left, driven by its UiHpBarFx.
UI::UiHpBarFx* Bar(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size, Color color) {
    // A filled image is cropped by its fill amount while its rectangle keeps its size, so the
    // trough behind shows at the emptied end. The effect goes on the image's own object and is
    // what callers keep.
    Image* fill = Picture(parent, name, at, size, color);
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    return fill->GetObject().AddComponent<UI::UiHpBarFx>();
}

void BuildNameplate(engine::Object& root) {
    auto* rect = root.AddComponent<engine::ui::RectTransform>();
    rect->SetSizeDelta({Hud::EntityNameplateView::MinWidth, 30});
    auto* view = root.AddComponent<Hud::EntityNameplateView>();
    view->_root = rect;
    Text* name = Caption(&root, "Name", {0, 7}, {Hud::EntityNameplateView::MinWidth, 16}, 13.0f);
    name->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    // Names stay on one line, and markup inside them shows as plain characters.
    name->SetWrapping(false);
    name->SetRichText(false);
    // The name stretches across the widget; its insets leave the icons' room.
    auto* nameRect = name->Rect();
    // The offsets count from the middle line: -1 to 15 is 16 high and centred on 7, just where
    // Caption had put the text, but the width now follows the root.
    nameRect->SetAnchors({0, 0.5f}, {1, 0.5f});
    nameRect->SetOffsetMin({0, -1});
    nameRect->SetOffsetMax({0, 15});
    view->_nameText = name;
    // Made before the bar with the same place and size, so the bar draws over it.
    Picture(&root, "HpTrough", {0, -7}, {80, 6}, Trough);
    view->_hpBar = Bar(&root, "HpBar", {0, -7}, {80, 6}, HealthGreen);
    view->_battleIcon = Picture(&root, "BattleIcon", {0, 7}, {14, 14}, {0.95f, 0.62f, 0.26f, 1});
    view->_battleIcon->SetSprite(UI::UiTheme::Rounded());
    // The battle, rank and bandera icons start hidden at the centre, level with the name. Showing
    // one without moving it would put it on top of the text.
    view->_battleIcon->GetObject().SetActive(false);
    view->_rankIcon = Picture(&root, "RankIcon", {0, 7}, {18, 18}, {1, 1, 1, 1});
    view->_rankIcon->GetObject().SetActive(false);
    view->_banderaIcon = Picture(&root, "BanderaIcon", {0, 7}, {18, 18}, {1, 1, 1, 1});
    view->_banderaIcon->GetObject().SetActive(false);
}

// The parts are stacked round the panel's centre, with 170 to either edge: title 110 to 150, ring
// 2 to 98, info -52 to -4, cost row -85 to -59 and button -148 to -100. The gaps are small, so a
// taller part means moving its neighbours.
void BuildDeathScreen(engine::Object& root) {
    Parts::FillParent(root);
    auto* view = root.AddComponent<Hud::DeathScreenView>();
    auto* shade = root.AddComponent<Image>();
    // Added directly instead of through Picture, so its raycast setting is left at the image's
    // default and not turned off.
    shade->SetColor({0.05f, 0.0f, 0.0f, 0.72f});
    engine::Object* panel = Parts::Box(&root, "Panel", {0, 0}, {520, 340});
    auto* back = panel->AddComponent<Image>();
    UI::UiTheme::Panel(*back);
    view->titleText = Caption(panel, "Title", {0, 130}, {480, 40}, 30.0f);
    view->titleText->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    // A first text that stands until something else sets the title.
    view->titleText->SetText("Your ship was sunk");
    Image* ring = Picture(panel, "Ring", {0, 50}, {96, 96}, {0.9f, 0.3f, 0.3f, 1});
    ring->SetSprite(UI::UiTheme::Rounded());
    // The radial fill lets the ring run down round its centre. The countdown text is a later
    // sibling at the same centre, so the digits lie over the ring and are not cropped with it.
    ring->SetType(Image::Type::Filled);
    ring->SetFillMethod(Image::FillMethod::Radial360);
    view->countdownRing = ring->GetObject().AddComponent<UI::UiRadialCountdownFx>();
    view->countdownText = Caption(panel, "Countdown", {0, 50}, {96, 60}, 36.0f);
    view->countdownText->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    view->infoText = Caption(panel, "Info", {0, -28}, {480, 48}, 16.0f);
    view->infoText->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    // Coin and amount hang from one row, so hiding costRow removes both. The amount is 120 wide
    // round 56 and so starts at -4, which is 3 clear of the coin's right edge at -16 + 9 = -7.
    engine::Object* row = Parts::Box(panel, "CostRow", {0, -72}, {300, 26});
    view->costRow = row;
    // A silver coin before the amount.
    Picture(row, "Coin", {-16, 0}, {18, 18}, {0.78f, 0.80f, 0.84f, 1})->SetSprite(UI::UiTheme::Rounded());
    view->costAmountText = Caption(row, "Amount", {56, 0}, {120, 26}, 16.0f);
    view->costAmountText->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    view->costAmountText->SetColor({0.85f, 0.86f, 0.9f, 1});
    engine::ui::Button* button = Parts::Button(panel, "SafePortButton", {0, -124}, {300, 48}, "");
    view->safePortButton = button->GetObject().GetComponent<UI::RectButtonView>();
}

// A combat frame: thumbnail, header, name, guild and the hit-point bar.
Hud::CombatFrameView* CombatFrame(engine::Object& root, const char* name, Hud::CombatFrameView::Kind kind,
                                  Vector2 anchor, Vector2 at) {
    // The anchor doubles as the pivot: with {0.5, 1} the frame hangs by its top centre, so a y of
    // -14 puts its top edge 14 below the top of the HUD root.
    engine::Object* frame = Parts::Box(&root, name, {0, 0}, {320, 84});
    auto* rect = frame->GetComponent<engine::ui::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(anchor);
    rect->SetAnchoredPosition(at);
    auto* view = frame->AddComponent<Hud::CombatFrameView>();
    view->kind = kind;
    // The visible parts go under this child, so hiding visualRoot leaves the frame object active,
    // along with the view and the controller that callers add to it.
    engine::Object* visual = Parts::Box(frame, "Visual", {0, 0}, {320, 84});
    view->visualRoot = visual;
    Image* back = Picture(visual, "Back", {0, 0}, {320, 84}, FrameBack);
    back->SetSprite(UI::UiTheme::Rounded());
    back->SetRaycastTarget(true);  // the frame's click
    view->accentBar = Picture(visual, "Accent", {-157, 0}, {4, 76}, {1, 1, 1, 1});
    // Only the attacker kind gets a glow; for the target kind attackerGlow stays unset, so code
    // shared by both has to allow for that. At 330 by 94 against the back's 320 by 84, the glow
    // shows 5 all round. It is created after the back and must be moved to first sibling to lie
    // behind it.
    if (kind == Hud::CombatFrameView::Kind::Attacker) {
        Image* glow = Picture(visual, "Glow", {0, 0}, {330, 94}, {0.941f, 0.141f, 0.306f, 0.25f});
        glow->SetSprite(UI::UiTheme::Rounded());
        glow->GetObject().SetAsFirstSibling();
        view->attackerGlow = &glow->GetObject();
    }
    view->thumbnailImage = Picture(visual, "Thumbnail", {-118, 0}, {56, 56}, {1, 1, 1, 1});
    view->headerText = Caption(visual, "Header", {36, 28}, {230, 16}, 11.0f);
    view->nameText = Caption(visual, "Name", {36, 10}, {230, 22}, 17.0f);
    view->guildText = Caption(visual, "Guild", {36, -8}, {230, 16}, 13.0f);
    // The bar and its text are children of the trough, so hiding hpTrough takes the whole meter
    // away.
    engine::Object* trough = &Picture(visual, "HpTrough", {36, -28}, {230, 12}, Trough)->GetObject();
    view->hpTrough = trough;
    view->hpBar = Bar(trough, "HpBar", {0, 0}, {230, 12}, HealthGreen);
    view->hpText = Caption(trough, "Hp", {0, 0}, {230, 14}, 11.0f);
    view->hpText->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    return view;
}

// Loading doubles as the test for presence, so a template already registered under the path is
// kept. The builder is a plain function pointer, so a lambda with captures does not fit.
void RegisterOnce(std::string_view path, void (*build)(engine::Object&)) {
    if (!engine::Resources::LoadTemplate(path)) engine::Resources::RegisterTemplate(std::string(path), build);
}

}  // namespace

void RegisterCombatHudTemplates() {
    RegisterOnce(NameplateTemplatePath, BuildNameplate);
    RegisterOnce(Hud::DeathScreenController::TemplatePath, BuildDeathScreen);
}

// The template is read-only for the caller, who has to instantiate it to get a live screen.
std::shared_ptr<const engine::Template> DeathScreenTemplate() {
    RegisterCombatHudTemplates();
    return engine::Resources::LoadTemplate(Hud::DeathScreenController::TemplatePath);
}

// Does nothing without a UIManager or a World layer. It does not look for an existing manager, so
// each call that finds the layer adds another Nameplates object.
void MakeNameplateManager() {
    RegisterCombatHudTemplates();
    UI::UIManager* ui = UI::UIManager::Instance();
    engine::Object* layer = ui ? ui->GetLayerRoot(UI::UILayer::World) : nullptr;
    if (!layer) return;
    engine::Object* object = engine::ui::CreateUiObject("Nameplates", layer);
    // The manager's scale grows every widget; the widgets place themselves on the screen.
    auto* rect = object->GetComponent<engine::ui::RectTransform>();
    // With anchors and pivot at the bottom left, that corner is the fixed point of the manager's
    // scale: growing the plates does not shift the origin they are placed from.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    // Woken with its template in place.
    object->SetActive(false);
    auto* manager = object->AddComponent<Hud::NameplateManager>();
    manager->_template = engine::Resources::LoadTemplate(NameplateTemplatePath);
    object->SetActive(true);
}

void BuildCombatBars(engine::Object& hudRoot) {
    // Health, and level points under it, centred above the status bar.
    engine::Object* block = Parts::Box(&hudRoot, "Bars", {0, 0}, {420, 40});
    auto* blockRect = block->GetComponent<engine::ui::RectTransform>();
    // The block stands on its bottom centre, 150 above the HUD root's lower edge, and follows the
    // middle when the width changes.
    blockRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    blockRect->SetPivot({0.5f, 0});
    blockRect->SetAnchoredPosition({0, 150});

    Image* hpTrough = Picture(block, "HpTrough", {0, 0}, {420, 18}, Trough);
    // The health and level components sit on the block, not on their troughs. Hiding the level
    // trough further down therefore leaves LevelProgressBarUI active.
    auto* health = block->AddComponent<Hud::HealthBarUI>();
    health->hpBar = Bar(&hpTrough->GetObject(), "HpBar", {0, 0}, {420, 18}, HealthGreen);
    health->healthBarText = Caption(&hpTrough->GetObject(), "HpText", {0, 0}, {420, 18}, 12.0f);
    health->healthBarText->SetAlignment(engine::ui::TextAnchor::MiddleCenter);

    Image* lpTrough = Picture(block, "LpTrough", {0, 0}, {420, 10}, Trough);
    auto* level = block->AddComponent<Hud::LevelProgressBarUI>();
    level->lpBar = Bar(&lpTrough->GetObject(), "LpBar", {0, 0}, {420, 10}, LevelBlue);
    level->lpText = Caption(&lpTrough->GetObject(), "LpText", {0, 0}, {420, 10}, 9.0f);
    level->lpText->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    // Both troughs are created at the block's centre, 18 and 10 high, so as built they share the
    // same spot. The level component gets both rectangles, and its own trough starts hidden.
    level->lpTrough = lpTrough->Rect();
    level->hpTrough = hpTrough->Rect();
    lpTrough->GetObject().SetActive(false);

    // Frames are 84 high: this one runs from 104 to 188 below the top, and the target frame from
    // 14 to 98, which leaves 6 between them. Changing the height or either offset has to keep them
    // apart.
    Hud::CombatFrameView* attacker =
        CombatFrame(hudRoot, "AttackerFrame", Hud::CombatFrameView::Kind::Attacker, {0.5f, 1}, {0, -104});
    attacker->GetObject().AddComponent<Hud::AttackerFrameController>()->view = attacker;
}

// Built apart from BuildCombatBars, so a HUD that wants both has to call both. Unlike the
// attacker's view, this one is returned for the caller to use.
Hud::CombatFrameView* BuildTargetCombatFrame(engine::Object& hudRoot) {
    Hud::CombatFrameView* target =
        CombatFrame(hudRoot, "TargetFrame", Hud::CombatFrameView::Kind::Target, {0.5f, 1}, {0, -14});
    target->GetObject().AddComponent<Hud::TargetFrameController>()->view = target;
    return target;
}

}  // namespace QELT::Content
