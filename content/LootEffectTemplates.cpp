/*
 * Builds the visual parts of wreck salvage and treasure opening, and registers the salvage line,
 * the rune ring and the thread as templates. Each builder adds a view component to the given
 * object, creates the beams, sprites or meshes it drives and stores them in the view's fields. The
 * views reach one another's prefabs by resource path, so a template must be registered before a
 * builder that loads it runs. Textures, the sprite, meshes and the gold material are made on first
 * use and then shared by all instances.
 */
#include "content/LootEffectTemplates.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/ShipModels.h"
#include "content/StationTemplates.h"
#include "effects/TreasureChannelFx.h"
#include "effects/TreasureChestView.h"
#include "effects/TreasureThreadView.h"
#include "effects/WreckChannelVfx.h"
#include "effects/WreckGlowView.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

namespace QELT::Content {

using engine::Color;
using engine::Vector3;

namespace {

// Adds a child that draws the soft disc. The disc is one unit across, so size is its diameter in
// the parent's units. With flat set, a quarter turn about the x axis lays it on the horizontal
// plane; otherwise it stands upright.
engine::SpriteRenderer* Sprite(engine::Object& parent, const std::string& name, Color tint, float size, bool flat) {
    engine::Object* o = engine::Object::Create(name, &parent);
    if (flat) o->SetLocalRotation(engine::Quaternion::AngleAxis(90.0f, Vector3::Right()));
    o->SetLocalScale({size, size, size});
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(SoftGlintSprite());
    sprite->SetColor(tint);
    return sprite;
}

}  // namespace

std::shared_ptr<engine::Sprite> SoftGlintSprite() {
    // The static local builds the texture once, on the first call; later calls share the same
    // sprite.
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        constexpr int Pixels = 64;
        auto texture = std::make_shared<engine::Texture2D>("SoftGlint", Pixels, Pixels);
        std::vector<engine::Color32> pixels(static_cast<std::size_t>(Pixels * Pixels));
        const float half = Pixels * 0.5f;
        for (int y = 0; y < Pixels; ++y) {
            for (int x = 0; x < Pixels; ++x) {
                // Half a pixel is added to measure from pixel centres, which keeps the disc
                // symmetric: x = 0 gives -0.984 and x = 63 gives +0.984.
                const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
                const float r = std::sqrt(dx * dx + dy * dy);
                // The clamp has to come before the squaring below. In the corners r reaches about
                // 1.39, and the square of -0.39 would turn into a visible alpha of about 39.
                // Halfway out, a = 0.5 gives alpha 63, so the disc fades faster than linearly.
                const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
                pixels[static_cast<std::size_t>(y * Pixels + x)] = {255, 255, 255,
                                                                    static_cast<std::uint8_t>(a * a * 255.0f)};
            }
        }
        texture->SetPixels32(pixels);
        texture->Apply();
        // 64 pixels at 64 pixels per unit make the sprite one unit across, which the sizes passed
        // to Sprite() rely on.
        return std::make_shared<engine::Sprite>("SoftGlint", texture,
                                                engine::RenderRect{0, 0, float(Pixels), float(Pixels)},
                                                engine::Vector2{0.5f, 0.5f}, float(Pixels));
    }();
    return sprite;
}

void BuildSalvageLine(engine::Object& root) {
    auto* view = root.AddComponent<VFX::Wreck::WreckSalvageLineView>();
    engine::Object* beamObject = engine::Object::Create("Beam", &root);
    auto* beam = beamObject->AddComponent<engine::LineRenderer>();
    // The beam's points are world positions, so moving or scaling the root does not shift them.
    beam->SetUseWorldSpace(true);
    beam->Style().startWidth = 1.0f;
    beam->Style().endWidth = 1.0f;
    beam->Style().startColor = {1.0f, 0.86f, 0.45f, 0.9f};
    beam->Style().endColor = beam->Style().startColor;
    // The count comes from the view's own constant, so the line has as many points as that
    // constant says.
    beam->SetPositionCount(VFX::Wreck::WreckSalvageLineView::BeamPoints);
    view->beam = beam;
    view->pool = Sprite(root, "Pool", {1.0f, 0.8f, 0.35f, 0.55f}, 3.2f, true);
    view->shipFlash = Sprite(root, "ShipFlash", {1.0f, 0.92f, 0.6f, 0.9f}, 1.0f, false);
    view->glintTemplate = Sprite(root, "GlintTemplate", {1.0f, 0.9f, 0.5f, 1.0f}, 1.0f, false);
}

void AddWreckGlow(engine::Object& model) {
    auto* glow = model.AddComponent<VFX::Wreck::WreckGlowView>();
    engine::SpriteRenderer* sprite = Sprite(model, "Glow", {1.0f, 1.0f, 1.0f, 1.0f}, 6.0f, true);
    // The negative order sorts the glow behind sprites of order 0.
    sprite->SetSortingOrder(-10);
    glow->glowRoot = &sprite->GetObject();
}

namespace {

constexpr int GlyphCell = 32;
// Also handed to the rune ring as its column count, so atlas and reader stay in step.
constexpr int GlyphColumns = 4;

// Ten rune glyphs in cells of a 4 x 3 atlas, read from the top row down: a
// stave with branches chosen by the bits of the glyph's number.
std::shared_ptr<engine::Texture> RuneAtlas() {
    static const std::shared_ptr<engine::Texture> atlas = [] {
        constexpr int W = GlyphCell * GlyphColumns, H = GlyphCell * 3;
        auto texture = std::make_shared<engine::Texture2D>("TreasureRunes", W, H);
        // The background is transparent white, not transparent black, so that filtering at a
        // stroke's edge does not mix in dark colour. Ten of the twelve cells are drawn; the last
        // two stay empty.
        std::vector<engine::Color32> pixels(static_cast<std::size_t>(W * H), engine::Color32{255, 255, 255, 0});
        auto plot = [&](int x, int y) {
            if (x >= 0 && x < W && y >= 0 && y < H)
                pixels[static_cast<std::size_t>(y * W + x)] = engine::Color32{255, 255, 255, 255};
        };
        // Draws a line with a plus-shaped brush three pixels wide, from cell coordinates offset by
        // the cell's corner. The longest stroke covers 22 pixels in 40 steps, about half a pixel
        // each, so no gaps appear.
        auto stroke = [&](int ox, int oy, float x0, float y0, float x1, float y1) {
            for (int k = 0; k <= 40; ++k) {
                const float f = static_cast<float>(k) / 40.0f;
                const int x = ox + static_cast<int>(x0 + (x1 - x0) * f), y = oy + static_cast<int>(y0 + (y1 - y0) * f);
                for (int d = -1; d <= 1; ++d) {
                    plot(x + d, y);
                    plot(x, y + d);
                }
            }
        };
        for (int i = 0; i < 10; ++i) {
            // Rows count from the top of the picture; pixel rows from its bottom.
            const int ox = GlyphCell * (i % GlyphColumns);
            // Glyph 5 is in column 1 of row 1: ox = 32 and oy = 96 - 32 * 2 = 32.
            const int oy = H - GlyphCell * (i / GlyphColumns + 1);
            stroke(ox, oy, 16, 5, 16, 27);
            // Bits 1 and 2 add the upper right and upper left branches, 4 and 8 the lower ones;
            // glyph 5 (4 + 1) has both on the right. Glyph 0 has no bits set and gets a crossbar
            // instead, so that it is not a bare stave.
            if (i & 1) stroke(ox, oy, 16, 24, 25, 17);
            if (i & 2) stroke(ox, oy, 16, 24, 7, 17);
            if (i & 4) stroke(ox, oy, 16, 12, 25, 5);
            if (i & 8) stroke(ox, oy, 16, 12, 7, 5);
            if (i == 0) stroke(ox, oy, 9, 16, 23, 16);
        }
        texture->SetPixels32(pixels);
        texture->Apply();
        return std::shared_ptr<engine::Texture>(texture);
    }();
    return atlas;
}

std::shared_ptr<engine::Mesh> LidMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        MeshBuilder b;
        // Hinged at the back edge: the lid's origin is the hinge.
        b.Box({0.0f, 0.125f, 0.6f}, {1.7f, 0.25f, 1.2f}, {0.40f, 0.24f, 0.11f, 1.0f});
        return b.Build("TreasureChestLid");
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> LockMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        MeshBuilder b;
        b.Box({0.0f, 0.0f, 0.0f}, {0.3f, 0.35f, 0.06f}, {0.95f, 0.76f, 0.22f, 1.0f});
        return b.Build("TreasureChestLock");
    }();
    return mesh;
}

}  // namespace

void AddTreasureChestView(engine::Object& model, std::string_view modelPath) {
    // The three prefabs are looked up while the view is being built, so their paths have to be
    // registered by then.
    auto* view = model.AddComponent<VFX::Treasure::TreasureChestView>();
    engine::Object* lid = engine::Object::Create("Lid", &model);
    lid->SetLocalPosition({0.0f, 1.05f, -0.6f});
    lid->AddComponent<engine::MeshFilter>()->SetSharedMesh(LidMesh());
    lid->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(MeshBuilder::VertexColourMaterial());
    // The lock is a child of the lid, so it swings along when the lid turns about its hinge.
    engine::Object* lock = engine::Object::Create("Gold", lid);
    // The lid's front face is at z = 1.2 and the lock is 0.06 thick, so a centre at 1.23 sets its
    // back flush against the lid.
    lock->SetLocalPosition({0.0f, 0.0f, 1.23f});
    lock->AddComponent<engine::MeshFilter>()->SetSharedMesh(LockMesh());
    auto* gold = lock->AddComponent<engine::MeshRenderer>();
    // One material serves every chest: a change made to it directly shows on all of them.
    static const auto glowMaterial = [] {
        auto m = std::make_shared<engine::Material>(nullptr, "TreasureGold");
        m->SetVector(VFX::Treasure::TreasureChestView::EmissionId(), {0.9f, 0.65f, 0.2f, 1.0f});
        return m;
    }();
    // The order of the slots matters: goldMaterialIndex below names slot 1, the glow material.
    gold->SetSharedMaterials({MeshBuilder::VertexColourMaterial(), glowMaterial});
    view->lid = lid;
    view->goldRenderer = gold;
    view->goldMaterialIndex = 1;
    view->channelPrefab = engine::Resources::LoadTemplate(TreasureChannelPath);
    view->coinsPrefab = engine::Resources::LoadTemplate(BankCoinFlightPath);
    view->finalePrefab = engine::Resources::LoadTemplate(modelPath);
}

void BuildTreasureChannel(engine::Object& root) {
    auto* ring = root.AddComponent<VFX::Treasure::TreasureChannelFx>();
    engine::SpriteRenderer* rune = Sprite(root, "RuneTemplate", {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, true);
    ring->runeTemplate = rune;
    ring->glyphAtlas = RuneAtlas();
    // Has to match the atlas layout, or the glyph cells would be cut at the wrong places.
    ring->atlasColumns = GlyphColumns;
    ring->threadPrefab = engine::Resources::LoadTemplate(TreasureThreadPath);
}

void BuildTreasureThread(engine::Object& root) {
    auto* thread = root.AddComponent<VFX::Treasure::TreasureThreadView>();
    engine::Object* beamObject = engine::Object::Create("Beam", &root);
    auto* beam = beamObject->AddComponent<engine::LineRenderer>();
    beam->Style().startColor = {1.0f, 0.84f, 0.4f, 0.85f};
    beam->Style().endColor = beam->Style().startColor;
    thread->line = beam;
    thread->glintTemplate = Sprite(root, "GlintTemplate", {1.0f, 0.92f, 0.55f, 1.0f}, 1.0f, false);
}

void RegisterLootEffectTemplates() {
    // The thread comes before the ring, whose builder loads it by path.
    if (!engine::Resources::LoadTemplate(TreasureThreadPath))
        engine::Resources::RegisterTemplate(std::string(TreasureThreadPath), BuildTreasureThread);
    if (!engine::Resources::LoadTemplate(TreasureChannelPath))
        engine::Resources::RegisterTemplate(std::string(TreasureChannelPath), BuildTreasureChannel);
    if (!engine::Resources::LoadTemplate(SalvageLinePath))
        engine::Resources::RegisterTemplate(std::string(SalvageLinePath), BuildSalvageLine);
    // Settings that already exist are kept as they are. Otherwise new ones are filled here, after
    // the salvage line's registration, because its template is loaded at once and not when an
    // effect starts.
    if (!engine::Resources::Load<VFX::Wreck::WreckVfxSettings>(VFX::Wreck::WreckVfxSettings::ResourcePath)) {
        VFX::Wreck::WreckVfxSettings settings;
        settings.salvageLinePrefab = engine::Resources::LoadTemplate(SalvageLinePath);
        engine::Resources::RegisterAsset<VFX::Wreck::WreckVfxSettings>(
            std::string(VFX::Wreck::WreckVfxSettings::ResourcePath), std::move(settings));
    }
}

}  // namespace QELT::Content
