#pragma once
// Keeps the client running while its window is not focused, at a lower frame
// rate, so that the connection is serviced in the background.
#include <string_view>

#include "engine/Component.h"

namespace QELT::Network {

class RunInBackgroundHelper : public engine::Component {
public:
    int targetFrameRate = 60;
    int backgroundFrameRate = 30;
    bool showDebugInfo = false;
    bool wasApplicationFocused = true;

    std::string_view TypeName() const override { return "RunInBackgroundHelper"; }
    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace QELT::Network
