#include "client/client_launcher.h"

#include <system_error>
#include <utility>

#include "core/chooser.h"
#include "core/event_log.h"
#include "core/ini_file.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/file_names.h"
#include "platform/shell.h"
#include "platform/timer.h"
#include "profiles/game_settings.h"

namespace zembrock {
namespace {

constexpr const char* kSettingsSection = "Settings";

bool ProgramFileExists(const std::filesystem::path& folder, const char* name) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / PathFromAnsi(name), error);
}

ScreenPoint Offset(const ScreenRect& rect, ScreenPoint offset) {
    return {rect.left + offset.x, rect.top + offset.y};
}

}  // namespace

ClientLauncher::ClientLauncher(std::filesystem::path programFolder, ClientLauncherPorts ports,
                               std::uint32_t idSeed)
    : m_programFolder(std::move(programFolder)), m_ports(ports), m_ids(idSeed) {}

std::filesystem::path ClientLauncher::SettingsFile() const {
    return m_programFolder / kGameSettingsFileName;
}

bool ClientLauncher::Starting() const {
    return m_ports.timer.Active();
}

void ClientLauncher::DrawNewId(ClientStartForm& form) {
    form.newId = m_ids.Draw();
}

bool ClientLauncher::Accept(ClientStartForm& form, const Chooser& networkInterface) {
    if (Starting()) {
        m_ports.dialogs.ShowMessage(kClientStartTitle, kStillStartingText, DialogIcon::Information);
        return false;
    }
    if (form.playerName.empty()) {
        m_ports.dialogs.ShowMessage(kInvalidNameTitle, kInvalidNameText, DialogIcon::Information);
        return false;
    }
    if (!StoreSettings(form, networkInterface)) {
        m_ports.dialogs.ShowMessage(kClientStartTitle,
                                    std::string("Could not write ") + kGameSettingsFileName +
                                        ": the player settings are not stored. Check that the file and "
                                        "the game's folder may be written.",
                                    DialogIcon::Warning);
    }
    StartClient(form);
    return true;
}

bool ClientLauncher::StoreSettings(ClientStartForm& form, const Chooser& networkInterface) {
    const std::filesystem::path file = SettingsFile();
    bool stored = WriteIniKey(kSettingsSection, "Name", form.playerName, file);
    stored = StoreInterfaceChoice(networkInterface, file) && stored;
    if (form.oldId == kNoClientId) {
        DrawNewId(form);
        stored = WriteIniKey(kSettingsSection, "ID", form.newId, file) && stored;
    } else if (form.newId != kNoClientId && form.newId != form.oldId) {
        if (form.newId.size() != kClientIdLength) {
            m_ports.dialogs.ShowMessage(kInvalidIdTitle, kInvalidIdText, DialogIcon::Information);
        } else {
            stored = WriteIniKey(kSettingsSection, "ID", form.newId, file) && stored;
        }
    }
    form.fieldOfView = StoredFieldOfView(form.fieldOfView);
    return WriteIniKey(kSettingsSection, "FOV", form.fieldOfView, file) && stored;
}

void ClientLauncher::StartClient(ClientStartForm& form) {
    if (ProgramFileExists(m_programFolder, kClientLauncherFileName)) {
        const ShellResult result =
            m_ports.shell.Open(m_programFolder, kClientLauncherFileName, kClientLauncherParameters);
        if (!result.started) {
            m_ports.log.LogSystemMessage(result.failure, kLogFailure);
            m_ports.dialogs.ShowMessage(kClientStartTitle, result.failure, DialogIcon::Warning);
            return;
        }
        m_ports.log.LogSystemMessage(std::string(kClientLauncherFileName) + " started.", kLogInformation);
        form.restoreMainWindow = false;
    } else if (ProgramFileExists(m_programFolder, kClientFileName)) {
        // Without clicks the client would wait at its start window for ever.
        if (const std::optional<std::string> reason = m_ports.pointer.Unavailable()) {
            const std::string text = std::string(kClientFileName) +
                                     " was not started: its start window cannot " + "be clicked here. " +
                                     *reason;
            m_ports.log.LogSystemMessage(text, kLogFailure);
            m_ports.dialogs.ShowMessage(kClientStartTitle, text, DialogIcon::Warning);
            return;
        }
        m_ports.timer.Start(kClientTimerIntervalMs);
        form.restoreMainWindow = false;
        if (m_changed) {
            m_changed();
        }
    } else {
        m_ports.dialogs.ShowMessage(kClientStartTitle, kNoLauncherText, DialogIcon::Information);
    }
}

void ClientLauncher::Tick() {
    // A click's hold serves events: a tick arriving then would click a second time.
    if (m_inTick || !Starting()) {
        return;
    }
    m_inTick = true;
    const WindowHandle window = m_ports.pointer.FindWindowByTitle(kStartWindowTitle);
    const std::optional<ScreenRect> rect =
        window != 0 ? m_ports.pointer.WindowRect(window) : std::optional<ScreenRect>();
    if (rect) {
        m_ports.pointer.BringToForeground(window);
        if (ClickStartWindow(window, *rect)) {
            m_ports.log.LogSystemMessage("Game client's start window clicked.", kLogInformation);
            Finish();
        } else {
            Fail(
                "The game client's start window closed or was covered while it was being clicked; "
                "nothing more was clicked. Start the game again if it did not come up.");
        }
    } else if (m_clientStarted) {
        if (m_ports.clock.NowMs() - m_clientStartedAtMs >= kStartWindowWaitMs) {
            Fail(std::string("The game client's start window did not appear within ") +
                 std::to_string(kStartWindowWaitMs / 1000) + " seconds; the client start was given up.");
        }
    } else {
        const ShellResult result = m_ports.shell.Open(m_programFolder, kClientFileName, "");
        if (result.started) {
            m_clientStartedAtMs = m_ports.clock.NowMs();
            m_ports.log.LogSystemMessage(
                std::string(kClientFileName) + " started; waiting for its start window.", kLogInformation);
            m_ports.clock.SleepMs(kClientSettleMs);
            m_clientStarted = true;
        } else {
            Fail(result.failure);
        }
    }
    m_inTick = false;
}

bool ClientLauncher::ClickStartWindow(WindowHandle window, const ScreenRect& rect) {
    const std::optional<ScreenPoint> pointer = m_ports.pointer.PointerPosition();
    // The first press waits for the window brought to the front; the second finds it there.
    const bool clicked = Click(window, Offset(rect, kFirstClickOffset), kRaiseWaitMs) &&
                         Click(window, Offset(rect, kSecondClickOffset), 0);
    if (pointer) {
        m_ports.pointer.SetPointerPosition(*pointer);
    }
    return clicked;
}

// A window brought to the front comes on top once its program and the desktop have handled the
// request, a moment later under Wine.
bool ClientLauncher::AwaitOnTop(WindowHandle window, ScreenPoint point, std::uint32_t waitMs) {
    for (std::uint32_t waited = 0; waited < waitMs; waited += kRaisePollMs) {
        if (m_ports.pointer.IsTopWindowAt(window, point)) {
            return true;
        }
        m_ports.pump.PumpOnce();
        m_ports.clock.SleepMs(kRaisePollMs);
    }
    return m_ports.pointer.IsTopWindowAt(window, point);
}

bool ClientLauncher::Click(WindowHandle window, ScreenPoint point, std::uint32_t raiseWaitMs) {
    // The start window may close or be covered at any moment: a press or a release that reached
    // the window under it would act on another program.
    m_ports.pointer.MovePointer(point);
    if (!AwaitOnTop(window, point, raiseWaitMs)) {
        return false;
    }
    m_ports.pointer.PressLeftButton();
    m_ports.pump.PumpOnce();
    m_ports.clock.SleepMs(kClickHoldMs);
    if (!m_ports.pointer.IsTopWindowAt(window, point)) {
        m_ports.pointer.AbandonLeftButton();
        return false;
    }
    m_ports.pointer.ReleaseLeftButton();
    return true;
}

void ClientLauncher::Finish() {
    m_ports.timer.Stop();
    m_clientStarted = false;
    if (m_changed) {
        m_changed();
    }
}

void ClientLauncher::Fail(const std::string& text) {
    Finish();
    m_ports.log.LogSystemMessage(text, kLogFailure);
    if (m_restoreMainWindow) {
        m_restoreMainWindow();
    }
    m_ports.dialogs.Notify(kClientStartTitle, text, DialogIcon::Warning);
}

}  // namespace zembrock
