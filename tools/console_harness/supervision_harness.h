#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/console_bridge.h"
#include "core/event_log.h"
#include "maps/map_list_editor.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/printed_dialogs.h"
#include "platform/processes.h"
#include "platform/server_backend.h"
#include "platform/system_clock.h"
#include "platform/timer.h"
#include "platform/window_system.h"
#include "profiles/profile_fields.h"
#include "server/profile_claims.h"
#include "server/server_session.h"
#include "server/server_supervisor.h"

namespace zembrock::harness {

// The watchdog's timer without an event loop: it only records what the supervision asked of
// it; RunWatchdog waits out the interval and calls the tick.
class LoopTimer final : public Timer {
public:
    void Start(std::uint32_t intervalMs) override {
        m_active = true;
        m_intervalMs = intervalMs;
    }
    void Stop() override { m_active = false; }
    bool Active() const override { return m_active; }
    std::uint32_t IntervalMs() const override { return m_intervalMs; }

private:
    bool m_active = false;
    std::uint32_t m_intervalMs = 0;
};

// The thread's event pump, with an action run on every pass: what an administrator does inside
// a wait that serves events, played by a test.
class HarnessPump final : public EventPump {
public:
    void PumpOnce() override {
        m_threadPump->PumpOnce();
        if (onPass) {
            onPass();
        }
    }

    std::function<void()> onPass;

private:
    std::unique_ptr<EventPump> m_threadPump = ThreadEventPump();
};

// The server's supervision in the program folder (ProgramFolder()), wired to the window and
// process ports it is given (this system's backends unless told otherwise): the start/stop
// action, the watchdog with its capture, probes and restarts, the settings push, the processor
// affinity and the console bridge. A creation that waits for its backend (Wine) serves the pump
// and is given up by a stop, as in the program. The fields start as a new profile's, with the folder's first
// configuration file and map list chosen, the network interface as the game's settings file
// stores it, and every processor for the server's console.
class SupervisionHarness {
public:
    explicit SupervisionHarness(std::string windowCaption = "Zembrock console");
    SupervisionHarness(std::string windowCaption, ServerBackend backend);
    SupervisionHarness(const SupervisionHarness&) = delete;
    SupervisionHarness& operator=(const SupervisionHarness&) = delete;
    SupervisionHarness(SupervisionHarness&&) = delete;
    SupervisionHarness& operator=(SupervisionHarness&&) = delete;
    ~SupervisionHarness() = default;

    // Waits out the watchdog's interval (serving this thread's events) and ticks it, until
    // done() or maxTicks ticks or the watchdog is stopped. Returns done().
    bool RunWatchdog(const std::function<bool()>& done, int maxTicks);
    // True when the event log holds an entry with exactly this text.
    bool Logged(const std::string& text) const;

    SystemClock clock;
    HarnessPump pump;
    PrintedDialogs dialogs;
    LoopTimer watchdogTimer;
    std::unique_ptr<WindowSystem> windows;
    std::unique_ptr<Processes> processes;
    ServerSession session;
    ProfileFields fields;
    MapListEditor mapLists;
    EventLog log;
    ConsoleBridge console;
    SupervisionDisplay display;
    // The profile's lock is taken as the program takes it; the ports are not told to others, as
    // tests run many servers side by side on ports of their own.
    ProfileClaims claims{{}, AcquireNamedLock};
    ServerSupervisor supervisor;
};

}  // namespace zembrock::harness
