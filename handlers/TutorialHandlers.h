#pragma once
// The receive handler of the tutorial hints (the mission list is fed with the
// own player's caches, ProgressionHandlers.h).
#include "protocol/TutorialPackets.h"
#include "handlers/HandlerSupport.h"
#include "state/TutorialHintClientState.h"

namespace QELT::Network::Handlers {

// 158 -> TutorialHintClientState::Apply.
class TutorialHintHandler final : public DecodeAndApply<Packets::TutorialHint, &TutorialHintClientState::Apply> {};

void RegisterTutorialHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
