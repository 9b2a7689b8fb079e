// How the Server List page takes ten thousand servers: the rows arriving one per reply, with the
// event loop turning after each as it does inside a refresh, and the sorts by a header click.
// The page runs on the offscreen platform, shown, so every turn lays out and paints it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "app/qt_network.h"
#include "app/qt_ports.h"
#include "app/server_list_page.h"
#include "platform/system_clock.h"

namespace {

using Clock = std::chrono::steady_clock;

zembrock::BrowserRow Row(int n) {
    zembrock::BrowserRow row;
    row.passwordMark = n % 7 == 0 ? "X" : "";
    row.serverName = "Server " + std::to_string((n * 7919) % 10007);
    row.mapName = "mp_map" + std::to_string(n % 23);
    row.players = std::to_string(n % 18) + "/18 [0] (2)";
    row.gameMode = "Team Deathmatch";
    row.voice = "Y";
    row.ping = std::to_string(10 + (n * 37) % 300);
    row.srvip = "127.1." + std::to_string(n / 250) + '.' + std::to_string(n % 250 + 1) + ":28960:28959";
    return row;
}

void IgnoreBytes(std::string_view /*bytes*/) {}
void IgnoreClose() {}

// The page with the program's real ports; nothing here sends or connects.
struct Page {
    zembrock::SystemClock clock;
    zembrock::QtEventPump pump;
    zembrock::QtDialogs dialogs;
    zembrock::QtUdpSlotFactory udp;
    zembrock::QtTcpClient master{IgnoreBytes, IgnoreClose};
    zembrock::BrowserViews views;
    zembrock::BrowserSorts sorts;
    zembrock::ServerList serverList;
    zembrock::QuerySlots querySlots{udp, clock, [](zembrock::QueryTarget, const zembrock::ServerStatus&) {}};
    zembrock::InternetRefresh internet{master, querySlots, views, sorts.internet, clock, pump, dialogs};
    zembrock::SavedListRefresh favourites{
        zembrock::SavedList::Favourites, ".", querySlots, views, sorts.favourites, clock, pump, dialogs};
    zembrock::SavedListRefresh history{
        zembrock::SavedList::History, ".", querySlots, views, sorts.history, clock, pump, dialogs};
    zembrock::RowRefresh rowRefresh{querySlots, views, sorts};
    zembrock::ServerWatch watch{zembrock::WatchedServersPath("."), querySlots, clock, {}};
    zembrock::ServerListPage page{zembrock::ServerListPage::Models{views,
                                                                   sorts,
                                                                   internet,
                                                                   favourites,
                                                                   history,
                                                                   serverList,
                                                                   querySlots,
                                                                   dialogs,
                                                                   ".",
                                                                   {},
                                                                   rowRefresh,
                                                                   watch}};
    QHeaderView* header = page.findChild<QTableView*>(QStringLiteral("lvwInternet"))->horizontalHeader();

    Page() {
        page.resize(880, 380);
        page.show();
        QApplication::processEvents();
    }

    // Adds the rows one per turn of the event loop; the longest turn in milliseconds.
    double Fill(int rows) {
        double longest = 0;
        for (int n = 0; n < rows; ++n) {
            const auto start = Clock::now();
            views.internet.push_back(Row(n));
            page.RowAdded(zembrock::QueryTarget::InternetList,
                          zembrock::PlaceAddedRow(views.internet, sorts.internet));
            QApplication::processEvents();
            longest =
                std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        return longest;
    }

    void Clear() {
        views.internet.clear();
        page.Render();
        QApplication::processEvents();
    }

    // A click on a header, and the turn that paints its result; milliseconds.
    double Click(int section) const {
        const auto start = Clock::now();
        emit header->sectionClicked(section);
        QApplication::processEvents();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
};

Page& ThePage() {
    static Page page;
    return page;
}

// Rows in arrival order (the numeric sort of the last refresh) or kept in order by the text sort
// of "Server Name", each new row moving to its place.
void BM_FillInternetList(benchmark::State& state) {
    Page& page = ThePage();
    const bool textSorted = state.range(1) != 0;
    double longest = 0;
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop's variable is Google Benchmark's turn
    for (auto _ : state) {
        state.PauseTiming();
        page.Clear();
        page.sorts.internet = {};
        if (textSorted) {
            page.Click(1);
        }
        state.ResumeTiming();
        longest = std::max(longest, page.Fill(static_cast<int>(state.range(0))));
    }
    state.counters["rows"] = static_cast<double>(page.views.internet.size());
    state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_FillInternetList)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A click on "Ping" (by number) and on "Server Name" (by text) over a full list, with the paint.
void BM_SortInternetList(benchmark::State& state) {
    Page& page = ThePage();
    page.Clear();
    page.sorts.internet = {};
    page.Fill(static_cast<int>(state.range(0)));
    const int section = static_cast<int>(state.range(1));
    double longest = 0;
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop's variable is Google Benchmark's turn
    for (auto _ : state) {
        longest = std::max(longest, page.Click(section));
    }
    state.counters["longest_click_ms"] = longest;
}
BENCHMARK(BM_SortInternetList)
    ->Args({10000, static_cast<int>(zembrock::kPingColumn) - 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
