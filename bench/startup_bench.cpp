// The program's start-up as the administrator sees it: the time from starting the program to the
// first paint of its window, and its peak memory by then, against an empty Qt Widgets window of the
// same size started the same way in the same run, for game folders from the test game folder alone
// up to 1,000 more files of each kind (maps, game-mode files, map lists, configuration files).
//
//   startup_bench [--runs N] [--sizes 0,10,100,1000] [--launcher PATH]
//
// Each program is started N times (5 by default) for each folder, alternating with the empty
// window, and the medians are compared. The programs show their windows on the display the
// environment names: QT_QPA_PLATFORM=xcb under xvfb-run for an X server, offscreen when nothing is
// set. Targets: the first paint within 2 times the empty window's, flat across the folders (the
// slowest folder within 1.25 times the fastest), the peak memory within 1.5 times the empty
// window's. The exit status is 1 when a target is missed, 2 when a run cannot be made. Linux only.

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/first_paint.h"
#include "support/piped_child.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr double kPaintRatioTarget = 2.0;
constexpr double kFlatTarget = 1.25;
constexpr double kMemoryRatioTarget = 1.5;
constexpr int kPaintTimeoutMs = 30'000;
constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 480;
constexpr std::string_view kEmptyWindowOption = "--empty-window";

struct Options {
    std::size_t runs = 5;
    std::vector<std::size_t> sizes{0, 10, 100, 1000};
    std::string launcher = ZEMBROCK_LAUNCHER;
};

std::optional<std::size_t> Count(std::string_view text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) {
            return std::nullopt;
        }
        const std::string& name = arguments[i];
        const std::string& value = arguments[i + 1];
        if (name == "--runs") {
            const auto runs = Count(value);
            if (!runs || *runs == 0) {
                return std::nullopt;
            }
            options.runs = *runs;
        } else if (name == "--sizes") {
            options.sizes.clear();
            std::istringstream parts(value);
            std::string part;
            while (std::getline(parts, part, ',')) {
                const auto size = Count(part);
                if (!size) {
                    return std::nullopt;
                }
                options.sizes.push_back(*size);
            }
            if (options.sizes.empty()) {
                return std::nullopt;
            }
        } else if (name == "--launcher") {
            options.launcher = value;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// The empty window the program is held against: shown, painted, reported like the program's.
int RunEmptyWindow(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWidget window;
    window.resize(kWindowWidth, kWindowHeight);
    zembrock::ReportFirstPaint();
    window.show();
    return QApplication::exec();
}

// The test game folder, with a server executable, and `extra` more files of each kind, copies of the folder's
// own.
void MakeGameFolder(const fs::path& folder, std::size_t extra) {
    const fs::path fixtures = ZEMBROCK_FIXTURES_DIR "/game";
    fs::copy(fixtures, folder, fs::copy_options::recursive);
    // The program asks for the server's executable in the folder; it is never started here.
    std::ofstream(folder / "Zembrock_dedicated.exe").put('\n');
    const fs::path maps = folder / "zone" / "english";
    const fs::path modes = folder / "players2";
    for (std::size_t i = 0; i < extra; ++i) {
        std::ostringstream number;
        number << std::setw(4) << std::setfill('0') << i;
        fs::copy_file(maps / "mp_dome.ff", maps / ("mp_extra" + number.str() + ".ff"));
        fs::copy_file(modes / "my_mode.dsr", modes / ("extra" + number.str() + ".dsr"));
        fs::copy_file(modes / "default_rotation.dspl", modes / ("extra" + number.str() + ".dspl"));
        fs::copy_file(modes / "server.cfg", modes / ("extra" + number.str() + ".cfg"));
    }
}

// The peak resident memory of a running process, in kB; 0 when it cannot be read.
long PeakMemoryKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

struct Sample {
    double paintMs = 0;
    long peakKb = 0;
};

// Starts a program and waits for its first paint; nullopt when it did not paint in time.
std::optional<Sample> StartOnce(const std::string& program, const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment) {
    const Steady::time_point started = Steady::now();
    zembrock::test::PipedChild child(program, arguments, environment);
    const bool painted = child.ReadUntil(
        [](const std::string& text) { return text.find("painted\n") != std::string::npos; }, kPaintTimeoutMs);
    const double paintMs = std::chrono::duration<double, std::milli>(Steady::now() - started).count();
    if (!painted || child.Output().find("painted\n") == std::string::npos) {
        return std::nullopt;
    }
    Sample sample{paintMs, PeakMemoryKb(child.Pid())};
    child.Kill();
    return sample;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string Fixed(double value, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

std::string Verdict(bool pass) {
    return pass ? " PASS" : " FAIL";
}

}  // namespace

int main(int argc, char** argv) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): argv is the C entry point's array
    const std::vector<std::string> arguments(argv, argv + argc);
    if (arguments.size() == 2 && arguments[1] == kEmptyWindowOption) {
        return RunEmptyWindow(argc, argv);
    }
    const std::optional<Options> options = ParseOptions(arguments);
    if (!options) {
        std::cerr << "Usage: startup_bench [--runs N] [--sizes 0,10,100,1000] [--launcher PATH]\n";
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    const zembrock::test::TempFolder temp;
    const std::vector<std::string> environment{zembrock::kReportFirstPaintVariable + std::string("=1"),
                                               "XDG_CONFIG_HOME=" + (temp / "config").string()};

    struct Row {
        std::size_t extra;
        double paintMs;
        double emptyMs;
        double peakMb;
        double emptyPeakMb;
    };
    std::vector<Row> rows;
    for (const std::size_t extra : options->sizes) {
        const fs::path folder = temp / ("game" + std::to_string(extra));
        MakeGameFolder(folder, extra);
        std::vector<double> paints;
        std::vector<double> emptyPaints;
        std::vector<double> peaks;
        std::vector<double> emptyPeaks;
        for (std::size_t run = 0; run < options->runs; ++run) {
            const std::optional<Sample> empty =
                StartOnce(self, {std::string(kEmptyWindowOption)}, environment);
            const std::optional<Sample> program =
                StartOnce(options->launcher, {"--game-dir", folder.string()}, environment);
            if (!empty || !program) {
                std::cerr << (empty ? options->launcher : self) << " did not paint its window within "
                          << kPaintTimeoutMs << " ms\n";
                return 2;
            }
            emptyPaints.push_back(empty->paintMs);
            paints.push_back(program->paintMs);
            emptyPeaks.push_back(static_cast<double>(empty->peakKb) / 1024.0);
            peaks.push_back(static_cast<double>(program->peakKb) / 1024.0);
        }
        rows.push_back({extra, Median(paints), Median(emptyPaints), Median(peaks), Median(emptyPeaks)});
    }

    bool pass = true;
    std::cout
        << "| more files of each kind | first paint ms | empty window ms | ratio | peak MB | empty window MB "
           "| ratio |\n|---|---|---|---|---|---|---|\n";
    double fastest = rows.front().paintMs;
    double slowest = rows.front().paintMs;
    for (const Row& row : rows) {
        const double paintRatio = row.paintMs / row.emptyMs;
        const double memoryRatio = row.peakMb / row.emptyPeakMb;
        pass = pass && paintRatio <= kPaintRatioTarget && memoryRatio <= kMemoryRatioTarget;
        fastest = std::min(fastest, row.paintMs);
        slowest = std::max(slowest, row.paintMs);
        std::cout << "| " << row.extra << " | " << Fixed(row.paintMs, 0) << " | " << Fixed(row.emptyMs, 0)
                  << " | " << Fixed(paintRatio, 2) << Verdict(paintRatio <= kPaintRatioTarget) << " | "
                  << Fixed(row.peakMb, 1) << " | " << Fixed(row.emptyPeakMb, 1) << " | "
                  << Fixed(memoryRatio, 2) << Verdict(memoryRatio <= kMemoryRatioTarget) << " |\n";
    }
    const bool flat = slowest / fastest <= kFlatTarget;
    std::cout << "\nslowest folder / fastest folder: " << Fixed(slowest / fastest, 2) << Verdict(flat)
              << '\n';
    return pass && flat ? 0 : 1;
}
