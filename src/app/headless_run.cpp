#include "app/headless_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "app/application.h"
#include "core/text.h"
#include "core/windows_1252.h"
#include "platform/headless_console.h"
#include "platform/printed_dialogs.h"

namespace zembrock {
namespace {

constexpr int kSignalPollMs = 200;
// A server that has not gone this long after the stop is ended with the program.
constexpr qint64 kStopAllowanceMs = 15000;

}  // namespace

int RunHeadless(Application& application, std::string argumentText) {
    const bool terminal = StandardOutputIsTerminal();
    application.Log().SetEcho(
        [terminal](const LogEntry& entry) { PrintLine(stdout, Utf8OfAnsi(EchoLine(entry, terminal))); });
    WatchStopSignals();
    if (FoldCase(argumentText).find("-autostart") == std::string::npos) {
        argumentText += " -autostart";
    }
    if (application.Start(argumentText) == StartupOutcome::Declined) {
        PrintLine(stderr, "Another zembrock-launcher runs for this game folder: this one ends.");
        return 1;
    }

    ServerSupervisor& supervisor = application.Supervisor();
    bool stopping = false;
    QElapsedTimer sinceStopAsked;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!stopping) {
            const char* signal = StopSignalReceived();
            if (signal == nullptr) {
                return;
            }
            stopping = true;
            sinceStopAsked.start();
            application.Log().LogSystemMessage(std::string(signal) + " received: the server is stopped.",
                                               kLogInformation);
            if (supervisor.Idle()) {
                supervisor.StartStopAction();
                return;
            }
        } else if (application.Session().captured && sinceStopAsked.elapsed() < kStopAllowanceMs) {
            return;  // the stop is under way
        }
        // Whatever is left (a server still starting, one that did not go) ends with the program.
        poll.stop();
        supervisor.Shutdown();
        QCoreApplication::exit(0);
    });
    poll.start(kSignalPollMs);
    return QCoreApplication::exec();
}

}  // namespace zembrock
