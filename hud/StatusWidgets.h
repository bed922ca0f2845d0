#pragma once
// Small read-outs and switches around the HUD:
// - NetworkInfoUI: ping and packet loss on one line, the loss coloured from
//   LossWarnPercent and LossBadPercent; the text is rebuilt only when a value
//   changes or the language does.
// - FPSDisplay: the frame rate and its average over a 10-second window, the
//   text rebuilt every fpsUpdateInterval of game time.
// - AdminCheatToggleButton: one of the server's administrator toggles, shown
//   only to administrators; a click asks the server, and the look changes only
//   when the server's state arrives.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "protocol/SessionPackets.h"

namespace QELT::Hud {

class NetworkInfoUI : public engine::Component {
public:
    static constexpr std::int32_t LossWarnPercent = 1;
    static constexpr std::int32_t LossBadPercent = 5;
    static constexpr std::string_view LossWarnColor = "#EBC773";
    static constexpr std::string_view LossBadColor = "#E27A5E";
    static constexpr std::int32_t Unshown = std::numeric_limits<std::int32_t>::min();

    std::string_view TypeName() const override { return "NetworkInfoUI"; }

    engine::Ref<engine::ui::Text> pingText;

    static std::string FormatLoss(std::int32_t percent);
    // The whole line: "Ping: 42ms  Loss: 0%" (a ping below 0 as "--").
    static std::string Compose(std::string_view pingLabel, std::string_view lossLabel, std::int32_t ping,
                               std::int32_t loss);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::string _pingLabel, _lossLabel;
    std::int32_t _shownPing = Unshown, _shownLoss = Unshown;
    engine::EventToken _localeToken = 0;
    bool _localeSubscribed = false;
};

class FPSDisplay : public engine::Component {
public:
    static constexpr float AverageWindowSec = 10.0f;

    std::string_view TypeName() const override { return "FPSDisplay"; }

    engine::Ref<engine::ui::Text> fpsText;
    float fpsUpdateInterval = 0.5f;

    // The whole number nearest to 1 / dt (a half to the even one); 0 for dt not above 0.
    static std::int32_t RateOf(float dt);

    void Start() override;
    void Update() override;

    std::int32_t CurrentFps() const { return _currentFps; }
    std::int32_t AverageFps() const { return _avgFps; }

private:
    double _fpsAccumulator = 0.0;
    std::int32_t _fpsFrames = 0;
    float _fpsAvgTimeLeft = AverageWindowSec;
    float _fpsDisplayTimeLeft = 0.5f;
    std::int32_t _currentFps = 0;
    std::int32_t _avgFps = 0;
};

class AdminCheatToggleButton : public engine::Component {
public:
    std::string_view TypeName() const override { return "AdminCheatToggleButton"; }

    Network::AdminCheat cheat = Network::AdminCheat::Speed;
    engine::Ref<engine::ui::Button> button;
    engine::Color offColor{1.0f, 1.0f, 1.0f, 0.55f};
    engine::Color onColor{1.0f, 0.85f, 0.35f, 1.0f};

    void Awake() override;
    void OnDestroy() override;
    void OnClick();
    void Refresh();

    engine::ui::Image* Icon() const { return _icon.Get(); }

private:
    engine::Ref<engine::ui::Image> _icon;
    bool _wired = false;
    engine::EventToken _clickToken = 0, _changedToken = 0;
};

}  // namespace QELT::Hud
