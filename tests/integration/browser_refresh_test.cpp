// The server browser's refreshes on real sockets: Qt's UDP and TCP endpoints, its event loop and
// the system clock, against the stand-in master server and swarm of game servers on loopback.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "app/qt_network.h"
#include "app/qt_ports.h"
#include "app/server_list_page.h"
#include "app/tray_icon.h"
#include "browser/internet_refresh.h"
#include "browser/list_sort.h"
#include "browser/query_slots.h"
#include "browser/row_refresh.h"
#include "browser/saved_list_refresh.h"
#include "browser/saved_servers.h"
#include "browser/server_list.h"
#include "browser/status_views.h"
#include "browser/watched_servers.h"
#include "core/program_folder.h"
#include "core/text.h"
#include "maps/map_catalogue.h"
#include "platform/system_clock.h"
#include "server/webhook_notifier.h"
#include "support/fake_desktop.h"
#include "support/fake_dialogs.h"
#include "support/fake_network.h"
#include "support/fake_processes.h"
#include "support/fake_web_post.h"
#include "support/fake_window_system.h"
#include "support/standin_browser_process.h"
#include "support/stored_user_settings.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

using test::FakeDialogs;
using test::ManifestEntry;
using test::StandinBrowser;
using test::TempFolder;

// Bounds of the waits: far beyond what a refresh of a few hundred servers takes on a loaded
// machine under the sanitizers; reached only when something is stuck.
constexpr int kFinishMs = 90'000;
constexpr std::size_t kPortsPerAddress = 4;
// How much earlier than its server's delay a reply's ping may read: the clock is read after the
// query left, and a busy machine may run other threads in between.
constexpr std::int64_t kPingSlackMs = 25;

// "127.a.b." for one test: a of this process, so that two runs at once use other addresses, and
// b of the test, so that no test meets a server the one before it left behind.
std::string AddressPrefix(int block) {
    const int pid = getpid();
    return "127." + std::to_string(10 + pid % 80) + "." + std::to_string(1 + block * 20 + pid / 80 % 20) +
           ".";
}

// "a.b.c.d:port" of a row, from its srvip "a.b.c.d:port:second port".
std::string RowEndpoint(const BrowserRow& row) {
    return row.srvip.substr(0, row.srvip.rfind(':'));
}

std::multiset<std::string> RowEndpoints(const std::vector<BrowserRow>& rows) {
    std::multiset<std::string> endpoints;
    for (const BrowserRow& row : rows) {
        endpoints.insert(RowEndpoint(row));
    }
    return endpoints;
}

// Whether the server's replies make a row: silent servers send none, and the short hostile
// replies are too short to be read; every other reply, however odd its content, is shown.
bool MakesARow(const ManifestEntry& entry) {
    return entry.behaviour != "silent" && entry.behaviour != "hostile-short";
}

std::multiset<std::string> AnsweringAmong(const std::vector<ManifestEntry>& manifest,
                                          const std::vector<std::string>& endpoints) {
    std::multiset<std::string> answering;
    for (const std::string& endpoint : endpoints) {
        const auto entry = std::find_if(manifest.begin(), manifest.end(),
                                        [&](const ManifestEntry& e) { return e.endpoint == endpoint; });
        if (entry != manifest.end() && MakesARow(*entry)) {
            answering.insert(endpoint);
        }
    }
    return answering;
}

std::vector<std::string> Endpoints(const std::vector<ManifestEntry>& manifest) {
    std::vector<std::string> endpoints;
    for (const ManifestEntry& entry : manifest) {
        endpoints.push_back(entry.endpoint);
    }
    return endpoints;
}

// The clients and maximum of a "#Players" cell ("  3/18 [1] (2)").
std::pair<long, long> ClientsOfMaximum(const std::string& players) {
    const std::size_t slash = players.find('/');
    return {std::stol(players.substr(0, slash)), std::stol(players.substr(slash + 1))};
}

bool SortedByPing(const std::vector<BrowserRow>& rows) {
    return std::is_sorted(rows.begin(), rows.end(), [](const BrowserRow& a, const BrowserRow& b) {
        return std::stol(a.ping) < std::stol(b.ping);
    });
}

// The 6 bytes of a server file's record: the address last octet first, the port little-endian.
std::string Record(const std::string& endpoint) {
    const std::size_t colon = endpoint.find(':');
    std::vector<std::string> octets;
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t dot = i < 3 ? endpoint.find('.', start) : colon;
        octets.push_back(endpoint.substr(start, dot - start));
        start = dot + 1;
    }
    std::string record;
    for (int i = 3; i >= 0; --i) {
        record += static_cast<char>(std::stoi(octets[static_cast<std::size_t>(i)]));
    }
    const auto port = static_cast<std::uint16_t>(std::stoul(endpoint.substr(colon + 1)));
    record += static_cast<char>(port & 0xFFU);
    record += static_cast<char>(port >> 8U);
    return record;
}

// The endpoints of a server file's records (the count in front read, not trusted).
std::vector<std::string> FileEndpoints(const std::string& bytes) {
    std::vector<std::string> endpoints;
    for (std::size_t at = 4; at + 6 <= bytes.size(); at += 6) {
        std::string text;
        for (std::size_t i = 0; i < 4; ++i) {
            text += std::to_string(static_cast<std::uint8_t>(bytes[at + 3 - i])) + (i < 3 ? "." : ":");
        }
        text += std::to_string(static_cast<std::uint8_t>(bytes[at + 4]) |
                               (static_cast<std::uint8_t>(bytes[at + 5]) << 8U));
        endpoints.push_back(text);
    }
    return endpoints;
}

std::string CountBytes(std::uint32_t count) {
    return {static_cast<char>(count & 0xFFU), static_cast<char>((count >> 8U) & 0xFFU),
            static_cast<char>((count >> 16U) & 0xFFU), static_cast<char>(count >> 24U)};
}

// Qt's query endpoints, recording every query that left: its server, its slot (numbered in the
// order the slots were made) and the clock reading.
class RecordingUdpSlotFactory final : public UdpSlotFactory {
public:
    struct Query {
        std::string endpoint;
        std::size_t slot = 0;
        std::uint32_t sentMs = 0;
    };

    explicit RecordingUdpSlotFactory(Clock& clock) : m_clock(clock) {}

    std::unique_ptr<UdpSlot> CreateUdpSlot(DatagramHandler onDatagram) override {
        return std::make_unique<Slot>(*this, m_made++, m_qt.CreateUdpSlot(std::move(onDatagram)));
    }
    std::size_t Made() const { return m_made; }
    std::vector<std::string> Queried() const {
        std::vector<std::string> endpoints;
        for (const Query& query : queries) {
            endpoints.push_back(query.endpoint);
        }
        return endpoints;
    }

    std::vector<Query> queries;

private:
    class Slot final : public UdpSlot {
    public:
        Slot(RecordingUdpSlotFactory& owner, std::size_t number, std::unique_ptr<UdpSlot> inner)
            : m_owner(owner), m_number(number), m_inner(std::move(inner)) {}
        void Close() override { m_inner->Close(); }
        bool Open(const std::string& host, std::uint16_t port) override {
            m_remote = host + ":" + std::to_string(port);
            return m_inner->Open(host, port);
        }
        bool Send(std::string_view datagram) override {
            const bool sent = m_inner->Send(datagram);
            if (sent) {
                m_owner.queries.push_back({m_remote, m_number, m_owner.m_clock.NowMs()});
            }
            return sent;
        }

    private:
        RecordingUdpSlotFactory& m_owner;
        std::size_t m_number;
        std::unique_ptr<UdpSlot> m_inner;
        std::string m_remote;
    };

    QtUdpSlotFactory m_qt;
    Clock& m_clock;
    std::size_t m_made = 0;
};

// The browser's refreshes wired as the main window wires them, on Qt's sockets and event loop,
// and the stand-in program that answers them.
class BrowserRefreshTest : public testing::Test {
protected:
    explicit BrowserRefreshTest(int block = 0) : m_prefix(AddressPrefix(block)) {}
    ~BrowserRefreshTest() override {
        refresh.Abandon();
        favourites.Abandon();
        history.Abandon();
    }

    // --servers and the layout of the swarm, the same for a master that lists it and the swarm:
    // ports the system hands out for the first swarm, then the ones that swarm got.
    std::vector<std::string> LayoutOptions(std::size_t servers) const {
        return {"--servers",           std::to_string(servers),
                "--base-address",      m_prefix + "1",
                "--base-port",         std::to_string(m_basePort),
                "--ports-per-address", std::to_string(kPortsPerAddress)};
    }

    // Starts the program with the layout of `servers` and more options; a swarm writes its
    // manifest, and the master it runs is the one the refresh asks.
    std::unique_ptr<StandinBrowser> Start(std::size_t servers, std::vector<std::string> options) {
        std::vector<std::string> all = LayoutOptions(servers);
        all.insert(all.end(), options.begin(), options.end());
        if (std::find(all.begin(), all.end(), "--no-swarm") == all.end()) {
            all.insert(all.end(), {"--manifest", (m_folder / "manifest.txt").string()});
        }
        if (std::find(all.begin(), all.end(), "--no-master") == all.end()) {
            all.insert(all.end(), {"--master-port", "0"});
        }
        auto program = std::make_unique<StandinBrowser>(ZEMBROCK_STANDIN_BROWSER, all);
        if (program->Field("master").find(':') != std::string::npos) {
            refresh.SetMaster("127.0.0.1", program->MasterPort());
        }
        if (program->Field("swarm") != "none" && !program->Ready().empty()) {
            manifest = test::ReadManifest(m_folder / "manifest.txt");
            m_basePort = program->SwarmPort();
        }
        return program;
    }

    // A press of the refresh button, then the events until the list was taken and its queries
    // ended (or the refresh ended without a list).
    testing::AssertionResult RefreshInternet() {
        PressRefresh();
        return AwaitListTaken();
    }
    void PressRefresh() {
        m_listTaken = false;
        masterBytes = 0;
        udp.queries.clear();
        refresh.RefreshInternetList();
    }
    testing::AssertionResult AwaitListTaken() {
        if (QTest::qWaitFor([this] { return m_listTaken; }, kFinishMs)) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << "the refresh did not end; caption " << refresh.Caption() << ", " << udp.queries.size()
               << " queries, " << masterBytes << " bytes from the master";
    }

    // The saved list's refresh runs to its end inside the call.
    void RefreshSaved(SavedListRefresh& list) {
        udp.queries.clear();
        list.RefreshSavedList();
    }

    // Checks shared by every internet refresh that took a list: each row a server asked once
    // that answers, with its own ping, sorted by ping, and the labels and caption at rest.
    void ExpectListed(const std::vector<std::string>& asked, std::int64_t total) {
        EXPECT_EQ(udp.Queried(), asked);  // in the order of the list, each once
        EXPECT_EQ(RowEndpoints(views.internet), AnsweringAmong(manifest, asked));
        EXPECT_TRUE(SortedByPing(views.internet));
        long clients = 0;
        for (const BrowserRow& row : views.internet) {
            const auto entry = std::find_if(manifest.begin(), manifest.end(), [&](const ManifestEntry& e) {
                return e.endpoint == RowEndpoint(row);
            });
            ASSERT_NE(entry, manifest.end()) << row.srvip;
            EXPECT_GE(std::stol(row.ping), std::stol(entry->fields.at("delay")) - kPingSlackMs) << row.srvip;
            // Random bytes give counts that cannot be true: the row shows none of them.
            if (!row.players.empty()) {
                const auto [rowClients, maximum] = ClientsOfMaximum(row.players);
                EXPECT_LE(rowClients, maximum) << row.srvip;
                clients += rowClients;
            }
        }
        EXPECT_EQ(views.clientTotal, clients);
        EXPECT_EQ(refresh.Caption(), "Refresh");
        EXPECT_EQ(refresh.ServerTotal(), total);
        EXPECT_EQ(views.serversLabel, "Servers " + std::to_string(total) + "(" +
                                          std::to_string(asked.size()) +
                                          ") Online: " + std::to_string(views.internet.size()));
        EXPECT_TRUE(dialogs.messages.empty());
    }

    TempFolder m_folder;
    std::string m_prefix;
    std::uint16_t m_basePort = 0;
    SystemClock clock;
    RecordingUdpSlotFactory udp{clock};
    QtEventPump pump;
    FakeDialogs dialogs;
    BrowserViews views;
    BrowserSorts sorts;
    // As the program has it, each row takes its place in its list's order; with the page shown,
    // the page is told where.
    std::function<void(QueryTarget, std::size_t row)> rowAdded = [](QueryTarget /*target*/,
                                                                    std::size_t /*row*/) {};
    QuerySlots querySlots{udp, clock, [this](QueryTarget target, const ServerStatus& status) {
                              ShowStatusReply(views, target, status);
                              if (std::vector<BrowserRow>* const list = views.List(target)) {
                                  rowAdded(target, PlaceAddedRow(*list, *SortOf(sorts, target)));
                              }
                          }};
    // The master's bytes and close arrive as Qt's socket signals; the list is taken inside them.
    QtTcpClient master{[this](std::string_view bytes) {
                           masterBytes += bytes.size();
                           MasterEvent([&] { refresh.HandleMasterReply(bytes); });
                       },
                       [this] { MasterEvent([&] { refresh.HandleMasterClosed(); }); }};
    InternetRefresh refresh{master, querySlots, views, sorts.internet, clock, pump, dialogs};
    SavedListRefresh favourites{SavedList::Favourites, m_folder.Path(), querySlots, views,
                                sorts.favourites,      clock,           pump,       dialogs};
    SavedListRefresh history{SavedList::History, m_folder.Path(), querySlots, views,
                             sorts.history,      clock,           pump,       dialogs};
    std::vector<ManifestEntry> manifest;
    std::size_t masterBytes = 0;

private:
    // The refresh is over once the outermost handler returned with the caption back at "Refresh".
    void MasterEvent(const std::function<void()>& handle) {
        ++m_depth;
        handle();
        --m_depth;
        if (m_depth == 0 && refresh.Caption() == kRefreshCaption) {
            m_listTaken = true;
        }
    }

    int m_depth = 0;
    bool m_listTaken = false;
};

struct SwarmCase {
    const char* name;
    std::size_t servers;
    std::size_t batches;  // of up to 400 queries
};

void PrintTo(const SwarmCase& row, std::ostream* out) {
    *out << row.name;
}

class InternetRefreshSwarmTest : public BrowserRefreshTest, public testing::WithParamInterface<SwarmCase> {
protected:
    InternetRefreshSwarmTest() : BrowserRefreshTest(1) {}
};

// Every server of the list is asked once, in batches that reuse the slots; every one that answers
// readably is one row, and the list ends sorted by ping.
TEST_P(InternetRefreshSwarmTest, ListsEachAnsweringServerOnceSortedByPing) {
    const SwarmCase& row = GetParam();
    const std::unique_ptr<StandinBrowser> standin = Start(
        row.servers, {"--silent", "15", "--hostile", "8", "--delay", "0", "--jitter", "60", "--seed", "11"});
    ASSERT_EQ(standin->Field("servers"), std::to_string(row.servers)) << standin->Ready();
    ASSERT_EQ(manifest.size(), row.servers);
    ASSERT_GT(std::stoul(standin->Field("silent")), 0U);
    ASSERT_GT(std::stoul(standin->Field("hostile")), 0U);

    ASSERT_TRUE(RefreshInternet());
    ExpectListed(Endpoints(manifest), static_cast<std::int64_t>(row.servers));
    EXPECT_LT(views.internet.size(), row.servers);  // the silent ones are missing
    EXPECT_FALSE(sorts.internet.descending);

    // Batch by batch the same slots: one query each per batch, and a batch starts only when
    // the one before it has had its second of quiet.
    EXPECT_EQ(udp.Made(), std::size_t{kQuerySlotCount});
    std::vector<std::size_t> perSlot(udp.Made());
    for (const RecordingUdpSlotFactory::Query& query : udp.queries) {
        ++perSlot.at(query.slot);
    }
    EXPECT_EQ(*std::max_element(perSlot.begin(), perSlot.end()), row.batches);
    for (std::size_t first = kQuerySlotCount; first < udp.queries.size(); first += kQuerySlotCount) {
        EXPECT_EQ(udp.queries[first].slot, 0U);
        EXPECT_GE(udp.queries[first].sentMs - udp.queries[first - 1].sentMs, kBatchQuietMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Swarms, InternetRefreshSwarmTest,
                         testing::Values(SwarmCase{"OneBatch", 300, 1}, SwarmCase{"TwoBatches", 450, 2}),
                         [](const testing::TestParamInfo<SwarmCase>& row) {
                             return std::string(row.param.name);
                         });

class InternetRefreshCancelTest : public BrowserRefreshTest {
protected:
    InternetRefreshCancelTest() : BrowserRefreshTest(2) {}
};

// A press while the queries go out stops them there; the rows are of servers asked before it,
// and the next refresh lists everything once, without the late answers of the cancelled one.
TEST_F(InternetRefreshCancelTest, PressDuringTheQueriesStopsThemAndTheNextRefreshListsAll) {
    constexpr std::size_t kServers = 300;
    constexpr std::size_t kPressAfter = 120;
    const std::unique_ptr<StandinBrowser> standin = Start(
        kServers, {"--silent", "10", "--hostile", "0", "--delay", "20", "--jitter", "200", "--seed", "3"});
    ASSERT_EQ(manifest.size(), kServers) << standin->Ready();

    bool pressPlanned = false;
    std::size_t queriesAtPress = 0;
    refresh.changed = [&] {
        if (!pressPlanned && udp.queries.size() >= kPressAfter) {
            pressPlanned = true;
            // The click arrives as an event that the refresh's own pumping serves.
            QTimer::singleShot(0, [&] {
                queriesAtPress = udp.queries.size();
                refresh.RefreshInternetList();
            });
        }
    };
    ASSERT_TRUE(RefreshInternet());
    ASSERT_TRUE(pressPlanned);
    EXPECT_GE(queriesAtPress, kPressAfter);
    EXPECT_LT(queriesAtPress, kServers);
    EXPECT_EQ(udp.queries.size(), queriesAtPress);  // nothing left after the press
    const std::vector<std::string> all = Endpoints(manifest);
    const std::vector<std::string> askedFirst(
        all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(queriesAtPress, all.size())));
    EXPECT_EQ(udp.Queried(), askedFirst);
    const std::multiset<std::string> rows = RowEndpoints(views.internet);
    const std::multiset<std::string> answering = AnsweringAmong(manifest, askedFirst);
    EXPECT_TRUE(std::includes(answering.begin(), answering.end(), rows.begin(), rows.end()));
    EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size());
    EXPECT_EQ(refresh.Caption(), "Refresh");
    EXPECT_EQ(views.serversLabel.rfind("Servers 300(" + std::to_string(queriesAtPress) + ") Online: ", 0), 0U)
        << views.serversLabel;

    refresh.changed = nullptr;
    ASSERT_TRUE(RefreshInternet());
    ExpectListed(Endpoints(manifest), kServers);
}

struct MasterFaultCase {
    const char* name;
    std::vector<std::string> options;
    std::uint32_t total;       // of servers asked, whatever the master announced
    std::size_t wholeRecords;  // the first servers of the swarm
    std::size_t bytes;         // that the master sends
    bool closeAfter;           // the list stays short of its count until the master goes
};

void PrintTo(const MasterFaultCase& row, std::ostream* out) {
    *out << row.name;
}

class MasterFaultTest : public BrowserRefreshTest, public testing::WithParamInterface<MasterFaultCase> {
protected:
    MasterFaultTest() : BrowserRefreshTest(3) {}
};

constexpr std::size_t kFaultServers = 40;

// Every record that arrived whole is asked once, whatever the shape of the master's answer.
TEST_P(MasterFaultTest, EveryWholeRecordIsQueriedOnce) {
    const MasterFaultCase& row = GetParam();
    // The swarm stays while the master, a program of its own, may be ended.
    const std::unique_ptr<StandinBrowser> swarm =
        Start(kFaultServers, {"--no-master", "--silent", "20", "--hostile", "10", "--seed", "7"});
    ASSERT_EQ(manifest.size(), kFaultServers) << swarm->Ready();
    std::vector<std::string> masterOptions = {"--no-swarm"};
    masterOptions.insert(masterOptions.end(), row.options.begin(), row.options.end());
    const std::unique_ptr<StandinBrowser> masterProgram = Start(kFaultServers, masterOptions);
    ASSERT_EQ(masterProgram->Field("listed"), std::to_string(kFaultServers)) << masterProgram->Ready();

    PressRefresh();
    if (row.closeAfter) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return masterBytes >= row.bytes; }, kFinishMs));
        EXPECT_EQ(refresh.Caption(), "Cancel Refresh");
        EXPECT_TRUE(udp.queries.empty());
        masterProgram->Stop();
    }
    ASSERT_TRUE(AwaitListTaken());
    EXPECT_EQ(masterBytes, row.bytes);
    const std::vector<std::string> all = Endpoints(manifest);
    ExpectListed(
        std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(row.wholeRecords)),
        row.total);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MasterFaultTest,
    testing::Values(
        MasterFaultCase{"InPieces", {"--master-pieces", "9", "--master-pause", "80"}, 40, 40, 244, false},
        MasterFaultCase{"CountAboveRecords", {"--master-count", "+3"}, 40, 40, 244, true},
        MasterFaultCase{"CountBelowRecords", {"--master-count", "-15"}, 25, 25, 244, false},
        MasterFaultCase{"LastRecordCut", {"--master-cut-last", "2"}, 39, 39, 242, true}),
    [](const testing::TestParamInfo<MasterFaultCase>& row) { return std::string(row.param.name); });

// A master list of garbage: a count of billions over a few records, most of which no game
// server can have. Only the servers that can be are asked, and the label counts those.
TEST_F(MasterFaultTest, GarbageListAsksOnlyWhatCanBeServers) {
    const std::unique_ptr<StandinBrowser> swarm =
        Start(kFaultServers, {"--no-master", "--silent", "20", "--hostile", "10", "--seed", "5"});
    ASSERT_EQ(manifest.size(), kFaultServers) << swarm->Ready();
    const std::vector<std::string> garbage = {"0.0.0.0:27017",   "0.12.34.56:27017", "224.0.0.1:27017",
                                              "239.1.2.3:28960", "240.0.0.9:27017",  "255.255.255.255:27017"};
    std::vector<std::string> asked;
    std::string listFile;
    for (std::size_t i = 0; i < garbage.size(); ++i) {
        asked.push_back(manifest.at(i).endpoint);
        const std::string& server = asked.back();
        listFile += server + "\n" + garbage[i] + "\n" + server.substr(0, server.find(':')) + ":0\n";
    }
    test::WriteFile(m_folder / "garbage.txt", listFile);
    const std::unique_ptr<StandinBrowser> masterProgram = Start(
        kFaultServers,
        {"--no-swarm", "--master-list", (m_folder / "garbage.txt").string(), "--master-count", "3993941890"});
    ASSERT_EQ(masterProgram->Field("listed"), std::to_string(3 * garbage.size())) << masterProgram->Ready();

    PressRefresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return masterBytes >= 4 + 6 * 3 * garbage.size(); }, kFinishMs));
    masterProgram->Stop();
    ASSERT_TRUE(AwaitListTaken());
    ExpectListed(asked, static_cast<std::int64_t>(asked.size()));
}

class LateReplyTest : public BrowserRefreshTest {
protected:
    LateReplyTest() : BrowserRefreshTest(6) {}
};

// Servers that answer after the refresh sorted its list: their rows take their places by ping and
// the "Online" count follows them.
TEST_F(LateReplyTest, RowsAfterTheSortKeepTheListSortedAndCounted) {
    constexpr std::size_t kServers = 80;
    const std::unique_ptr<StandinBrowser> standin = Start(
        kServers, {"--silent", "0", "--hostile", "0", "--delay", "900", "--jitter", "900", "--seed", "17"});
    ASSERT_EQ(manifest.size(), kServers) << standin->Ready();
    std::size_t rowsAtTheSort = 0;
    refresh.changed = [&] {
        if (refresh.Caption() == kRefreshCaption && sorts.internet.numericSorting) {
            rowsAtTheSort = views.internet.size();
        }
    };
    ASSERT_TRUE(RefreshInternet());
    refresh.changed = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return views.internet.size() == kServers; }, kFinishMs));
    EXPECT_LT(rowsAtTheSort, kServers);  // some came late
    ExpectListed(Endpoints(manifest), kServers);
}

struct NoListCase {
    const char* name;
    bool listening;  // a master that takes the connection and closes it on the request
    std::vector<std::string> messages;
};

void PrintTo(const NoListCase& row, std::ostream* out) {
    *out << row.name;
}

class NoListTest : public BrowserRefreshTest, public testing::WithParamInterface<NoListCase> {
protected:
    NoListTest() : BrowserRefreshTest(4) {}
};

// Without a list nothing is asked, and the button starts the next refresh at once, which lists
// the swarm of a master that answers.
TEST_P(NoListTest, NothingIsAskedAndTheNextPressRefreshes) {
    const NoListCase& row = GetParam();
    const std::unique_ptr<StandinBrowser> standin =
        Start(kFaultServers, {"--silent", "20", "--hostile", "10", "--seed", "9"});
    ASSERT_EQ(manifest.size(), kFaultServers) << standin->Ready();
    const std::uint16_t workingPort = standin->MasterPort();

    std::unique_ptr<StandinBrowser> closing;
    if (row.listening) {
        closing = Start(kFaultServers, {"--no-swarm", "--master-close"});
        ASSERT_FALSE(closing->Ready().empty());
    } else {
        // A port that was free a moment ago and that nobody listens on now.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        const std::uint16_t port = probe.serverPort();
        probe.close();
        refresh.SetMaster("127.0.0.1", port);
    }
    PressRefresh();
    if (row.listening) {
        ASSERT_TRUE(AwaitListTaken());
    }
    EXPECT_EQ(refresh.Caption(), "Refresh");
    EXPECT_TRUE(udp.queries.empty());
    EXPECT_TRUE(views.internet.empty());
    EXPECT_EQ(masterBytes, 0U);
    std::vector<std::string> messages;
    for (const FakeDialogs::Question& message : dialogs.messages) {
        EXPECT_EQ(message.title, "Error retrieving list.");
        messages.push_back(message.text);
    }
    EXPECT_EQ(messages, row.messages);

    dialogs.messages.clear();
    refresh.SetMaster("127.0.0.1", workingPort);
    ASSERT_TRUE(RefreshInternet());
    ExpectListed(Endpoints(manifest), kFaultServers);
}

INSTANTIATE_TEST_SUITE_P(
    Masters, NoListTest,
    testing::Values(
        NoListCase{"ClosesWithoutAnswering",
                   true,
                   {"The master server closed the connection without sending its list, please try "
                    "again later."}},
        NoListCase{"RefusesTheConnection",
                   false,
                   {"The master server refused the connection or cannot be reached, please try "
                    "again later."}}),
    [](const testing::TestParamInfo<NoListCase>& row) { return std::string(row.param.name); });

class SavedListsTest : public BrowserRefreshTest {
protected:
    SavedListsTest() : BrowserRefreshTest(5) {}

    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const FakeDialogs::Question& message : dialogs.messages) {
            texts.push_back(message.title + " " + message.text);
        }
        dialogs.messages.clear();
        return texts;
    }
};

// The favourites and the history read from the game's files; a server of the internet list
// added to the favourites file and taken out again, the file's bytes and the list following.
TEST_F(SavedListsTest, FavouritesAndHistoryFollowTheFilesOnDisk) {
    const std::unique_ptr<StandinBrowser> standin =
        Start(60, {"--silent", "25", "--hostile", "10", "--seed", "21", "--game-folder",
                   m_folder.Path().string(), "--favourites", "8", "--history", "12"});
    ASSERT_EQ(manifest.size(), 60U) << standin->Ready();
    const std::filesystem::path favouritesFile = m_folder / "dw" / "Favorities.slist";
    const std::string original = test::ReadFile(favouritesFile);
    const std::vector<std::string> saved = FileEndpoints(original);
    const std::vector<std::string> historyServers =
        FileEndpoints(test::ReadFile(m_folder / "dw" / "History.slist"));
    ASSERT_EQ(saved.size(), 8U);
    ASSERT_EQ(historyServers.size(), 12U);

    RefreshSaved(favourites);
    EXPECT_EQ(udp.Queried(), saved);
    EXPECT_EQ(RowEndpoints(views.favourites), AnsweringAmong(manifest, saved));
    EXPECT_TRUE(SortedByPing(views.favourites));
    EXPECT_EQ(favourites.Caption(), "Refresh");
    RefreshSaved(history);
    EXPECT_EQ(udp.Queried(), historyServers);
    EXPECT_EQ(RowEndpoints(views.history), AnsweringAmong(manifest, historyServers));
    EXPECT_EQ(RowEndpoints(views.favourites), AnsweringAmong(manifest, saved));
    EXPECT_TRUE(SortedByPing(views.history));
    EXPECT_TRUE(views.internet.empty());

    ASSERT_TRUE(RefreshInternet());
    const auto added = std::find_if(views.internet.begin(), views.internet.end(), [&](const BrowserRow& row) {
        return std::find(saved.begin(), saved.end(), RowEndpoint(row)) == saved.end();
    });
    ASSERT_NE(added, views.internet.end());
    const std::string srvip = added->srvip;
    const std::string endpoint = RowEndpoint(*added);
    const std::string withAdded = CountBytes(9) + original.substr(4) + Record(endpoint);

    EXPECT_EQ(AddToFavourites(favouritesFile, srvip, dialogs), FavouriteEdit::Added);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Add to Favorite. Successfully added to favorite."});
    EXPECT_EQ(test::ReadFile(favouritesFile), withAdded);
    EXPECT_EQ(AddToFavourites(favouritesFile, srvip, dialogs), FavouriteEdit::AlreadyPresent);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Add to Favorite. Server already exist."});
    EXPECT_EQ(test::ReadFile(favouritesFile), withAdded);

    RefreshSaved(favourites);
    std::vector<std::string> withEndpoint = saved;
    withEndpoint.push_back(endpoint);
    EXPECT_EQ(udp.Queried(), withEndpoint);
    EXPECT_EQ(RowEndpoints(views.favourites), AnsweringAmong(manifest, withEndpoint));
    EXPECT_EQ(RowEndpoints(views.favourites).count(endpoint), 1U);

    EXPECT_EQ(RemoveFavourite(favouritesFile, srvip, dialogs), FavouriteEdit::Removed);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Remove Favorite. Server removed."});
    EXPECT_EQ(test::ReadFile(favouritesFile), original);
    RefreshSaved(favourites);
    EXPECT_EQ(udp.Queried(), saved);
    EXPECT_EQ(RowEndpoints(views.favourites), AnsweringAmong(manifest, saved));
    EXPECT_EQ(RowEndpoints(views.favourites).count(endpoint), 0U);
    EXPECT_EQ(RemoveFavourite(favouritesFile, srvip, dialogs), FavouriteEdit::NotPresent);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Remove Favorite. Server doesn't exist."});
    EXPECT_EQ(RowEndpoints(views.history), AnsweringAmong(manifest, historyServers));
}

// The whole program on Qt's sockets and the system clock, its favourites the swarm's servers, and
// the swarm told to change its servers' player counts while it runs.
class WatchedServerTest : public testing::Test {
protected:
    WatchedServerTest() : m_prefix(AddressPrefix(8)) { SetProgramFolder(m_folder.Path()); }

    std::unique_ptr<StandinBrowser> StartSwarm(std::size_t servers) {
        auto standin = std::make_unique<StandinBrowser>(
            ZEMBROCK_STANDIN_BROWSER, std::vector<std::string>{"--no-master",
                                                               "--control",
                                                               "--servers",
                                                               std::to_string(servers),
                                                               "--base-address",
                                                               m_prefix + "1",
                                                               "--base-port",
                                                               "0",
                                                               "--ports-per-address",
                                                               std::to_string(kPortsPerAddress),
                                                               "--silent",
                                                               "0",
                                                               "--hostile",
                                                               "0",
                                                               "--seed",
                                                               "31",
                                                               "--game-folder",
                                                               m_folder.Path().string(),
                                                               "--favourites",
                                                               std::to_string(servers),
                                                               "--manifest",
                                                               (m_folder / "manifest.txt").string()});
        manifest = test::ReadManifest(m_folder / "manifest.txt");
        return standin;
    }

    StartupOutcome StartProgram() {
        ApplicationPorts ports;
        ports.clock = std::make_unique<SystemClock>();
        ports.pump = std::make_unique<QtEventPump>();
        auto dialogs = std::make_unique<FakeDialogs>();
        m_dialogs = dialogs.get();
        ports.dialogs = std::move(dialogs);
        ports.userSettings = std::make_unique<test::StoredUserSettings>();
        ports.processes = std::make_unique<test::FakeProcesses>();
        ports.windows = std::make_unique<test::FakeWindowSystem>();
        ports.udpSlots = std::make_unique<QtUdpSlotFactory>();
        ports.tcpClients = std::make_unique<test::FakeTcpClientFactory>();
        ports.shell = std::make_unique<test::FakeShell>();
        ports.pointer = std::make_unique<test::FakePointerInput>();
        auto webPost = std::make_unique<test::FakeWebPost>();
        m_webPost = webPost.get();
        ports.webPost = std::move(webPost);
        // The test's own registry: tests run side by side on the same ports.
        ports.claims = std::make_unique<ProfileClaims>(m_folder / "supervisors", AcquireNamedLock);
        ports.wallClock = [] { return std::time_t{1'800'000'000}; };
        ports.localAddress = "192.168.1.20";
        ports.hideToTray = true;
        m_app = std::make_unique<Application>(std::move(ports));
        return m_app->Start("");
    }

    // The FAVORITES list on the Server List page, in front.
    QTableView* ShowFavourites() {
        auto* upper = m_app->Window().findChild<QTabWidget*>(QStringLiteral("tabsUpper"));
        upper->setCurrentWidget(upper->findChild<QWidget*>(QStringLiteral("pageServerList")));
        auto* page = m_app->Window().findChild<ServerListPage*>();
        page->findChild<QTabWidget*>(QStringLiteral("tabsServerList"))->setCurrentIndex(1);
        return page->findChild<QTableView*>(QStringLiteral("lvwFavorites"));
    }

    static std::vector<std::string> Column(QTableView* view, int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            cells.push_back(view->model()->index(row, column).data().toString().toStdString());
        }
        return cells;
    }

    // The view's row of the server at "a.b.c.d:port"; -1 when it has none.
    static int RowOf(QTableView* view, const std::string& endpoint) {
        const std::vector<std::string> srvips = Column(view, 7);
        for (std::size_t row = 0; row < srvips.size(); ++row) {
            if (srvips[row].rfind(endpoint + ":", 0) == 0) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }

    // Opens the context menu of a row and chooses the item of that object name.
    static void ChooseFromRowMenu(QTableView* view, int row, const char* item) {
        QTimer::singleShot(0, [item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            auto* action = menu->findChild<QAction*>(QLatin1String(item));
            ASSERT_NE(action, nullptr) << item;
            action->trigger();
            menu->close();
        });
        emit view->customContextMenuRequested(view->visualRect(view->model()->index(row, 1)).center());
    }

    TempFolder m_folder;
    std::string m_prefix;
    std::vector<ManifestEntry> manifest;
    FakeDialogs* m_dialogs = nullptr;
    test::FakeWebPost* m_webPost = nullptr;
    std::unique_ptr<Application> m_app;
};

// From a row's context menu: the server asked again updates its row where it stands in the
// list's order, its address goes to the clipboard, and a watched full server that gets a free
// slot is told once, in the tray and to the profile's webhook.
TEST_F(WatchedServerTest, RowMenuRefreshesCopiesAndWatchesAServerThatGetsAFreeSlot) {
    constexpr std::size_t kServers = 8;
    const std::unique_ptr<StandinBrowser> standin = StartSwarm(kServers);
    ASSERT_EQ(manifest.size(), kServers) << standin->Ready();
    test::WriteFile(m_folder / "browser.ini", "[Browser]\r\nWatchIntervalSeconds=5\r\n");
    const ManifestEntry& full = manifest[0];
    const ManifestEntry& other = manifest[1];
    const int maximum = std::stoi(full.fields.at("max"));
    ASSERT_EQ(standin->Control("set-clients " + full.endpoint + " " + std::to_string(maximum)),
              "ok set-clients " + full.endpoint + " " + std::to_string(maximum));
    ASSERT_EQ(StartProgram(), StartupOutcome::Running);
    SupervisionOptions options;
    options.webhookUrl = "https://chat.example/hook";
    m_app->Automation().Apply(options);

    QTableView* list = ShowFavourites();
    QTest::mouseClick(m_app->Window().findChild<QPushButton*>(QStringLiteral("cmdRefreshList_0")),
                      Qt::LeftButton);
    ASSERT_EQ(list->model()->rowCount(), static_cast<int>(kServers));

    // Sorted by name, a server with other players refreshed keeps its row.
    emit list->horizontalHeader()->sectionClicked(1);
    const std::vector<std::string> names = Column(list, 1);
    const std::vector<std::string> srvips = Column(list, 7);
    const int row = RowOf(list, other.endpoint);
    ASSERT_GE(row, 0);
    const int clients = std::stoi(other.fields.at("clients"));
    const int newClients = clients == 0 ? 1 : clients - 1;
    const std::string before = Column(list, 3).at(static_cast<std::size_t>(row));
    ASSERT_EQ(
        standin->Control("set-clients " + other.endpoint + " " + std::to_string(newClients)).rfind("ok ", 0),
        0U);
    ChooseFromRowMenu(list, row, "mnuRefreshServer");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Column(list, 3).at(static_cast<std::size_t>(row)) != before; }, 10'000));
    EXPECT_EQ(ClientsOfMaximum(Column(list, 3).at(static_cast<std::size_t>(row))).first, newClients);
    EXPECT_EQ(Column(list, 1), names);
    EXPECT_EQ(Column(list, 7), srvips);

    ChooseFromRowMenu(list, row, "mnuCopyAddress");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), other.endpoint);

    // Watched while full; the first round finds it so, the next one with a free slot.
    m_dialogs->textAnswer = "";
    const int fullRow = RowOf(list, full.endpoint);
    ASSERT_GE(fullRow, 0);
    ChooseFromRowMenu(list, fullRow, "mnuWatch");
    const std::string fullSrvip = Column(list, 7).at(static_cast<std::size_t>(fullRow));
    ASSERT_TRUE(m_app->Watch().IsWatched(fullSrvip));
    EXPECT_EQ(test::ReadFile(m_folder / "dw" / "Watched.lst"), fullSrvip + "\r\n");
    QTest::qWait(2500);
    ASSERT_EQ(
        standin->Control("set-clients " + full.endpoint + " " + std::to_string(maximum - 1)).rfind("ok ", 0),
        0U);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_webPost->posts.empty(); }, 20'000));
    const std::string text = "Watched server " + StripColourCodes(full.fields.at("name")) +
                             " has a free slot (" + std::to_string(maximum - 1) + "/" +
                             std::to_string(maximum) + ")";
    const std::string body = WebhookBody(text);
    EXPECT_NE(m_webPost->posts[0].body.find(body.substr(13, body.size() - 15)), std::string::npos)
        << m_webPost->posts[0].body;
    EXPECT_EQ(m_webPost->posts[0].url, "https://chat.example/hook");
    // In the tray's balloon, or in the event log where there is no notification area.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        EXPECT_TRUE(m_app->Window().Tray().IsShown());
    } else {
        if (!m_app->Window().IsExpanded()) {
            m_app->Window().ToggleHeight();
        }
        m_app->Window().ShowLowerPage(QStringLiteral("pageLogs"));
        EXPECT_NE(m_app->Window()
                      .findChild<QTextEdit*>(QStringLiteral("richLogBox"))
                      ->toPlainText()
                      .indexOf(QString::fromLatin1(text.c_str())),
                  -1);
    }
    // The rounds after it find nothing new.
    m_webPost->Finish(0);
    QTest::qWait(6000);
    EXPECT_EQ(m_webPost->posts.size(), 1U);
}

class FilteredPageTest : public BrowserRefreshTest {
protected:
    FilteredPageTest() : BrowserRefreshTest(7) {
        rowAdded = [this](QueryTarget target, std::size_t row) { page->RowAdded(target, row); };
    }

    // The servers the internet list shows, by endpoint.
    std::multiset<std::string> Shown() const {
        const auto* view = page->findChild<QTableView*>(QStringLiteral("lvwInternet"));
        const QAbstractItemModel* model = view->model();
        std::multiset<std::string> shown;
        for (int row = 0; row < model->rowCount(); ++row) {
            const std::string srvip =
                model->data(model->index(row, static_cast<int>(kBrowserColumnCount) - 1))
                    .toString()
                    .toStdString();
            shown.insert(srvip.substr(0, srvip.rfind(':')));
        }
        return shown;
    }
    // The servers of the swarm that answer and fit.
    std::multiset<std::string> Fitting(const std::function<bool(const ManifestEntry&)>& fits) const {
        std::multiset<std::string> fitting;
        for (const ManifestEntry& entry : manifest) {
            if (MakesARow(entry) && fits(entry)) {
                fitting.insert(entry.endpoint);
            }
        }
        return fitting;
    }
    template <typename Widget>
    Widget* Control(const char* name) const {
        auto* widget = page->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Chooses the entry of a filter chooser whose caption is `caption`, as a user who opened it.
    void Choose(const char* chooserName, const QString& caption) const {
        auto* chooser = Control<QComboBox>(chooserName);
        chooser->showPopup();
        chooser->hidePopup();
        const int at = chooser->findText(caption);
        ASSERT_GE(at, 0) << caption.toStdString();
        chooser->setCurrentIndex(at);
    }

    ServerList serverList;
    RowRefresh rowRefresh{querySlots, views, sorts};
    ServerWatch watch{WatchedServersPath(m_folder.Path()), querySlots, clock, {}};
    std::unique_ptr<ServerListPage> MakePage() {
        return std::make_unique<ServerListPage>(ServerListPage::Models{views,
                                                                       sorts,
                                                                       refresh,
                                                                       favourites,
                                                                       history,
                                                                       serverList,
                                                                       querySlots,
                                                                       dialogs,
                                                                       m_folder.Path(),
                                                                       {},
                                                                       rowRefresh,
                                                                       watch});
    }
    std::unique_ptr<ServerListPage> page = MakePage();
};

static int Number(const ManifestEntry& entry, const char* field) {
    return std::stoi(entry.fields.at(field));
}

// The filter bar on the real page against the swarm: set before a refresh, every row that arrives
// is filtered; each control then narrows the list to the servers that fit, the servers label
// counts them, the player search finds the rows of a player, and the filter comes back with the
// next page.
TEST_F(FilteredPageTest, EachFilterShowsTheServersThatFit) {
    const std::unique_ptr<StandinBrowser> standin =
        Start(160, {"--silent", "5", "--hostile", "0", "--delay", "0", "--jitter", "30", "--seed", "5"});
    ASSERT_EQ(manifest.size(), 160U) << standin->Ready();
    page->show();

    Control<QCheckBox>("chkHideEmpty")->setChecked(true);
    ASSERT_TRUE(RefreshInternet());
    page->Render();
    const auto notEmpty = [](const ManifestEntry& e) { return Number(e, "clients") > 0; };
    EXPECT_EQ(Shown(), Fitting(notEmpty));
    ASSERT_LT(Shown().size(), views.internet.size());
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("lblServers"))
                    ->text()
                    .endsWith(QStringLiteral(" \u2014 shown %1").arg(Shown().size())));
    Control<QCheckBox>("chkHideEmpty")->setChecked(false);

    struct Case {
        const char* control;
        std::function<bool(const ManifestEntry&)> fits;
    };
    const std::vector<Case> checks{
        {"chkHideFull", [](const ManifestEntry& e) { return Number(e, "clients") < Number(e, "max"); }},
        {"chkHidePassword", [](const ManifestEntry& e) { return e.fields.at("password") == "0"; }},
        {"chkHardcoreOnly", [](const ManifestEntry& e) { return e.fields.at("hardcore") == "1"; }},
        {"chkNoHardcore", [](const ManifestEntry& e) { return e.fields.at("hardcore") == "0"; }},
        {"chkModded", [](const ManifestEntry& e) { return e.fields.at("modded") == "1"; }},
    };
    for (const Case& check : checks) {
        Control<QCheckBox>(check.control)->setChecked(true);
        EXPECT_EQ(Shown(), Fitting(check.fits)) << check.control;
        EXPECT_LT(Shown().size(), views.internet.size()) << check.control;
        Control<QCheckBox>(check.control)->setChecked(false);
        EXPECT_EQ(Shown().size(), views.internet.size()) << check.control;
    }

    Choose("cmbFilterGameType", QStringLiteral("Domination"));
    EXPECT_EQ(Shown(), Fitting([](const ManifestEntry& e) {
                  return GameTypeDisplayName(e.fields.at("type")) == "Domination";
              }));
    Choose("cmbFilterGameType", QStringLiteral("Any game type"));
    Choose("cmbFilterMap", QStringLiteral("Arkaden (mp_plaza2)"));
    EXPECT_EQ(Shown(), Fitting([](const ManifestEntry& e) { return e.fields.at("map") == "mp_plaza2"; }));
    Choose("cmbFilterMap", QStringLiteral("Any map"));

    // The text is looked for in the name, the map's code and name and the game type.
    Control<QLineEdit>("txtFilter")->setText(QStringLiteral("LAMBETH"));
    EXPECT_EQ(Shown(), Fitting([](const ManifestEntry& e) {
                  const std::string name = FoldCase(StripColourCodes(e.fields.at("name")));
                  return e.fields.at("map") == "mp_lambeth" ||
                         MapNameOfCode(e.fields.at("map")) == "Fallen" ||
                         name.find("lambeth") != std::string::npos;
              }));
    Control<QLineEdit>("txtFilter")->clear();

    // The player search: a player of some server, found on it and on every server with a player
    // of that name, and named where the pointer rests.
    const auto withPlayers = std::find_if(views.internet.begin(), views.internet.end(),
                                          [](const BrowserRow& row) { return !row.playerNames.empty(); });
    ASSERT_NE(withPlayers, views.internet.end());
    const std::string player = withPlayers->playerNames.front();
    Control<QLineEdit>("txtFindPlayer")->setText(QString::fromLatin1(player.c_str()));
    std::multiset<std::string> withPlayer;
    for (const BrowserRow& row : views.internet) {
        if (std::find(row.playerNames.begin(), row.playerNames.end(), player) != row.playerNames.end()) {
            withPlayer.insert(RowEndpoint(row));
        }
    }
    const std::multiset<std::string> found = Shown();
    EXPECT_TRUE(std::includes(found.begin(), found.end(), withPlayer.begin(), withPlayer.end()));
    const QAbstractItemModel* model = page->findChild<QTableView*>(QStringLiteral("lvwInternet"))->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        EXPECT_TRUE(model->data(model->index(row, 1), Qt::ToolTipRole)
                        .toString()
                        .contains(QString::fromLatin1(player.c_str()), Qt::CaseInsensitive));
    }

    // The filter is kept and read back by the next page; Clear shows every row again, in order.
    page.reset();
    page = MakePage();
    EXPECT_EQ(Control<QLineEdit>("txtFindPlayer")->text(), QString::fromLatin1(player.c_str()));
    EXPECT_EQ(Shown(), found);
    Control<QPushButton>("cmdClearFilter")->click();
    const QAbstractItemModel* cleared = page->findChild<QTableView*>(QStringLiteral("lvwInternet"))->model();
    ASSERT_EQ(cleared->rowCount(), static_cast<int>(views.internet.size()));
    for (int row = 0; row < cleared->rowCount(); ++row) {
        EXPECT_EQ(cleared->data(cleared->index(row, static_cast<int>(kBrowserColumnCount) - 1))
                      .toString()
                      .toStdString(),
                  views.internet[static_cast<std::size_t>(row)].srvip);
    }
    EXPECT_TRUE(Control<QLineEdit>("txtFindPlayer")->text().isEmpty());
}

}  // namespace
}  // namespace zembrock
