/*
 * Builds the objects of the timed event by hand, out of components and interface parts, and
 * registers each builder under its path. The registry calls a builder with an empty root object;
 * the builder adds children and components and stores pointers to them in the view or window
 * component on that root. Those components find their parts through these pointers, so a part that
 * is built but not assigned stays out of their reach. The lobby window also loads the row template
 * while it is being built, which ties the two registrations together.
 */
#include "content/TimedEventTemplates.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "economy/TimedEventInstanceHud.h"
#include "economy/TimedEventLobbyWindow.h"
#include "effects/SlowFieldZoneView.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "hud/IbTopBarView.h"
#include "hud/UiHpBarFx.h"
#include "ui/RectButtonView.h"
#include "ui/UiParts.h"
#include "ui/UiScreenLooks.h"
#include "ui/WindowFrameView.h"
#include "world/GroundBorderUtil.h"
#include "world/Projectile.h"

namespace QELT::Content {
namespace {

// Loading the template doubles as the test for its presence: a non-null result means the path is
// taken, and the new builder is dropped without being run.
void RegisterOnce(std::string_view path, engine::TemplateBuilder builder) {
    if (engine::Resources::LoadTemplate(path)) return;
    engine::Resources::RegisterTemplate(std::string(path), std::move(builder));
}

// A flat layer: sprites and outlines lie in their x-y plane, turned onto the sea.
engine::Object* FlatChild(engine::Object& root, const char* name, float lift) {
    engine::Object* o = engine::Object::Create(name, &root);
    o->SetLocalRotation(engine::Quaternion::AngleAxis(90.0f, engine::Vector3::Right()));
    // The position is in the root's space, which the child's own turn does not affect, so lift is
    // plain height above the root. The decal uses 0 for the disc and 0.005 for the outline to keep
    // the two flat layers from sharing one plane.
    o->SetLocalPosition({0.0f, lift, 0.0f});
    return o;
}

// Motes drifting up from a disc of the authored radius, tinted.
engine::ParticleSystem* FieldParticles(engine::Object& root, const char* name, engine::Color tint, float rate) {
    engine::Object* o = engine::Object::Create(name, &root);
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->Main().loop = true;
    // Nothing is emitted on waking; the system has to be started through the pointer that is
    // returned.
    ps->Main().playOnAwake = false;
    ps->Main().startSpeed = 0.4f;
    ps->Main().startSize = engine::MinMaxCurve::Between(0.15f, 0.35f);
    ps->Main().startColor = tint;
    // At the ice layer's 12 motes a second this cap is reached only if a mote lives longer than
    // about 5.3 seconds (64 / 12).
    ps->Main().maxParticles = 64;
    ps->Emission().rateOverTime = rate;
    ps->Shape().shapeType = engine::ParticleShapeType::Circle;
    ps->Shape().radius = Effects::SlowFieldZoneView::AuthoredIceRadius;
    // The object itself is not turned as in FlatChild, so the emitting circle is laid flat through
    // its shape instead.
    ps->Shape().rotation = {-90.0f, 0.0f, 0.0f};
    o->AddComponent<engine::ParticleSystemRenderer>();
    return ps;
}

// The glow particles have no speed of their own. At 40 a second and 0.45 s of life about 18 of
// them are alive at once, so a change to either number alters how dense the shot looks.
void BuildLavaShot(engine::Object& shot) {
    auto* glow = shot.AddComponent<engine::ParticleSystem>();
    glow->Main().startLifetime = 0.45f;
    glow->Main().startSpeed = 0.0f;
    glow->Main().startSize = 0.8f;
    glow->Main().startColor = engine::MinMaxGradient::Between({1.0f, 0.75f, 0.2f, 1.0f}, {1.0f, 0.3f, 0.05f, 1.0f});
    glow->Emission().rateOverTime = 40.0f;
    shot.AddComponent<engine::ParticleSystemRenderer>();
    auto* projectile = shot.AddComponent<World::Projectile>();
    projectile->speed = 14.0f;
    projectile->maxArc = 6.0f;
}

namespace Parts = UI::Parts;
using engine::Vector2;
using UI::TimedEvent::TimedEventInstanceHud;
using UI::TimedEvent::TimedEventLobbyRowView;
using UI::TimedEvent::TimedEventLobbyWindow;

// Positions are centres measured from the middle of the row. The labels span x from -390 to 90 and
// the button from 210 to 390, inside the row's edges at -410 and 410.
void BuildLobbyRow(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({820, 84});
    auto* row = o.AddComponent<TimedEventLobbyRowView>();
    Parts::Picture(&o, "Backing", {0, 0}, {820, 84}, {0.1f, 0.09f, 0.07f, 0.8f});
    row->_titleLabel = Parts::Label(&o, "Title", {-150, 18}, {480, 34});
    row->_titleLabel->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    row->_membersLabel = Parts::Label(&o, "Members", {-150, -18}, {480, 34});
    row->_membersLabel->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    row->_membersLabel->SetRichText(true);
    row->_joinButton = Parts::ButtonView(&o, "Join", {300, 0}, {180, 52});
}

// The window component sits on top while everything visible hangs under Root. Hiding _root
// therefore leaves the component's own object active.
void BuildLobbyWindow(engine::Object& top) {
    const Vector2 size{960, 760};
    Parts::FillParent(top);
    engine::Object* root = Parts::Panel(&top, "Root");
    UI::Looks::Backdrop(*Parts::Button(root, "Backdrop", {0, 0}, {1920, 1080}));
    engine::Object* window = Parts::Box(root, "Window", {0, 0}, size);
    UI::Looks::Backing(*window, {0, 0}, size);
    auto* frame = window->AddComponent<UI::WindowFrameView>();
    // With a height of 760 the title line lies at y = 344. The title is 760 wide and ends at x =
    // 380; the close button starts at 416, so the two stay clear of each other.
    frame->title = Parts::Label(window, "Title", {0, size.y * 0.5f - 36}, {size.x - 200, 48});
    frame->closeButton = Parts::Button(window, "Close", {size.x * 0.5f - 40, size.y * 0.5f - 36}, {48, 48}, "X");

    auto* w = top.AddComponent<TimedEventLobbyWindow>();
    w->_root = root;
    w->_frame = frame;
    w->_infoText = Parts::Label(window, "Info", {0, 250}, {880, 70});
    w->_infoText->SetWrapping(true);
    w->_emptyText = Parts::Label(window, "Empty", {0, 40}, {700, 48});
    // Four rows at their authored height of 84 with three gaps of 10 take 366 of the 380 units
    // here.
    engine::Object* rows = Parts::Box(window, "Rooms", {0, 20}, {840, 380});
    auto* layout = rows->AddComponent<engine::ui::VerticalLayoutGroup>();
    layout->SetSpacing(10);
    w->_rowsRoot = rows->GetComponent<engine::ui::RectTransform>();
    // The row template must be registered by the time this builder runs.
    w->_rowPrefab = engine::Resources::LoadTemplate(TimedEventLobbyRowPath);
    w->_statusText = Parts::Label(window, "Status", {0, -220}, {880, 40});
    w->_createButton = Parts::ButtonView(window, "Create", {-240, -310}, {220, 56});
    w->_leaveButton = Parts::ButtonView(window, "Leave", {0, -310}, {220, 56});
    w->_startButton = Parts::ButtonView(window, "Start", {240, -310}, {220, 56});
}

// The top bar at the top of the screen: the clock in the middle, the damage
// done on the left, the boss's hit points on the right, the lead bar between
// them, the hint under it and the five member markers below.
void BuildInstanceHud(engine::Object& top) {
    Parts::FillParent(top);
    auto* hud = top.AddComponent<TimedEventInstanceHud>();
    engine::Object* barObject = Parts::Box(&top, "TopBar", {0, 470}, {760, 120});
    auto* rt = barObject->GetComponent<engine::ui::RectTransform>();
    // The anchors move to the top centre before the position is set, because an anchored position
    // is measured from the anchors. The bar is 120 high and centred 70 below the top edge, which
    // leaves 10 above it at any screen height.
    rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rt->SetAnchoredPosition({0, -70});
    auto* bar = barObject->AddComponent<Hud::IbTopBarView>();
    hud->_bar = bar;
    Parts::Picture(barObject, "Backing", {0, 10}, {760, 80}, {0.06f, 0.05f, 0.04f, 0.8f});
    bar->_ownScore = Parts::Label(barObject, "OwnScore", {-300, 20}, {140, 36});
    bar->_enemyScore = Parts::Label(barObject, "EnemyScore", {300, 20}, {140, 36});
    bar->_clock = Parts::Label(barObject, "Clock", {0, 28}, {160, 40});
    bar->_ownName = Parts::Label(barObject, "OwnName", {-300, 48}, {140, 24});
    bar->_enemyName = Parts::Label(barObject, "EnemyName", {300, 48}, {140, 24});
    engine::Object* leadBack =
        &Parts::Picture(barObject, "LeadBack", {0, -6}, {440, 14}, {0.62f, 0.16f, 0.1f, 1.0f})->GetObject();
    // The lead lies over a back of the same size, so the part it does not fill shows the back's
    // colour. It starts at one half, with neither side ahead.
    engine::ui::Image* lead = Parts::Picture(leadBack, "Lead", {0, 0}, {440, 14}, {0.922f, 0.78f, 0.451f, 1.0f});
    lead->SetType(engine::ui::Image::Type::Filled);
    lead->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
    lead->SetFillAmount(0.5f);
    bar->_lead = lead->GetObject().AddComponent<UI::UiHpBarFx>();
    // The lead is a child of this back, so listing the back alone switches both.
    bar->_combatOnly.emplace_back(leadBack);
    bar->_hint = Parts::Label(barObject, "Hint", {0, -34}, {700, 30});
    engine::Object* pips = Parts::Box(barObject, "Members", {0, -66}, {200, 24});
    bar->_bastionsRoot = pips;
    // With five markers x runs -80, -40, 0, 40, 80, centred in the 200 wide box. Another count
    // needs a new start value to stay centred.
    for (std::size_t i = 0; i < TimedEventInstanceHud::MemberMarkers; ++i) {
        const float x = -80.0f + 40.0f * static_cast<float>(i);
        engine::ui::Image* frameImage =
            Parts::Picture(pips, "Frame" + std::to_string(i), {x, 0}, {24, 24}, bar->_bastionDown);
        engine::ui::Image* fill =
            Parts::Picture(&frameImage->GetObject(), "Fill", {0, 0}, {18, 18}, {0.55f, 0.85f, 0.45f, 1});
        fill->SetType(engine::ui::Image::Type::Filled);
        fill->SetFillMethod(engine::ui::Image::FillMethod::Vertical);
        fill->SetFillAmount(0.0f);
        // Frame and fill are appended in the same pass, so one index means the same member in both
        // lists.
        bar->_bastionFrames.emplace_back(frameImage);
        bar->_bastionFills.emplace_back(fill);
    }
    // The whole HUD starts switched off, its component's object included, so whoever shows it must
    // activate the top object itself.
    top.SetActive(false);
}

}  // namespace

// Used for both the lava pool and the area-zone decal, so a change here shows in both. Disc and
// outline are built with radius 1, the motes with the view's own authored radius; scaling has to
// start from those sizes.
void BuildAreaFieldDecal(engine::Object& root) {
    auto* view = root.AddComponent<Effects::SlowFieldZoneView>();
    auto* disc = FlatChild(root, "Backing", 0.0f)->AddComponent<engine::SpriteRenderer>();
    disc->SetSprite(AreaFieldDiscSprite());
    view->backing = disc;
    engine::Object* ring = FlatChild(root, "Outline", 0.005f);
    view->outline =
        World::GroundBorderUtil::CreateRing(*ring, 1.0f, {1, 1, 1, 1}, Effects::SlowFieldZoneView::RingSegments);
    view->ice = FieldParticles(root, "Ice", {0.85f, 0.95f, 1.0f, 0.8f}, 12.0f);
    engine::ParticleSystem* heal = FieldParticles(root, "Heal", {0.6f, 1.0f, 0.7f, 0.9f}, 8.0f);
    // The object is switched off, not just the emission, so it must be activated before the heal
    // motes can appear.
    heal->GetObject().SetActive(false);
    view->healLayer = heal;
}

// The row goes in before the window whose builder loads it, so the row's path resolves whenever
// that builder runs.
void RegisterTimedEventTemplates() {
    RegisterOnce(LavaPoolPath, BuildAreaFieldDecal);
    RegisterOnce(LavaShotPath, BuildLavaShot);
    RegisterOnce(TimedEventLobbyRowPath, BuildLobbyRow);
    RegisterOnce(TimedEventLobbyPath, BuildLobbyWindow);
    RegisterOnce(TimedEventInstanceHudPath, BuildInstanceHud);
}

}  // namespace QELT::Content
