#include "app/server_list_page.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ansi_text.h"
#include "app/browser_list_model.h"
#include "app/field_bindings.h"
#include "browser/saved_servers.h"

namespace zembrock {
namespace {

// The tab captions are padded on the right with blanks to one width.
constexpr int kListCaptionWidth = 19;
constexpr int kSrvipColumn = static_cast<int>(kBrowserColumnCount) - 1;
constexpr std::array<int, kBrowserColumnCount> kColumnWidths{24, 0, 110, 110, 110, 24, 50, 0};

QString ListCaption(const char* caption) {
    return QString(QLatin1String(caption)).leftJustified(kListCaptionWidth);
}

}  // namespace

ServerListPage::ServerListPage(Models models, QWidget* parent)
    : QWidget(parent),
      m_models(std::move(models)),
      m_lblPlayers(new QLabel(this)),
      m_lblServers(new QLabel(this)),
      m_tabs(new QTabWidget(this)),
      m_cmdServerList(MakeButton(kRefreshCaption.data(), "cmdServerList", this)),
      m_cmdAddtoFav(MakeButton("Add To Favorites", "cmdAddtoFav", this)),
      m_cmdRefreshFavourites(MakeButton(kRefreshCaption.data(), "cmdRefreshList_0", this)),
      m_cmdRemoveFav(MakeButton("Remove", "cmdRemoveFav", this)),
      m_cmdRefreshHistory(MakeButton(kRefreshCaption.data(), "cmdRefreshList_1", this)),
      m_renderTimer(new QTimer(this)),
      m_lists{{{QueryTarget::InternetList,
                &m_models.views.internet,
                &m_models.sorts.internet,
                nullptr,
                nullptr,
                {},
                {}},
               {QueryTarget::FavouritesList,
                &m_models.views.favourites,
                &m_models.sorts.favourites,
                nullptr,
                nullptr,
                {},
                {}},
               {QueryTarget::HistoryList,
                &m_models.views.history,
                &m_models.sorts.history,
                nullptr,
                nullptr,
                {},
                {}}}} {
    m_lblPlayers->setObjectName(QStringLiteral("lblPlayers"));
    m_lblServers->setObjectName(QStringLiteral("lblServers"));
    m_tabs->setObjectName(QStringLiteral("tabsServerList"));
    m_tabs->addTab(MakeListTab(m_lists[0], "lvwInternet", {m_cmdServerList, m_cmdAddtoFav}),
                   ListCaption("INTERNET"));
    m_tabs->addTab(MakeListTab(m_lists[1], "lvwFavorites", {m_cmdRefreshFavourites, m_cmdRemoveFav}),
                   ListCaption("FAVORITES"));
    m_tabs->addTab(MakeListTab(m_lists[2], "lvwHistory", {m_cmdRefreshHistory}), ListCaption("HISTORY"));

    auto* labels = new QHBoxLayout;
    labels->addWidget(m_lblPlayers);
    labels->addSpacing(24);
    labels->addWidget(m_lblServers);
    labels->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(m_tabs, 1);
    m_renderTimer->setSingleShot(true);
    m_renderTimer->setInterval(kRenderWhileRefreshingMs);
    connect(m_renderTimer, &QTimer::timeout, this, [this] { RenderHeld(); });

    // Each press runs its refresh to the end inside the click, serving events meanwhile; a
    // press of the same button in the middle of it cancels it.
    connect(m_cmdServerList, &QPushButton::clicked, this, [this] {
        m_models.internet.RefreshInternetList();
        Render();
    });
    connect(m_cmdRefreshFavourites, &QPushButton::clicked, this, [this] {
        m_models.favourites.PressRefresh();
        Render();
    });
    connect(m_cmdRefreshHistory, &QPushButton::clicked, this, [this] {
        m_models.history.PressRefresh();
        Render();
    });
    connect(m_cmdAddtoFav, &QPushButton::clicked, this, [this] {
        AddToFavourites(SavedServersPath(m_models.programFolder, SavedList::Favourites),
                        SelectedServer(m_lists[0]), m_models.dialogs);
    });
    connect(m_cmdRemoveFav, &QPushButton::clicked, this, [this] {
        if (RemoveFavourite(m_models.favourites.File(), SelectedServer(m_lists[1]), m_models.dialogs) ==
            FavouriteEdit::Removed) {
            m_models.favourites.RefreshSavedList();
        }
        Render();
    });
    RenderHeld();
}

QWidget* ServerListPage::MakeListTab(ListTab& tab, const char* viewName,
                                     std::initializer_list<QPushButton*> buttons) {
    auto* page = new QWidget(m_tabs);
    tab.model = new BrowserListModel(*tab.rows, page);
    tab.shownSort = *tab.sort;
    tab.view = new QTableView(page);
    tab.view->setObjectName(QLatin1String(viewName));
    tab.view->setModel(tab.model);
    tab.view->setSelectionBehavior(QAbstractItemView::SelectRows);
    tab.view->setSelectionMode(QAbstractItemView::SingleSelection);
    tab.view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tab.view->setWordWrap(false);
    tab.view->setShowGrid(false);
    tab.view->verticalHeader()->hide();
    // One fixed height for every row: ten thousand rows are laid out without measuring any.
    tab.view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tab.view->verticalHeader()->setDefaultSectionSize(tab.view->fontMetrics().height() + 6);
    QHeaderView* header = tab.view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    for (std::size_t column = 0; column < kBrowserColumnCount; ++column) {
        if (kColumnWidths.at(column) > 0) {
            header->resizeSection(static_cast<int>(column), kColumnWidths.at(column));
        }
    }
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    tab.view->hideColumn(kSrvipColumn);

    connect(header, &QHeaderView::sectionClicked, this,
            [this, &tab](int section) { ClickHeader(tab, section); });
    connect(tab.view, &QTableView::doubleClicked, this,
            [this, &tab](const QModelIndex& index) { DoubleClickRow(tab, index.row()); });
    connect(tab.view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, &tab] { tab.selectedKey = SelectedServer(tab); });
    SetUpRowMenu(tab);

    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* button : buttons) {
        button->setParent(page);
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(tab.view, 1);
    layout->addLayout(buttonRow);
    return page;
}

void ServerListPage::ClickHeader(ListTab& tab, int section) {
    ClickBrowserListHeader(*tab.rows, *tab.sort, static_cast<std::size_t>(section) + 1);
    SyncList(tab);
}

void ServerListPage::DoubleClickRow(const ListTab& tab, int row) {
    // The status tab's slot is one of the internet refresh's own.
    if (m_models.internet.Caption() != kRefreshCaption || row < 0 ||
        static_cast<std::size_t>(row) >= tab.rows->size()) {
        return;
    }
    if (QueryServerOfRow((*tab.rows)[static_cast<std::size_t>(row)].srvip, m_models.serverList,
                         m_models.views.statusView, m_models.querySlots) &&
        m_models.showServerStatus) {
        m_models.showServerStatus();
    }
}

std::string ServerListPage::SelectedServer(const ListTab& tab) const {
    const QModelIndexList selected = tab.view->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(selected.front().row());
    return row < tab.rows->size() ? (*tab.rows)[row].srvip : std::string();
}

void ServerListPage::KeepSelection(ListTab& tab) {
    if (tab.selectedKey.empty() || SelectedServer(tab) == tab.selectedKey) {
        return;
    }
    const std::string key = tab.selectedKey;
    for (std::size_t row = 0; row < tab.rows->size(); ++row) {
        if ((*tab.rows)[row].srvip == key) {
            tab.view->selectRow(static_cast<int>(row));
            return;
        }
    }
    tab.view->clearSelection();
}

void ServerListPage::SyncList(ListTab& tab) {
    // Every sort changes the list's sort state (a numeric sort flips or sets its column, a text
    // sort flips its direction), so a state unlike the one last shown means the rows moved.
    const bool reordered = *tab.sort != tab.shownSort;
    tab.shownSort = *tab.sort;
    tab.model->Sync(reordered);
    KeepSelection(tab);
}

void ServerListPage::RowAdded(QueryTarget target) {
    for (ListTab& tab : m_lists) {
        if (tab.target == target && !tab.rows->empty()) {
            tab.model->RowPlaced(static_cast<int>(PlaceAddedRow(*tab.rows, *tab.sort)));
            // The first row after a tick is painted at once, those after it wait for the next.
            if (m_renderTimer->isActive()) {
                tab.view->setUpdatesEnabled(false);
            }
        }
    }
    RenderSoon();
}

void ServerListPage::RowUpdated(QueryTarget target) {
    for (ListTab& tab : m_lists) {
        if (tab.target == target) {
            tab.model->Sync(true);
            KeepSelection(tab);
        }
    }
    RenderSoon();  // the players label may count the row anew
}

std::size_t ServerListPage::ListRow(const ListTab& /*tab*/, int viewRow) const {
    return static_cast<std::size_t>(viewRow);
}

void ServerListPage::SetUpRowMenu(ListTab& tab) {
    tab.view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tab.view, &QTableView::customContextMenuRequested, this, [this, &tab](const QPoint& position) {
        const int viewRow = tab.view->indexAt(position).row();
        if (viewRow < 0 || ListRow(tab, viewRow) >= tab.rows->size()) {
            return;
        }
        QMenu* menu = MakeRowMenu(tab, viewRow);
        menu->exec(tab.view->viewport()->mapToGlobal(position));
        menu->deleteLater();
    });
}

QMenu* ServerListPage::MakeRowMenu(ListTab& tab, int viewRow) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuServerRow"));
    const std::string srvip = (*tab.rows)[ListRow(tab, viewRow)].srvip;
    const auto add = [menu](const char* caption, const char* name, auto action) {
        QAction* item = menu->addAction(QLatin1String(caption));
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, menu, action);
        return item;
    };
    // The list refreshes take every slot in turn: a single query waits until they are over.
    add("Refresh this server", "mnuRefreshServer", [this, &tab, srvip] {
        m_models.rowRefresh.Ask(tab.target, srvip);
    })->setEnabled(!Refreshing());
    add("Copy address", "mnuCopyAddress",
        [srvip] { QApplication::clipboard()->setText(FromAnsi(SrvipEndpointText(srvip))); });
    add("Show details", "mnuShowDetails", [this, &tab, viewRow] { DoubleClickRow(tab, viewRow); });
    add(m_models.watch.IsWatched(srvip) ? kStopWatchingCaption : kWatchCaption, "mnuWatch",
        [this, srvip] { ToggleWatch(m_models.watch, srvip, m_models.dialogs); });
    return menu;
}

bool ServerListPage::Refreshing() const {
    return m_models.internet.Caption() != kRefreshCaption ||
           m_models.favourites.Caption() != kRefreshCaption || m_models.history.Caption() != kRefreshCaption;
}

void ServerListPage::RenderHeld() {
    m_renderTimer->stop();
    m_lblPlayers->setText(FromAnsi(m_models.views.playersLabel));
    m_lblServers->setText(FromAnsi(m_models.views.serversLabel));
    for (ListTab& tab : m_lists) {
        // Painted whole on the next turn.
        tab.view->setUpdatesEnabled(true);
    }
}

void ServerListPage::RenderSoon() {
    if (!Refreshing()) {
        RenderHeld();
    } else if (!m_renderTimer->isActive()) {
        m_renderTimer->start();
    }
}

void ServerListPage::Render() {
    RenderSoon();
    m_cmdServerList->setText(FromAnsi(m_models.internet.Caption()));
    m_cmdRefreshFavourites->setText(FromAnsi(m_models.favourites.Caption()));
    m_cmdRefreshHistory->setText(FromAnsi(m_models.history.Caption()));
    for (ListTab& tab : m_lists) {
        SyncList(tab);
    }
}

}  // namespace zembrock
