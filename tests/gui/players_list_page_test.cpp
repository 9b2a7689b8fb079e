#include "app/players_list_page.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "support/console_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_dialogs.h"

namespace zembrock {
namespace {

// A player line with the columns at the positions the server prints them.
std::string StatusLine(const std::string& id, const std::string& name) {
    const auto fit = [](const std::string& text, std::size_t width) {
        return text.size() >= width ? text.substr(0, width) : text + std::string(width - text.size(), ' ');
    };
    return fit(id, 3) + " " + fit("  100", 5) + " " + fit("  40", 4) + " " +
           fit("0123456789abcdef0123456789ABCDEF", 32) + " " + fit(name, 15) + " " + fit("      0", 7) + " " +
           fit("198.51.100.7:28960", 21) + " (active) 812 8000";
}

// The page over a fake console that answers "status" with rows whose IDs are blank or repeated,
// as a misaligned or crafted table can give them.
class PlayersListPageTest : public test::ConsoleFixture {
protected:
    PlayersListPageTest() {
        m_windows.onEnter = [this](WindowHandle, const std::string& line) {
            m_typed.push_back(line);
            std::string& mirror = m_windows.Find(m_console.output)->text;
            mirror += "]" + line + "\r\n";
            if (line == "status") {
                mirror += "map: mp_dome\r\nnum score ping guid name\r\n--- -----\r\n" +
                          StatusLine("", "Alpha") + "\r\n" + StatusLine("", "Bravo") + "\r\n" +
                          StatusLine("5", "Charlie") + "\r\n" + StatusLine("5", "Delta") + "\r\n\r\n";
            }
        };
        m_page = std::make_unique<PlayersListPage>(
            PlayersListPage::Models{m_fields, m_table, m_bridge, m_dialogs, m_clock, m_pump, [] {}});
        m_page->show();
        m_table.Refresh(m_bridge, m_clock, m_pump);
        m_page->Render();
        m_typed.clear();
    }

    QTableWidget* Table() { return m_page->findChild<QTableWidget*>(QStringLiteral("ListView3")); }
    QAction* Action(const char* name) { return m_page->findChild<QAction*>(QLatin1String(name)); }

    // Selects the view row that shows the player, wherever sorting put it.
    void SelectPlayer(const QString& player) {
        QTableWidget* table = Table();
        const QList<QTableWidgetItem*> found = table->findItems(player, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << player.toStdString();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(found.front()).center());
        ASSERT_EQ(table->selectedItems().size(), table->columnCount());
    }

    ProfileFields m_fields;
    PlayerTable m_table;
    test::FakeDialogs m_dialogs;
    test::FakeEventPump m_pump;
    std::vector<std::string> m_typed;
    std::unique_ptr<PlayersListPage> m_page;
};

struct SelectCase {
    const char* name;
    int sortColumn;  // -1: the order of the answer
    Qt::SortOrder order;
    const char* player;
};

class PlayersListSelectionTest : public PlayersListPageTest,
                                 public testing::WithParamInterface<SelectCase> {};

TEST_P(PlayersListSelectionTest, TheMenuAndTheActionsTakeTheSelectedRowItself) {
    ASSERT_EQ(Table()->rowCount(), 4);
    if (GetParam().sortColumn >= 0) {
        Table()->sortItems(GetParam().sortColumn, GetParam().order);
    }
    SelectPlayer(QLatin1String(GetParam().player));

    emit Table()->customContextMenuRequested(
        Table()->visualItemRect(Table()->selectedItems().front()).center());
    m_page->findChild<QMenu*>(QStringLiteral("mnuServerPlayers"))->hide();
    EXPECT_EQ(Action("mnuPlayername")->text(), QLatin1String(GetParam().player));

    Action("mnuPlayerBan")->trigger();
    Action("mnuDumpUser")->trigger();
    const std::string quoted = std::string("\"") + GetParam().player + "\"";
    EXPECT_EQ(m_typed, (std::vector<std::string>{"ban " + quoted, "dumpuser " + quoted}));
}

// Player is column 4, ID column 0; sorting puts the rows in another order than the model's.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlayersListSelectionTest,
    testing::Values(SelectCase{"SecondBlankId", -1, Qt::AscendingOrder, "Bravo"},
                    SelectCase{"SecondRepeatedId", -1, Qt::AscendingOrder, "Delta"},
                    SelectCase{"BlankIdAfterSortByPlayer", 4, Qt::DescendingOrder, "Alpha"},
                    SelectCase{"RepeatedIdAfterSortById", 0, Qt::DescendingOrder, "Delta"},
                    SelectCase{"FirstBlankIdAfterSortByPlayer", 4, Qt::DescendingOrder, "Bravo"}),
    [](const testing::TestParamInfo<SelectCase>& row) { return std::string(row.param.name); });

TEST_F(PlayersListPageTest, ByNumberActionOnABlankIdSendsNothingAndSaysWhy) {
    SelectPlayer(QStringLiteral("Bravo"));
    Action("mnuKickClient")->trigger();
    EXPECT_TRUE(m_typed.empty());
    ASSERT_EQ(m_dialogs.messages.size(), 1U);
    EXPECT_EQ(m_dialogs.messages[0].title, kBadClientNumberTitle);

    SelectPlayer(QStringLiteral("Delta"));
    Action("mnuKickClient")->trigger();
    EXPECT_EQ(m_typed, (std::vector<std::string>{"sv_kickBanTime 300", "kickclient 5 "}));
}

}  // namespace
}  // namespace zembrock
