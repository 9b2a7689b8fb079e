// The internet list's refresh from end to end: the real InternetRefresh on the real Qt sockets
// (QtTcpClient, QtUdpSlotFactory, QtEventPump, SystemClock) against the stand-in master server and
// swarm (tools/standin_browser), first headless, then with the real Server List page shown (on the
// offscreen platform, or the X server that QT_QPA_PLATFORM=xcb names), as the user sees it. For
// every run it starts a swarm whose servers answer after a known delay, presses Refresh (twice by
// default in each way: the first refresh makes the query slots, the next ones reuse them), waits
// each time until the caption is back at "Refresh" and the list is sorted by ping, and prints one
// row of a table per refresh: the rows against the servers that answer, the walk over the batches
// against its bound, the measured ping against the known delay and the longest stall of the event
// loop. docs/performance.md explains the columns. Linux only (the swarm is).
//
//   browser_refresh_bench [--run SERVERS[:DELAY_MS[:SILENT_PERCENT]]]... [--delay MS]
//                         [--refreshes N] [--ports-per-address K] [--base-port P]
//                         [--standin PATH] [--rows FILE] [--no-system-proxy]
//
// Without --run: 2,000 and 10,000 servers at 20 ms, and 2,000 with a tenth of them silent.
// --rows appends one line per row (servers, page, query number, batch, ms into the batch, address:port,
// ping, delay, microseconds from the query until the reply reached the application, less the delay).
// The swarm takes ports the system hands out unless --base-port names its first one.
// The exit status is 1 when a refresh misses a target, 2 when a run cannot be made.

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QNetworkProxy>
#include <QObject>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/qt_network.h"
#include "app/qt_ports.h"
#include "app/server_list_page.h"
#include "browser/internet_refresh.h"
#include "browser/list_sort.h"
#include "browser/query_slots.h"
#include "browser/row_refresh.h"
#include "browser/saved_list_refresh.h"
#include "browser/server_list.h"
#include "browser/status_views.h"
#include "platform/dialogs.h"
#include "platform/system_clock.h"
#include "support/standin_browser_process.h"

namespace {

using Steady = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kRatioTarget = 1.05;
constexpr double kPingErrorTarget = 5.0;
constexpr double kStallTarget = 50.0;

double MsBetween(Steady::time_point from, Steady::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

template <typename T>
std::optional<T> Number(std::string_view text) {
    T value{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

// One refresh to measure: the swarm's size, its servers' delay and the share that never answers.
struct RunPlan {
    std::size_t servers = 0;
    std::uint32_t delayMs = 20;
    double silentPercent = 0;
};

struct Options {
    std::string standin = ZEMBROCK_STANDIN_BROWSER;
    std::vector<RunPlan> runs;
    std::uint32_t delayMs = 20;
    std::size_t portsPerAddress = 4;
    std::uint16_t basePort = 0;  // 0: ports the system hands out
    std::string rowsFile;        // one line per row of every run, for a closer look
    std::size_t refreshes = 2;   // presses of Refresh against each swarm
    // Qt asks the system's proxy configuration (libproxy, on its own thread) for every socket it
    // binds; this turns that off for the whole program, to show what it costs.
    bool noSystemProxy = false;
};

constexpr std::string_view kUsage =
    "Usage: browser_refresh_bench [--run SERVERS[:DELAY_MS[:SILENT_PERCENT]]]... [--delay MS]\n"
    "                             [--ports-per-address K] [--base-port P] [--standin PATH] [--rows FILE]\n"
    "                             [--refreshes N] [--no-system-proxy]\n"
    "Without --run: 2000 and 10000 servers at 20 ms, and 2000 with 10 % silent.\n";

std::optional<RunPlan> ParseRun(std::string_view text, std::uint32_t delayMs) {
    RunPlan plan;
    plan.delayMs = delayMs;
    std::array<std::string_view, 3> parts{};
    std::size_t count = 0;
    while (count < parts.size()) {
        const std::size_t colon = text.find(':');
        parts.at(count++) = text.substr(0, colon);
        if (colon == std::string_view::npos) {
            text = {};
            break;
        }
        text.remove_prefix(colon + 1);
    }
    if (!text.empty()) {
        return std::nullopt;
    }
    const auto servers = Number<std::size_t>(parts[0]);
    if (!servers || *servers == 0) {
        return std::nullopt;
    }
    plan.servers = *servers;
    if (count > 1) {
        const auto delay = Number<std::uint32_t>(parts[1]);
        if (!delay) {
            return std::nullopt;
        }
        plan.delayMs = *delay;
    }
    if (count > 2) {
        const auto silent = Number<double>(parts[2]);
        if (!silent || *silent < 0 || *silent > 100) {
            return std::nullopt;
        }
        plan.silentPercent = *silent;
    }
    return plan;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    std::vector<std::string> runs;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--no-system-proxy") {
            options.noSystemProxy = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        if (name == "--run") {
            runs.push_back(value);
        } else if (name == "--delay") {
            const auto delay = Number<std::uint32_t>(value);
            if (!delay) {
                return std::nullopt;
            }
            options.delayMs = *delay;
        } else if (name == "--ports-per-address") {
            const auto ports = Number<std::size_t>(value);
            if (!ports || *ports == 0) {
                return std::nullopt;
            }
            options.portsPerAddress = *ports;
        } else if (name == "--base-port") {
            const auto port = Number<std::uint16_t>(value);
            if (!port) {
                return std::nullopt;
            }
            options.basePort = *port;
        } else if (name == "--refreshes") {
            const auto refreshes = Number<std::size_t>(value);
            if (!refreshes || *refreshes == 0) {
                return std::nullopt;
            }
            options.refreshes = *refreshes;
        } else if (name == "--rows") {
            options.rowsFile = value;
        } else if (name == "--standin") {
            options.standin = value;
        } else {
            return std::nullopt;
        }
    }
    if (runs.empty()) {
        const std::string delay = ":" + std::to_string(options.delayMs);
        runs = {"2000" + delay, "10000" + delay, "2000" + delay + ":10"};
    }
    for (const std::string& run : runs) {
        const std::optional<RunPlan> plan = ParseRun(run, options.delayMs);
        if (!plan) {
            return std::nullopt;
        }
        options.runs.push_back(*plan);
    }
    return options;
}

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "browser_refresh_bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    TempFolder(TempFolder&&) = delete;
    TempFolder& operator=(TempFolder&&) = delete;
    ~TempFolder() {
        std::error_code error;
        if (!m_path.empty()) {
            fs::remove_all(m_path, error);
        }
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// What the manifest says of one server.
struct KnownServer {
    bool answers = false;
    std::uint32_t delayMs = 0;
};

// "a.b.c.d:port" to the server's behaviour and delay, from the swarm's manifest.
std::map<std::string, KnownServer> ReadKnownServers(const fs::path& file) {
    std::map<std::string, KnownServer> servers;
    for (const zembrock::test::ManifestEntry& entry : zembrock::test::ReadManifest(file)) {
        const auto delay = entry.fields.find("delay");
        if (delay == entry.fields.end()) {
            continue;
        }
        KnownServer& server = servers[entry.endpoint];
        server.answers = entry.behaviour == "normal";
        server.delayMs = Number<std::uint32_t>(delay->second).value_or(0);
    }
    return servers;
}

// Headless: the refresh alone, with nothing on screen. Shown: the real Server List page on screen.
// Filtered: the page on screen with a filter set (kFilterText, and empty servers hidden).
enum class PageMode : std::uint8_t { Headless, Shown, Filtered };

std::string_view ModeName(PageMode mode) {
    switch (mode) {
        case PageMode::Shown:
            return "shown";
        case PageMode::Filtered:
            return "filtered";
        default:
            return "headless";
    }
}

// The filter of the filtered page: a text found in some map codes, names and game types.
constexpr auto kFilterText = "dom";
// The longest a change of the filter may take over the whole list, painted.
constexpr double kFilterChangeTarget = 50.0;

// Counts the paints of one widget.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1U : 0U;
        return false;
    }

    std::size_t count = 0;
};

// Where the refresh stands; each stall is counted in the phase that it ends in.
enum class Phase : std::uint8_t { Idle, Master, Walk, Sort, Done };
constexpr std::size_t kPhaseCount = 5;

struct Stalls {
    std::array<double, kPhaseCount> longestMs{};
    std::array<Steady::time_point, kPhaseCount> longestEnded{};  // when the longest one ended

    void Add(Phase phase, double ms, Steady::time_point ended) {
        const auto index = static_cast<std::size_t>(phase);
        if (ms > longestMs.at(index)) {
            longestMs.at(index) = ms;
            longestEnded.at(index) = ended;
        }
    }
    double Of(Phase phase) const { return longestMs.at(static_cast<std::size_t>(phase)); }
    // From the press to the sorted list.
    double Whole() const { return std::max({Of(Phase::Master), Of(Phase::Walk), Of(Phase::Sort)}); }
};

// The application's event pump, timing the gap between one pass over the events and the next.
class TimedPump final : public zembrock::EventPump {
public:
    explicit TimedPump(const std::atomic<Phase>& phase) : m_phase(phase) {}

    // A gap counts in the phase of the pass that began it.
    void PumpOnce() override {
        const Steady::time_point now = Steady::now();
        if (m_lastPhase != Phase::Idle && m_lastPhase != Phase::Done && m_last) {
            m_stalls.Add(m_lastPhase, MsBetween(*m_last, now), now);
        }
        m_last = now;
        m_lastPhase = m_phase;
        m_pump.PumpOnce();
    }
    void Start() {
        m_last = Steady::now();
        m_lastPhase = m_phase;
    }
    void Reset() {
        m_last.reset();
        m_lastPhase = Phase::Idle;
        m_stalls = {};
    }
    const Stalls& Result() const { return m_stalls; }

private:
    zembrock::QtEventPump m_pump;
    const std::atomic<Phase>& m_phase;
    std::optional<Steady::time_point> m_last;
    Phase m_lastPhase = Phase::Idle;
    Stalls m_stalls;
};

// A thread that posts an event to the user-interface thread every millisecond (one at a time) and
// records how long each waited to be served: what a click would wait, measured without a timer
// of the loop under test.
class LatencyProbe {
public:
    explicit LatencyProbe(const std::atomic<Phase>& phase) : m_phase(phase) {}
    LatencyProbe(const LatencyProbe&) = delete;
    LatencyProbe& operator=(const LatencyProbe&) = delete;
    LatencyProbe(LatencyProbe&&) = delete;
    LatencyProbe& operator=(LatencyProbe&&) = delete;
    ~LatencyProbe() { Stop(); }

    void Start() {
        m_thread = std::thread([this] { Post(); });
    }
    // On the user-interface thread.
    void Reset() { m_stalls = {}; }
    // On the user-interface thread, as the refresh ends: an event still waiting counts its wait up
    // to now, and nothing after (the benchmark stops serving events to look at the results).
    void Finish(Steady::time_point now) {
        const std::lock_guard lock(m_mutex);
        if (m_outstanding && m_posts > m_finishedPosts && Live(m_postedIn)) {
            m_stalls.Add(m_postedIn, MsBetween(m_posted, now), now);
        }
        m_finishedPosts = m_posts;
    }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    const Stalls& Result() const { return m_stalls; }

private:
    static bool Live(Phase phase) { return phase != Phase::Idle && phase != Phase::Done; }

    void Post() {
        while (!m_stop) {
            if (!m_outstanding.exchange(true)) {
                std::uint64_t number = 0;
                {
                    const std::lock_guard lock(m_mutex);
                    m_posted = Steady::now();
                    // The phase as the event is posted (the user-interface thread may be changing it).
                    m_postedIn = m_phase.load();
                    number = ++m_posts;
                }
                QMetaObject::invokeMethod(
                    &m_receiver, [this, number] { Served(number); }, Qt::QueuedConnection);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void Served(std::uint64_t number) {
        const Steady::time_point now = Steady::now();
        {
            const std::lock_guard lock(m_mutex);
            if (number > m_finishedPosts && Live(m_postedIn)) {
                m_stalls.Add(m_postedIn, MsBetween(m_posted, now), now);
            }
        }
        m_outstanding = false;
    }

    const std::atomic<Phase>& m_phase;
    QObject m_receiver;  // lives on the user-interface thread
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_outstanding{false};
    std::mutex m_mutex;  // guards the outstanding event's record
    Steady::time_point m_posted;
    Phase m_postedIn = Phase::Idle;
    std::uint64_t m_posts = 0;
    std::uint64_t m_finishedPosts = 0;  // events up to this number were posted before a Finish
    Stalls m_stalls;                    // written on the user-interface thread only
};

// The query slots' endpoints on Qt, with the time every query left.
class RecordingSlotFactory final : public zembrock::UdpSlotFactory {
public:
    std::unique_ptr<zembrock::UdpSlot> CreateUdpSlot(zembrock::DatagramHandler onDatagram) override {
        const Steady::time_point started = Steady::now();
        auto slot = std::make_unique<RecordingSlot>(*this);
        RecordingSlot* const recording = slot.get();
        slot->Wrap(m_factory.CreateUdpSlot(
            [this, recording, handler = std::move(onDatagram)](std::string_view datagram) {
                m_arrivals.emplace(recording->Remote(), Steady::now());
                handler(datagram);
            }));
        creating += Steady::now() - started;
        return slot;
    }
    // When the first datagram of each remote was handed to the application.
    const std::map<std::string, Steady::time_point>& Arrivals() const { return m_arrivals; }
    const std::vector<Steady::time_point>& Sends() const { return m_sends; }
    // "a.b.c.d:port" of every query, in the order they left.
    const std::vector<std::string>& Remotes() const { return m_remotes; }
    std::size_t FailedSends() const { return m_failed; }
    void Reset() {
        m_sends.clear();
        m_remotes.clear();
        m_arrivals.clear();
        m_failed = 0;
        creating = {};
    }
    // The time spent making endpoints.
    Steady::duration creating{};
    // Called once, at the first query.
    std::function<void()> firstSend;

private:
    class RecordingSlot final : public zembrock::UdpSlot {
    public:
        explicit RecordingSlot(RecordingSlotFactory& owner) : m_owner(owner) {}
        void Wrap(std::unique_ptr<zembrock::UdpSlot> slot) { m_slot = std::move(slot); }
        const std::string& Remote() const { return m_remote; }
        void Close() override { m_slot->Close(); }
        bool Open(const std::string& host, std::uint16_t port) override {
            m_remote = host + ":" + std::to_string(port);
            return m_slot->Open(host, port);
        }
        bool Send(std::string_view datagram) override {
            const bool sent = m_slot->Send(datagram);
            m_owner.Record(sent, m_remote);
            return sent;
        }

    private:
        std::unique_ptr<zembrock::UdpSlot> m_slot;
        std::string m_remote;
        RecordingSlotFactory& m_owner;
    };

    void Record(bool sent, const std::string& remote) {
        if (m_sends.empty() && firstSend) {
            firstSend();
        }
        m_sends.push_back(Steady::now());
        m_remotes.push_back(remote);
        m_failed += sent ? 0 : 1;
    }

    zembrock::QtUdpSlotFactory m_factory;
    std::vector<Steady::time_point> m_sends;
    std::vector<std::string> m_remotes;
    std::map<std::string, Steady::time_point> m_arrivals;
    std::size_t m_failed = 0;
};

// The master connection on Qt, with the time the list was asked for.
class RecordingTcpClient final : public zembrock::TcpClient {
public:
    explicit RecordingTcpClient(zembrock::TcpClient& client) : m_client(client) {}
    void Close() override { m_client.Close(); }
    void Connect(const std::string& host, std::uint16_t port) override { m_client.Connect(host, port); }
    zembrock::TcpState State() override { return m_client.State(); }
    bool Send(std::string_view bytes) override {
        asked = Steady::now();
        return m_client.Send(bytes);
    }

    Steady::time_point asked;

private:
    zembrock::TcpClient& m_client;
};

// Messages are written down, never shown; questions are answered No.
class RecordingDialogs final : public zembrock::Dialogs {
public:
    bool AskYesNo(const std::string& title, const std::string& text, zembrock::DialogIcon /*icon*/,
                  zembrock::DefaultAnswer /*defaultAnswer*/) override {
        messages.push_back(title + " " + text);
        return false;
    }
    void ShowMessage(const std::string& title, const std::string& text,
                     zembrock::DialogIcon /*icon*/) override {
        messages.push_back(title + " " + text);
    }
    void Notify(const std::string& title, const std::string& text, zembrock::DialogIcon /*icon*/) override {
        messages.push_back(title + " " + text);
    }
    std::optional<std::string> AskText(const std::string& /*title*/, const std::string& /*prompt*/,
                                       const std::string& /*initial*/) override {
        return std::nullopt;
    }
    std::optional<zembrock::Colour> ChooseColour(
        zembrock::Colour /*initial*/, std::array<zembrock::Colour, zembrock::kCustomColourCount>& /*custom*/,
        bool /*fullOpen*/) override {
        return std::nullopt;
    }

    std::vector<std::string> messages;
};

struct Spread {
    double median = 0;
    double p95 = 0;
    double max = 0;
};

// Nearest-rank percentiles.
Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const auto rank = [&values](double share) {
        const auto index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
        return values.at(std::clamp<std::size_t>(index, 1, values.size()) - 1);
    };
    return {rank(0.5), rank(0.95), values.back()};
}

std::string Fixed(double value, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// The involuntary context switches of this process so far: the times it was preempted.
long Preemptions() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): glibc declares the field in a union
    return usage.ru_nivcsw;
}

struct RunResult {
    RunPlan plan;
    std::size_t press = 0;  // the first refresh makes the query slots, the later ones reuse them
    PageMode mode = PageMode::Headless;
    std::size_t listPaints = 0;  // paints of the internet list while the page is shown
    std::size_t shownRows = 0;   // the rows the filtered page shows
    double clearFilterMs = 0;    // filtered page: Clear pressed after the refresh, until painted
    double applyFilterMs = 0;    // then the filter's text typed again at once, until painted
    std::string error;
    std::size_t answering = 0;  // normal servers of the manifest
    std::size_t rows = 0;
    std::size_t duplicates = 0;
    std::size_t strays = 0;  // rows of servers that do not answer or are not in the swarm
    bool sorted = false;
    std::size_t queries = 0;
    std::size_t failedSends = 0;
    std::size_t batches = 0;
    double masterMs = 0;  // the press to the first query
    double sendingMs = 0;
    double boundMs = 0;
    double walkMs = 0;     // the first query to the caption back at "Refresh"
    double sortMs = 0;     // the caption back to the sorted list
    double slotsMs = 0;    // making the query slots' endpoints during the refresh
    double askedMs = 0;    // the press to the list request (the connection seen up)
    double arrivedMs = 0;  // the press to the list's first bytes
    double totalMs = 0;
    Spread pingError;
    Stalls pumpGaps;
    Stalls probeWaits;
    Spread replyWaitUs;  // each reply's arrival at the application less its query's send, less the delay
    std::string load;    // the system's load averages at the press
    // Where the walk's longest pump gap ended: the queries sent by then, and how far into its batch.
    std::size_t stallQueries = 0;
    double stallIntoBatchMs = 0;
    long preemptions = 0;  // involuntary context switches of this process during the refresh
    std::vector<std::string> messages;

    bool RowsPass() const {
        return error.empty() && rows == answering && duplicates == 0 && strays == 0 && sorted &&
               failedSends == 0;
    }
    bool RatioPass() const { return error.empty() && boundMs > 0 && walkMs / boundMs <= kRatioTarget; }
    bool PingPass() const { return error.empty() && rows > 0 && pingError.p95 <= kPingErrorTarget; }
    bool WalkStallPass() const {
        return error.empty() &&
               std::max(pumpGaps.Of(Phase::Walk), probeWaits.Of(Phase::Walk)) <= kStallTarget;
    }
    bool WholeStallPass() const {
        return error.empty() && std::max(pumpGaps.Whole(), probeWaits.Whole()) <= kStallTarget;
    }
    bool FilterPass() const {
        return mode != PageMode::Filtered || (error.empty() && clearFilterMs <= kFilterChangeTarget &&
                                              applyFilterMs <= kFilterChangeTarget);
    }
};

// Presses Refresh the given number of times against a running swarm, with everything a refresh
// uses made afresh (so the 1st press makes the query slots): one result for each press. Shown,
// the real Server List page is on screen, wired to the refresh as the application wires it, and
// Refresh is pressed by a click on its button.
std::vector<RunResult> MeasurePresses(const Options& options, const RunResult& base, PageMode mode,
                                      const std::map<std::string, KnownServer>& manifest,
                                      const std::string& masterHost, std::uint16_t masterPort,
                                      const fs::path& programFolder);

// Starts the swarm and measures its refreshes headless, then with the page shown, then with the
// page shown and filtered.
std::vector<RunResult> Measure(const Options& options, const RunPlan& plan) {
    RunResult base;
    base.plan = plan;
    const TempFolder folder;
    const fs::path manifestFile = folder.Path() / "manifest.txt";
    const zembrock::test::StandinBrowser swarm(options.standin, {"--servers",
                                                                 std::to_string(plan.servers),
                                                                 "--base-address",
                                                                 "127.1.0.1",
                                                                 "--base-port",
                                                                 std::to_string(options.basePort),
                                                                 "--ports-per-address",
                                                                 std::to_string(options.portsPerAddress),
                                                                 "--delay",
                                                                 std::to_string(plan.delayMs),
                                                                 "--jitter",
                                                                 "0",
                                                                 "--silent",
                                                                 std::to_string(plan.silentPercent),
                                                                 "--hostile",
                                                                 "0",
                                                                 "--seed",
                                                                 "1",
                                                                 "--manifest",
                                                                 manifestFile.string(),
                                                                 "--master-port",
                                                                 "0"});
    if (!swarm.IsReady()) {
        base.error = "the swarm did not start (" + options.standin + ")";
        return {base};
    }
    const std::map<std::string, KnownServer> manifest = ReadKnownServers(manifestFile);
    base.answering = static_cast<std::size_t>(std::count_if(
        manifest.begin(), manifest.end(), [](const auto& entry) { return entry.second.answers; }));
    if (manifest.size() != plan.servers || std::to_string(base.answering) != swarm.Field("answering")) {
        base.error = "the manifest does not match the ready line";
        return {base};
    }
    const std::string master = swarm.Field("master");
    const std::size_t colon = master.rfind(':');
    const auto masterPort = Number<std::uint16_t>(std::string_view(master).substr(colon + 1));
    if (colon == std::string::npos || !masterPort) {
        base.error = "no master in the ready line";
        return {base};
    }
    std::vector<RunResult> results;
    for (const PageMode mode : {PageMode::Headless, PageMode::Shown, PageMode::Filtered}) {
        const std::vector<RunResult> presses = MeasurePresses(
            options, base, mode, manifest, master.substr(0, colon), *masterPort, folder.Path());
        results.insert(results.end(), presses.begin(), presses.end());
    }
    // Shown, filtered or not, the page must not slow the refresh down: the walk is held to the bound
    // of the headless refresh of the same press, whose queries left without the page painted
    // between them.
    for (RunResult& shown : results) {
        for (const RunResult& headless : results) {
            if (shown.mode != PageMode::Headless && headless.mode == PageMode::Headless &&
                headless.press == shown.press && headless.error.empty()) {
                shown.boundMs = headless.boundMs;
            }
        }
    }
    return results;
}

std::vector<RunResult> MeasurePresses(const Options& options, const RunResult& base, PageMode mode,
                                      const std::map<std::string, KnownServer>& manifest,
                                      const std::string& masterHost, std::uint16_t masterPort,
                                      const fs::path& programFolder) {
    std::atomic<Phase> phase = Phase::Idle;
    zembrock::SystemClock clock;
    TimedPump pump(phase);
    LatencyProbe probe(phase);
    RecordingSlotFactory factory;
    RecordingDialogs dialogs;
    zembrock::BrowserViews views;
    zembrock::BrowserSorts sorts;
    zembrock::ListSort& internetSort = sorts.internet;
    zembrock::ServerListPage* shownPage = nullptr;
    zembrock::QuerySlots querySlots(
        factory, clock,
        [&views, &sorts, &shownPage](zembrock::QueryTarget target, const zembrock::ServerStatus& status) {
            zembrock::ShowStatusReply(views, target, status);
            if (std::vector<zembrock::BrowserRow>* const list = views.List(target)) {
                const std::size_t row = zembrock::PlaceAddedRow(*list, *zembrock::SortOf(sorts, target));
                if (shownPage != nullptr) {
                    shownPage->RowAdded(target, row);
                }
            }
        });
    zembrock::InternetRefresh* refreshing = nullptr;
    std::optional<Steady::time_point> listArrived;
    zembrock::QtTcpClient qtMaster(
        [&refreshing, &listArrived](std::string_view bytes) {
            if (!listArrived) {
                listArrived = Steady::now();
            }
            refreshing->HandleMasterReply(bytes);
        },
        [&refreshing] { refreshing->HandleMasterClosed(); });
    RecordingTcpClient masterClient(qtMaster);
    zembrock::InternetRefresh refresh(masterClient, querySlots, views, internetSort, clock, pump, dialogs);
    refreshing = &refresh;
    refresh.SetMaster(masterHost, masterPort);
    zembrock::SavedListRefresh favourites(zembrock::SavedList::Favourites, programFolder, querySlots, views,
                                          sorts.favourites, clock, pump, dialogs);
    zembrock::SavedListRefresh history(zembrock::SavedList::History, programFolder, querySlots, views,
                                       sorts.history, clock, pump, dialogs);
    zembrock::ServerList serverList;
    zembrock::RowRefresh rowRefresh(querySlots, views, sorts);
    zembrock::ServerWatch watch(zembrock::WatchedServersPath(programFolder), querySlots, clock, {});
    std::unique_ptr<zembrock::ServerListPage> page;
    std::unique_ptr<PaintCounter> paints;
    QPushButton* refreshButton = nullptr;
    QLineEdit* filterText = nullptr;
    QPushButton* clearFilter = nullptr;
    if (mode != PageMode::Headless) {
        page = std::make_unique<zembrock::ServerListPage>(zembrock::ServerListPage::Models{views,
                                                                                           sorts,
                                                                                           refresh,
                                                                                           favourites,
                                                                                           history,
                                                                                           serverList,
                                                                                           querySlots,
                                                                                           dialogs,
                                                                                           programFolder,
                                                                                           {},
                                                                                           rowRefresh,
                                                                                           watch});
        page->resize(880, 380);
        page->show();
        auto* const internetList = page->findChild<QTableView*>(QStringLiteral("lvwInternet"));
        paints = std::make_unique<PaintCounter>(internetList->viewport());
        refreshButton = page->findChild<QPushButton*>(QStringLiteral("cmdServerList"));
        filterText = page->findChild<QLineEdit*>(QStringLiteral("txtFilter"));
        clearFilter = page->findChild<QPushButton*>(QStringLiteral("cmdClearFilter"));
        if (mode == PageMode::Filtered) {
            filterText->setText(QLatin1String(kFilterText));
            page->findChild<QCheckBox*>(QStringLiteral("chkHideEmpty"))->setChecked(true);
        }
        const auto exposed = Steady::now() + std::chrono::seconds(5);
        while (!page->windowHandle()->isExposed() && Steady::now() < exposed) {
            pump.PumpOnce();
            clock.SleepMs(1);
        }
        shownPage = page.get();
    }

    Steady::time_point pressed;
    Steady::time_point walkEnded;
    Steady::time_point sortedAt;
    factory.firstSend = [&phase] { phase = Phase::Walk; };
    refresh.changed = [&] {
        const Steady::time_point now = Steady::now();
        if (phase == Phase::Walk && refresh.Caption() == zembrock::kRefreshCaption) {
            walkEnded = now;
            phase = Phase::Sort;
        }
        // The sort by ping at the end of the refresh is the only change of the sort state.
        if (phase == Phase::Sort && internetSort != zembrock::ListSort{}) {
            sortedAt = now;
            phase = Phase::Done;
            probe.Finish(now);
        }
        // The application has the page show every change.
        if (shownPage != nullptr) {
            shownPage->Render();
        }
    };

    probe.Start();
    std::vector<RunResult> results;
    for (std::size_t press = 1; press <= options.refreshes; ++press) {
        results.push_back(base);
        RunResult& result = results.back();
        result.press = press;
        result.mode = mode;
        factory.Reset();
        listArrived.reset();
        pump.Reset();
        probe.Reset();
        dialogs.messages.clear();
        // The end of the refresh sorts by ping: from here on the only change of the sort state.
        internetSort = {};
        // Lets the probe's first event through before the press.
        for (int turn = 0; turn < 10; ++turn) {
            pump.PumpOnce();
            clock.SleepMs(1);
        }
        const long switchesBefore = Preemptions();
        {
            std::ifstream loadFile("/proc/loadavg");
            std::getline(loadFile, result.load);
            result.load = result.load.substr(0, result.load.find(' ', result.load.find(' ') + 1));
        }
        factory.creating = {};
        pressed = Steady::now();
        phase = Phase::Master;
        pump.Start();
        if (paints) {
            paints->count = 0;
        }
        if (refreshButton != nullptr) {
            refreshButton->click();
        } else {
            refresh.RefreshInternetList();
        }
        // The refresh returns once it is over; the list may also arrive after the press's own wait.
        const auto deadline = pressed + std::chrono::milliseconds(base.plan.servers * 10 + 60'000);
        while (phase != Phase::Done && Steady::now() < deadline) {
            pump.PumpOnce();
            clock.SleepMs(1);
        }
        const Phase ended = phase;
        phase = Phase::Done;
        probe.Finish(Steady::now());
        result.preemptions = Preemptions() - switchesBefore;
        result.listPaints = paints ? paints->count : 0;
        if (mode == PageMode::Filtered && ended == Phase::Done) {
            result.shownRows = static_cast<std::size_t>(
                page->findChild<QTableView*>(QStringLiteral("lvwInternet"))->model()->rowCount());
            // What the user waits for: the change and the page painted with it.
            const Steady::time_point clearing = Steady::now();
            clearFilter->click();
            QCoreApplication::processEvents();
            const Steady::time_point cleared = Steady::now();
            filterText->setText(QLatin1String(kFilterText));
            QCoreApplication::processEvents();
            result.clearFilterMs = MsBetween(clearing, cleared);
            result.applyFilterMs = MsBetween(cleared, Steady::now());
            page->findChild<QCheckBox*>(QStringLiteral("chkHideEmpty"))->setChecked(true);
        }
        result.messages = dialogs.messages;
        if (ended != Phase::Done) {
            result.error = "the refresh did not end with a sorted list (caption " + refresh.Caption() + ", " +
                           std::to_string(factory.Sends().size()) + " queries, " +
                           std::to_string(views.internet.size()) + " rows, list of " +
                           std::to_string(refresh.ServerTotal()) + ")";
            break;
        }

        const std::vector<Steady::time_point>& sends = factory.Sends();
        result.queries = sends.size();
        result.failedSends = factory.FailedSends();
        result.batches = (sends.size() + zembrock::kQuerySlotCount - 1) / zembrock::kQuerySlotCount;
        for (std::size_t batch = 0; batch < result.batches; ++batch) {
            const std::size_t first = batch * zembrock::kQuerySlotCount;
            const std::size_t last = std::min(sends.size(), first + zembrock::kQuerySlotCount) - 1;
            result.sendingMs += MsBetween(sends[first], sends[last]);
        }
        result.boundMs = result.sendingMs + static_cast<double>(result.batches * zembrock::kBatchQuietMs);
        result.masterMs = sends.empty() ? 0 : MsBetween(pressed, sends.front());
        result.walkMs = sends.empty() ? 0 : MsBetween(sends.front(), walkEnded);
        result.sortMs = MsBetween(walkEnded, sortedAt);
        result.slotsMs = std::chrono::duration<double, std::milli>(factory.creating).count();
        result.askedMs = MsBetween(pressed, masterClient.asked);
        result.arrivedMs = listArrived ? MsBetween(pressed, *listArrived) : 0;
        result.totalMs = MsBetween(pressed, sortedAt);

        result.rows = views.internet.size();
        std::set<std::string> seen;
        std::vector<double> pingErrors;
        std::int64_t previousPing = 0;
        result.sorted = true;
        for (const zembrock::BrowserRow& row : views.internet) {
            // srvip is address:port:secondPort.
            const std::string endpoint = row.srvip.substr(0, row.srvip.rfind(':'));
            if (!seen.insert(endpoint).second) {
                ++result.duplicates;
            }
            const auto known = manifest.find(endpoint);
            if (known == manifest.end() || !known->second.answers) {
                ++result.strays;
                continue;
            }
            const std::int64_t ping = zembrock::CellNumber(row.ping);
            result.sorted = result.sorted && ping >= previousPing;
            previousPing = ping;
            pingErrors.push_back(static_cast<double>(ping) - static_cast<double>(known->second.delayMs));
        }
        result.pingError = SpreadOf(std::move(pingErrors));

        std::map<std::string, std::size_t> queryOf;
        for (std::size_t i = 0; i < factory.Remotes().size(); ++i) {
            queryOf[factory.Remotes()[i]] = i;
        }
        std::vector<double> replyWaits;
        std::ofstream rowsOut;
        if (!options.rowsFile.empty()) {
            rowsOut.open(options.rowsFile, std::ios::app);
        }
        for (const zembrock::BrowserRow& row : views.internet) {
            const std::string endpoint = row.srvip.substr(0, row.srvip.rfind(':'));
            const auto query = queryOf.find(endpoint);
            const auto arrival = factory.Arrivals().find(endpoint);
            const auto known = manifest.find(endpoint);
            if (query == queryOf.end() || arrival == factory.Arrivals().end() || known == manifest.end()) {
                continue;
            }
            const std::size_t index = query->second;
            const Steady::time_point sent = sends[index];
            const double waitUs = MsBetween(sent, arrival->second) * 1000.0 - known->second.delayMs * 1000.0;
            replyWaits.push_back(waitUs);
            if (rowsOut) {
                const std::size_t batchStart = index / zembrock::kQuerySlotCount * zembrock::kQuerySlotCount;
                rowsOut << base.plan.servers << ' ' << ModeName(mode) << ' ' << index << ' '
                        << index / zembrock::kQuerySlotCount << ' '
                        << Fixed(MsBetween(sends[batchStart], sent), 3) << ' ' << endpoint << ' ' << row.ping
                        << ' ' << known->second.delayMs << ' ' << Fixed(waitUs, 0) << '\n';
            }
        }
        result.replyWaitUs = SpreadOf(std::move(replyWaits));
        result.pumpGaps = pump.Result();
        result.probeWaits = probe.Result();
        const Steady::time_point stallEnded =
            result.pumpGaps.longestEnded.at(static_cast<std::size_t>(Phase::Walk));
        result.stallQueries = static_cast<std::size_t>(
            std::upper_bound(sends.begin(), sends.end(), stallEnded) - sends.begin());
        if (result.stallQueries > 0) {
            const std::size_t batchStart =
                (result.stallQueries - 1) / zembrock::kQuerySlotCount * zembrock::kQuerySlotCount;
            result.stallIntoBatchMs = MsBetween(sends[batchStart], stallEnded);
        }
    }
    probe.Stop();
    return results;
}

std::string Verdict(bool pass) {
    return pass ? " PASS" : " FAIL";
}

std::string Ordinal(std::size_t number) {
    constexpr std::array<std::string_view, 4> kSuffixes = {"th", "st", "nd", "rd"};
    return std::to_string(number) + std::string(kSuffixes.at(number < kSuffixes.size() ? number : 0));
}

void PrintTable(const std::vector<RunResult>& results) {
    std::cout
        << "| servers | silent | page | refresh | answered | rows | rows check | batches | list ms "
           "| sending ms | bound ms | walk ms | walk/bound | ping - delay median/p95/max ms "
           "| stall walk: pump gap / probe ms | stall whole: pump gap / probe ms | total ms | list paints |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const RunResult& run : results) {
        std::cout << "| " << run.plan.servers << " | " << Fixed(run.plan.silentPercent, 0) << " % | "
                  << ModeName(run.mode) << " | " << Ordinal(run.press) << " | ";
        if (!run.error.empty()) {
            std::cout << "error: " << run.error << " |\n";
            continue;
        }
        std::cout << run.answering << " | " << run.rows << " |";
        if (run.duplicates + run.strays + run.failedSends > 0) {
            std::cout << ' ' << run.duplicates << " dup, " << run.strays << " stray, " << run.failedSends
                      << " unsent,";
        }
        std::cout << (run.sorted ? "" : " unsorted") << Verdict(run.RowsPass()) << " | " << run.batches
                  << " | " << Fixed(run.masterMs, 0) << " | " << Fixed(run.sendingMs, 0) << " | "
                  << Fixed(run.boundMs, 0) << " | " << Fixed(run.walkMs, 0) << " | "
                  << Fixed(run.walkMs / run.boundMs, 3) << Verdict(run.RatioPass()) << " | "
                  << Fixed(run.pingError.median, 0) << " / " << Fixed(run.pingError.p95, 0) << " / "
                  << Fixed(run.pingError.max, 0) << Verdict(run.PingPass()) << " | "
                  << Fixed(run.pumpGaps.Of(Phase::Walk), 1) << " / "
                  << Fixed(run.probeWaits.Of(Phase::Walk), 1) << Verdict(run.WalkStallPass()) << " | "
                  << Fixed(run.pumpGaps.Whole(), 1) << " / " << Fixed(run.probeWaits.Whole(), 1)
                  << Verdict(run.WholeStallPass()) << " | " << Fixed(run.totalMs, 0) << " | "
                  << (run.mode != PageMode::Headless ? std::to_string(run.listPaints) : std::string("-"))
                  << " |\n";
    }
    std::cout << '\n';
    for (const RunResult& run : results) {
        if (!run.error.empty()) {
            continue;
        }
        std::cout << run.plan.servers << " servers, " << run.plan.delayMs << " ms, "
                  << Fixed(run.plan.silentPercent, 0) << " % silent, page " << ModeName(run.mode) << ", "
                  << Ordinal(run.press) << " refresh (load " << run.load << ", preempted " << run.preemptions
                  << " times):\n"
                  << "  list asked for " << Fixed(run.askedMs, 1)
                  << " ms after the press, its first bytes taken in at " << Fixed(run.arrivedMs, 1)
                  << " ms, the first query sent at " << Fixed(run.masterMs, 1) << " ms\n"
                  << "  longest stall before the first query: pump gap "
                  << Fixed(run.pumpGaps.Of(Phase::Master), 1) << " ms, probe "
                  << Fixed(run.probeWaits.Of(Phase::Master), 1) << " ms; making the query slots took "
                  << Fixed(run.slotsMs, 1) << " ms\n"
                  << "  walk's longest pump gap ended after query " << run.stallQueries << ", "
                  << Fixed(run.stallIntoBatchMs, 1) << " ms into its batch\n"
                  << "  sort pause " << Fixed(run.sortMs, 0) << " ms, longest stall in it: pump gap "
                  << Fixed(run.pumpGaps.Of(Phase::Sort), 1) << " ms, probe "
                  << Fixed(run.probeWaits.Of(Phase::Sort), 1) << " ms\n"
                  << "  reply handed to the application after its query, less the delay: median "
                  << Fixed(run.replyWaitUs.median / 1000, 2) << ", p95 "
                  << Fixed(run.replyWaitUs.p95 / 1000, 2) << ", max " << Fixed(run.replyWaitUs.max / 1000, 2)
                  << " ms\n";
        if (run.mode == PageMode::Filtered) {
            std::cout << "  filter \"" << kFilterText << "\" with empty servers hidden showed "
                      << run.shownRows << " of " << run.rows << " rows; Clear took "
                      << Fixed(run.clearFilterMs, 1) << " ms, the text typed again "
                      << Fixed(run.applyFilterMs, 1) << " ms, painted" << Verdict(run.FilterPass()) << '\n';
        }
        for (const std::string& message : run.messages) {
            std::cout << "  message: " << message << '\n';
        }
    }
}

// Every query slot is a socket; the application needs 400 of them besides its own.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 1024) {
        std::cerr << "warning: only " << limit.rlim_cur << " file descriptors; the query slots need 400\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): argv is the C entry point's array
    const std::vector<std::string> arguments(argv, argv + argc);
    const std::optional<Options> options = ParseOptions(arguments);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    RaiseDescriptorLimit();
    // The page is shown offscreen unless told otherwise: QT_QPA_PLATFORM=xcb under xvfb-run draws
    // it with an X server.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    const QApplication application(argc, argv);
    if (options->noSystemProxy) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }
    std::vector<RunResult> results;
    bool failed = false;
    bool broken = false;
    for (const RunPlan& plan : options->runs) {
        std::cerr << "refreshing " << plan.servers << " servers, " << plan.delayMs << " ms, "
                  << Fixed(plan.silentPercent, 0) << " % silent...\n";
        for (const RunResult& run : Measure(*options, plan)) {
            broken = broken || !run.error.empty();
            failed = failed || !run.RowsPass() || !run.RatioPass() || !run.PingPass() ||
                     !run.WalkStallPass() || !run.WholeStallPass() || !run.FilterPass();
            results.push_back(run);
        }
    }
    PrintTable(results);
    return broken ? 2 : (failed ? 1 : 0);
}
