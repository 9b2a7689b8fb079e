// What a file edited by hand costs the window that shows it, as its one long line (or section
// name) grows: the ban file opened with "UnBan", the message profiles on the Massages page with
// its once-a-second repaint, and a map list whose long line is selected. The windows run shown
// (offscreen, or on the X server that QT_QPA_PLATFORM=xcb names), so every step lays out and
// paints. The time grows with the file, not with the square of the line: the complexity row of
// each benchmark says which.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/ban_list_window.h"
#include "app/map_list_editor_panel.h"
#include "app/massages_page.h"
#include "app/qt_ports.h"
#include "console/ban_list_editor.h"
#include "console/console_bridge.h"
#include "core/event_log.h"
#include "maps/map_catalogue.h"
#include "maps/map_list_editor.h"
#include "messages/message_profiles.h"
#include "messages/message_rotation.h"
#include "platform/system_clock.h"
#include "platform/window_system.h"
#include "server/server_session.h"

namespace {

namespace fs = std::filesystem;

// The lengths of the long line, in bytes: the sizes the stalls were seen with.
const std::vector<std::int64_t> kLineBytes = {200'000, 1'000'000, 2'000'000};
// Seconds of the rotation's repaint per opening of the Massages page.
constexpr int kRepaintSeconds = 10;

// A program folder of its own, removed with everything in it at the end.
class Folder {
public:
    Folder()
        : m_path(fs::temp_directory_path() / ("zembrock-bench-" + std::to_string(std::random_device()()))) {
        fs::create_directories(m_path / "main");
        fs::create_directories(m_path / "players2");
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    Folder(Folder&&) = delete;
    Folder& operator=(Folder&&) = delete;
    ~Folder() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Ban entries as the server writes them, around the long line.
std::string BanEntries(int count) {
    std::string entries;
    for (int i = 0; i < count; ++i) {
        entries += "a1b2c3d4e5f6" + std::to_string(i) + "=198.51.100." + std::to_string(i % 250) +
                   " (Player" + std::to_string(i) + ")\r\n";
    }
    return entries;
}

void BM_BanListOpens(benchmark::State& state) {
    const Folder folder;
    const fs::path banFile = zembrock::BanFilePath(folder.Path());
    // Among the first lines, in sight when the window opens, and without a place to wrap.
    Write(banFile, BanEntries(2) + "x=1 (" + std::string(static_cast<std::size_t>(state.range(0)), 'L') +
                       ")\r\n" + BanEntries(200));
    zembrock::QtDialogs dialogs;
    for (auto _ : state) {
        const auto window = std::make_unique<zembrock::BanListWindow>(banFile, dialogs, nullptr);
        window->show();
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BanListOpens)
    ->ArgsProduct({kLineBytes})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_MassagesPageOpensAndRepaints(benchmark::State& state) {
    const Folder folder;
    Write(folder.Path() / zembrock::kMessageProfileFileName,
          "[" + std::string(static_cast<std::size_t>(state.range(0)), 'M') +
              "]\r\n1=^1Welcome|5\r\n2=Rules|10\r\n");
    zembrock::SystemClock clock;
    zembrock::QtEventPump pump;
    zembrock::QtDialogs dialogs;
    zembrock::EventLog log(folder.Path() / "systemlog.txt", clock, pump);
    zembrock::ServerSession session;
    const std::unique_ptr<zembrock::WindowSystem> windows = zembrock::SystemWindowSystem();
    std::vector<std::string> history;
    zembrock::ConsoleBridge console(session, *windows, clock, history);
    zembrock::QtTimer timer([] {});
    for (auto _ : state) {
        zembrock::MessageProfiles profiles(folder.Path());
        profiles.StartUp();
        zembrock::MessageRotation rotation(profiles,
                                           zembrock::RotationPorts{session, console, timer, log, dialogs});
        zembrock::MassagesPage page(profiles, rotation, dialogs);
        page.show();
        QApplication::processEvents();
        for (int second = 0; second < kRepaintSeconds; ++second) {
            page.RenderRotation();
            page.repaint();
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MassagesPageOpensAndRepaints)
    ->ArgsProduct({kLineBytes})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A message profile file of many sections: the Massages page lists them all in its chooser.
void BM_MassagesPageListsManyProfiles(benchmark::State& state) {
    const Folder folder;
    std::string sections;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        sections += "[Profile " + std::to_string(i) + "]\r\n1=Welcome|5\r\n";
    }
    Write(folder.Path() / zembrock::kMessageProfileFileName, sections);
    zembrock::SystemClock clock;
    zembrock::QtEventPump pump;
    zembrock::QtDialogs dialogs;
    zembrock::EventLog log(folder.Path() / "systemlog.txt", clock, pump);
    zembrock::ServerSession session;
    const std::unique_ptr<zembrock::WindowSystem> windows = zembrock::SystemWindowSystem();
    std::vector<std::string> history;
    zembrock::ConsoleBridge console(session, *windows, clock, history);
    zembrock::QtTimer timer([] {});
    for (auto _ : state) {
        zembrock::MessageProfiles profiles(folder.Path());
        profiles.StartUp();
        zembrock::MessageRotation rotation(profiles,
                                           zembrock::RotationPorts{session, console, timer, log, dialogs});
        zembrock::MassagesPage page(profiles, rotation, dialogs);
        page.show();
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MassagesPageListsManyProfiles)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_MapListSelectsItsLongLine(benchmark::State& state) {
    const Folder folder;
    Write(folder.Path() / "players2" / "long.dspl",
          "mp_dome,TDM_default,1\r\nmp_plaza2,TDM_default,1" +
              std::string(static_cast<std::size_t>(state.range(0)), '0') + "\r\n*,SD_default,1000\r\n");
    zembrock::QtDialogs dialogs;
    for (auto _ : state) {
        zembrock::MapListEditor editor(folder.Path());
        editor.SetCatalogue(zembrock::BuildMapCatalogue(folder.Path()));
        editor.SetGameTypes(zembrock::BuildGameTypeList(folder.Path()));
        editor.RefreshMapListFiles();
        zembrock::MapListEditorPanel panel(editor, dialogs);
        panel.show();
        QApplication::processEvents();
        panel.findChild<QListWidget*>(QStringLiteral("List1"))->setCurrentRow(1);
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MapListSelectsItsLongLine)
    ->ArgsProduct({kLineBytes})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless told otherwise: QT_QPA_PLATFORM=xcb under xvfb-run draws with an X server.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
