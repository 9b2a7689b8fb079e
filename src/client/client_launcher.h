#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "client/client_start_form.h"
#include "platform/pointer_input.h"

namespace zembrock {

struct Chooser;
class Clock;
class Dialogs;
class EventLog;
class EventPump;
class Shell;
class Timer;

inline constexpr const char* kClientLauncherFileName = "MW3Launcher.exe";
inline constexpr const char* kClientLauncherParameters = "MP";
inline constexpr const char* kClientFileName = "Zembrock.exe";
inline constexpr const char* kStartWindowTitle =
    "Pellagrix Modern Warfare 3 Offline/LAN gameplay MOD 2.7.0.1";
inline constexpr ScreenPoint kFirstClickOffset{250, 595};
inline constexpr ScreenPoint kSecondClickOffset{405, 595};
inline constexpr std::uint32_t kClientTimerIntervalMs = 100;  // Timer1
inline constexpr std::uint32_t kClientSettleMs = 2500;
inline constexpr std::uint32_t kClickHoldMs = 150;
// How long the start window, brought to the front, may take to come on top before the clicks.
inline constexpr std::uint32_t kRaiseWaitMs = 1000;
inline constexpr std::uint32_t kRaisePollMs = 50;
// How long the start window is waited for after the client was started.
inline constexpr std::uint32_t kStartWindowWaitMs = 120000;

inline constexpr const char* kInvalidNameTitle = "Invalid player name.";
inline constexpr const char* kInvalidNameText = "Please enter a player name.";
inline constexpr const char* kInvalidIdTitle = "New ID input.";
inline constexpr const char* kInvalidIdText = "Invalid ID, leaving current settings.";
inline constexpr const char* kClientStartTitle = "Starting Lan/Online MW3";
inline constexpr const char* kStillStartingText =
    "The game client is still starting; wait until its start window has been clicked.";
inline constexpr const char* kNoLauncherText =
    "No launcher founded (MW3Launcher.exe OR Zembrock.exe) abording operation.";

// The ports the client start works through.
struct ClientLauncherPorts {
    Shell& shell;
    PointerInput& pointer;
    Dialogs& dialogs;
    Clock& clock;
    EventPump& pump;
    Timer& timer;  // Timer1
    EventLog& log;
};

// Starts the game client of the installation for LAN or online play. "OK" of the client-start
// dialog stores the player's settings in the game's settings file and starts the client, either
// through its launcher or by starting the client itself; then every tick of Timer1 looks for
// the client's start window and, once it is there, clicks it twice and puts the pointer back.
// A click goes only where the start window is on top: when it closes or is covered before a
// press or a release, nothing more is clicked and the start is reported as failed.
//
// Only one start runs at a time: while Timer1 runs "Start (LAN/Online)" is disabled and "OK"
// starts nothing. A start that cannot be made (the file cannot be run, no clicks possible on
// this desktop) is reported and not waited for, and a start window that does not appear within
// kStartWindowWaitMs ends the wait; both bring the main window back.
class ClientLauncher {
public:
    ClientLauncher(std::filesystem::path programFolder, ClientLauncherPorts ports, std::uint32_t idSeed);

    // Told after the start's state changed (Starting() may differ).
    void SetObserver(std::function<void()> changed) { m_changed = std::move(changed); }
    // Brings the main window back after a start that failed once the dialog was closed.
    void SetRestoreMainWindow(std::function<void()> restore) { m_restoreMainWindow = std::move(restore); }

    std::filesystem::path SettingsFile() const;

    // "Random": a new ID in txtNewID.
    void DrawNewId(ClientStartForm& form);
    // "OK" with the network interface chosen in the main window. True when the dialog closes;
    // form.restoreMainWindow then says whether the main window comes back. While a start runs
    // nothing is stored or started and the dialog stays open.
    bool Accept(ClientStartForm& form, const Chooser& networkInterface);
    // Timer1's handler.
    void Tick();

    // Timer1 runs: the client is being started and its start window awaited.
    bool Starting() const;
    // The client was started and its start window has not been clicked yet.
    bool ClientStarted() const { return m_clientStarted; }

private:
    bool StoreSettings(ClientStartForm& form, const Chooser& networkInterface);
    void StartClient(ClientStartForm& form);
    // Clicks the start window's two points, each press and release only while the window is on
    // top there; false when it was not, and then nothing more is clicked.
    bool ClickStartWindow(WindowHandle window, const ScreenRect& rect);
    bool Click(WindowHandle window, ScreenPoint point, std::uint32_t raiseWaitMs);
    bool AwaitOnTop(WindowHandle window, ScreenPoint point, std::uint32_t waitMs);
    // Ends the start: Timer1 off, the button enabled again.
    void Finish();
    // Ends a start that failed after the dialog was closed: told, logged, the main window back.
    void Fail(const std::string& text);

    std::filesystem::path m_programFolder;
    ClientLauncherPorts m_ports;
    ClientIdGenerator m_ids;
    std::function<void()> m_changed;
    std::function<void()> m_restoreMainWindow;
    bool m_clientStarted = false;
    std::uint32_t m_clientStartedAtMs = 0;
    bool m_inTick = false;
};

}  // namespace zembrock
