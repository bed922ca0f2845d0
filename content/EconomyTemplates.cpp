/*
 * Builds the skill tree, runes and workshop windows, the repeated pieces they show, and the
 * workshop's gear machinery, and registers a builder for each under its path. A window builder
 * starts from MakeChrome, puts its controller on the top object, then creates the parts and stores
 * them in the controller's fields. The node and row builders do the same for a single piece with
 * its view. The menus don't create nodes or rows themselves: they load that piece's template and
 * keep it as a prefab, so the piece has to be registered before its menu is built.
 */
#include "content/EconomyTemplates.h"

#include <string>

#include "economy/RunesMenuController.h"
#include "economy/SkillTreeMenuController.h"
#include "economy/SkillTreeNodeView.h"
#include "economy/WorkshopMenuController.h"
#include "effects/WorkshopGearTrain.h"
#include "engine/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "hud/SkillIconState.h"
#include "ui/RectButtonView.h"
#include "ui/UiParts.h"
#include "ui/UiScreenLooks.h"
#include "ui/UiTextStyle.h"
#include "ui/UiTheme.h"
#include "ui/WindowFrameView.h"

namespace QELT::Content {
namespace {

namespace Parts = UI::Parts;
using engine::Vector2;

// Keeps a template that is already registered under the path, so a replacement put there earlier
// wins and repeated registration changes nothing.
void RegisterOnce(std::string_view path, engine::TemplateBuilder builder) {
    if (engine::Resources::LoadTemplate(path)) return;
    engine::Resources::RegisterTemplate(std::string(path), std::move(builder));
}

// Relies on Parts::Button putting a RectButtonView on the button's own object; the controllers'
// fields want that view and not the bare button.
UI::RectButtonView* ButtonView(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size) {
    return Parts::Button(parent, name, at, size)->GetObject().GetComponent<UI::RectButtonView>();
}

// A decorative image: it is no raycast target, so it doesn't take clicks from the button it lies
// on. Without a sprite name the sprite is left unset, as for the icons and the bar fills.
engine::ui::Image* Picture(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size,
                           engine::Color tint, std::string_view sprite = {}) {
    auto* image = Parts::Box(parent, name, at, size)->AddComponent<engine::ui::Image>();
    image->SetColor(tint);
    image->SetRaycastTarget(false);
    if (!sprite.empty()) image->SetSprite(engine::ui::MakeSprite(std::string(sprite), size));
    return image;
}

// The shared chrome of a station window: a root filling its layer, the shown
// and hidden root, the window with its frame (title and close button).
struct Chrome {
    engine::Object* root;
    engine::Object* window;
    UI::WindowFrameView* frame;
};

// Callers put their controller on top and not on the returned root, so it stays active while the
// root is hidden. The width must exceed 200, since the title takes what is left after that.
Chrome MakeChrome(engine::Object& top, Vector2 size) {
    Parts::FillParent(top);
    engine::Object* root = Parts::Panel(&top, "Root");
    engine::ui::Button* backdrop = Parts::Button(root, "Backdrop", {0, 0}, {1920, 1080});
    UI::Looks::Backdrop(*backdrop);
    engine::Object* window = Parts::Box(root, "Window", {0, 0}, size);
    UI::Looks::Backing(*window, {0, 0}, size);
    auto* frame = window->AddComponent<UI::WindowFrameView>();
    // Title and close button are placed from the window's centre. At 1400 by 900 both sit at y =
    // 450 - 36 = 414; the title reaches x = 600 and the close button spans 636 to 684, so they
    // don't touch.
    frame->title = Parts::Label(window, "Title", {0, size.y * 0.5f - 36}, {size.x - 200, 48});
    frame->closeButton = Parts::Button(window, "Close", {size.x * 0.5f - 40, size.y * 0.5f - 36}, {48, 48}, "X");
    return {root, window, frame};
}

// --- the skill tree ---

void BuildSkillTreeNode(engine::Object& o) {
    auto* rt = o.AddComponent<engine::ui::RectTransform>();
    rt->SetSizeDelta({84, 84});
    auto* view = o.AddComponent<UI::SkillTree::SkillTreeNodeView>();
    view->background = o.AddComponent<engine::ui::Image>();
    view->background->SetSprite(engine::ui::MakeSprite("skilltree_node_circle", {84, 84}));
    view->background->SetColor({0.12f, 0.1f, 0.08f, 0.95f});
    auto* button = o.AddComponent<engine::ui::Button>();
    button->SetTargetGraphic(view->background.Get());
    view->button = button;
    // The colour is the view's own default, so the view has to exist before its pictures are made.
    view->ring = Picture(&o, "Ring", {0, 0}, {84, 84}, view->idleRing, "skilltree_ring_circle");
    // At 100 against the ring's 84, the selection shows 8 pixels beyond it on each side.
    view->selection = Picture(&o, "Selection", {0, 0}, {100, 100}, {1, 1, 1, 1}, "skilltree_selection_circle");
    view->selection->SetEnabled(false);
    engine::ui::Image* iconImage = Picture(&o, "Icon", {0, 0}, {56, 56}, {1, 1, 1, 1});
    view->icon = iconImage->GetObject().AddComponent<UI::SkillIconState>();
    // The badge's top is at -58 + 13 = -45, just below the node's lower edge at -42. It is 150
    // wide against the node's 84, so the badge decides how close two nodes in a row can stand.
    engine::Object* plate = Parts::Box(&o, "Badge", {0, -58}, {150, 26});
    plate->AddComponent<engine::ui::Image>()->SetColor({0.08f, 0.07f, 0.06f, 0.85f});
    plate->GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    view->labelPlate = plate;
    view->label = Parts::Label(plate, "Label", {0, 0}, {146, 24});
    engine::Object* marker = Parts::Box(&o, "Marker", {30, 30}, {24, 24});
    view->markerBackground = marker->AddComponent<engine::ui::Image>();
    view->markerBackground->SetRaycastTarget(false);
    view->markerText = Parts::Label(marker, "Sign", {0, 0}, {24, 24});
    // Deactivating the object hides the sign together with its background; disabling the image
    // alone would leave the text showing.
    marker->SetActive(false);
    view->marker = marker;
    engine::Object* lock = &Picture(&o, "Lock", {0, 0}, {28, 28}, {0.8f, 0.8f, 0.8f, 1.0f}, "lock")->GetObject();
    lock->SetActive(false);
    view->lockIcon = lock;
    // The images start with the circle sprites. The square set is stored in the same sizes, so the
    // view can swap shapes without resizing anything.
    view->squareBackground = engine::ui::MakeSprite("skilltree_node_square", {84, 84});
    view->squareRing = engine::ui::MakeSprite("skilltree_ring_square", {84, 84});
    view->squareSelection = engine::ui::MakeSprite("skilltree_selection_square", {100, 100});
}

void BuildSkillTreeMenu(engine::Object& top) {
    const Chrome chrome = MakeChrome(top, {1400, 900});
    auto* w = top.AddComponent<UI::SkillTree::SkillTreeMenuController>();
    w->_root = chrome.root;
    w->_frame = chrome.frame;
    engine::Object* window = chrome.window;
    w->_loadingText = Parts::Label(window, "Loading", {0, 0}, {600, 60});
    engine::Object* content = Parts::Box(window, "Content", {0, -20}, {1360, 800});
    w->_contentRoot = content;
    // The tabs land at x = -420, -140 and 140; at 260 wide that leaves 20 between them. The
    // underline below starts at -420 too, under the first tab, so the two have to move together.
    for (int i = 0; i < 3; ++i)
        w->_tabs[static_cast<std::size_t>(i)] =
            ButtonView(content, "Tab" + std::to_string(i + 1), {-420.0f + 280.0f * i, 360}, {260, 52});
    engine::Object* underline = Parts::Box(content, "TabUnderline", {-420, 330}, {200, 4});
    auto* strip = underline->AddComponent<UI::UiTabStripUnderline>();
    engine::Object* line = Parts::Box(underline, "Line", {0, 0}, {200, 4});
    // A temporary view is made just to read its default colour, which keeps the underline the same
    // as a taken node's ring when that default changes.
    line->AddComponent<engine::ui::Image>()->SetColor(UI::SkillTree::SkillTreeNodeView().takenRing);
    strip->_line = line->GetComponent<engine::ui::RectTransform>();
    auto* area = Parts::Box(content, "TreeArea", {-230, -30}, {860, 620})->GetComponent<engine::ui::RectTransform>();
    w->_treeArea = area;
    // Needs the node template to be registered by now.
    w->_nodePrefab = engine::Resources::LoadTemplate(SkillTreeNodePath);
    w->_linkSprite = engine::ui::MakeSprite("skilltree_link", {8, 4});
    engine::Object* card = Parts::Box(content, "Card", {450, 40}, {420, 520});
    card->AddComponent<engine::ui::Image>()->SetColor({0.1f, 0.09f, 0.07f, 0.8f});
    w->_titleText = Parts::Label(card, "CardTitle", {0, 230}, {400, 44});
    w->_descriptionText = Parts::Label(card, "CardText", {0, -20}, {390, 420});
    // Labels are centred on one line unless told otherwise here; the description is running text,
    // so it wraps and starts at the top left of its 390 by 420 box.
    w->_descriptionText->SetWrapping(true);
    w->_descriptionText->SetAlignment(engine::ui::TextAnchor::UpperLeft);
    w->_actionButton = ButtonView(content, "Action", {450, -250}, {300, 56});
    w->_pointsText = Parts::Label(content, "Points", {-440, -370}, {460, 40});
    w->_hintText = Parts::Label(content, "Hint", {0, -330}, {1200, 40});
    w->_resetButton = ButtonView(content, "ResetAll", {120, -370}, {200, 52});
    w->_revertButton = ButtonView(content, "Revert", {340, -370}, {200, 52});
    w->_commitButton = ButtonView(content, "Commit", {560, -370}, {200, 52});
    // A child of the commit button, so it moves and hides with it. The offset (90, 30) puts it
    // over the upper right corner of the 200 by 52 button, at (100, 26).
    engine::Object* cost = Parts::Box(&w->_commitButton->GetObject(), "CommitCost", {90, 30}, {60, 28});
    cost->AddComponent<engine::ui::Image>()->SetColor({0.922f, 0.78f, 0.451f, 1.0f});
    w->_commitCost = cost;
    w->_commitCostText = Parts::Label(cost, "CommitCostText", {0, 0}, {56, 26});
}

// --- the runes ---

void BuildRuneRow(engine::Object& o) {
    auto* rt = o.AddComponent<engine::ui::RectTransform>();
    rt->SetSizeDelta({760, 110});
    auto* row = o.AddComponent<UI::Runes::RuneBonusRowView>();
    row->_icon = Picture(&o, "Icon", {-340, 0}, {64, 64}, {1, 1, 1, 1});
    row->_nameLabel = Parts::Label(&o, "Name", {-180, 30}, {240, 36});
    row->_valueLabel = Parts::Label(&o, "Value", {140, 30}, {380, 36});
    row->_pipFull = engine::ui::MakeSprite("rune_pip_full", {14, 14});
    row->_pipEmpty = engine::ui::MakeSprite("rune_pip_empty", {14, 14});
    // Stage bars are centred at x = -200, -50, 100 and 250, each 140 wide with 10 between. The
    // last one ends at 320, inside the row's right edge at 380. The pip at x + 60 sits above the
    // bar's right end. The loop count has to match the sizes of the view's stage arrays.
    for (int s = 0; s < 4; ++s) {
        const auto i = static_cast<std::size_t>(s);
        const float x = -200.0f + 150.0f * s;
        engine::Object* bar = Parts::Box(&o, "Stage" + std::to_string(s + 1), {x, -12}, {140, 12});
        bar->AddComponent<engine::ui::Image>()->SetColor({0.2f, 0.18f, 0.14f, 1.0f});
        engine::ui::Image* fill = Picture(bar, "Fill", {0, 0}, {140, 12}, row->_fillDone);
        // As a filled image the bar can show a part of its length by its fill amount, with the
        // rect left at full width.
        fill->SetType(engine::ui::Image::Type::Filled);
        fill->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
        row->_stageFills[i] = fill;
        row->_stageLabels[i] = Parts::Label(&o, "StageText" + std::to_string(s + 1), {x, -36}, {140, 26});
        row->_stageLabels[i]->GetObject().AddComponent<UI::UiTextStyle>();
        row->_stagePips[i] = Picture(&o, "Pip" + std::to_string(s + 1), {x + 60, 8}, {14, 14}, row->_pipFuture);
    }
    // Made after the bars and hidden, with a placeholder position of (0, 0). At 20 high against
    // the bar's 12 it stands out 4 pixels above and below.
    engine::Object* tip = Parts::Box(&o, "Tip", {0, 0}, {6, 20});
    tip->AddComponent<engine::ui::Image>()->SetColor({1, 0.95f, 0.8f, 1});
    tip->SetActive(false);
    row->_tip = tip->GetComponent<engine::ui::RectTransform>();
}

void BuildRunesMenu(engine::Object& top) {
    const Chrome chrome = MakeChrome(top, {1400, 860});
    auto* w = top.AddComponent<UI::Runes::RunesMenuController>();
    w->_root = chrome.root;
    w->_frame = chrome.frame;
    engine::Object* window = chrome.window;
    w->_loadingText = Parts::Label(window, "Loading", {0, 0}, {600, 60});
    w->_hintText = Parts::Label(window, "Hint", {0, -390}, {1300, 40});
    engine::Object* rows = Parts::Box(window, "Rows", {-260, 0}, {780, 600});
    auto* layout = rows->AddComponent<engine::ui::VerticalLayoutGroup>();
    // With rows 110 high, four take 4 * 110 + 3 * 24 = 512 of the 600 available; a fifth would
    // need 646.
    layout->SetSpacing(24);
    w->_rowsRoot = rows->GetComponent<engine::ui::RectTransform>();
    w->_rowPrefab = engine::Resources::LoadTemplate(RuneBonusRowPath);
    engine::Object* gauges = Parts::Box(window, "Gauges", {430, 0}, {460, 600});
    w->_gaugesRoot = gauges;
    for (int g = 0; g < 4; ++g) {
        // Fills a two by two grid row by row: gauges 0 and 1 at the top left and right, 2 and 3
        // below them. The position in _gauges follows the same order.
        const Vector2 at{g % 2 == 0 ? -110.0f : 110.0f, g < 2 ? 140.0f : -140.0f};
        engine::Object* o = Parts::Box(gauges, "Gauge" + std::to_string(g + 1), at, {200, 240});
        auto* gauge = o->AddComponent<UI::Runes::RuneGaugeView>();
        engine::ui::Image* fill = Picture(o, "Fill", {0, 20}, {160, 160}, {0.96f, 0.82f, 0.5f, 1}, "rune_ring");
        fill->SetType(engine::ui::Image::Type::Filled);
        fill->SetFillMethod(engine::ui::Image::FillMethod::Radial360);
        gauge->_fill = fill;
        gauge->_icon = Picture(o, "Icon", {0, 20}, {64, 64}, {1, 1, 1, 1});
        gauge->_percentLabel = Parts::Label(o, "Percent", {0, -80}, {190, 30});
        gauge->_nameLabel = Parts::Label(o, "Name", {0, -110}, {190, 30});
        gauge->_pipFull = engine::ui::MakeSprite("rune_pip_full", {12, 12});
        gauge->_pipEmpty = engine::ui::MakeSprite("rune_pip_empty", {12, 12});
        for (int s = 0; s < 4; ++s) {
            const auto i = static_cast<std::size_t>(s);
            // The pips are centred under the ring at x = -30, -10, 10 and 30.
            gauge->_stagePips[i] =
                Picture(o, "Pip" + std::to_string(s + 1), {-30.0f + 20.0f * s, -55}, {12, 12}, gauge->_pipFuture);
            // The four ticks start upright on top of one another at the ring's centre, and nothing
            // here turns them. Being 170 long against the ring's 160, a tick reaches 5 pixels past
            // it at both ends.
            engine::Object* tick = Parts::Box(o, "Tick" + std::to_string(s + 1), {0, 20}, {2, 170});
            tick->AddComponent<engine::ui::Image>()->SetColor({0.2f, 0.18f, 0.14f, 0.6f});
            gauge->_ticks[i] = tick->GetComponent<engine::ui::RectTransform>();
        }
        w->_gauges[static_cast<std::size_t>(g)] = gauge;
    }
}

// --- the workshop ---

void BuildWorkshopRow(engine::Object& o) {
    auto* rt = o.AddComponent<engine::ui::RectTransform>();
    rt->SetSizeDelta({1100, 150});
    o.AddComponent<engine::ui::Image>()->SetColor({0.1f, 0.09f, 0.07f, 0.6f});
    auto* row = o.AddComponent<UI::Workshop::WorkshopLineRowView>();
    row->_icon = Picture(&o, "Icon", {-490, 0}, {80, 80}, {1, 1, 1, 1});
    row->_nameLabel = Parts::Label(&o, "Name", {-250, 40}, {360, 36});
    row->_valueLabel = Parts::Label(&o, "Value", {-250, 0}, {360, 36});
    row->_stepsLabel = Parts::Label(&o, "Steps", {-250, -40}, {120, 30});
    // Segments are pushed from left to right, so the index in the vector is the step's place. They
    // run from x = -120 to 118 and end at 132, which is past the price box's left edge at 120;
    // they clear it because they lie at y = -40 and the box ends at -20.
    for (int i = 0; i < 8; ++i)
        row->_stepSegments.push_back(
            Picture(&o, "Step" + std::to_string(i + 1), {-120.0f + 34.0f * i, -40}, {28, 10}, row->_stepFuture));
    engine::Object* price = Parts::Box(&o, "Price", {240, 20}, {240, 80});
    // Gold and silver are children of this box, so hiding it hides both amounts.
    row->_priceRoot = price;
    row->_goldAmount = Parts::Label(price, "Gold", {0, 18}, {230, 32});
    row->_silverAmount = Parts::Label(price, "Silver", {0, -18}, {230, 32});
    row->_buyButton = ButtonView(&o, "Buy", {450, 0}, {160, 56});
    // Covers x = 230 to 530, the same stretch as the price and the buy button, so it is laid out
    // to stand in their place and not beside them.
    row->_maxedLabel = Parts::Label(&o, "Maxed", {380, 0}, {300, 40});
}

void BuildWorkshopMenu(engine::Object& top) {
    const Chrome chrome = MakeChrome(top, {1200, 640});
    auto* w = top.AddComponent<UI::Workshop::WorkshopMenuController>();
    w->_root = chrome.root;
    w->_frame = chrome.frame;
    engine::Object* window = chrome.window;
    w->_loadingText = Parts::Label(window, "Loading", {0, 0}, {600, 60});
    w->_hintText = Parts::Label(window, "Hint", {0, -270}, {1100, 40});
    engine::Object* rows = Parts::Box(window, "Rows", {0, 10}, {1120, 340});
    auto* layout = rows->AddComponent<engine::ui::VerticalLayoutGroup>();
    // Two rows of 150 with the gap take 324 of the 340 available; a third would need 498.
    layout->SetSpacing(24);
    w->_rowsRoot = rows->GetComponent<engine::ui::RectTransform>();
    w->_rowPrefab = engine::Resources::LoadTemplate(WorkshopLineRowPath);
}

// --- the workshop station's machinery ---

void BuildGearTrain(engine::Object& o) {
    // These are plain scene objects with local positions, not rects. The wheel stays at the
    // origin, the gear is 1.4 along x and the sparks at 0.75 lie between them, so moving the gear
    // means moving the sparks as well.
    auto* train = o.AddComponent<Effects::WorkshopGearTrain>();
    engine::Object* wheel = engine::Object::Create("Wheel", &o);
    engine::Object* gear = engine::Object::Create("Gear", &o);
    gear->SetLocalPosition({1.4f, 0.0f, 0.0f});
    engine::Object* sparks = engine::Object::Create("MeshSparks", &o);
    sparks->SetLocalPosition({0.75f, 0.0f, 0.0f});
    train->wheel = wheel;
    train->gear = gear;
    train->meshSparks = sparks->AddComponent<engine::ParticleSystem>();
}

}  // namespace

// Nodes and rows come before the menus that load them as prefabs. With a menu first, a builder run
// at that point would find no template for its pieces.
void RegisterEconomyTemplates() {
    RegisterOnce(SkillTreeNodePath, BuildSkillTreeNode);
    RegisterOnce(SkillTreeMenuPath, BuildSkillTreeMenu);
    RegisterOnce(RuneBonusRowPath, BuildRuneRow);
    RegisterOnce(RunesMenuPath, BuildRunesMenu);
    RegisterOnce(WorkshopLineRowPath, BuildWorkshopRow);
    RegisterOnce(WorkshopMenuPath, BuildWorkshopMenu);
    RegisterOnce(WorkshopGearTrainPath, BuildGearTrain);
}

}  // namespace QELT::Content
