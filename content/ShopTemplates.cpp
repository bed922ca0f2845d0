/*
 * Builds the shop window and its rows in code and registers them as templates. The window's
 * builder makes the frame, the tabs and three pages, and stores pointers to the parts in the
 * fields of the controller and page view that drive them. The pages hold empty lists together with
 * the row templates to fill them from, so the row templates have to be registered before the
 * window is built. Positions are offsets from the parent's centre, which is why edges are computed
 * from half sizes.
 */
#include "content/ShopTemplates.h"

#include <string>

#include "content/HudIcons.h"
#include "content/ShipParts.h"
#include "economy/AuctionLotRowView.h"
#include "economy/CosmeticShopPageView.h"
#include "economy/CosmeticShopRowView.h"
#include "economy/ShopBuyRowView.h"
#include "economy/ShopMenuController.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/UiImagePreview.h"
#include "ui/UiParts.h"
#include "ui/UiScreenLooks.h"
#include "ui/WindowFrameView.h"

namespace QELT::Content {
namespace {

namespace Parts = UI::Parts;
using engine::Vector2;
using UI::Shop::ShopMenuController;

constexpr Vector2 WindowSize{1180, 760};
constexpr Vector2 PageSize{1120, 620};
constexpr float RowWidth = 1080;
constexpr engine::Color Gold{0.95f, 0.78f, 0.3f, 1};
constexpr engine::Color RowTint{1, 1, 1, 0.05f};
constexpr engine::Color Muted{0.70f, 0.60f, 0.47f, 1};

// The first registration of a path wins: a later builder for the same path is dropped without
// notice.
void RegisterOnce(std::string_view path, engine::TemplateBuilder builder) {
    if (engine::Resources::LoadTemplate(path)) return;
    engine::Resources::RegisterTemplate(std::string(path), std::move(builder));
}

using Parts::Caption;
using Parts::Picture;

// Relies on Parts::Button putting a RectButtonView on the object it makes; the tabs use the result
// without a null check.
UI::RectButtonView* ButtonView(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size) {
    return Parts::Button(parent, name, at, size)->GetComponent<UI::RectButtonView>();
}

// Within the 56 high box the title spans y -5 to 25 and the meta line -27 to -5, so the two lines
// meet without overlapping.
UI::UiHeaderView* Header(engine::Object* parent, Vector2 at) {
    engine::Object* o = Parts::Box(parent, "Header", at, {PageSize.x, 56});
    auto* header = o->AddComponent<UI::UiHeaderView>();
    header->_title = Caption(o, "Title", {0, 10}, {PageSize.x - 20, 30}, 24);
    engine::ui::Text* meta = Caption(o, "Meta", {0, -16}, {PageSize.x - 20, 22}, 15);
    meta->SetColor(Muted);
    header->_meta = meta;
    return header;
}

// The column sets the width of its rows but not their height, so each row template must bring its
// own height. With the spacing of 4, a row 62 high takes up 66, the figure the page heights are
// counted in.
engine::Object* RowList(engine::Object* parent, Vector2 at, float height) {
    engine::Object* list = Parts::Box(parent, "Rows", at, {RowWidth, height});
    auto* column = list->AddComponent<engine::ui::VerticalLayoutGroup>();
    column->SetSpacing(4);
    column->SetChildControlSize(true, false);
    column->SetChildForceExpand(true, false);
    return list;
}

// Returns the field and writes its placeholder text through the reference, so one call fills two
// fields of a row view.
engine::ui::InputField* NumberInput(engine::Object* row, Vector2 at, Vector2 size, engine::Ref<engine::ui::Text>& placeholder) {
    engine::ui::InputField* field = Parts::Input(row, "Amount", at, size);
    placeholder = field->PlaceholderText();
    return field;
}

// The common base of the timed item and cosmetic rows. Changing the height of 62 also means
// changing the 66 per row used for the list heights. Auction lots are taller and set their own
// size.
void RowBase(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({RowWidth, 62});
    o.AddComponent<engine::ui::Image>()->SetColor(RowTint);
}

// --- rows -------------------------------------------------------------------------------------

void BuildBuyRow(engine::Object& o) {
    RowBase(o);
    auto* row = o.AddComponent<UI::Shop::ShopBuyRowView>();
    engine::Object* iconBox = Parts::Box(&o, "IconBox", {-500, 0}, {52, 52});
    iconBox->AddComponent<UI::UiImagePreviewTrigger>();
    row->_itemIcon = Picture(iconBox, "Icon", {0, 0}, {48, 48}, {0.93f, 0.86f, 0.7f, 1});
    // Name and description differ in width but share a left edge: -300 - 340 / 2 = -470 and -180 -
    // 580 / 2 = -470. Widening one means moving its centre by half the change.
    row->_nameText = Caption(&o, "Name", {-300, 12}, {340, 28}, 19);
    row->_subText = Caption(&o, "Description", {-180, -14}, {580, 24}, 14);
    row->_subText->SetColor(Muted);
    row->_daysInput = NumberInput(&o, {200, 0}, {90, 40}, row->_placeholder);
    // NumberInput names every field "Amount"; this one counts days, so it is renamed.
    row->_daysInput->GetObject().SetName("Days");
    row->_costIcon = Picture(&o, "CoinIcon", {280, 0}, {26, 26}, Gold, HudIcon("Shop"));
    row->_silverCoinSprite = HudIcon("Shop");
    row->_costAmount = Caption(&o, "Cost", {350, 0}, {110, 30}, 18);
    row->_buyButton = ButtonView(&o, "Buy", {470, 0}, {120, 44});
}

void BuildAuctionLotRow(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({RowWidth, 110});
    o.AddComponent<engine::ui::Image>()->SetColor(RowTint);
    auto* row = o.AddComponent<UI::Shop::AuctionLotRowView>();
    row->_itemIcon = Picture(&o, "Icon", {-490, 0}, {72, 72}, Gold);
    // The three text lines share the left edge -440, for example -250 - 380 / 2 and -130 - 620 /
    // 2.
    row->_nameText = Caption(&o, "Name", {-250, 30}, {380, 30}, 20);
    row->_descText = Caption(&o, "Description", {-180, 2}, {520, 24}, 15);
    row->_metaText = Caption(&o, "Meta", {-130, -28}, {620, 24}, 14);
    row->_metaText->SetColor(Muted);
    row->_amountInput = NumberInput(&o, {300, 0}, {160, 44}, row->_placeholder);
    row->_bidButton = ButtonView(&o, "Bid", {470, 0}, {120, 44});
}

void BuildCosmeticRow(engine::Object& o) {
    RowBase(o);
    auto* row = o.AddComponent<UI::Shop::CosmeticShopRowView>();
    for (std::size_t i = 0; i < UI::Shop::CosmeticShopRowView::Places; ++i) {
        const std::string n = std::to_string(i + 1);
        // Pictures are 50 wide at steps of 54, starting at -510. The fifth ends at -510 + 4 * 54 +
        // 25 = -269, left of the name's box at -240; a sixth would reach -215 and run into it.
        engine::Object* place = Parts::Box(&o, "Picture" + n, {-510.0f + 54.0f * static_cast<float>(i), 0}, {50, 50});
        place->AddComponent<engine::ui::Image>()->SetColor({0, 0, 0, 0.25f});
        place->AddComponent<UI::UiImagePreviewTrigger>();
        row->_icons[i] = Picture(place, "Icon", {0, 0}, {36, 36}, {1, 1, 1, 1});
        engine::ui::Image* mark = Picture(place, "Owned", {17, -17}, {14, 14}, {0.44f, 0.81f, 0.48f, 1}, HudIcon("Ring"));
        // Hidden in the template. The row view keeps the mark's object, not its image, so showing
        // it is a matter of switching the object on.
        mark->GetObject().SetActive(false);
        row->_ownedMarks[i] = &mark->GetObject();
    }
    row->_nameText = Caption(&o, "Name", {-20, 12}, {440, 28}, 18);
    row->_subText = Caption(&o, "Sub", {-20, -14}, {440, 24}, 14);
    row->_subText->SetColor(Muted);
    row->_costIcon = Picture(&o, "ShardIcon", {270, 0}, {24, 24}, {0.55f, 0.8f, 1.0f, 1}, HudIcon("Rose"));
    row->_costAmount = Caption(&o, "Cost", {340, 0}, {110, 30}, 18);
    row->_buyButton = ButtonView(&o, "Buy", {470, 0}, {120, 44});
}

// --- the window -------------------------------------------------------------------------------

void BuildBuyNowPage(ShopMenuController& w, engine::Object* page) {
    w._buyNowHeader = Header(page, {0, PageSize.y / 2 - 30});
    // Narrower than the notes of the other pages to leave room for the profile button: the note
    // ends at x 230 and the button starts at 295.
    w._buyNowNoteText = Caption(page, "Note", {-160, PageSize.y / 2 - 74}, {780, 24}, 14);
    engine::ui::Button* profile = Parts::Button(page, "ToProfile", {PageSize.x / 2 - 140, PageSize.y / 2 - 74}, {250, 36});
    w._buyNowProfileButton = profile;
    // Room for seven rows of 62 plus spacing, as many as there are item icons set below.
    w._itemsRoot = RowList(page, {0, -40}, 7 * 66.0f);
    w._buyRowPrefab = engine::Resources::LoadTemplate(ShopBuyRowPath);
    engine::Object* empty = Parts::Box(page, "Empty", {0, 0}, {PageSize.x - 40, 60});
    auto* view = empty->AddComponent<UI::UiEmptyStateView>();
    view->_text = Caption(empty, "Text", {0, 0}, {PageSize.x - 40, 60}, 18, engine::ui::TextAnchor::MiddleCenter);
    // Lies over the middle of the list, so it starts switched off.
    empty->SetActive(false);
    w._buyNowEmpty = view;
    // Icons are stored by the numeric value of the item id, so each id used here must lie within
    // the icon array. A new item needs a line below to get its picture.
    const auto icon = [&](Network::Packets::BuyItemId id, std::string_view name) {
        w._itemIcons[static_cast<std::size_t>(id)] = HudIcon(name);
    };
    using Network::Packets::BuyItemId;
    icon(BuyItemId::TomeDamage, "BookDamage");
    icon(BuyItemId::TomeRange, "BookRange");
    icon(BuyItemId::Speed, "Speed");
    icon(BuyItemId::SlowField, "SlowField");
    icon(BuyItemId::MaxHp, "Repair");
    icon(BuyItemId::Invisibility, "Invisibility");
    icon(BuyItemId::SelfHeal, "SelfHeal");
}

void BuildAuctionsPage(ShopMenuController& w, engine::Object* page) {
    w._auctionsHeader = Header(page, {0, PageSize.y / 2 - 30});
    w._auctionNoteText = Caption(page, "Note", {0, PageSize.y / 2 - 74}, {PageSize.x - 40, 24}, 14);
    // Four lots fit: 4 * 110 + 3 * 4 = 452 of the 480. A fifth would need 566.
    engine::Object* rows = RowList(page, {0, -30}, 480);
    w._auctionRoot = rows;
    w._auctionLotRowPrefab = engine::Resources::LoadTemplate(AuctionLotRowPath);
    w._auctionIcons[0] = HudIcon("Trophy");
}

// Makes its page itself, unlike the other two builders, because the controller keeps the page's
// view and not the bare object.
void BuildCosmeticsPage(ShopMenuController& w, engine::Object* window, Vector2 at) {
    engine::Object* page = Parts::Box(window, "CosmeticsContent", at, PageSize);
    auto* view = page->AddComponent<UI::Shop::CosmeticShopPageView>();
    view->_header = Header(page, {0, PageSize.y / 2 - 30});
    view->_noteText = Caption(page, "Note", {0, PageSize.y / 2 - 74}, {PageSize.x - 40, 24}, 14);
    // Eight rows make 528, so the list spans y -304 to 224. That is exactly the lower edge of the
    // note above it, so a ninth row does not fit without moving something.
    view->_rowsRoot = RowList(page, {0, -40}, 8 * 66.0f);
    view->_rowPrefab = engine::Resources::LoadTemplate(CosmeticShopRowPath);
    view->_shipDb = ShipDesigns();
    view->_speedDb = SpeedDesigns();
    view->_projectileDb = ProjectileDesigns();
    view->_teleportDb = TeleportDesigns();
    page->SetActive(false);
    w._cosmeticsContent = view;
}

void BuildShopMenu(engine::Object& top) {
    Parts::FillParent(top);
    auto* w = top.AddComponent<ShopMenuController>();
    engine::Object* root = Parts::Panel(&top, "Root");
    w->_root = root;
    engine::ui::Button* backdrop = Parts::Button(root, "Backdrop", {0, 0}, {1920, 1080});
    UI::Looks::Backdrop(*backdrop);
    engine::Object* window = Parts::Box(root, "Window", {0, 0}, WindowSize);
    UI::Looks::Backing(*window, {0, 0}, WindowSize);
    auto* frame = window->AddComponent<UI::WindowFrameView>();
    const float top_ = WindowSize.y / 2 - 30;
    frame->title = Caption(window, "Title", {0, top_}, {600, 40}, 28, engine::ui::TextAnchor::MiddleCenter);
    frame->closeButton = Parts::Button(window, "Close", {WindowSize.x / 2 - 36, top_}, {48, 40}, "×");
    frame->backButton = Parts::Button(window, "Back", {-WindowSize.x / 2 + 40, top_}, {48, 40}, "‹");
    frame->forwardButton = Parts::Button(window, "Forward", {-WindowSize.x / 2 + 94, top_}, {48, 40}, "›");
    frame->helpButton = Parts::Button(window, "Help", {WindowSize.x / 2 - 90, top_}, {48, 40}, "?");
    w->_frame = frame;
    // In the order of the controller's tab indices. The loop below reads one name per tab, so a
    // higher TabCount needs more names here.
    const char* tabNames[] = {"AuctionsTab", "BuyNowTab", "EmotesTab", "ShipsTab",
                              "SpeedTab",    "ProjectilesTab", "TeleportsTab"};
    const float tabWidth = 150;
    for (std::size_t i = 0; i < ShopMenuController::TabCount; ++i) {
        // The first tab is centred at -590 + 40 + 75 = -475 and each next one 158 further right.
        // The seventh lands at 473 and ends at 548, inside the window's edge at 590.
        const float x = -WindowSize.x / 2 + 40 + tabWidth / 2 + (tabWidth + 8) * static_cast<float>(i);
        UI::RectButtonView* tab = ButtonView(window, tabNames[i], {x, top_ - 56}, {tabWidth, 40});
        // A strip 4 high along the tab's lower edge, hidden until the tab is selected.
        engine::ui::Image* marker = Picture(&tab->GetObject(), "Selected", {0, -18}, {tabWidth - 10, 4}, Gold);
        marker->GetObject().SetActive(false);
        tab->selectedBg = &marker->GetObject();
        w->_tabButtons[i] = tab;
    }
    // Centres the pages at y -60, which puts their lower edge 10 above the window's and their
    // upper edge at 250, below the tabs, which end at 274. The three pages share this place, so
    // only one should be active at a time.
    const Vector2 pageAt{0, -WindowSize.y / 2 + PageSize.y / 2 + 10};
    engine::Object* auctions = Parts::Box(window, "AuctionsContent", pageAt, PageSize);
    BuildAuctionsPage(*w, auctions);
    auctions->SetActive(false);
    w->_auctionsContent = auctions;
    engine::Object* buyNow = Parts::Box(window, "BuyNowContent", pageAt, PageSize);
    BuildBuyNowPage(*w, buyNow);
    // The one page left switched on in the template.
    w->_buyNowContent = buyNow;
    BuildCosmeticsPage(*w, window, pageAt);
}

}  // namespace

// Rows go before the window, whose builder looks up their templates by path.
void RegisterShopTemplates() {
    RegisterOnce(ShopBuyRowPath, BuildBuyRow);
    RegisterOnce(AuctionLotRowPath, BuildAuctionLotRow);
    RegisterOnce(CosmeticShopRowPath, BuildCosmeticRow);
    RegisterOnce(ShopMenuPath, BuildShopMenu);
}

}  // namespace QELT::Content
