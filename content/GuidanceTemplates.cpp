/*
 * Builds the object trees for the missions panel, the tutorial guide, the resource-gain line and
 * the prologue replay panel, and fills the data assets they and the first battle use.
 * RegisterGuidanceTemplates goes through the paths in turn and runs a registration only where its
 * path is still free. Order matters there: the row comes before the section, the section before
 * the panel, the script before the guide, and the gain line before its settings, as the later
 * builders look the earlier entries up by path. The builders store the parts they make in the
 * fields of a view or controller on the root. BuildTutorialGuide then makes a live copy of the
 * guide from its template.
 */
#include "content/GuidanceTemplates.h"

#include <memory>
#include <string>

#include "effects/ResourceGainFeed.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "guidance/MissionsPanel.h"
#include "guidance/PrologueReplayPanel.h"
#include "guidance/first_battle/PrologueConfig.h"
#include "maps/MapTileConfig.h"
#include "guidance/TutorialGuide.h"
#include "guidance/TutorialScript.h"
#include "ui/RectButtonView.h"
#include "ui/SidePanel.h"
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

// The callers here use the result without a null check, so hand in only objects that already have
// a RectTransform, such as those from CreateUiObject or Parts::Box.
engine::ui::RectTransform* Rt(engine::Object* o) {
    return o->GetComponent<engine::ui::RectTransform>();
}

// Slicing keeps the rounded corners at their own size when the image is stretched, so one sprite
// serves a 4-unit bar and a 620-unit panel alike. The call adds a new Image, so use it once on an
// object that has none.
engine::ui::Image* Tinted(engine::Object* o, Color color) {
    auto* image = o->AddComponent<engine::ui::Image>();
    image->SetSprite(UI::UiTheme::Rounded());
    image->SetType(engine::ui::Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

// Alignment and font size are set after Parts::Label has made the text, so they win over what the
// label starts with. A caller that wants another alignment or a theme role must apply it after
// this call.
engine::ui::Text* LeftLabel(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size, float fontSize) {
    engine::ui::Text* text = Parts::Label(parent, name, at, size);
    text->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    text->SetFontSize(fontSize);
    return text;
}

// An entry already stored under the path is kept and reg is not called. That makes repeated
// registration harmless and lets an earlier entry take the place of the one built here.
template <typename Register>
void Once(std::string_view path, Register reg) {
    if (!engine::Resources::Exists(path)) reg();
}

// Offsets count from the middle of the row, which runs from -160 to 160. The title covers -150 to
// 110 and the stage badge 114 to 154, so widening either one makes them meet.
void RegisterMissionItem() {
    engine::Resources::RegisterTemplate(std::string(MissionItemTemplatePath), [](engine::Object& root) {
        root.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({320, 58});
        // The section's body sets the heights of its rows itself, so the 58 in the size delta
        // would not hold there. The minimum height is what keeps the row from shrinking.
        root.AddComponent<engine::ui::LayoutElement>()->SetMinHeight(58);
        auto* row = root.AddComponent<Guidance::MissionItemView>();
        engine::ui::Image* background = Tinted(&root, Guidance::MissionItemView::ColorRowPlain);
        auto* button = root.AddComponent<engine::ui::Button>();
        button->SetTargetGraphic(background);
        row->_rowBackground = background;
        row->_rowButton = button;
        row->_hoverFx = root.AddComponent<UI::UiHoverFx>();
        engine::Object* clickBar = Parts::Box(&root, "ClickBar", {-156, 0}, {4, 46});
        Tinted(clickBar, UI::UiTheme::Palette().accent);
        row->_clickBar = clickBar;
        row->_title = LeftLabel(&root, "Title", {-20, 14}, {260, 22}, 17);
        row->_stageBadge = Parts::Label(&root, "StageBadge", {134, 14}, {40, 22});
        row->_counter = LeftLabel(&root, "Counter", {-70, -16}, {160, 18}, 14);
        row->_rewardLabel = LeftLabel(&root, "Reward", {80, -16}, {140, 18}, 14);
        engine::Object* track = Parts::Box(&root, "Track", {-20, -2}, {280, 6});
        Tinted(track, Color{1.0f, 1.0f, 1.0f, 0.12f});
        // The fill is a child of the track and has the same 280 by 6 size, so at full size it
        // covers the track exactly. A change to the track's width has to be made here too.
        engine::Object* fill = Parts::Box(track, "Fill", {0, 0}, {280, 6});
        auto* fillImage = fill->AddComponent<engine::ui::Image>();
        // An image's colour multiplies its sprite, so white lets the green and golden bar sprites
        // show in their own colours.
        fillImage->SetColor(Color::White());
        row->_fill = fillImage;
        row->_fillGreen = engine::ui::MakeSprite("UI/Missions/BarGreen", {8, 8});
        row->_fillGolden = engine::ui::MakeSprite("UI/Missions/BarGolden", {8, 8});
    });
}

// A section is three stacked parts: a thin line, a header button and a body for the rows. The
// root's layout group places them, so the zero offsets passed for them do not matter, while their
// minimum heights do.
void RegisterMissionSection() {
    engine::Resources::RegisterTemplate(std::string(MissionSectionTemplatePath), [](engine::Object& root) {
        root.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({330, 40});
        auto* layout = root.AddComponent<engine::ui::VerticalLayoutGroup>();
        // The group sets both width and height of its children. Only width is forced to expand, so
        // children fill the section across but keep the height they ask for.
        layout->SetChildControlSize(true, true);
        layout->SetChildForceExpand(true, false);
        layout->SetSpacing(4);
        auto* section = root.AddComponent<Guidance::MissionSectionView>();
        engine::Object* separator = Parts::Box(&root, "Separator", {0, 0}, {330, 1});
        separator->AddComponent<engine::ui::LayoutElement>()->SetMinHeight(1);
        section->_separator = Tinted(separator, Color{1.0f, 1.0f, 1.0f, 0.15f});
        engine::ui::Button* header = Parts::Button(&root, "Header", {0, 0}, {330, 36});
        header->GetObject().AddComponent<engine::ui::LayoutElement>()->SetMinHeight(36);
        section->_headerButton = header;
        section->_title = LeftLabel(&header->GetObject(), "Title", {10, 0}, {280, 30}, 17);
        engine::ui::Text* chevron = Parts::Label(&header->GetObject(), "Chevron", {148, 0}, {24, 24});
        chevron->SetText("<");
        section->_chevron = &chevron->GetObject();
        // The body starts with no height and takes it from the rows put into it, through its own
        // layout group. An empty body therefore adds no row height to the section.
        engine::Object* body = Parts::Box(&root, "Body", {0, 0}, {330, 0});
        auto* rows = body->AddComponent<engine::ui::VerticalLayoutGroup>();
        rows->SetChildControlSize(true, true);
        rows->SetChildForceExpand(true, false);
        rows->SetSpacing(4);
        section->_body = body;
        // The row template must already be registered when this builder runs, or the section has
        // nothing to make its rows from.
        section->_itemPrefab = engine::Resources::LoadTemplate(MissionItemTemplatePath);
    });
}

void RegisterMissionsPanel() {
    using Guidance::MissionsPanelController;
    engine::Resources::RegisterTemplate(std::string(MissionsPanelController::TemplatePath), [](engine::Object& root) {
        Parts::FillParent(root);
        auto* controller = root.AddComponent<MissionsPanelController>();
        // A side panel at the right edge of the screen.
        engine::Object* panel = engine::ui::CreateUiObject("Panel", &root);
        auto* rect = Rt(panel);
        // Anchor and pivot both sit at the middle of the right edge, so the offset of -16 below is
        // a fixed gap to the screen's edge at any resolution. The panel stays centred vertically.
        rect->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
        rect->SetPivot({1.0f, 0.5f});
        rect->SetSizeDelta({360, 620});
        rect->SetAnchoredPosition({-16, 0});
        Tinted(panel, UI::UiTheme::Palette().panel);
        panel->AddComponent<UI::SidePanel>();
        controller->_panel = panel;
        engine::ui::Text* title = Parts::Label(panel, "Title", {-20, 286}, {300, 32});
        UI::UiTheme::Text(*title, UI::UiTextRole::Title);
        controller->_headerText = title;
        controller->_closeButton = Parts::Button(panel, "Close", {156, 286}, {32, 32}, "X");
        // The panel reaches from -310 to 310. The viewport covers -300 to 252 and the title 270 to
        // 302, so scrolled rows are clipped before they reach the title and the close button.
        engine::Object* viewport = Parts::Box(panel, "Viewport", {0, -24}, {340, 552});
        viewport->AddComponent<engine::ui::RectClip>();
        engine::Object* content = engine::ui::CreateUiObject("Content", viewport);
        auto* contentRect = Rt(content);
        // The content is pinned to the viewport's top edge and stretched across it, with its pivot
        // at the top. It therefore grows downwards, and the size delta of 0 in x means exactly the
        // viewport's width.
        contentRect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        contentRect->SetPivot({0.5f, 1.0f});
        contentRect->SetSizeDelta({0, 0});
        auto* layout = content->AddComponent<engine::ui::VerticalLayoutGroup>();
        layout->SetChildControlSize(true, true);
        layout->SetChildForceExpand(true, false);
        layout->SetSpacing(6);
        // The two vertical anchors coincide, so the content's height is its size delta alone,
        // which starts at 0. The fitter replaces it with the height the layout group asks for.
        auto* fitter = content->AddComponent<engine::ui::ContentSizeFitter>();
        fitter->SetVerticalFit(engine::ui::ContentSizeFitter::FitMode::PreferredSize);
        controller->_content = content;
        engine::ui::Text* empty = Parts::Label(panel, "Empty", {0, 0}, {300, 60});
        UI::UiTheme::Text(*empty, UI::UiTextRole::Small);
        controller->_emptyLabel = &empty->GetObject();
        controller->_sectionPrefab = engine::Resources::LoadTemplate(MissionSectionTemplatePath);
    });
}

// Ring, bubble, tail and texts are made at the centre with just their sizes. The guide gets
// references to their rects, groups and texts, and their final places are not decided here.
void RegisterTutorialGuide() {
    engine::Resources::RegisterTemplate(std::string(TutorialGuideTemplatePath), [](engine::Object& root) {
        Parts::FillParent(root);
        auto* guide = root.AddComponent<Guidance::TutorialGuide>();
        // The script is looked up when the builder runs, so its asset has to be registered before
        // this template is used.
        guide->script = engine::Resources::Load<Guidance::TutorialScript>(Guidance::TutorialScript::ResourcePath);
        const Color gold{0.922f, 0.78f, 0.451f, 1.0f};
        // The ring over the element, then the bubble above it.
        engine::Object* ringObject = Parts::Box(&root, "PulseRing", {0, 0}, {64, 64});
        auto* ring = ringObject->AddComponent<UI::UiPulseRingGraphic>();
        auto* marker = ringObject->AddComponent<Guidance::TutorialPulseMarker>();
        marker->ring = ring;
        marker->color = gold;
        guide->pulse = marker;
        engine::Object* bubble = Parts::Box(&root, "Bubble", {0, 0}, {312, 80});
        Tinted(bubble, Color{0.07f, 0.13f, 0.2f, 0.96f});
        guide->bubble = Rt(bubble);
        // A canvas group acts on the bubble together with its children, so the whole bubble can
        // fade as one. The pulse ring is a sibling and stays outside it.
        guide->bubbleGroup = bubble->AddComponent<engine::ui::CanvasGroup>();
        // A square turned on its corner: it reads as a point on every side.
        engine::Object* tail = Parts::Box(bubble, "Tail", {0, 0}, {20, 20});
        Tinted(tail, gold);
        tail->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, 45.0f));
        // The smaller square lies over the gold one and leaves a rim of (20 - 16) / 2 = 2 units.
        // It has the bubble's colour but full opacity, so the gold does not shine through.
        engine::Object* tailFill = Parts::Box(bubble, "TailFill", {0, 0}, {16, 16});
        Tinted(tailFill, Color{0.07f, 0.13f, 0.2f, 1.0f});
        tailFill->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, 45.0f));
        guide->tail = Rt(tail);
        guide->tailFill = Rt(tailFill);
        engine::ui::Text* header = LeftLabel(bubble, "Header", {0, 0}, {280, 20}, 14);
        header->SetColor(gold);
        guide->headerText = header;
        engine::ui::Text* body = LeftLabel(bubble, "Body", {0, 0}, {280, 40}, 17);
        // The body can run over several lines. Aligned to the top it starts at the same place
        // whatever its length, where the helper's middle alignment would shift it.
        body->SetAlignment(engine::ui::TextAnchor::UpperLeft);
        guide->bodyText = body;
        guide->progressText = LeftLabel(bubble, "Progress", {0, 0}, {280, 18}, 14);
        guide->helpButton = Parts::Button(bubble, "Help", {136, 24}, {24, 24}, "?");
    });
}

void RegisterResourceGainLine() {
    engine::Resources::RegisterTemplate(std::string(ResourceGainLineTemplatePath), [](engine::Object& root) {
        auto* canvas = root.AddComponent<engine::ui::Canvas>();
        canvas->SetRenderMode(engine::ui::RenderMode::WorldSpace);
        auto* popup = root.AddComponent<Effects::ResourceGainPopup>();
        // Canvas units to world units: a 36-unit text is about 0.7 world units tall.
        engine::Object* line = engine::ui::CreateUiObject("Line", &root);
        // The scale sits on the line and not on the root, so label and icon shrink together: the
        // 200 by 44 label box becomes 4 by 0.88 world units and the 32-unit icon 0.64.
        line->SetLocalScale({0.02f, 0.02f, 0.02f});
        engine::Object* label = Parts::Box(line, "Label", {30, 0}, {200, 44});
        auto* text = label->AddComponent<engine::ui::Text>();
        UI::UiTheme::Text(*text, UI::UiTextRole::Title);
        // Size and alignment follow the theme call so that they override whatever the Title role
        // sets.
        text->SetFontSize(36);
        text->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
        auto* labelRect = Rt(label);
        // With the pivot on its left edge the label begins at x = 30 and grows to the right. The
        // icon ends at 16, which leaves a gap of 14; a centred pivot would start the label at -70,
        // across the icon.
        labelRect->SetPivot({0.0f, 0.5f});
        popup->label = text;
        engine::Object* icon = Parts::Box(line, "Icon", {0, 0}, {32, 32});
        popup->icon = icon->AddComponent<engine::ui::Image>();
    });
}

// The replay panel: a small card at the left edge, under the top bar, with a
// title, a line of info and one button.
void RegisterPrologueReplayPanel() {
    using Prologue::PrologueReplayPanel;
    engine::Resources::RegisterTemplate(std::string(PrologueReplayPanel::ResourcePath), [](engine::Object& root) {
        auto* rootRect = root.AddComponent<engine::ui::RectTransform>();
        rootRect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rootRect->SetPivot({0.0f, 1.0f});
        rootRect->SetSizeDelta({260, 118});
        rootRect->SetAnchoredPosition({16, -120});
        auto* panel = root.AddComponent<PrologueReplayPanel>();
        // The component sits on the root and the visible card is a child, so the card can be
        // hidden while the component stays active.
        engine::Object* body = Parts::Box(&root, "Body", {0, 0}, {260, 118});
        Tinted(body, UI::UiTheme::Palette().panel);
        panel->_panel = body;
        engine::ui::Text* title = LeftLabel(body, "Title", {0, 38}, {236, 24}, 17);
        UI::UiTheme::Text(*title, UI::UiTextRole::Title);
        // The theme role is applied after LeftLabel, so the left alignment is set once more to
        // hold whatever the role chooses.
        title->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
        panel->_title = title;
        engine::ui::Text* info = LeftLabel(body, "Info", {0, 4}, {236, 40}, 14);
        info->SetAlignment(engine::ui::TextAnchor::UpperLeft);
        panel->_info = info;
        engine::ui::Button* button = Parts::Button(body, "Button", {0, -36}, {236, 32}, "");
        auto* view = button->GetObject().GetComponent<UI::RectButtonView>();
        // A view that the button already has is reused, so there are never two on one button. Its
        // label is filled in below only when it is still empty.
        if (!view) view = button->GetObject().AddComponent<UI::RectButtonView>();
        view->button = button;
        if (!view->label.Get()) view->label = button->GetObject().GetComponentInChildren<engine::ui::Text>();
        panel->_button = view;
    });
}

// The first battle's sea: map 50 (grid column 4, row 9), 120 by 120 units
// with the two start corners at (60, -60) and (-60, -60) and the ring of
// towers about (0, 18). Reefs and rocks frame the edges and a few islands
// stand between the corners and the ring; the middle stays open water.
std::shared_ptr<const Maps::MapTileConfig> PrologueMapTile() {
    auto tile = std::make_shared<Maps::MapTileConfig>();
    tile->name = std::string(Prologue::PrologueConfig::MapResourcePath);
    tile->gridPosition = {4, 9};
    tile->mapName = "Chrzest bojowy";
    tile->biome = Maps::MapBiome::IslandBattle1;
    tile->showClouds = false;
    // The ground is twice as wide as the 120-unit battle area and reaches 60 units past each side,
    // so the props at 66 still stand on it.
    tile->groundSize = {240.0f, 240.0f};
    tile->canGoNorth = tile->canGoSouth = tile->canGoEast = tile->canGoWest = false;
    // Turns a prop about the vertical axis only and scales it in x and z, leaving its height
    // alone. The template is looked up at once, and a prop whose template is not found is left out
    // of the tile without a message, so the prop templates must be registered before this runs.
    const auto prop = [&](const char* path, engine::Vector3 at, float yaw, float scale) {
        Maps::MapObjectData data;
        data.objectPrefab = engine::Resources::LoadTemplate(path);
        data.position = at;
        data.rotation = {0.0f, yaw, 0.0f};
        data.scale = {scale, 1.0f, scale};
        if (data.objectPrefab) tile->mapObjects.push_back(std::move(data));
    };
    // The steps put t at -48, -24, 0, 24 and 48. The reefs along z = 66 turn 0, 90, 0, 90, 0
    // degrees, as i & 1 is 1 for -1 too. The rocks shift by 12 to z = -36 up to 60, and the two
    // sides turn in opposite directions, so they mirror each other.
    for (int i = -2; i <= 2; ++i) {
        const float t = static_cast<float>(i) * 24.0f;
        prop("Maps/Props/Reef", {t, 0.0f, 66.0f}, 90.0f * static_cast<float>(i & 1), 1.0f);
        prop("Maps/Props/Rock", {66.0f, 0.0f, t + 12.0f}, 30.0f * static_cast<float>(i), 1.0f);
        prop("Maps/Props/Rock", {-66.0f, 0.0f, t + 12.0f}, -30.0f * static_cast<float>(i), 1.0f);
    }
    // The islands stand about 47 units from the ring's centre at (0, 18) and about 53 from the
    // nearer start corner: for the right one, 26 across and 46 along from (60, -60).
    prop("Maps/Props/Island", {-34.0f, 0.0f, -14.0f}, 0.0f, 0.8f);
    prop("Maps/Props/Island", {34.0f, 0.0f, -14.0f}, 60.0f, 0.8f);
    prop("Maps/Props/Reef", {0.0f, 0.0f, -40.0f}, 0.0f, 1.0f);
    prop("Maps/Props/Buoy", {-44.0f, 0.0f, -40.0f}, 0.0f, 1.0f);
    prop("Maps/Props/Buoy", {44.0f, 0.0f, -40.0f}, 0.0f, 1.0f);
    return tile;
}

}  // namespace

void RegisterGuidanceTemplates() {
    Once(MissionItemTemplatePath, RegisterMissionItem);
    Once(MissionSectionTemplatePath, RegisterMissionSection);
    Once(Guidance::MissionsPanelController::TemplatePath, RegisterMissionsPanel);
    Once(Guidance::TutorialScript::ResourcePath, [] {
        engine::Resources::RegisterAsset<Guidance::TutorialScript>(std::string(Guidance::TutorialScript::ResourcePath),
                                                                   Guidance::TutorialScript::Authored());
    });
    Once(TutorialGuideTemplatePath, RegisterTutorialGuide);
    Once(ResourceGainLineTemplatePath, RegisterResourceGainLine);
    Once(Prologue::PrologueReplayPanel::ResourcePath, RegisterPrologueReplayPanel);
    Once(Prologue::PrologueConfig::MapResourcePath, [] {
        engine::Resources::RegisterAsset<Maps::MapTileConfig>(std::string(Prologue::PrologueConfig::MapResourcePath),
                                                              PrologueMapTile());
    });
    // The popup template is taken from the registration just above, so moving this entry before it
    // would leave the settings without a popup.
    Once(Effects::ResourceGainSettings::ResourcePath, [] {
        Effects::ResourceGainSettings settings;
        settings.popupPrefab = engine::Resources::LoadTemplate(ResourceGainLineTemplatePath);
        settings.silverIcon = engine::ui::MakeSprite("Effects/Gain/Silver", {32, 32});
        settings.goldIcon = engine::ui::MakeSprite("Effects/Gain/Gold", {32, 32});
        settings.shardsIcon = engine::ui::MakeSprite("Effects/Gain/Shards", {32, 32});
        engine::Resources::RegisterAsset<Effects::ResourceGainSettings>(
            std::string(Effects::ResourceGainSettings::ResourcePath), std::move(settings));
    });
}

// Call it after RegisterGuidanceTemplates. A missing template is logged and the scene goes on
// without the guide. Every successful call adds another layer with its own guide, so one call per
// scene is enough.
void BuildTutorialGuide() {
    auto source = engine::Resources::LoadTemplate(TutorialGuideTemplatePath);
    if (!source) {
        engine::Log::Error("[Scenes] Brak szablonu przewodnika samouczka — scena bez dymka.");
        return;
    }
    // The layer is made after the template check, so a failed lookup leaves no empty canvas
    // behind. It has no parent and stands at the top of the scene.
    engine::Object* layer = engine::ui::CreateUiObject("TutorialLayer", nullptr);
    UI::UIManager::ConfigureLayerCanvas(*layer, UI::UILayer::Tutorial);
    engine::Instantiate(*source, layer);
}

}  // namespace QELT::Content
