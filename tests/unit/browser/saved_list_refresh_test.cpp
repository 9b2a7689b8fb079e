#include "browser/saved_list_refresh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "browser/internet_refresh.h"
#include "support/fake_clock.h"
#include "support/fake_dialogs.h"
#include "support/fake_network.h"
#include "support/fake_swarm.h"
#include "support/status_reply_builder.h"
#include "support/temp_folder.h"
#include "support/wire_bytes.h"

namespace zembrock {
namespace {

using test::FakeClock;
using test::FakeDialogs;
using test::FakeEventPump;
using test::FakeTcpClient;
using test::FakeUdpSlotFactory;

using test::CountBytes;

// Server number n is 10.<which>.x.y port 27017, so the servers of two files never meet.
ServerEndpoint Server(std::uint32_t n, std::uint8_t net = 0) {
    return {{10, net, static_cast<std::uint8_t>(n >> 8U), static_cast<std::uint8_t>(n & 0xFFU)}, 27017};
}

std::string FileOf(std::uint32_t count, std::uint32_t records, std::uint8_t net = 0) {
    std::string bytes = CountBytes(count);
    for (std::uint32_t n = 0; n < records; ++n) {
        bytes += EncodeEndpoint(Server(n, net));
    }
    return bytes;
}

std::string Name(std::uint32_t n, std::uint8_t net = 0) {
    return DottedAddress(Server(n, net));
}

// The saved lists' refresh on fakes: a program folder with the client's "dw" folder, query slots
// whose servers answer after a delay each, and a pump that hands in the replies that are due on
// every pass. The internet refresh shares the slots and the views, as in the main window.
class SavedListRefreshTest : public testing::Test {
protected:
    SavedListRefreshTest() {
        std::filesystem::create_directories(folder.Path() / "dw");
        pump.onPass = [this] {
            swarm.Pass();
            if (onPass) {
                onPass();
            }
        };
        internet.SetMaster("master.test", kMasterServerPort);
    }

    SavedListRefresh& Refresh(SavedList which) {
        return which == SavedList::Favourites ? favourites : history;
    }

    void WriteList(SavedList which, const std::string& bytes) {
        test::WriteFile(SavedServersPath(folder.Path(), which), bytes);
    }

    // Server `host` answers every query after delayMs.
    void Answers(const std::string& host, std::uint32_t delayMs) { swarm.Answers(host, delayMs, 2); }

    static std::vector<std::string> Names(const std::vector<BrowserRow>& rows) {
        std::vector<std::string> names;
        names.reserve(rows.size());
        for (const BrowserRow& row : rows) {
            names.push_back(row.serverName);
        }
        return names;
    }

    test::TempFolder folder;
    FakeClock clock{100000};
    FakeEventPump pump;
    FakeUdpSlotFactory udp;
    FakeTcpClient master;
    FakeDialogs dialogs;
    BrowserViews views;
    QuerySlots slots{udp, clock, [this](QueryTarget target, const ServerStatus& status) {
                         ShowStatusReply(views, target, status);
                     }};
    ListSort internetSort;
    ListSort favouritesSort;
    ListSort historySort;
    InternetRefresh internet{master, slots, views, internetSort, clock, pump, dialogs};
    SavedListRefresh favourites{SavedList::Favourites, folder.Path(), slots, views,
                                favouritesSort,        clock,         pump,  dialogs};
    SavedListRefresh history{SavedList::History, folder.Path(), slots, views,
                             historySort,        clock,         pump,  dialogs};
    test::FakeSwarm swarm{clock, udp};
    std::function<void()> onPass;
};

struct ListCase {
    const char* name;
    SavedList which;
    QueryTarget target;
    std::vector<BrowserRow> BrowserViews::*list;
    std::vector<BrowserRow> BrowserViews::*otherList;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedListAnswersTest : public SavedListRefreshTest, public testing::WithParamInterface<ListCase> {};

TEST_P(SavedListAnswersTest, AnsweringServersBecomeRowsOfTheirOwnListSortedByPing) {
    const ListCase& c = GetParam();
    // The list was last sorted by another column's text, descending.
    (c.which == SavedList::Favourites ? favouritesSort : historySort) = {2, true, true};
    WriteList(c.which, FileOf(3, 3));
    Answers(Name(0), 80);
    Answers(Name(1), 20);  // server 2 stays silent

    Refresh(c.which).PressRefresh();

    EXPECT_EQ(swarm.QueriedHosts(),
              (std::vector<std::string>{Name(0) + ":27017", Name(1) + ":27017", Name(2) + ":27017"}));
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(udp.sends[n].slot, n);
    }
    EXPECT_EQ(slots.OutstandingTarget(2), c.target);
    EXPECT_EQ(Names(views.*c.list), (std::vector<std::string>{Name(1), Name(0)}));
    EXPECT_TRUE((views.*c.otherList).empty());
    EXPECT_TRUE(views.internet.empty());
    EXPECT_EQ(views.serversLabel, "Servers 3(3) Online: 2");
    EXPECT_EQ(views.playersLabel, "Players 4(0)");
    EXPECT_EQ(Refresh(c.which).Caption(), "Refresh");
    EXPECT_EQ((c.which == SavedList::Favourites ? favouritesSort : historySort),
              (ListSort{kPingColumn - 1, false, false, true, false}));
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SavedListAnswersTest,
    testing::Values(ListCase{"Favourites", SavedList::Favourites, QueryTarget::FavouritesList,
                             &BrowserViews::favourites, &BrowserViews::history},
                    ListCase{"History", SavedList::History, QueryTarget::HistoryList, &BrowserViews::history,
                             &BrowserViews::favourites}),
    [](const testing::TestParamInfo<ListCase>& row) { return std::string(row.param.name); });

TEST_F(SavedListRefreshTest, FileWithNothingToAskClearsTheListAndTotalsSilently) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
    };
    const std::vector<Case> cases = {{"missing file", std::nullopt}, {"count 0", CountBytes(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(favourites.File());
        if (c.file) {
            WriteList(SavedList::Favourites, *c.file);
        }
        views.favourites.assign(2, BrowserRow{});
        views.clientTotal = 9;
        views.playerLineTotal = 9;

        favourites.PressRefresh();

        EXPECT_TRUE(views.favourites.empty());
        EXPECT_EQ(views.clientTotal, 0);
        EXPECT_EQ(views.playerLineTotal, 0);
        EXPECT_TRUE(udp.sends.empty());
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(favourites.Caption(), "Refresh");
    }
}

struct DamagedCase {
    const char* name;
    SavedList which;
    std::string bytes;
    std::size_t queried;  // the servers asked before the message
    const char* caption;  // after the message
};

TEST_F(SavedListRefreshTest, DamagedFileIsReportedAfterItsReadableServers) {
    const std::vector<DamagedCase> cases = {
        {"shorter than a count", SavedList::Favourites, std::string("\x01\x00\x00", 3), 0, "Refresh"},
        {"count above 32767", SavedList::Favourites, FileOf(32768, 2), 0, "Refresh"},
        {"count beyond the records", SavedList::Favourites, FileOf(3, 2), 2, "Cancel Refresh"},
        {"last record cut short", SavedList::Favourites, FileOf(2, 2).substr(0, 14), 1, "Cancel Refresh"},
        {"broken history file", SavedList::History, FileOf(5, 1), 1, "Cancel Refresh"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t sendsBefore = udp.sends.size();
        dialogs.messages.clear();
        WriteList(c.which, c.bytes);
        Answers(Name(0), 10);
        Answers(Name(1), 10);
        SavedListRefresh& refresh = Refresh(c.which);

        refresh.PressRefresh();

        EXPECT_EQ(udp.sends.size() - sendsBefore, c.queried);
        ASSERT_EQ(dialogs.messages.size(), 1U);
        EXPECT_EQ(dialogs.messages[0].title, "Favorite error");
        EXPECT_EQ(dialogs.messages[0].text,
                  "Error reading favorite list, remove Favorities.slist file.\r\n"
                  "To create a new one, add a server as favorite from inside the game.");
        EXPECT_EQ(dialogs.messages[0].icon, DialogIcon::Information);
        // The rows already added stay.
        EXPECT_EQ(views
                      .List(c.which == SavedList::Favourites ? QueryTarget::FavouritesList
                                                             : QueryTarget::HistoryList)
                      ->size(),
                  c.queried);
        EXPECT_EQ(refresh.Caption(), c.caption);

        // A press on "Cancel Refresh" only gives back "Refresh".
        if (refresh.Caption() == kCancelRefreshCaption) {
            refresh.PressRefresh();
            EXPECT_EQ(refresh.Caption(), "Refresh");
            EXPECT_EQ(udp.sends.size() - sendsBefore, c.queried);
            EXPECT_EQ(dialogs.messages.size(), 1U);
        }
        std::filesystem::remove(SavedServersPath(folder.Path(), c.which));
    }
}

TEST_F(SavedListRefreshTest, PressWhileQueryingEndsTheWalkAtTheBatchWait) {
    WriteList(SavedList::Favourites, FileOf(900, 900));
    Answers(Name(0), 0);
    std::uint32_t lastSendMs = 0;
    onPass = [&] {
        if (udp.sends.size() == 400 && lastSendMs == 0) {
            lastSendMs = clock.NowMs();
        }
        // The press comes early in the first batch, whose queries all still go out.
        if (udp.sends.size() == 3 && favourites.Caption() == kCancelRefreshCaption) {
            favourites.PressRefresh();
        }
    };
    favourites.PressRefresh();
    EXPECT_EQ(udp.sends.size(), 400U);
    EXPECT_EQ(udp.sends.back().host, Name(399));
    EXPECT_EQ(favourites.Caption(), "Refresh");
    EXPECT_EQ(views.serversLabel, "Servers 900(400) Online: 1");
    // The wait ended at once instead of a second after the last query; only the pause before the
    // sort remains.
    EXPECT_LT(clock.NowMs() - lastSendMs, kBatchQuietMs);
    EXPECT_EQ(Names(views.favourites), std::vector<std::string>{Name(0)});

    onPass = nullptr;
    favourites.PressRefresh();
    EXPECT_EQ(udp.sends.size(), 1300U);
    EXPECT_EQ(udp.sends[400].host, Name(0));
    EXPECT_EQ(udp.sends[800].slot, 0U);
}

TEST_F(SavedListRefreshTest, AbandonedAtCloseSendsNothingMoreAndReportsNothing) {
    // A damaged file would be reported at the end of a refresh that ran to its end.
    WriteList(SavedList::History, FileOf(900, 500));
    onPass = [&] {
        if (udp.sends.size() == 3) {
            history.Abandon();
        }
    };
    history.PressRefresh();
    EXPECT_EQ(udp.sends.size(), 3U);
    EXPECT_EQ(history.Caption(), "Refresh");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SavedListRefreshTest, NewRefreshOfTheSameListTakesOverWithoutDoubleRows) {
    WriteList(SavedList::Favourites, FileOf(3, 3));
    for (std::uint32_t n = 0; n < 3; ++n) {
        Answers(Name(n), 30);
    }
    bool removed = false;
    onPass = [&] {
        // A favourite is removed while the first refresh is sending: the list is read again.
        if (!removed) {
            removed = true;
            WriteList(SavedList::Favourites,
                      CountBytes(2) + EncodeEndpoint(Server(1)) + EncodeEndpoint(Server(2)));
            favourites.RefreshSavedList();
        }
    };
    favourites.PressRefresh();
    EXPECT_EQ(udp.sends.size(), 3U);
    EXPECT_EQ(Names(views.favourites), (std::vector<std::string>{Name(1), Name(2)}));
    EXPECT_EQ(views.serversLabel, "Servers 2(2) Online: 2");
    EXPECT_EQ(favourites.Caption(), "Refresh");
}

TEST_F(SavedListRefreshTest, LateAnswerToTheLastRefreshStaysOutOfTheNewList) {
    WriteList(SavedList::History, FileOf(1, 1));
    Answers(Name(0), 3000);
    history.PressRefresh();
    ASSERT_TRUE(views.history.empty());
    ASSERT_FALSE(swarm.Idle());

    std::filesystem::remove(history.File());
    history.PressRefresh();
    clock.Advance(5000);
    swarm.Pass();
    EXPECT_TRUE(views.history.empty());
}

TEST_F(SavedListRefreshTest, FavouritesRefreshDuringTheInternetQueriesKeepsRepliesInTheirOwnLists) {
    master.states = {TcpState::Connected};
    internet.RefreshInternetList();
    std::string list = CountBytes(5);
    for (std::uint32_t n = 0; n < 5; ++n) {
        list += EncodeEndpoint(Server(n, 1));
        Answers(Name(n, 1), 300);
    }
    WriteList(SavedList::Favourites, FileOf(2, 2, 2));
    Answers(Name(0, 2), 50);
    Answers(Name(1, 2), 40);
    onPass = [&] {
        // All internet queries are out when the favourites button is pressed.
        if (udp.sends.size() == 5 && favourites.Caption() == kRefreshCaption && views.favourites.empty()) {
            favourites.PressRefresh();
        }
    };

    internet.HandleMasterReply(list);

    EXPECT_EQ(udp.sends.size(), 7U);
    EXPECT_EQ(udp.sends[5].slot, 0U);
    EXPECT_EQ(udp.sends[6].slot, 1U);
    EXPECT_EQ(Names(views.favourites), (std::vector<std::string>{Name(1, 2), Name(0, 2)}));
    // The internet servers whose slots the favourites took lose their answers; the rest stay.
    EXPECT_EQ(Names(views.internet), (std::vector<std::string>{Name(2, 1), Name(3, 1), Name(4, 1)}));
    EXPECT_TRUE(views.history.empty());
    EXPECT_EQ(favourites.Caption(), "Refresh");
    EXPECT_EQ(internet.Caption(), "Refresh");
}

}  // namespace
}  // namespace zembrock
