#include "core/unattended_session.h"

namespace modGlobals {

UnattendedSession& unattendedSession() {
    static UnattendedSession session;
    return session;
}

}  // namespace modGlobals
