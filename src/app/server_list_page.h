#pragma once

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browser/browser_filter.h"
#include "browser/internet_refresh.h"
#include "browser/list_sort.h"
#include "browser/query_slots.h"
#include "browser/row_refresh.h"
#include "browser/saved_list_refresh.h"
#include "browser/server_list.h"
#include "browser/status_views.h"
#include "browser/watched_servers.h"
#include "platform/dialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPoint;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTimer;

namespace zembrock {

class BrowserListModel;

// The "Server List" page: the players and servers labels and the filter bar over the INTERNET,
// FAVORITES and HISTORY tabs, each with its list of servers and its buttons. The refreshes fill the
// lists; this page shows the rows the filter lets through, orders them by header clicks, adds and
// removes favourites, and on a double-click asks for the status of the row's server and hands over
// to the server status tab. The filter is kept in the browser's settings file.
class ServerListPage : public QWidget {
    Q_OBJECT

public:
    struct Models {
        BrowserViews& views;
        BrowserSorts& sorts;
        InternetRefresh& internet;
        SavedListRefresh& favourites;
        SavedListRefresh& history;
        ServerList& serverList;
        QuerySlots& querySlots;
        Dialogs& dialogs;
        std::filesystem::path programFolder;     // holds the client's dw/Favorities.slist
        std::function<void()> showServerStatus;  // brings the server status tab to the front
        RowRefresh& rowRefresh;                  // "Refresh this server"
        ServerWatch& watch;                      // "Watch" / "Stop watching"
    };

    explicit ServerListPage(Models models, QWidget* parent = nullptr);
    ~ServerListPage() override;
    ServerListPage(const ServerListPage&) = delete;
    ServerListPage& operator=(const ServerListPage&) = delete;
    ServerListPage(ServerListPage&&) = delete;
    ServerListPage& operator=(ServerListPage&&) = delete;

    // Shows the buttons' captions and what changed in the lists (a list cleared, refilled or
    // reordered), and the labels. While a refresh runs, which calls this after every query and
    // every turn of its waits, the labels follow on a timer a few times a second instead, so that
    // no turn of the event loop has the page painted for a counter alone.
    void Render();
    // A reply added a row to the list of `target`, placed at `row` of the list's order. While a
    // refresh runs, the list is painted at most once per tick of the same timer: a view repaints
    // all of itself on the turn after a row is inserted, and replies come in on nearly every turn.
    void RowAdded(QueryTarget target, std::size_t row);
    // A reply updated a row of the list of `target` in place ("Refresh this server"); it may have
    // moved to keep the list's order.
    void RowUpdated(QueryTarget target);

    // How often the labels are shown and the lists painted while a refresh runs.
    static constexpr int kRenderWhileRefreshingMs = 250;
    // How long the filter stays unchanged before it is written to the settings file.
    static constexpr int kSaveFilterAfterMs = 1000;

private:
    struct ListTab {
        QueryTarget target;
        std::vector<BrowserRow>* rows;
        ListSort* sort;
        QTableView* view;
        BrowserListModel* model;
        std::string selectedKey;  // the "srvip" of the selected row, so a reorder keeps it selected
        ListSort shownSort;       // the sort state the view's rows were last read in
    };

    QWidget* MakeFilterBar();
    void ShowFilter(const BrowserFilter& filter);
    BrowserFilter FilterShown() const;
    void ApplyFilter();
    void UseFilter();
    void SaveFilter();
    QWidget* MakeListTab(ListTab& tab, const char* viewName, std::initializer_list<QPushButton*> buttons);
    // The context menu of a list's rows: "Refresh this server", "Copy address", "Show details"
    // and "Watch" or "Stop watching" for the row under the pointer.
    void SetUpRowMenu(ListTab& tab);
    QMenu* MakeRowMenu(ListTab& tab, int viewRow);
    void ClickHeader(ListTab& tab, int section);
    void DoubleClickRow(const ListTab& tab, int row);
    void SyncList(ListTab& tab);
    void KeepSelection(ListTab& tab);
    std::string SelectedServer(const ListTab& tab) const;
    // The list row a row of the tab's view shows.
    std::size_t ListRow(const ListTab& tab, int viewRow) const;
    QString ServersLabel() const;
    void RenderHeld();
    void RenderSoon();
    bool Refreshing() const;

    Models m_models;
    QLabel* m_lblPlayers;
    QLabel* m_lblServers;
    QTabWidget* m_tabs;
    QPushButton* m_cmdServerList;
    QPushButton* m_cmdAddtoFav;
    QPushButton* m_cmdRefreshFavourites;
    QPushButton* m_cmdRemoveFav;
    QPushButton* m_cmdRefreshHistory;
    QTimer* m_renderTimer;  // runs while a refresh holds the labels or a list's paint back
    QLineEdit* m_txtFilter;
    QComboBox* m_cmbGameType;
    QComboBox* m_cmbMap;
    QSpinBox* m_spnMaxPing;
    QLineEdit* m_txtFindPlayer;
    QCheckBox* m_chkHideEmpty;
    QCheckBox* m_chkHideFull;
    QCheckBox* m_chkHidePassword;
    QCheckBox* m_chkHardcoreOnly;
    QCheckBox* m_chkNoHardcore;
    QCheckBox* m_chkModded;
    QPushButton* m_cmdClearFilter;
    RowFilter m_filter;
    bool m_showingFilter = false;  // the bar's controls are being set from a filter
    QTimer* m_saveFilterTimer;
    std::array<ListTab, 3> m_lists;
};

}  // namespace zembrock
