#pragma once
// The bank station of a map: the prop where deposits are made. Only what the
// deposit notice needs so far: the coin flight from a ship to the vault.
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneGraph.h"

namespace QELT::Input {

class BankStation : public engine::Component {
public:
    std::string_view TypeName() const override { return "BankStation"; }

    // Where the coins fly to (scene data); the station itself when unset.
    engine::Ref<engine::Object> depositTarget;

    // Plays the coin flight from the depositing ship to the deposit target;
    // nothing for a missing ship. Never fails.
    void PlayDeposit(engine::Object* ship);

    int DepositsPlayed() const { return _depositsPlayed; }
    // Where the last flight started and ended.
    engine::Vector3 LastFrom() const { return _lastFrom; }
    engine::Vector3 LastTo() const { return _lastTo; }

private:
    int _depositsPlayed = 0;
    engine::Vector3 _lastFrom{};
    engine::Vector3 _lastTo{};
};

}  // namespace QELT::Input
