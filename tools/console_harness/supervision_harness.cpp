#include "console_harness/supervision_harness.h"

#include <algorithm>
#include <utility>

#include "core/folder_listing.h"
#include "core/program_folder.h"
#include "core/pumped_wait.h"
#include "platform/network.h"
#include "profiles/game_settings.h"
#include "server/processor_affinity.h"

namespace zembrock::harness {

SupervisionHarness::SupervisionHarness(std::string windowCaption)
    : SupervisionHarness(std::move(windowCaption), ServerBackend{SystemProcesses(), SystemWindowSystem()}) {}

SupervisionHarness::SupervisionHarness(std::string windowCaption, ServerBackend backend)
    : windows(std::move(backend.windows)),
      processes(std::move(backend.processes)),
      mapLists(ProgramFolder()),
      log(ProgramFolder() / "systemlog.txt", clock, pump),
      console(session, *windows, clock, fields.commandHistory),
      supervisor(SupervisorModels{session, fields, mapLists, log, console, display},
                 SupervisorPorts{*windows, *processes, dialogs, clock, pump, watchdogTimer, claims},
                 std::move(windowCaption)) {
    fields.serverVisibility.Fill({"LAN", "Internet"});
    fields.serverVisibility.SelectIndex(0);
    fields.configFiles.Fill(ListFiles(ProgramFolder() / "players2", ".cfg"));
    fields.configFiles.SelectIndex(0);
    FillInterfaceChoice(fields.networkInterface, ProgramFolder() / kGameSettingsFileName, LocalIPv4Address());
    FillCoreLists(fields.consoleCores, fields.programCores, *processes);
    fields.consoleCores.SelectAll();
    mapLists.RefreshMapListFiles();
    processes->SetLaunchWait(LaunchWait{pump, [this] { return session.stoppedByUser; }});
}

bool SupervisionHarness::RunWatchdog(const std::function<bool()>& done, int maxTicks) {
    for (int tick = 0; tick < maxTicks && !done() && watchdogTimer.Active(); ++tick) {
        PumpedWait(clock, pump, static_cast<std::int32_t>(watchdogTimer.IntervalMs()));
        supervisor.Tick();
    }
    return done();
}

bool SupervisionHarness::Logged(const std::string& text) const {
    return std::ranges::any_of(log.Entries(), [&](const LogEntry& entry) { return entry.text == text; });
}

}  // namespace zembrock::harness
