#include "app/headless_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/qt_web_post.h"
#include "core/command_line.h"
#include "core/program_folder.h"
#include "core/program_options.h"
#include "core/text.h"
#include "core/windows_1252.h"
#include "platform/file_names.h"
#include "platform/headless_console.h"
#include "platform/instance_lock.h"
#include "platform/printed_dialogs.h"
#include "platform/stop_signals.h"

namespace zembrock {
namespace {

constexpr int kPollMs = 200;
// A server that has not gone this long after the stop is ended with the program.
constexpr qint64 kStopAllowanceMs = 15000;
// Ending on a failure, the program lets the notification of it arrive: a post gives up by then.
constexpr qint64 kNotificationAllowanceMs = kWebPostTimeoutMs + 2000;

// The profile the program runs, and why it cannot, if so.
struct ChosenProfile {
    std::string name;
    std::string problem;  // a whole sentence; empty when the profile can be run
};

// The last profile the argument text names, else the first listed, as the start-up sequence
// picks it. Unlike the window, which makes a profile that is not listed at its next save, the
// program without a window refuses it: nobody would see that it ran on other values.
ChosenProfile ChooseProfile(std::string_view argumentText) {
    const std::vector<ListedProfile> listed = ListProfiles(ProgramFolder());
    const std::vector<std::string> named = ParseCommandLine(argumentText).profiles;
    if (named.empty() && listed.empty()) {
        return {{},
                "There is no profile in " + ProgramFolderText() +
                    ": make one with the window first, and name it with -profile NAME."};
    }
    const std::string name = named.empty() ? listed.front().name : named.back();
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&name](const ListedProfile& profile) { return profile.name == name; });
    if (found == listed.end()) {
        std::string names;
        for (const ListedProfile& profile : listed) {
            names += (names.empty() ? "" : ", ") + profile.name;
        }
        return {name,
                "There is no profile \"" + name + "\" in " + ProgramFolderText() +
                    (names.empty() ? std::string(": it has none yet.") : " (its profiles: " + names + ").")};
    }
    const std::string problem = ProfileFileProblem(ProgramFolder() / PathFromAnsi(found->fileName));
    return {name, problem.empty() ? problem : "The profile \"" + name + "\" cannot be read: " + problem};
}

void PrintError(const std::string& text) {
    PrintLine(stderr, "zembrock-launcher: " + Utf8OfAnsi(text));
}

}  // namespace

int RunHeadless(Application& application, std::string argumentText) {
    const ChosenProfile profile = ChooseProfile(argumentText);
    if (!profile.problem.empty()) {
        PrintError(profile.problem + " No server is started.");
        return kExitNoProfile;
    }
    // Claimed before anything runs; its ports are checked when the server starts.
    if (const std::string claim =
            application.Claims().Claim(ProfileLockName(ProgramFolder(), profile.name),
                                       SupervisorEntry{ProgramFolderText(), profile.name, {}});
        !claim.empty()) {
        PrintError(claim + " This one ends.");
        return kExitAnotherInstance;
    }

    const bool terminal = StandardOutputIsTerminal();
    EventLog& log = application.Log();
    log.SetEcho(
        [terminal](const LogEntry& entry) { PrintLine(stdout, Utf8OfAnsi(EchoLine(entry, terminal))); });
    // Told while the supervision runs (or already during the start below); acted on from the loop.
    std::optional<int> failure;
    application.SetIncidentListener([&failure](SupervisionIncident incident) {
        if (incident == SupervisionIncident::LoopStopped) {
            failure = kExitCrashLoop;
        } else if (incident == SupervisionIncident::StartFailed && !failure) {
            failure = kExitServerCannotStart;
        }
    });
    if (FoldCase(argumentText).find("-autostart") == std::string::npos) {
        argumentText += " -autostart";
    }
    application.Start(argumentText);

    ServerSupervisor& supervisor = application.Supervisor();
    bool stopping = false;
    QElapsedTimer sinceStopAsked;
    std::optional<int> ending;
    QElapsedTimer sinceEnding;
    const auto end = [&](int status) {
        // Whatever is left (a server still starting, one that did not go) ends with the program.
        supervisor.Shutdown();
        ending = status;
        sinceEnding.start();
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ending) {
            if (!application.Automation().NotificationsUnderWay() ||
                sinceEnding.elapsed() >= kNotificationAllowanceMs) {
                poll.stop();
                QCoreApplication::exit(*ending);
            }
        } else if (stopping) {
            if (!application.Session().captured || sinceStopAsked.elapsed() >= kStopAllowanceMs) {
                end(kExitSuccess);
            }
        } else if (const char* signal = StopSignalReceived()) {
            stopping = true;
            sinceStopAsked.start();
            log.LogSystemMessage(std::string(signal) + " received: the server is stopped.", kLogInformation);
            if (supervisor.Idle()) {
                supervisor.StartStopAction();
            } else {
                end(kExitSuccess);
            }
        } else if (failure) {
            log.LogSystemMessage(
                std::string(*failure == kExitCrashLoop ? "The crash-loop guard stopped the restarts"
                                                       : "The server cannot be started") +
                    ": nothing is left to supervise, the program ends with status " +
                    std::to_string(*failure) + ".",
                kLogFailure);
            end(*failure);
        }
    });
    poll.start(kPollMs);
    return QCoreApplication::exec();
}

}  // namespace zembrock
