#pragma once
// The rune ring of a treasure chest's opening, and who shares the treasure.
//
// TreasureChannelFx lies flat on the water around its chest: ten runes on the
// claim radius (10 units) light one by one during the 20 s opening with a click
// each, pulse faster and brighter in the charge (the last tenth), flash and grow
// in the reward's rarity colour when the chest opens, and fade out when the
// opening is cancelled. While it channels, every sharing ship is joined to the
// chest by a thread (TreasureThreadView) that fades in and out as ships come
// and go. Runes take the ally colour when the opener is the own player or of
// the own faction, else the enemy colour.
//
// The chest view owns the ring until Finish; from then on the ring finishes in
// 0.9 s and destroys itself with its threads. The glyphs are cut once per atlas
// and shared by all rings; a frame in steady state allocates nothing.
//
// TreasureEligibility picks the sharing ships: living players within the
// claim radius who are the opener or share the opener's non-zero faction.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace QELT::World {
class NetworkShipController;
}

namespace QELT::VFX::Treasure {

class TreasureThreadView;

class TreasureEligibility {
public:
    TreasureEligibility() = delete;

    static constexpr float ClaimRadius = 10.0f;

    // Clears the result and fills it with the sharing ships, in the entity
    // manager's order; nobody without a network client or its entity manager.
    static void Collect(engine::Vector3 chestPos, std::int32_t openerId, std::uint8_t openerFaction,
                        std::vector<World::NetworkShipController*>& result);
    // The own ship's faction from the guild state, another ship's as pushed for it.
    static std::uint8_t FactionOf(const World::NetworkShipController& ship);
};

class TreasureChannelFx : public engine::Component {
public:
    enum class Mode : int { Idle = 0, Channel = 1, Finishing = 2 };

    static constexpr int RuneCount = 10;
    static constexpr float ChargeStartFraction = 0.9f;
    static constexpr float FinishSeconds = 0.9f;
    static constexpr float NotLit = std::numeric_limits<float>::max();
    static constexpr float LitLongAgo = -100.0f;

    using GlyphSet = std::array<std::shared_ptr<engine::Sprite>, RuneCount>;

    std::string_view TypeName() const override { return "TreasureChannelFx"; }

    // --- settings (the template's) ---
    engine::Ref<engine::SpriteRenderer> runeTemplate;
    std::shared_ptr<engine::Texture> glyphAtlas;
    int atlasColumns = 4;
    float runeSize = 1.4f;
    float runeFadeInSeconds = 0.1f;
    float runeFlashSeconds = 0.45f;
    float runeFlashScale = 1.7f;
    float runeFlashBrightness = 3.0f;
    engine::Color idleColor{1.0f, 0.8f, 0.42f, 1.0f};
    engine::Vector2 chargePulseHz{1.5f, 6.0f};
    engine::Vector2 chargePulseBoost{0.4f, 2.2f};
    std::shared_ptr<const engine::Template> threadPrefab;
    float threadFadeSeconds = 0.3f;
    float finishGrowth = 0.3f;
    float cancelFadeSeconds = 0.3f;

    struct Thread {
        engine::Ref<TreasureThreadView> View;
        engine::Ref<engine::Object> Target;
        float Alpha = 0.0f;
        bool Wanted = false;
    };

    // Copies the template at (chest x, 0, chest z), names it "TreasureChannel_<id>" and builds its runes.
    static TreasureChannelFx* Create(const engine::Template& ringTemplate, engine::Vector3 chestPos,
                                     std::int32_t chestId);

    void BeginChannel(std::int32_t openerId, std::uint8_t openerFaction, float remainingSeconds);
    void CancelChannel();
    void Finish(std::uint8_t tier);
    void Release();

    // The opener while the ring channels, else 0.
    std::int32_t OpenerId() const { return _mode == Mode::Channel ? _openerId : 0; }
    float ChargeT() const;

    static engine::Color RelationColor(std::int32_t openerId, std::uint8_t faction);
    static int LitCount(float fraction);
    // The ten glyphs cut from the atlas (an entry whose cell lies outside the
    // atlas stays empty), or nullptr without atlas or columns.
    static const GlyphSet* Glyphs(const std::shared_ptr<engine::Texture>& atlas, int columns);

    void Update() override;
    void OnDestroy() override;

    // --- read back ---
    Mode GetMode() const { return _mode; }
    engine::Color RuneColor() const { return _color; }
    float Fraction() const { return _fraction; }
    const std::array<engine::Ref<engine::SpriteRenderer>, RuneCount>& Runes() const { return _runes; }
    const std::array<float, RuneCount>& RuneLitAt() const { return _runeLitAt; }
    const std::unordered_map<std::int32_t, Thread>& Threads() const { return _threads; }
    static int BrightnessId();

private:
    void Build();
    void UpdateRunes(float now, float t);
    void UpdateThreads(float dt, float t);

    std::array<engine::Ref<engine::SpriteRenderer>, RuneCount> _runes{};
    std::array<float, RuneCount> _runeLitAt{};
    std::unordered_map<std::int32_t, Thread> _threads;
    std::vector<World::NetworkShipController*> _eligible;
    std::vector<std::int32_t> _stale;
    engine::MaterialPropertyBlock _mpb;
    Mode _mode = Mode::Idle;
    engine::Color _color = engine::Color::White();
    std::int32_t _openerId = 0;
    std::uint8_t _openerFaction = 0;
    float _startFraction = 0.0f;
    float _startTime = 0.0f;
    float _endStart = 0.0f;
    float _cancelFade = 0.0f;
    float _fraction = 0.0f;
    float _chargePhase = 0.0f;
    bool _built = false;
};

}  // namespace QELT::VFX::Treasure
