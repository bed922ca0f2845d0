#pragma once
// The resource-gain feed: when the own ship's resources change, one line of
// segments ("+150 PD", "+100" with the silver icon) rises over the ship,
// punches in, floats up and fades. Lines stack, the newest lowest; beyond the
// settings' maxLines the oldest is dismissed and fades out in 0.15 s.
//
// ResourceGainSettings is a data asset at "ResourceGainSettings", loaded on
// first use and again when the loaded copy is gone; it names the line template
// (a ResourceGainPopup with a label and an icon), the icons and the colours.
// Lines run on the scaled game clock. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "protocol/EconomyPackets.h"

namespace QELT::Effects {

struct ResourceGainSettings {
    static constexpr std::string_view ResourcePath = "ResourceGainSettings";

    std::shared_ptr<const engine::Template> popupPrefab;
    engine::ui::SpriteRef silverIcon, goldIcon, shardsIcon;
    engine::Color gainColor{0.9f, 0.95f, 1.0f, 1.0f};
    engine::Color lossColor{1.0f, 0.32f, 0.28f, 1.0f};
    float lineSpacing = 1.6f;
    int maxLines = 5;

    int MaxLines() const { return maxLines < 1 ? 1 : maxLines; }
};

class ResourceGainPopup : public engine::Component {
public:
    static constexpr float DismissDuration = 0.15f;
    static constexpr float SlotSmoothing = 12.0f;

    struct Segment {
        std::string Text;
        engine::ui::SpriteRef Icon;
        engine::Color Color;
    };

    std::string_view TypeName() const override { return "ResourceGainPopup"; }

    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Image> icon;
    float startHeight = 4.5f;
    float rise = 2.2f;
    float lifetime = 2.6f;
    float punchScale = 1.5f;
    float punchDuration = 0.18f;

    // A new line from the template over the ship, built and placed at once.
    static ResourceGainPopup* Show(const engine::Template& source, engine::Object* ship,
                                   const std::vector<Segment>& segments);

    void Dismiss();
    bool IsDismissed() const { return _dismissedAt >= 0.0f; }
    void SetSlot(int slot, float lineSpacing) { _slotTarget = static_cast<float>(slot) * lineSpacing; }
    float SlotTarget() const { return _slotTarget; }

    struct Part {
        engine::Ref<engine::ui::Text> label;
        engine::Ref<engine::ui::Image> icon;
        engine::Color color;
    };
    const std::vector<Part>& Parts() const { return _parts; }

    void Awake() override;
    void LateUpdate() override;

private:
    void Build(const std::vector<Segment>& segments);
    void Place(float now, float frameTime);

    std::vector<Part> _parts;
    engine::Ref<engine::Camera> _cam;
    float _born = 0.0f;
    engine::Ref<engine::Object> _ship;
    engine::Vector3 _anchor{};
    float _slotTarget = 0.0f;
    float _slotHeight = 0.0f;
    float _dismissedAt = -1.0f;
    engine::Color _iconColor = engine::Color::White();
    float _iconSpacing = 0.0f;
};

class ResourceGainFeed {
public:
    using Gain = std::pair<Network::Packets::ResourceId, std::int64_t>;
    static constexpr std::string_view MissingSettingsError =
        "[ResourceGainFeed] Brak Resources/ResourceGainSettings albo prefabu linii — napis „+N” nie wyświetli się";

    ResourceGainFeed() = delete;

    // The order of the segments in a line.
    static constexpr Network::Packets::ResourceId Order[] = {
        Network::Packets::ResourceId::LevelPoints, Network::Packets::ResourceId::BattlePoints,
        Network::Packets::ResourceId::Silver, Network::Packets::ResourceId::Gold, Network::Packets::ResourceId::Shards};

    static void Push(engine::Object* ship, Network::Packets::ResourceId resource, std::int64_t delta);
    // One line of the changes over the ship: per resource the sum of its deltas,
    // in Order; nothing for no ship, no changes or only zero sums.
    static void Push(engine::Object* ship, const std::vector<Gain>& changes);
    // Drops the lines that are gone; whether any is left.
    static bool IsShowing();
    // The live lines, oldest first.
    static const std::vector<engine::Ref<ResourceGainPopup>>& Lines();
    // Empties the lines (the program's start).
    static void Init();

    // The text of one segment: "+" before a positive sum, the digits, then the suffix.
    static std::string SegmentText(Network::Packets::ResourceId resource, std::int64_t sum);
};

}  // namespace QELT::Effects
