#pragma once
// The bank's templates: the bank window, the coin flight that a deposit plays
// from the ship to the vault, and the vault dial on the bank station.
#include <string_view>

#include "engine/SceneGraph.h"

namespace QELT::Content {

// The coin flight's template: one world-space particle system whose particles are the coins.
void BuildBankCoinFlight(engine::Object& flight);
// The vault dial under the bank station: three rings that turn in steps, a core and its glow.
void AddBankVaultDial(engine::Object& bank);

// Registers the bank window's template when it is not registered yet.
void RegisterBankTemplates();

}  // namespace QELT::Content
