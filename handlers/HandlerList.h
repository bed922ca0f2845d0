#pragma once
// The one registration list of the receive handler families (see
// HandlerSupport.h for how a family is added).
#include "handlers/HandlerSupport.h"

namespace QELT::Network::Handlers {

// Every family's registration, in list order; each hands its handlers to sink.
void RegisterAllHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
