// The program's entry point: reads the options, chooses the game folder, wires the system's
// backends into the application and runs the start-up sequence, or the supervision without a
// window.

#include <QApplication>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ansi_text.h"
#include "app/application.h"
#include "app/first_paint.h"
#include "app/game_folder_dialog.h"
#include "app/headless_run.h"
#include "app/main_window.h"
#include "app/screenshots.h"
#include "core/command_line.h"
#include "core/game_folder.h"
#include "core/program_folder.h"
#include "core/program_options.h"
#include "platform/file_names.h"
#include "platform/headless_console.h"
#include "platform/program_location.h"
#include "platform/stop_signals.h"
#include "platform/user_settings.h"

#ifndef _WIN32
#include "platform/posix/x_display.h"
#endif

namespace {

// The desktop entry and AppStream identifier of the installed program.
constexpr const char* kDesktopFileName = "org.zembrock.launcher";
constexpr int kStopSignalPollMs = 200;
#ifndef _WIN32
constexpr std::uint32_t kDisplayAnswerMs = 2000;
#endif

std::optional<std::string> EnvironmentVariable(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read at start-up only
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

#ifndef _WIN32
// Why the window cannot open on this desktop, empty when it can: Qt aborts the program when it
// cannot reach its display. A platform chosen by name (offscreen, wayland, vnc) is Qt's to check.
std::string MissingDisplay() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb"))) {
        return {};
    }
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return {};
    }
    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    if (display.empty()) {
        return "no display is set (DISPLAY is empty)";
    }
    if (!zembrock::XDisplayAnswers(display, kDisplayAnswerMs)) {
        return "the display " + display + " does not answer";
    }
    return {};
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
    const zembrock::ProgramOptions options =
        zembrock::ParseProgramOptions(zembrock::ProgramArguments(argc, argv));
    if (options.headless) {
        zembrock::TakeParentConsole();
    }
    if (!options.error.empty()) {
        std::cerr << "zembrock-launcher: " << options.error << '\n' << zembrock::ProgramUsage() << '\n';
        return zembrock::kExitUsage;
    }
    if (options.help) {
        std::cout << zembrock::ProgramHelp();
        return 0;
    }
    if (options.version) {
        std::cout << zembrock::ProgramVersion() << '\n';
        return 0;
    }
    const std::filesystem::path commandLineFolder = zembrock::PathFromUtf8(options.gameFolder);
    if (!commandLineFolder.empty()) {
        if (const std::string problem = zembrock::GameFolderProblem(commandLineFolder); !problem.empty()) {
            std::cerr << "zembrock-launcher: --game-dir " << options.gameFolder << ": " << problem << '\n';
            return zembrock::kExitUsage;
        }
    }
#ifndef _WIN32
    // Without a window no display is needed: a service runs on machines without a desktop.
    if (options.headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (!options.headless) {
        if (const std::string missing = MissingDisplay(); !missing.empty()) {
            std::cerr
                << "zembrock-launcher: the window needs a display, and " << missing
                << ".\nRun it on a desktop, or with --headless to supervise a server without a window.\n";
            return zembrock::kExitUsage;
        }
    }
#endif

    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zembrock-launcher"));
    QApplication::setDesktopFileName(QLatin1String(kDesktopFileName));
    QApplication::setQuitOnLastWindowClosed(true);

    const std::unique_ptr<zembrock::UserSettings> settings = zembrock::CurrentUserSettings();
    zembrock::GameFolderChoice gameFolder = zembrock::ChooseGameFolder(zembrock::GatherGameFolderCandidates(
        zembrock::ExecutableFolder(), commandLineFolder, EnvironmentVariable, *settings));
    if (gameFolder.source == zembrock::GameFolderSource::User) {
        // Nobody sees a dialog of a program without a window.
        if (options.headless) {
            std::cerr << "zembrock-launcher: no game folder: give --game-dir DIR or set "
                      << zembrock::kProgramFolderVariable << '\n';
            return zembrock::kExitUsage;
        }
        const std::optional<std::filesystem::path> chosen = zembrock::AskForGameFolder();
        if (!chosen) {
            std::cerr << "zembrock-launcher: no game folder chosen\n";
            return zembrock::kExitSuccess;
        }
        gameFolder = {zembrock::GameFolderSource::User, *chosen, true};
    }
    if (gameFolder.remember && !zembrock::RememberGameFolder(*settings, gameFolder.folder)) {
        std::cerr << "zembrock-launcher: the game folder could not be remembered in the user's settings\n";
    }
    zembrock::SetProgramFolder(gameFolder.folder);

    std::vector<std::string> arguments;
    for (const std::string& argument : options.arguments) {
        arguments.push_back(zembrock::ToAnsi(QString::fromStdString(argument)));
    }

    // From here on a stop asked for by the system is noted, and acted on once the start-up is over.
    zembrock::WatchStopSignals();
    zembrock::Application application(zembrock::SystemPorts(options.headless));
    if (options.headless) {
        return zembrock::RunHeadless(application, zembrock::ArgumentText(arguments));
    }
    if (!qEnvironmentVariableIsEmpty(zembrock::kReportFirstPaintVariable)) {
        zembrock::ReportFirstPaint();
    }
    if (application.Start(zembrock::ArgumentText(arguments)) == zembrock::StartupOutcome::Declined) {
        return zembrock::kExitSuccess;
    }
    const QString screenshotPrefix = qEnvironmentVariable(zembrock::kScreenshotVariable);
    if (!screenshotPrefix.isEmpty()) {
        zembrock::TakeScreenshotsAndQuit(application.Window(), screenshotPrefix);
    }
    // The end of the session, a service manager's stop, the terminal's hang-up or Ctrl+C close the
    // window as its close box does: the server stops and the profile is saved. The session's end on
    // Windows (WM_ENDSESSION) ends the event loop without closing the window, and the process right
    // after: the shutdown runs there.
    QObject::connect(&qtApplication, &QCoreApplication::aboutToQuit, &application.Window(),
                     &zembrock::MainWindow::Shutdown);
    QTimer stopSignals;
    QObject::connect(&stopSignals, &QTimer::timeout, [&stopSignals, &application] {
        if (const char* signal = zembrock::StopSignalReceived()) {
            stopSignals.stop();
            application.Window().CloseOnStopSignal(signal);
        }
    });
    stopSignals.start(kStopSignalPollMs);
    return QApplication::exec();
}
