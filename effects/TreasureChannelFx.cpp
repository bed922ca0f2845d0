/*
 * Runs the ring around a chest while it is being channelled: runes light one after another over 20
 * seconds and threads link the ring to the eligible ships. BeginChannel, CancelChannel and Finish
 * switch the mode and set its starting values. Update then works in a fixed order: progress, newly
 * lit runes, eligible ships, and last UpdateRunes and UpdateThreads, which draw from those
 * results. Finishing is final: the other mode calls are ignored from then on, and Update destroys
 * the ring when its end fade is over.
 */
#include "effects/TreasureChannelFx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/RuneRarityStyle.h"
#include "effects/TransientFx.h"
#include "effects/TreasureThreadView.h"
#include "engine/Format.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Shader.h"
#include "input/audio/Sfx.h"
#include "net/NetworkClient.h"
#include "state/FactionCatalog.h"
#include "state/GuildClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::VFX::Treasure {

using Effects::Pi;
using engine::Vector3;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHtmlColor(std::string_view text, engine::Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Seven characters give three passes and leave alpha at 1; nine give a fourth pass that sets
    // it. The digits FF make 15 x 16 + 15 = 255, which is 1.0.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only after every digit has passed, so a failed parse leaves the caller's colour
    // alone.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// The shared glyph cache.
struct GlyphCache {
    TreasureChannelFx::GlyphSet glyphs{};
    std::weak_ptr<engine::Texture> cutFrom;
    bool filled = false;
};

GlyphCache& Cache() {
    static GlyphCache cache;
    return cache;
}

}  // namespace

// --- eligibility ---

std::uint8_t TreasureEligibility::FactionOf(const World::NetworkShipController& ship) {
    return ship.isLocalPlayer ? State::GuildClientState::OwnFactionId() : ship.FactionId();
}

void TreasureEligibility::Collect(Vector3 chestPos, std::int32_t openerId, std::uint8_t openerFaction,
                                  std::vector<World::NetworkShipController*>& result) {
    // Emptied before the early return, so without a client no ships of an earlier call remain.
    result.clear();
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    const World::NetworkEntityManager* manager = client ? client->EntityManager() : nullptr;
    if (!manager) return;
    for (const auto& [id, ref] : manager->Entities()) {
        World::NetworkShipController* ship = ref.Get();
        if (!ship || !ship->GetObject().ActiveInHierarchy() || ship->networkPlayerId <= 0 || ship->IsDead()) continue;
        // Faction 0 counts as none: with it only the opener's own ship qualifies, and two ships of
        // faction 0 share nothing.
        const bool shares = ship->networkPlayerId == openerId || (openerFaction != 0 && FactionOf(*ship) == openerFaction);
        if (!shares) continue;
        const Vector3 p = ship->GetObject().Position();
        // Distance on the ground plane, height left out; a ship exactly at ClaimRadius still
        // counts.
        const float dx = p.x - chestPos.x, dz = p.z - chestPos.z;
        if (dx * dx + dz * dz <= ClaimRadius * ClaimRadius) result.push_back(ship);
    }
}

// --- the ring ---

int TreasureChannelFx::BrightnessId() {
    static const int id = engine::Shader::PropertyToID("_Brightness");
    return id;
}

TreasureChannelFx* TreasureChannelFx::Create(const engine::Template& ringTemplate, Vector3 chestPos,
                                             std::int32_t chestId) {
    engine::Object* o =
        engine::Instantiate(ringTemplate, {chestPos.x, 0.0f, chestPos.z}, engine::Quaternion::Identity());
    if (!o) return nullptr;
    o->SetName(engine::Format("TreasureChannel_{0}", chestId));
    auto* ring = o->GetComponent<TreasureChannelFx>();
    // Without the component nothing could drive or remove the new object, so it is destroyed at
    // once.
    if (!ring) {
        engine::Destroy(o);
        return nullptr;
    }
    ring->Build();
    return ring;
}

const TreasureChannelFx::GlyphSet* TreasureChannelFx::Glyphs(const std::shared_ptr<engine::Texture>& atlas,
                                                             int columns) {
    if (columns < 1 || !atlas) return nullptr;
    GlyphCache& cache = Cache();
    // The glyphs are cut once and shared by the rings; a different atlas, or the loss of the
    // former one, has them cut again.
    if (!cache.filled || cache.cutFrom.lock() != atlas) {
        const float cell = static_cast<float>(atlas->Width()) / static_cast<float>(columns);
        const float width = static_cast<float>(atlas->Width()), height = static_cast<float>(atlas->Height());
        for (int i = 0; i < RuneCount; ++i) {
            const float x = cell * static_cast<float>(i % columns);
            // Cells are square and rows count down from the top, while y counts up from the
            // bottom. In a 512 x 512 atlas with 4 columns, rune 5 sits in column 1 of the second
            // row: x = 128, y = 512 - 128 x 2 = 256.
            const float y = height - cell * static_cast<float>(i / columns + 1);
            std::shared_ptr<engine::Sprite>& glyph = cache.glyphs[static_cast<std::size_t>(i)];
            // A cell outside the atlas gives no glyph: that rune keeps the template's sprite.
            if (cell <= 0.0f || x < 0.0f || y < 0.0f || x + cell > width + 1e-3f || y + cell > height + 1e-3f) {
                glyph = nullptr;
                continue;
            }
            glyph = std::make_shared<engine::Sprite>(engine::Format("TreasureRune{0}", i), atlas,
                                                     engine::RenderRect{x, y, cell, cell},
                                                     engine::Vector2{0.5f, 0.5f}, cell);
        }
        cache.cutFrom = atlas;
        cache.filled = true;
    }
    // Points into the shared cache, whose content changes when another atlas is cut; Build uses it
    // at once and does not keep it.
    return &cache.glyphs;
}

void TreasureChannelFx::Build() {
    if (_built) return;
    _built = true;
    _mpb.Clear();
    _color = idleColor;
    const GlyphSet* glyphs = Glyphs(glyphAtlas, atlasColumns);
    // Done before the return below, so a ring without a rune template still counts its runes and
    // plays their clicks.
    _runeLitAt.fill(NotLit);
    engine::SpriteRenderer* source = runeTemplate.Get();
    if (!source) return;
    source->GetObject().SetActive(false);
    for (int i = 0; i < RuneCount; ++i) {
        engine::SpriteRenderer* rune = Effects::CopySprite(*source, GetObject(), engine::Format("Rune{0}", i));
        engine::Object& o = rune->GetObject();
        // Rune 0 stands at 90 degrees, on the +z side, and each next one 36 degrees further down:
        // rune 1, at 54 degrees, lies at x 5.88, z 8.09.
        const float theta = (90.0f - 36.0f * static_cast<float>(i)) * Pi / 180.0f;
        o.SetLocalPosition({10.0f * std::cos(theta), -0.03f, 10.0f * std::sin(theta)});
        // Lays the sprite flat on the ground, replacing the rotation copied from the template.
        o.SetLocalRotation(engine::Quaternion::AngleAxis(90.0f, Vector3::Right()));
        if (glyphs) {
            if (const auto& glyph = (*glyphs)[static_cast<std::size_t>(i % RuneCount)]) rune->SetSprite(glyph);
        }
        o.SetActive(true);
        // The object stays active and only its renderer is switched, here off and later by
        // UpdateRunes once the rune is lit.
        rune->SetEnabled(false);
        _runes[static_cast<std::size_t>(i)] = rune;
    }
}

float TreasureChannelFx::ChargeT() const {
    // 0 up to ChargeStartFraction, then rising evenly to 1 at the end of the channel.
    // ChargeStartFraction has to stay below 1 for the division to hold.
    return std::clamp((_fraction - ChargeStartFraction) / (1.0f - ChargeStartFraction), 0.0f, 1.0f);
}

engine::Color TreasureChannelFx::RelationColor(std::int32_t openerId, std::uint8_t faction) {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    // Two factions of 0 do not make an ally, but the local player's own channel always does,
    // whatever the faction.
    const bool ally = (faction != 0 && faction == State::GuildClientState::OwnFactionId()) ||
                      (client && openerId == client->LocalPlayerId());
    return ally ? State::FactionCatalog::NickAlly : State::FactionCatalog::NickEnemy;
}

int TreasureChannelFx::LitCount(float fraction) {
    // Rune i lights at fraction i / 10, the first one at once: 0 gives 1, 0.35 gives 4 and 0.9
    // gives 10. The small addend stops rounding just below a tenth from lighting a rune late.
    const float f = std::floor(10.0f * fraction + 0.0001f);
    // Converting a value that is not finite to int is undefined, so it counts as no rune lit.
    if (!std::isfinite(f)) return 0;
    return static_cast<int>(std::clamp(f + 1.0f, 0.0f, 10.0f));
}

void TreasureChannelFx::BeginChannel(std::int32_t openerId, std::uint8_t openerFaction, float remainingSeconds) {
    if (_mode == Mode::Finishing) return;
    _openerId = openerId;
    _openerFaction = openerFaction;
    _mode = Mode::Channel;
    _color = RelationColor(openerId, openerFaction);
    _chargePhase = 0.0f;
    // A channel lasts 20 seconds: with 15 left it starts at 0.25.
    _startFraction = std::clamp(1.0f - remainingSeconds / 20.0f, 0.0f, 1.0f);
    _startTime = engine::Time::ScaledTime();
    _fraction = _startFraction;
    // A ring that joins a channel under way shows the earlier runes as already lit, without their
    // clicks: 0.25 marks runes 0 to 2. Up to 0.02, or 0.4 seconds, the channel counts as new and
    // the next Update lights rune 0 with its click.
    const int n = _startFraction > 0.02f ? LitCount(_startFraction) : 0;
    for (int i = 0; i < RuneCount; ++i) _runeLitAt[static_cast<std::size_t>(i)] = i < n ? LitLongAgo : NotLit;
}

void TreasureChannelFx::CancelChannel() {
    if (_mode != Mode::Channel) return;
    _mode = Mode::Idle;
    // Update lowers this to 0 and the runes dim with it. Their times are reset only when it gets
    // there, because a rune without a time is not drawn and could not fade.
    _cancelFade = 1.0f;
}

void TreasureChannelFx::Finish(std::uint8_t tier) {
    if (_mode == Mode::Finishing) return;
    // After a cancelled channel the colour is still that of the last opener. A valid tier replaces
    // it below; otherwise a running channel keeps its relation colour.
    if (_mode == Mode::Idle) _color = idleColor;
    if (Economy::RuneRarityStyle::IsValid(tier)) {
        engine::Color rarity;
        if (ParseHtmlColor(Economy::RuneRarityStyle::ColorHex(tier), rarity)) _color = rarity;
    }
    _mode = Mode::Finishing;
    const float now = engine::Time::ScaledTime();
    _endStart = now;
    for (auto& [id, thread] : _threads)
        if (TreasureThreadView* view = thread.View.Get()) view->Burst();
    // Runes not lit yet light now, so the whole ring takes part in the ending; those already lit
    // keep their times.
    for (float& litAt : _runeLitAt)
        if (now < litAt) litAt = now;
}

void TreasureChannelFx::Release() {
    // A finishing ring is left to play its ending, after which Update destroys it.
    if (_mode != Mode::Finishing && !IsDestroyed()) engine::Destroy(&GetObject());
}

void TreasureChannelFx::Update() {
    if (!_built) return;
    const float now = engine::Time::ScaledTime();
    const float dt = engine::Time::DeltaTime();
    float t = 0.0f;
    if (_mode == Mode::Finishing) {
        t = Clamp01((now - _endStart) / FinishSeconds);
        if (t >= 1.0f) {
            engine::Destroy(&GetObject());
            return;
        }
    }
    if (_mode == Mode::Channel) {
        _fraction = std::clamp(_startFraction + (now - _startTime) / 20.0f, 0.0f, 1.0f);
        // The phase is summed because the frequency changes with the charge; frequency times total
        // time would make the pulse jump.
        _chargePhase += 2.0f * Pi * dt * Lerp(chargePulseHz.x, chargePulseHz.y, ChargeT());
        const int lit = LitCount(_fraction);
        // LitCount can return 10 and is used as an index bound here, so RuneCount must not be
        // less.
        for (int i = 0; i < lit; ++i) {
            float& litAt = _runeLitAt[static_cast<std::size_t>(i)];
            // NotLit has to be later than any clock value: only then does an unlit rune get past
            // this test. A long frame can light several runes at once, each with its click.
            if (now >= litAt) continue;
            litAt = now;
            const Network::NetworkClient* client = Network::NetworkClient::Instance();
            Audio::Sfx::PlayAt(Audio::SfxId::RuneClick, GetObject().Position(),
                               client && _openerId == client->LocalPlayerId());
        }
        // These are plain pointers, so the list is refilled or emptied before UpdateThreads reads
        // it and is not relied on in a later frame.
        TreasureEligibility::Collect(GetObject().Position(), _openerId, _openerFaction, _eligible);
    } else {
        _eligible.clear();
    }
    // A fade time of 0 or less gives a step of 1, which ends the fade in a single frame.
    _cancelFade = engine::Mathf::MoveTowards(_cancelFade, 0.0f,
                                             cancelFadeSeconds > 0.0f ? dt / cancelFadeSeconds : 1.0f);
    float scale = 1.0f;
    if (_mode == Mode::Finishing) {
        scale = 1.0f + t * finishGrowth;
    } else if (_mode == Mode::Idle && _cancelFade <= 0.0f) {
        _runeLitAt.fill(NotLit);
    }
    GetObject().SetLocalScale({scale, 1.0f, scale});
    UpdateRunes(now, t);
    UpdateThreads(dt, t);
}

void TreasureChannelFx::UpdateRunes(float now, float t) {
    const float charge = ChargeT();
    // The sine is moved from -1..1 to 0..1, so the pulse only ever adds to the brightness, and
    // only once the charge has begun.
    const float boost = _mode == Mode::Channel && charge > 0.0f
                            ? Lerp(chargePulseBoost.x, chargePulseBoost.y, charge) * (0.5f + 0.5f * std::sin(_chargePhase))
                            : 0.0f;
    for (int i = 0; i < RuneCount; ++i) {
        engine::SpriteRenderer* rune = _runes[static_cast<std::size_t>(i)].Get();
        if (!rune) continue;
        const float litAt = _runeLitAt[static_cast<std::size_t>(i)];
        const float age = litAt == NotLit ? -1.0f : now - litAt;
        // A rune lit in this frame has age 0, so with a fade-in time it first shows in the next
        // frame.
        float c = age >= 0.0f ? (runeFadeInSeconds > 0.0f ? Clamp01(age / runeFadeInSeconds) : 1.0f) : 0.0f;
        if (_mode == Mode::Finishing) c *= 1.0f - t;
        if (_mode == Mode::Idle) c *= _cancelFade;
        const bool on = c > 0.0f;
        if (rune->Enabled() != on) rune->SetEnabled(on);
        if (!on) continue;
        rune->SetColor({c * _color.r, c * _color.g, c * _color.b, 1.0f});
        // f falls from 1 to 0 over the flash. Size uses its square and brightness f itself:
        // halfway through, a quarter of the extra size and half of the extra brightness are left.
        const float f = runeFlashSeconds > 0.0f ? Clamp01(1.0f - age / runeFlashSeconds) : 0.0f;
        const float s = runeSize * (1.0f + f * f * (runeFlashScale - 1.0f));
        rune->GetObject().SetLocalScale({s, s, 1.0f});
        _mpb.SetFloat(BrightnessId(), boost + 1.0f + f * (runeFlashBrightness - 1.0f));
        rune->SetPropertyBlock(_mpb);
    }
}

void TreasureChannelFx::UpdateThreads(float dt, float t) {
    // Every thread starts the frame unwanted and the eligible ships claim theirs again; what stays
    // unclaimed fades out and is erased below.
    for (auto& [id, thread] : _threads) thread.Wanted = false;
    if (threadPrefab) {
        for (World::NetworkShipController* ship : _eligible) {
            const std::int32_t k = ship->networkPlayerId;
            // A ship that returns while its thread is fading gets the same thread back, and its
            // alpha climbs from where it was.
            auto it = _threads.find(k);
            if (it == _threads.end()) {
                engine::Object* o = engine::Instantiate(*threadPrefab, GetObject().Position(),
                                                        engine::Quaternion::Identity());
                if (!o) continue;
                o->SetName(engine::Format("TreasureThread_{0}", k));
                auto* view = o->GetComponent<TreasureThreadView>();
                if (!view) {
                    engine::Destroy(o);
                    continue;
                }
                view->Init(&GetObject(), &ship->GetObject(), ship->isLocalPlayer);
                it = _threads.emplace(k, Thread{view, nullptr, 0.0f, false}).first;
            }
            it->second.Target = &ship->GetObject();
            it->second.Wanted = true;
        }
    }
    _stale.clear();
    const float step = threadFadeSeconds > 0.0f ? dt / threadFadeSeconds : 1.0f;
    for (auto& [id, thread] : _threads) {
        const engine::Object* target = thread.Target.Get();
        const bool visible = thread.Wanted && target && target->ActiveInHierarchy();
        thread.Alpha = engine::Mathf::MoveTowards(thread.Alpha, visible ? 1.0f : 0.0f, step);
        // This cap brings the threads down with the ring, even if threadFadeSeconds is longer than
        // the ending.
        if (_mode == Mode::Finishing) thread.Alpha = std::min(thread.Alpha, 1.0f - t);
        TreasureThreadView* view = thread.View.Get();
        // Testing visible as well spares a new thread whose alpha is still 0 because no time has
        // passed.
        if (thread.Alpha <= 0.0f && !visible) {
            if (view) engine::Destroy(&view->GetObject());
            // Erasing inside the loop would invalidate the iterator it stands on, so the ids are
            // collected first.
            _stale.push_back(id);
            continue;
        }
        if (!view) continue;
        view->SetAlpha(thread.Alpha);
        view->SetProgress(_mode == Mode::Channel ? _fraction : 1.0f);
    }
    for (const std::int32_t id : _stale) _threads.erase(id);
}

void TreasureChannelFx::OnDestroy() {
    // Threads are created without the ring as parent, so they have to be destroyed here or they
    // would stay in the scene.
    for (auto& [id, thread] : _threads)
        if (TreasureThreadView* view = thread.View.Get()) engine::Destroy(&view->GetObject());
    _threads.clear();
}

}  // namespace QELT::VFX::Treasure
