#pragma once

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console_harness/supervision_harness.h"
#include "platform/server_backend.h"
#include "support/fake_dialogs.h"
#include "support/temp_folder.h"

#ifdef ZEMBROCK_THROUGH_WINE_BRIDGE
#include "platform/posix/bridge_client.h"
#endif

namespace zembrock::test {

// The supervision over the real stand-in server: a game folder with the stand-in as the
// server's executable, a configuration file and the map list "night", and the console harness
// working in it with this system's real processes and windows (on Linux in a private windows
// folder, which the stand-in inherits through the environment). Whatever the test left running
// ends with it.
//
// Built with ZEMBROCK_THROUGH_WINE_BRIDGE, the server is the stand-in's Windows form, run under
// Wine and supervised through the window bridge, as the Linux program supervises a Windows
// server: both Windows programs come from the MinGW build folder named by ZEMBROCK_WINDOWS_BUILD.
// The test program ends with the exit code 77 (skipped), saying why, when that folder, the
// programs, Wine or an X display (which Wine needs for the console window) are not there.
class StandinFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the server and runs the watchdog until its console is captured.
    void StartAndCapture();
    // Options for the stand-in servers started from now on, as on its command line. Through the
    // window bridge a server takes the environment the bridge started with, in SetUp: the options
    // are then set before SetUp.
    static void SetStandinOptions(const std::string& options);

#ifndef _WIN32
    // The Linux process to signal for a process the ports name (the console's): the process
    // itself, or through the window bridge the one Wine process that runs a server in the game
    // folder (Linux does not know the Windows process id); 0 when there is none or more than one.
    pid_t LinuxProcessOf(std::uint32_t processId) const;
#endif

    TempFolder m_windowsFolder;
    TempFolder m_game;
    std::filesystem::path m_previousFolder;
    std::filesystem::path m_previousCurrentFolder;
    FakeDialogs m_dialogs;
    std::unique_ptr<harness::SupervisionHarness> m_server;

    // The ports a server is started and supervised through (a fresh set for each call).
    ServerBackend ServerPorts();

private:
#ifdef ZEMBROCK_THROUGH_WINE_BRIDGE
    // Ends the Wine processes of servers in the game folder, frozen ones too, and waits until
    // they are gone; then Wine's own processes, so that the next test starts a Wine of its own.
    void EndWine();

    std::filesystem::path m_windowsBuild;
    std::vector<BridgeEvent> m_bridgeEvents;  // the bridge's failures: replaced, or not started
#endif
};

}  // namespace zembrock::test
