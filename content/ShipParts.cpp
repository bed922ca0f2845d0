/*
 * Registers the templates for ship hulls, loot, bastions and effects, builds the design tables
 * that refer to them by id, and fits a ship object with its collider, databases and effect
 * components. Registration comes first: each catalogue function registers the templates once,
 * looks them up by path and keeps the finished table for the rest of the program. AddShipParts
 * then hands those shared tables to the ship's existing components and adds the effect components,
 * whose templates come from a per-thread cache. The hull and dragon arrays feed both the
 * registration and the ship table, so one row there describes a design completely.
 */
#include "content/ShipParts.h"
#include "world/GameConstants.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

#include "content/ShipModels.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "content/ShipTemplate.h"
#include "world/FlatMeshBuilder.h"
#include "world/GroundBorderUtil.h"
#include "world/HoverHighlight.h"
#include "world/Projectile.h"
#include "world/ProjectileDesignDatabase.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDesignDatabase.h"
#include "world/ShipPortChannel.h"
#include "world/ShipRuneAura.h"
#include "world/ShipShieldBuff.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipSpeedTrail.h"
#include "world/ShipStatusOverlay.h"
#include "world/ShipStatusVfx.h"
#include "world/ShipWake.h"
#include "world/SpeedDesignDatabase.h"
#include "world/TeleportDesignDatabase.h"

namespace QELT::Content {

namespace {

// Every path in this block is registered and looked up further down through the same constant. The
// two sides have to agree, because a lookup under a different spelling would find no template.
constexpr std::string_view PlayerHullPath = "Ships/Hulls/Sloop";
constexpr std::string_view WreckModelPath = "Ships/Loot/Wreck";
constexpr std::string_view TreasureWreckModelPath = "Ships/Loot/TreasureWreck";
constexpr std::string_view ChestModelPath = "Ships/Loot/TreasureChest";
// A prefix and not a whole path: the tier number is appended, so tier 3 is found at
// "Ships/Bastion/Tier3".
constexpr std::string_view BastionModelPrefix = "Ships/Bastion/Tier";
constexpr std::string_view PatrolHullPath = "Ships/Hulls/Patrol";
constexpr std::string_view WakePath = "Effects/Ship/Wake";
constexpr std::string_view SinkFoamPath = "Effects/Ship/SinkFoam";
constexpr std::string_view FrostPath = "Effects/Ship/Frost";
constexpr std::string_view ResistPath = "Effects/Ship/SlowResist";
constexpr std::string_view PillarPath = "Effects/Ship/DamagePillar";
constexpr std::string_view RepairBurstPath = "Effects/Ship/RepairBurst";
constexpr std::string_view HealAuraPath = "Effects/Ship/HealAura";
constexpr std::string_view RuneAuraPath = "Effects/Ship/RuneAura";
constexpr std::string_view ShieldShardPath = "Effects/Ship/ShieldShard";
constexpr std::string_view SpeedTrailPath = "Effects/Ship/SpeedTrail";
constexpr std::string_view PortChannelPath = "Effects/Ship/PortChannel";

// The design id is appended by DesignHullPath, for hulls and dragons alike, so an id may stand in
// only one of the two arrays below.
constexpr std::string_view DesignHullPrefix = "Ships/Hulls/Design";

// The hull designs of the shop, the events and the bots beyond the sloop and
// the brig: each a hull of its own proportions and colours at its own size
// (units; 5 is the sloop's), or a sea dragon (30, and the frost dragon 32).
struct HullDesign {
    // Gives both the template path and the designId of the table row.
    std::int32_t id;
    // Goes to the design table only; the mesh is built from shape and does not depend on it.
    float sizeUnits;
    // In model units, where a hull is about 10 long. Its length also sets where the wake's bow
    // lies in the table.
    HullShape shape;
    ShipLivery livery;
};

// There is no shape here: dragons differ in their colours, id and size, while the form comes from
// the shared dragon mesh.
struct DragonDesign {
    std::int32_t id;
    float sizeUnits;
    DragonLivery livery;
};

// A colour from its 8-bit red, green and blue, written 0xRRGGBB.
constexpr engine::Color Rgb(std::uint32_t rgb) {
    // Each channel is shifted down, masked to 8 bits and scaled to 0..1; bits above the lowest 24
    // are ignored and alpha is always 1. For 0x855C33 red is 0x85 = 133, so 133 / 255 = 0.52,
    // green is 92 / 255 = 0.36 and blue is 51 / 255 = 0.2.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}
constexpr ShipLivery Livery(std::uint32_t hull, std::uint32_t trim, std::uint32_t deck, std::uint32_t sail,
                            std::uint32_t flag) {
    // Filled by position, so the arguments must keep the order in which ShipLivery declares its
    // fields. All five have the same type, and the compiler would not notice two swapped colours.
    return {Rgb(hull), Rgb(trim), Rgb(deck), Rgb(sail), Rgb(flag)};
}
constexpr DragonLivery Dragon(std::uint32_t scales, std::uint32_t belly, std::uint32_t wing, std::uint32_t horn) {
    // Also filled by position, in the field order of DragonLivery.
    return {Rgb(scales), Rgb(belly), Rgb(wing), Rgb(horn)};
}

// Hulls: length, beam, freeboard, masts, sail width and height; livery: hull,
// trim, deck, sail and flag.
const HullDesign HullDesigns[] = {
    // Cutter
    {11, 5.0f, {9.0f, 2.8f, 1.0f, 1, 4.0f, 4.2f}, Livery(0x855C33, 0x2E7542, 0xC2A370, 0xF5F2E6, 0x2E7542)},
    // Broad merchant cog
    {12, 5.5f, {10.5f, 4.0f, 1.4f, 1, 5.0f, 4.4f}, Livery(0x664526, 0xB88A2E, 0xA88552, 0xE0CC9E, 0xB88A2E)},
    // Low corsair raider
    {31, 6.0f, {13.0f, 3.0f, 0.9f, 2, 3.8f, 4.0f}, Livery(0x1A1717, 0x9E1414, 0x574233, 0x292424, 0x9E1414)},
    // Ice breaker
    {33, 6.0f, {11.0f, 3.8f, 1.5f, 2, 4.6f, 4.8f}, Livery(0xC7D6E6, 0x47709E, 0x99A3B2, 0xA8DBFA, 0x47709E)},
    // Royal frigate
    {36, 6.5f, {13.5f, 3.8f, 1.4f, 2, 5.2f, 5.4f}, Livery(0x1A295C, 0xE6B833, 0xB29466, 0xFAF7F0, 0xE6B833)},
    // War galleon
    {37, 7.0f, {14.0f, 4.4f, 1.7f, 2, 5.6f, 5.8f}, Livery(0x4C1F14, 0xDBA838, 0x9E7A4C, 0xB21F1A, 0xDBA838)},
    // Scout with a tall sail
    {40, 4.8f, {8.5f, 2.6f, 0.9f, 1, 3.6f, 4.8f}, Livery(0x29666B, 0xE6E6DB, 0xB89E75, 0xDBF0EB, 0x1A9EA8)},
    // Dhow under a broad orange sail
    {43, 5.2f, {10.0f, 3.0f, 1.0f, 1, 5.2f, 5.6f}, Livery(0xBD9966, 0x803D1A, 0xD6B885, 0xF08529, 0x803D1A)},
    // Ghost ship
    {51, 6.0f, {12.0f, 3.4f, 1.2f, 2, 4.8f, 5.0f}, Livery(0x6B7A70, 0x33423D, 0x7A8575, 0x9EE6BD, 0x4CCC8F)},
    // Gilded ship
    {52, 6.0f, {12.5f, 3.6f, 1.3f, 2, 5.0f, 5.2f}, Livery(0xDBA833, 0x6B2985, 0xEBCC80, 0xFAF5E6, 0x6B2985)},
};

// Dragons: scales, belly, wings and horns.
const DragonDesign DragonDesigns[] = {
    // The sea dragon
    {30, 7.5f, Dragon(0x386B3D, 0xC7B26B, 0x803329, 0xE6DBBD)},
    // The frost dragon
    {32, 7.5f, Dragon(0x8FC2EB, 0xE6F2FF, 0x4C85CC, 0xDBF5FF)},
};

// Id 11 gives "Ships/Hulls/Design11". Registration and the ship table both build the path here,
// which is what makes a row's model findable.
std::string DesignHullPath(std::int32_t id) {
    return std::string(DesignHullPrefix) + std::to_string(id);
}

// Returns the new component, not the child object; a caller that wants to add more to the child
// reaches it through GetObject().
template <typename T>
T* Child(engine::Object& parent, const char* name) {
    return engine::Object::Create(name, &parent)->AddComponent<T>();
}

// A particle effect: its main system (with a renderer) on the root.
engine::ParticleSystem* Particles(engine::Object& root, float lifetime, float size, bool loop = true) {
    // The system and its renderer go on the object passed in, so an effect with a second system
    // needs a child object for it. Particles get no starting speed here, and a caller that wants
    // different settings can change them through the returned system.
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->Main().loop = loop;
    ps->Main().startLifetime = lifetime;
    ps->Main().startSize = size;
    ps->Main().startSpeed = 0.0f;
    root.AddComponent<engine::ParticleSystemRenderer>();
    return ps;
}

// The first registration of a path wins. That makes repeated calls harmless and lets a template
// registered earlier by other code stand in place of the one built here.
void Register(std::string_view path, engine::TemplateBuilder builder) {
    if (!engine::Resources::LoadTemplate(path)) engine::Resources::RegisterTemplate(std::string(path), builder);
}

// Looks the name up before registering, so materials that ask for the same name share one shader.
// The tint defaults to white, which leaves colours unchanged.
std::shared_ptr<engine::Shader> ColourShader(const char* name) {
    if (auto known = engine::Shader::Find(name)) return known;
    return engine::Shader::Register(name, {{"_Color", engine::ShaderPropertyType::Color, engine::Vector4{1, 1, 1, 1}}});
}

// The bow waves' foam: white, its fade in the ribbons' own vertex alpha.
std::shared_ptr<engine::Material> FoamMaterial() {
    // Built on the first call and kept. Both ribbons of every wake are given this same material,
    // so a change made to it would show on all of them.
    static const auto material = [] {
        auto m = std::make_shared<engine::Material>(ColourShader("QELT/FX/WakeFoam"), "WakeFoam");
        m->SetMainColor(engine::Color::White());
        return m;
    }();
    return material;
}

// Each entry pairs a path with a function that fills in an empty root object. Nothing is replaced
// when a path is already taken, because Register checks first.
void RegisterEffectTemplates() {
    Register(WakePath, [](engine::Object& wake) {
        // The root carries the main foam, and the stern foam sits on a child with larger particles
        // that live longer (2.8 against 2.0). The two bow ribbons have no particles: each starts
        // with an empty mesh of its own, to be given its geometry later.
        Particles(wake, 2.0f, 0.6f);
        Particles(*engine::Object::Create("SternFoam", &wake), 2.8f, 1.0f);
        for (const char* arm : {"BowRibbonL", "BowRibbonR"}) {
            engine::Object* ribbon = engine::Object::Create(arm, &wake);
            ribbon->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::make_shared<engine::Mesh>());
            ribbon->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(FoamMaterial());
        }
    });
    // Does not loop, unlike most effects here: the foam is a single burst.
    Register(SinkFoamPath, [](engine::Object& foam) { Particles(foam, 2.5f, 1.2f, false); });
    Register(FrostPath, [](engine::Object& frost) {
        Particles(frost, 1.2f, 0.3f);
        // The child's name comes from the component's own constant, so that the two cannot drift
        // apart. The temporary string lives until the end of the whole statement, which keeps the
        // c_str() pointer valid during Create.
        Particles(*engine::Object::Create(std::string(World::ShipFrostVfx::DecorChild).c_str(), &frost), 1.6f, 0.2f);
    });
    Register(ResistPath, [](engine::Object& resist) { Particles(resist, 1.0f, 0.4f); });
    Register(PillarPath, [](engine::Object& pillar) { Particles(pillar, 0.8f, 0.5f); });
    Register(RepairBurstPath, [](engine::Object& burst) {
        // Both systems of the burst are set not to loop; leaving one looping would keep it running
        // after the other has ended.
        Particles(burst, 0.8f, 0.4f, false);
        Particles(*engine::Object::Create(std::string(World::ShipRepairBurst::PlusChild).c_str(), &burst), 0.8f,
                  0.3f, false);
    });
    Register(HealAuraPath, [](engine::Object& aura) { Particles(aura, 1.0f, 0.5f); });
    Register(RuneAuraPath, [](engine::Object& aura) {
        // The disc is a component on a child, while the particles sit on the root. It is given
        // pointers to both the root's particle system and its own renderer, so it needs no search
        // for them.
        auto* disc = Child<World::RuneCircleDisc>(aura, "Disc");
        disc->aura = Particles(aura, 1.5f, 0.4f);
        disc->GetObject().AddComponent<engine::MeshFilter>()->SetSharedMesh(World::BastionMeshPrimitives::Quad());
        disc->disc = disc->GetObject().AddComponent<engine::MeshRenderer>();
    });
    Register(ShieldShardPath, [](engine::Object& shard) { Particles(shard, 1.0f, 0.5f); });
    Register(SpeedTrailPath, [](engine::Object& trail) { Particles(trail, 0.6f, 0.4f); });
    Register(PortChannelPath, [](engine::Object& channel) { Particles(channel, 1.0f, 0.6f); });
    // A cosmetic shot: the cannonball's flight with an ember glow.
    Register(EmberShotTemplatePath, [](engine::Object& ball) {
        // The glow and the Projectile component share one object, so the particles travel with the
        // shot.
        Particles(ball, 0.4f, 0.45f);
        ball.AddComponent<World::Projectile>();
    });
}

// The outline of range rings and zone borders: drawn in its line colour.
void RegisterOutlineMaterial() {
    // An outline material that is already registered under this path is kept.
    if (engine::Resources::Load<engine::Material>(World::GroundBorderUtil::MaterialPath)) return;
    auto material = std::make_shared<engine::Material>(ColourShader("QELT/World/GroundBorder"), "GroundBorder");
    engine::Resources::RegisterAsset<engine::Material>(std::string(World::GroundBorderUtil::MaterialPath),
                                                       std::shared_ptr<const engine::Material>(material));
}

// The hull's second pass that frost and gold tint.
std::shared_ptr<engine::Material> StatusOverlayMaterial() {
    // One material serves all ships: AddShipParts gives every overlay this same pointer. A frost
    // or gold amount written straight into it would therefore tint every ship that draws with it.
    static const auto material = [] {
        auto shader = engine::Shader::Find("QELT/FX/ShipStatusOverlay");
        if (!shader) {
            shader = engine::Shader::Register("QELT/FX/ShipStatusOverlay",
                                              {{"_FrostAmount", engine::ShaderPropertyType::Range, {}},
                                               {"_GoldAmount", engine::ShaderPropertyType::Range, {}}},
                                              3000);
        }
        return std::make_shared<engine::Material>(shader, "ShipStatusOverlay");
    }();
    return material;
}

// The default design and a second one a player can choose, drawn with the same effect.
template <typename Catalogue>
std::shared_ptr<const Catalogue> EffectCatalogue(std::string_view path, const char* name, const char* secondName) {
    // The template must be registered before this runs, since the path is looked up once and the
    // result is stored in both rows. The rows take DefaultDesignId and the id right after it. A
    // template registered later under the same path does not reach a finished catalogue.
    auto catalogue = std::make_shared<Catalogue>();
    const auto effect = engine::Resources::LoadTemplate(path);
    catalogue->designs.push_back({Catalogue::DefaultDesignId, name, effect, nullptr});
    catalogue->designs.push_back({Catalogue::DefaultDesignId + 1, secondName, effect, nullptr});
    return catalogue;
}

// The effect templates of every ship's parts, looked up again only after the
// templates changed: each use gives what a lookup of its path gives at that moment.
class PartTemplates {
public:
    // Count sizes the array and has to stay last; it is not a valid index. A new part goes before
    // it and needs its own line in Resolve, or its entry stays empty.
    enum Part : std::size_t { Wake, SinkFoam, HealAura, Frost, Resist, Pillar, RepairBurst, RuneAura, ShieldShard, Count };

    // The templates as lookups of their paths give them now.
    static const PartTemplates& Current() {
        // Each thread has its own cache, so no lock is needed. The returned reference points into
        // that cache: a later call on the same thread may refill the entries behind it, so it is
        // meant for use at once and not for keeping.
        thread_local PartTemplates parts;
        // Read before the lookups. If a template changes while they run, the stored count is
        // already out of date and the next call resolves again.
        const std::uint64_t changes = engine::Resources::TemplateChanges();
        // The flag covers the first call: _changes starts at 0, and a real count of 0 would
        // otherwise look up to date while every entry is still empty.
        if (!parts._resolved || parts._changes != changes) parts.Resolve(changes);
        return parts;
    }
    // The index is not checked. An entry is empty when its path had no template at the last
    // lookup.
    const std::shared_ptr<const engine::Template>& operator[](Part part) const { return _templates[part]; }

private:
    void Resolve(std::uint64_t changes) {
        using engine::Resources;
        _templates[Wake] = Resources::LoadTemplate(WakePath);
        _templates[SinkFoam] = Resources::LoadTemplate(SinkFoamPath);
        _templates[HealAura] = Resources::LoadTemplate(HealAuraPath);
        _templates[Frost] = Resources::LoadTemplate(FrostPath);
        _templates[Resist] = Resources::LoadTemplate(ResistPath);
        _templates[Pillar] = Resources::LoadTemplate(PillarPath);
        _templates[RepairBurst] = Resources::LoadTemplate(RepairBurstPath);
        _templates[RuneAura] = Resources::LoadTemplate(RuneAuraPath);
        _templates[ShieldShard] = Resources::LoadTemplate(ShieldShardPath);
        // Count and flag are set after all lookups, so if one of them throws, the next call starts
        // over instead of trusting a half-filled array.
        _changes = changes;
        _resolved = true;
    }

    // Shared ownership keeps a template alive here even after it is replaced under its path, until
    // the next Resolve on this thread.
    std::shared_ptr<const engine::Template> _templates[Count];
    std::uint64_t _changes = 0;
    bool _resolved = false;
};

// T must have the fields effectPrefab and appearanceManager. The look may be null and is passed on
// as it is. The template is set once, so a ship already fitted does not follow later template
// changes.
template <typename T>
T* AddVfx(engine::Object& ship, World::ShipAppearanceManager* look, const PartTemplates& parts,
          PartTemplates::Part effect) {
    auto* vfx = ship.AddComponent<T>();
    vfx->effectPrefab = parts[effect];
    vfx->appearanceManager = look;
    return vfx;
}

}  // namespace

// The table is built once, on the first call, and callers on other threads wait until it is done.
// RegisterShipPartTemplates must not call back into this function, directly or through
// AddShipParts, because the static would then be entered again during its own initialisation.
std::shared_ptr<const World::ShipDesignDatabase> ShipDesigns() {
    static const std::shared_ptr<const World::ShipDesignDatabase> designs = [] {
        RegisterShipPartTemplates();
        auto table = std::make_shared<World::ShipDesignDatabase>();
        // RegisterShipPartTemplates does not itself name the explosion and cannonball paths, so
        // their templates have to exist before the first call. The table keeps whatever these
        // lookups return.
        const auto explosion = engine::Resources::LoadTemplate(ShipExplosionTemplatePath);
        const auto ball = engine::Resources::LoadTemplate(CannonballTemplatePath);
        table->designs.push_back({.designId = PlayerHullDesignId,
                                  .displayName = "Sloop",
                                  .modelPrefab = engine::Resources::LoadTemplate(PlayerHullPath),
                                  .sizeUnits = 5.0f,
                                  .wakeBowZ = 2.4f,
                                  .explosionPrefab = explosion,
                                  .projectilePrefab = ball});
        table->designs.push_back({.designId = PatrolHullDesignId,
                                  .displayName = "Patrol",
                                  .modelPrefab = engine::Resources::LoadTemplate(PatrolHullPath),
                                  .sizeUnits = 5.5f,
                                  .wakeBowZ = 2.6f,
                                  .explosionPrefab = explosion,
                                  .projectilePrefab = ball});
        // The first battle's pirate (10) and bots (17 to 28), and the ship models
        // of the cosmetic shop that its bots sail: the brig's and the sloop's
        // hulls, under the table's fallback names.
        const auto brig = engine::Resources::LoadTemplate(PatrolHullPath);
        const auto sloop = engine::Resources::LoadTemplate(PlayerHullPath);
        // None of these ids appears in HullDesigns or DragonDesigns. Rows are simply appended and
        // a repeated id is not merged, so a design that gets a hull of its own must be taken out
        // of this list.
        for (const std::int32_t id : {10, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 34, 38, 39, 41, 42, 53, 56}) {
            // 10 and the even ids get the brig, the odd ones the sloop: 18 and 56 sail the brig at
            // size 5.5, 17 and 53 the sloop at size 5. Size and wake position follow the same
            // choice, so that they match the model.
            const bool heavy = id == 10 || id % 2 == 0;
            table->designs.push_back({.designId = id,
                                      .modelPrefab = heavy ? brig : sloop,
                                      .sizeUnits = heavy ? 5.5f : 5.0f,
                                      .wakeBowZ = heavy ? 2.6f : 2.4f,
                                      .explosionPrefab = explosion,
                                      .projectilePrefab = ball});
        }
        // The designs with hulls (or dragons) of their own.
        const auto designEntry = [&](std::int32_t id, float sizeUnits, float bowZ) {
            // The template must have been registered under this very path, which happened at the
            // top of the initialiser.
            const std::string path = DesignHullPath(id);
            table->designs.push_back({.designId = id,
                                      .modelPrefab = engine::Resources::LoadTemplate(path),
                                      .sizeUnits = sizeUnits,
                                      .wakeBowZ = bowZ,
                                      .explosionPrefab = explosion,
                                      .projectilePrefab = ball});
        };
        // The bow of the wake scales with the hull's length: 9 gives 2.16 and 14 gives 3.36. A
        // length of 10 gives 2.4, the value of the sloop's row.
        for (const HullDesign& d : HullDesigns) designEntry(d.id, d.sizeUnits, d.shape.length * 0.24f);
        // Dragons have no length to derive it from, so they share a fixed bow position.
        for (const DragonDesign& d : DragonDesigns) designEntry(d.id, d.sizeUnits, 2.6f);
        // The loot structures: salvaged wrecks and treasure chests.
        using Ids = World::GameConstants::DesignIds;
        // std::tuple turns the literals into const char*, so names of different lengths still give
        // one element type, which the braced list needs. These rows set no wake position,
        // explosion or projectile and keep the table's defaults for them.
        for (const auto& [id, path, name] : {std::tuple{Ids::Wreck, WreckModelPath, "Wreck"},
                                             std::tuple{Ids::WreckTreasure, TreasureWreckModelPath, "Treasure wreck"},
                                             std::tuple{Ids::TreasureChest, ChestModelPath, "Treasure chest"}}) {
            table->designs.push_back({.designId = id,
                                      .displayName = name,
                                      .modelPrefab = engine::Resources::LoadTemplate(path),
                                      .sizeUnits = 5.0f});
        }
        // The guild islands' bastions, one tower for every tier, blowing up as a
        // ship does (the island-battle finale spawns it for their copies too).
        for (const std::int32_t id : {Ids::BastionT1, Ids::BastionT2, Ids::BastionT3, Ids::BastionT4, Ids::BastionT5}) {
            // The tier is derived from the id and appended to the prefix that
            // RegisterBastionTemplates was given, so both sides must number the tiers alike.
            const std::string path = std::string(BastionModelPrefix) + std::to_string(Ids::BastionTierOf(id));
            table->designs.push_back({.designId = id,
                                      .displayName = "Bastion",
                                      .modelPrefab = engine::Resources::LoadTemplate(path),
                                      .sizeUnits = 7.0f,
                                      .explosionPrefab = explosion});
        }
        return table;
    }();
    return designs;
}

// Built once, like the ship table, and after registration, because the ember shot's template comes
// from there. The rows are filled by position; only the ember row carries a colour.
std::shared_ptr<const World::ProjectileDesignDatabase> ProjectileDesigns() {
    static const std::shared_ptr<const World::ProjectileDesignDatabase> designs = [] {
        RegisterShipPartTemplates();
        auto table = std::make_shared<World::ProjectileDesignDatabase>();
        table->designs.push_back({World::ProjectileDesignDatabase::DefaultDesignId, "Cannonball",
                                  engine::Resources::LoadTemplate(CannonballTemplatePath), nullptr, {}});
        table->designs.push_back({EmberShotDesignId, "Ember",
                                  engine::Resources::LoadTemplate(EmberShotTemplatePath), nullptr,
                                  {engine::Color{1.0f, 0.55f, 0.2f, 1.0f}}});
        return table;
    }();
    return designs;
}

// Both rows show the same trail template and differ only in id and name. Registration precedes the
// lookup inside EffectCatalogue.
std::shared_ptr<const World::SpeedDesignDatabase> SpeedDesigns() {
    static const auto designs = [] {
        RegisterShipPartTemplates();
        return EffectCatalogue<World::SpeedDesignDatabase>(SpeedTrailPath, "Trail", "Spray");
    }();
    return designs;
}

// Follows the same pattern as SpeedDesigns, with the port channel's template in both rows.
std::shared_ptr<const World::TeleportDesignDatabase> TeleportDesigns() {
    static const auto designs = [] {
        RegisterShipPartTemplates();
        return EffectCatalogue<World::TeleportDesignDatabase>(PortChannelPath, "Channel", "Whirl");
    }();
    return designs;
}

// Safe to repeat, and it is repeated: each of the four catalogues calls it when first built.
// Everything it registers is added only when absent, so the later calls change nothing.
void RegisterShipPartTemplates() {
    RegisterEffectTemplates();
    RegisterOutlineMaterial();
    ShipModels::RegisterHullTemplates(PlayerHullPath, PatrolHullPath);
    // The same arrays and the same DesignHullPath are used when the ship table is filled, so a new
    // row needs no further registration.
    for (const HullDesign& d : HullDesigns) ShipModels::RegisterHullTemplate(DesignHullPath(d.id), d.shape, d.livery);
    for (const DragonDesign& d : DragonDesigns) ShipModels::RegisterDragonTemplate(DesignHullPath(d.id), d.livery);
    ShipModels::RegisterLootTemplates(WreckModelPath, TreasureWreckModelPath, ChestModelPath);
    ShipModels::RegisterBastionTemplates(BastionModelPrefix);
}

// Call it once per ship, after the appearance manager, speed trail and port channel have been
// added: these three are only looked up, and one added later stays without its database. The
// effect components are always added, so a second call would add them again.
void AddShipParts(engine::Object& ship) {
    // The click collider: the appearance fits it to each design.
    auto* hitbox = ship.AddComponent<engine::BoxCollider>();
    // A starting size only, with the centre raised 1.5 above the ship's origin, until a design is
    // fitted.
    hitbox->SetSize(World::ShipWake::DefaultHull);
    hitbox->SetCenter({0.0f, 1.5f, 0.0f});

    auto* look = ship.GetComponent<World::ShipAppearanceManager>();
    // Fetching the databases also registers the effect templates on first use, so it has to stay
    // ahead of the template lookup below. A ship without an appearance manager is accepted, and
    // its effects then receive a null pointer.
    if (look) {
        look->designDatabase = ShipDesigns();
        look->projectileDesignDatabase = ProjectileDesigns();
    }
    if (auto* trail = ship.GetComponent<World::ShipSpeedTrail>()) {
        trail->speedDesignDatabase = SpeedDesigns();
        trail->appearanceManager = look;
    }
    if (auto* channel = ship.GetComponent<World::ShipPortChannel>()) {
        channel->teleportDesignDatabase = TeleportDesigns();
        channel->appearanceManager = look;
    }

    // Looked up once for all of the ship's effects (making components changes no template).
    const PartTemplates& parts = PartTemplates::Current();
    auto* wake = AddVfx<World::ShipWake>(ship, look, parts, PartTemplates::Wake);
    // The wake needs a second template for sinking, which AddVfx does not set.
    wake->sinkFoamPrefab = parts[PartTemplates::SinkFoam];
    AddVfx<World::ShipHealAura>(ship, look, parts, PartTemplates::HealAura);
    auto* frost = AddVfx<World::ShipFrostVfx>(ship, look, parts, PartTemplates::Frost);
    auto* resist = AddVfx<World::ShipResistVfx>(ship, look, parts, PartTemplates::Resist);
    auto* pillar = AddVfx<World::ShipDamageBuffPillar>(ship, look, parts, PartTemplates::Pillar);
    auto* repair = AddVfx<World::ShipRepairBurst>(ship, look, parts, PartTemplates::RepairBurst);
    AddVfx<World::ShipRuneAura>(ship, look, parts, PartTemplates::RuneAura);
    auto* overlay = ship.AddComponent<World::ShipStatusOverlay>();
    overlay->overlayMaterial = StatusOverlayMaterial();
    // The status driver last: it is handed the overlay and the effects just
    // made (a ship has one of each), instead of looking each up when it wakes.
    if (auto* skills = ship.AddComponent<World::ShipSkillEffects>()) {
        // The arguments are the pointers kept from the calls above; the heal and rune auras are
        // not handed over, which is why their results are dropped.
        skills->UseParts(overlay, frost, resist, pillar, repair);
    }
    // Wired by hand because its template goes into shardPrefab, while AddVfx fills effectPrefab.
    auto* shield = ship.AddComponent<World::ShipShieldBuff>();
    shield->shardPrefab = parts[PartTemplates::ShieldShard];
    shield->appearanceManager = look;
    ship.AddComponent<World::HoverHighlight>();
}

}  // namespace QELT::Content
