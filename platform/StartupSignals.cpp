// Process signal set-up at start.
#include "platform/StartupSignals.h"

#include <csignal>

namespace platform {

void IgnoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
