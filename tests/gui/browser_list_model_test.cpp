#include "app/browser_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <string>
#include <vector>

#include "browser/browser_filter.h"
#include "browser/list_sort.h"

namespace zembrock {
namespace {

constexpr int kSrvipColumn = static_cast<int>(kBrowserColumnCount) - 1;

// Server `n` of a made-up list: every third one empty, pings out of order, a name to search.
BrowserRow Server(int n) {
    BrowserRow row;
    row.serverName = (n % 4 == 0 ? "Heroes " : "Legion ") + std::to_string(n);
    row.srvip = "10.0.0." + std::to_string(n) + ":28960:28961";
    row.pingMs = (n * 37) % 101;
    row.ping = std::to_string(row.pingMs);
    row.countsKnown = true;
    row.clients = static_cast<std::int16_t>(n % 3 == 0 ? 0 : 4);
    row.maxClients = 18;
    return row;
}

class BrowserListModelTest : public testing::Test {
protected:
    // What the view shows, by srvip, from top to bottom.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (int row = 0; row < model.rowCount(); ++row) {
            shown.push_back(model.data(model.index(row, kSrvipColumn)).toString().toStdString());
        }
        return shown;
    }
    // The rows of the list the filter lets through, in the list's order.
    std::vector<std::string> Expected(const RowFilter& filter) const {
        std::vector<std::string> expected;
        for (const BrowserRow& row : rows) {
            if (!filter.Active() || filter.Matches(row)) {
                expected.push_back(row.srvip);
            }
        }
        return expected;
    }
    // A reply adds a row, which takes its place in the list's order, as during a refresh.
    void Add(int n) {
        rows.push_back(Server(n));
        model.RowPlaced(static_cast<int>(PlaceAddedRow(rows, sort)));
    }

    std::vector<BrowserRow> rows;
    ListSort sort;
    BrowserListModel model{rows};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(BrowserListModelTest, RowsArrivingUnderAFilterAreShownInTheListsOrderAndOnlyThoseAreInserted) {
    for (int n = 0; n < 5; ++n) {
        Add(n);
    }
    ClickBrowserListHeader(rows, sort, kPingColumn);  // the rows now keep the order of their ping
    model.Sync(true);
    BrowserFilter settings;
    settings.hideEmpty = true;
    settings.text = "legion";
    const RowFilter filter(settings);
    model.SetFilter(&filter);
    EXPECT_EQ(Shown(), Expected(filter));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    int fitting = 0;
    for (int n = 5; n < 60; ++n) {
        Add(n);
        fitting += filter.Matches(Server(n)) ? 1 : 0;
        ASSERT_EQ(Shown(), Expected(filter)) << "after server " << n;
    }
    EXPECT_EQ(inserted.count(), fitting);
    EXPECT_EQ(reset.count(), 0);

    // A reorder and a cleared filter show the list as it is now.
    ClickBrowserListHeader(rows, sort, kPingColumn);
    model.Sync(true);
    EXPECT_EQ(Shown(), Expected(filter));
    model.SetFilter(nullptr);
    EXPECT_EQ(Shown(), Expected(RowFilter()));
}

TEST_F(BrowserListModelTest, ViewAndListRowsMapBothWaysAndTheSearchNamesThePlayer) {
    for (int n = 0; n < 12; ++n) {
        Add(n);
    }
    rows[5].playerNames = {"Alice", "xXBobXx"};
    BrowserFilter settings;
    settings.player = "bob";
    const RowFilter filter(settings);
    model.SetFilter(&filter);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.ListRow(0), 5U);
    EXPECT_EQ(model.ViewRow(5), 0);
    EXPECT_EQ(model.ViewRow(4), -1);
    EXPECT_EQ(model.ListRow(1), rows.size());
    EXPECT_EQ(model.data(model.index(0, 1), Qt::ToolTipRole).toString(), QStringLiteral("Player: xXBobXx"));
}

}  // namespace
}  // namespace zembrock
