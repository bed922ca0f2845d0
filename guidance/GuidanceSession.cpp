/*
 * Holds the one session object, whose slots start out empty.
 */
#include "guidance/GuidanceSession.h"

namespace QELT::Guidance {

GuidanceSession& GuidanceSession::Current() {
    static GuidanceSession session;
    return session;
}

}  // namespace QELT::Guidance
