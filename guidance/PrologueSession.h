#pragma once
// The offline first battle, played once before the first entry into the online
// world and on request as a replay. Only the session's life is here so far: the
// battle itself (the local simulation) comes with the guidance subsystem. Until
// then a session finishes in its first frame unless told to wait (tests).
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "protocol/SessionPackets.h"

namespace QELT::Guidance {

class PrologueSession : public engine::Component {
public:
    std::string_view TypeName() const override { return "PrologueSession"; }

    // Whether a session that is not played yet finishes on its own in its first frame.
    static inline bool FinishesAtOnce = true;

    // The running session, or a new one holding the data and the flag, made current and started.
    static PrologueSession* Begin(const Network::Packets::PlayerShipDataResponse& data, bool replay);
    static bool IsActive();
    static PrologueSession* Current();

    bool Finished() const { return _finished; }
    bool IsReplay() const { return _replay; }
    const Network::Packets::PlayerShipDataResponse& Data() const { return _data; }

    // Ends the run: the session is finished, stops being current and its object goes.
    void Finish();
    // Tears a replay session down; nothing for a first play.
    void EndReplay();

    void Update() override;
    void OnDestroy() override;

private:
    Network::Packets::PlayerShipDataResponse _data;
    bool _replay = false;
    bool _finished = false;
};

}  // namespace QELT::Guidance
