#pragma once

#include <memory>

#include "platform/posix/bridge_client.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace zembrock {

// The window and process ports of a Windows server run under Wine: every call is made by the
// window bridge (see bridge_protocol.h) through the client, bounded by the call's own bound plus
// kBridgeMarginMs for the pipe and Wine, and answers the port's failure value (0, an empty text,
// false, nullopt, TerminateResult::Failed) when no valid answer came in time. What concerns this
// program's own process (its id, its processor affinity) is answered here, by this system's
// backend: the program is a Linux process. A creation first waits for a bridge that Wine is still
// starting, as the LaunchWait given says (BridgeClient::AwaitStart).
inline constexpr std::uint32_t kBridgeMarginMs = 2000;

std::unique_ptr<WindowSystem> BridgeWindowSystem(std::shared_ptr<BridgeClient> client);
std::unique_ptr<Processes> BridgeProcesses(std::shared_ptr<BridgeClient> client);

}  // namespace zembrock
