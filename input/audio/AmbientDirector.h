#pragma once
// The ambience: four looped layers (open sea, night, port, ship under way) whose
// weights follow the situation and the time of day, fading over 1.5 s (the ship
// layer twice as fast). A layer's loop starts when its weight rises above 0.001
// and stops (a 0.3 s fade) when it falls back.
#include <array>
#include <string_view>

#include "engine/SceneGraph.h"
#include "input/audio/SfxId.h"

namespace QELT::Audio {

class AmbientDirector : public engine::Component {
public:
    std::string_view TypeName() const override { return "AmbientDirector"; }

    static constexpr float FadeSec = 1.5f;

    struct Layer {
        SfxId Id = SfxId::None;
        int Handle = 0;
    };
    enum LayerIndex { Sea = 0, Night = 1, Port = 2, Move = 3 };

    const std::array<Layer, 4>& Layers() const { return _layers; }
    const std::array<float, 4>& Weights() const { return _weights; }

    void Update() override;

private:
    std::array<Layer, 4> _layers{{{SfxId::SeaLoop, 0}, {SfxId::NightLoop, 0}, {SfxId::PortLoop, 0}, {SfxId::ShipMoveLoop, 0}}};
    std::array<float, 4> _weights{};
};

}  // namespace QELT::Audio
