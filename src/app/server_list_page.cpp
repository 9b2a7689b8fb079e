#include "app/server_list_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

#include "app/ansi_text.h"
#include "app/browser_list_model.h"
#include "app/field_bindings.h"
#include "browser/browser_settings.h"
#include "browser/saved_servers.h"
#include "maps/map_catalogue.h"

namespace zembrock {
namespace {

// The tab captions are padded on the right with blanks to one width.
constexpr int kListCaptionWidth = 19;
constexpr int kSrvipColumn = static_cast<int>(kBrowserColumnCount) - 1;
constexpr std::array<int, kBrowserColumnCount> kColumnWidths{24, 0, 110, 110, 110, 24, 50, 0};

QString ListCaption(const char* caption) {
    return QString(QLatin1String(caption)).leftJustified(kListCaptionWidth);
}

constexpr int kMaxPingStep = 25;
constexpr int kMaxPingMaximum = 999;
constexpr int kFilterTextMaxLength = 100;

QByteArray ValueBytes(const std::string& value) {
    return {value.data(), static_cast<qsizetype>(value.size())};
}

// A chooser of the filter bar: its "any" entry, then the values the lists hold when it opens
// (read then, not while the lists fill), each under its caption. The value chosen stays listed.
class ValueChooser final : public QComboBox {
public:
    // The values of the lists, each with its caption, in the order to list them.
    using Values = std::function<std::vector<std::pair<std::string, QString>>()>;

    ValueChooser(const QString& anyCaption, Values values, QWidget* parent)
        : QComboBox(parent), m_values(std::move(values)) {
        addItem(anyCaption, QByteArray());
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(12);
    }

    std::string Value() const { return currentData().toByteArray().toStdString(); }

    // Chooses the value, listing it when it is not (a value kept from an earlier run).
    void SetValue(const std::string& value, const QString& caption) {
        int at = findData(ValueBytes(value));
        if (at < 0) {
            addItem(caption, ValueBytes(value));
            at = count() - 1;
        }
        setCurrentIndex(at);
    }

    void showPopup() override {
        const std::string chosen = Value();
        const QString chosenCaption = currentText();
        const QSignalBlocker blocker(this);
        while (count() > 1) {
            removeItem(1);
        }
        for (const auto& [value, caption] : m_values()) {
            addItem(caption, ValueBytes(value));
        }
        SetValue(chosen, chosenCaption);
        QComboBox::showPopup();
    }

private:
    Values m_values;
};

// How the map chooser names a map code: the map's name with its code, or the code alone.
QString MapCaption(const std::string& code) {
    const std::string name = MapNameOfCode(code);
    return name == code ? FromAnsi(code) : QStringLiteral("%1 (%2)").arg(FromAnsi(name), FromAnsi(code));
}

// The distinct non-empty values of one field over the lists, each with its caption, ordered by
// caption without regard to case.
std::vector<std::pair<std::string, QString>> ListValues(const BrowserViews& views,
                                                        const std::string BrowserRow::*field,
                                                        QString (*caption)(const std::string&)) {
    std::set<std::string> values;
    for (const std::vector<BrowserRow>* list : {&views.internet, &views.favourites, &views.history}) {
        for (const BrowserRow& row : *list) {
            if (!(row.*field).empty()) {
                values.insert(row.*field);
            }
        }
    }
    std::vector<std::pair<std::string, QString>> listed;
    listed.reserve(values.size());
    for (const std::string& value : values) {
        listed.emplace_back(value, caption(value));
    }
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
        return a.second.compare(b.second, Qt::CaseInsensitive) < 0;
    });
    return listed;
}

QString PlainCaption(const std::string& value) {
    return FromAnsi(value);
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
      m_txtFilter(new QLineEdit(this)),
      m_cmbGameType(new ValueChooser(
          QStringLiteral("Any game type"),
          [this] { return ListValues(m_models.views, &BrowserRow::gameMode, PlainCaption); }, this)),
      m_cmbMap(new ValueChooser(
          QStringLiteral("Any map"),
          [this] { return ListValues(m_models.views, &BrowserRow::mapName, MapCaption); }, this)),
      m_spnMaxPing(new QSpinBox(this)),
      m_txtFindPlayer(new QLineEdit(this)),
      m_chkHideEmpty(new QCheckBox(QStringLiteral("Hide empty"), this)),
      m_chkHideFull(new QCheckBox(QStringLiteral("Hide full"), this)),
      m_chkHidePassword(new QCheckBox(QStringLiteral("Hide password-protected"), this)),
      m_chkHardcoreOnly(new QCheckBox(QStringLiteral("Hardcore only"), this)),
      m_chkNoHardcore(new QCheckBox(QStringLiteral("No hardcore"), this)),
      m_chkModded(new QCheckBox(QStringLiteral("Modded"), this)),
      m_cmdClearFilter(MakeButton("Clear", "cmdClearFilter", this)),
      m_saveFilterTimer(new QTimer(this)),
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
    layout->addWidget(MakeFilterBar());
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
    ShowFilter(LoadBrowserFilter(BrowserSettingsPath(m_models.programFolder)));
    m_filter = RowFilter(FilterShown());
    UseFilter();
    RenderHeld();
}

ServerListPage::~ServerListPage() {
    if (m_saveFilterTimer->isActive()) {
        SaveFilter();
    }
}

QWidget* ServerListPage::MakeFilterBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("filterBar"));
    m_txtFilter->setObjectName(QStringLiteral("txtFilter"));
    m_txtFilter->setPlaceholderText(QStringLiteral("Server name, map or game type"));
    m_txtFindPlayer->setObjectName(QStringLiteral("txtFindPlayer"));
    m_txtFindPlayer->setPlaceholderText(QStringLiteral("Player name"));
    for (QLineEdit* box : {m_txtFilter, m_txtFindPlayer}) {
        box->setClearButtonEnabled(true);
        box->setMaxLength(kFilterTextMaxLength);
        // Escape empties the box the focus is in.
        auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), box, nullptr, nullptr, Qt::WidgetShortcut);
        connect(clear, &QShortcut::activated, box, &QLineEdit::clear);
        connect(box, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    }
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_txtFilter->setFocus(Qt::ShortcutFocusReason);
        m_txtFilter->selectAll();
    });
    m_txtFilter->setToolTip(
        QStringLiteral("Shows the servers whose name, map or game type holds this text (%1)")
            .arg(QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText)));
    m_txtFindPlayer->setToolTip(QStringLiteral("Shows the servers where a player of this name plays"));
    m_cmbGameType->setObjectName(QStringLiteral("cmbFilterGameType"));
    m_cmbMap->setObjectName(QStringLiteral("cmbFilterMap"));
    for (QComboBox* chooser : {m_cmbGameType, m_cmbMap}) {
        connect(chooser, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    }
    m_spnMaxPing->setObjectName(QStringLiteral("spnMaxPing"));
    m_spnMaxPing->setRange(0, kMaxPingMaximum);
    m_spnMaxPing->setSingleStep(kMaxPingStep);
    m_spnMaxPing->setSpecialValueText(QStringLiteral("Any"));
    m_spnMaxPing->setSuffix(QStringLiteral(" ms"));
    connect(m_spnMaxPing, &QSpinBox::valueChanged, this, [this] { ApplyFilter(); });
    const std::array<std::pair<QCheckBox*, const char*>, 6> checks{{
        {m_chkHideEmpty, "chkHideEmpty"},
        {m_chkHideFull, "chkHideFull"},
        {m_chkHidePassword, "chkHidePassword"},
        {m_chkHardcoreOnly, "chkHardcoreOnly"},
        {m_chkNoHardcore, "chkNoHardcore"},
        {m_chkModded, "chkModded"},
    }};
    for (const auto& [check, name] : checks) {
        check->setObjectName(QLatin1String(name));
        connect(check, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    }
    // Hardcore only and no hardcore exclude each other.
    connect(m_chkHardcoreOnly, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_chkNoHardcore->setChecked(false);
        }
    });
    connect(m_chkNoHardcore, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_chkHardcoreOnly->setChecked(false);
        }
    });
    connect(m_cmdClearFilter, &QPushButton::clicked, this, [this] {
        ShowFilter(BrowserFilter{});
        ApplyFilter();
    });
    m_saveFilterTimer->setSingleShot(true);
    m_saveFilterTimer->setInterval(kSaveFilterAfterMs);
    connect(m_saveFilterTimer, &QTimer::timeout, this, [this] { SaveFilter(); });

    auto* filterLabel = new QLabel(QStringLiteral("Filter:"), bar);
    filterLabel->setBuddy(m_txtFilter);
    auto* pingLabel = new QLabel(QStringLiteral("Max ping:"), bar);
    pingLabel->setBuddy(m_spnMaxPing);
    auto* playerLabel = new QLabel(QStringLiteral("Find player:"), bar);
    playerLabel->setBuddy(m_txtFindPlayer);
    auto* first = new QHBoxLayout;
    first->addWidget(filterLabel);
    first->addWidget(m_txtFilter, 1);
    first->addWidget(m_cmbGameType);
    first->addWidget(m_cmbMap);
    first->addWidget(playerLabel);
    first->addWidget(m_txtFindPlayer);
    first->addWidget(m_cmdClearFilter);
    auto* second = new QHBoxLayout;
    for (const auto& [check, name] : checks) {
        second->addWidget(check);
    }
    second->addStretch();
    second->addWidget(pingLabel);
    second->addWidget(m_spnMaxPing);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(first);
    layout->addLayout(second);
    return bar;
}

void ServerListPage::ShowFilter(const BrowserFilter& filter) {
    m_showingFilter = true;
    m_txtFilter->setText(FromAnsi(filter.text));
    dynamic_cast<ValueChooser&>(*m_cmbGameType).SetValue(filter.gameType, FromAnsi(filter.gameType));
    dynamic_cast<ValueChooser&>(*m_cmbMap).SetValue(filter.map, MapCaption(filter.map));
    m_spnMaxPing->setValue(filter.maxPing);
    m_txtFindPlayer->setText(FromAnsi(filter.player));
    m_chkHideEmpty->setChecked(filter.hideEmpty);
    m_chkHideFull->setChecked(filter.hideFull);
    m_chkHidePassword->setChecked(filter.hidePassword);
    m_chkHardcoreOnly->setChecked(filter.hardcore == HardcoreFilter::Only);
    m_chkNoHardcore->setChecked(filter.hardcore == HardcoreFilter::None);
    m_chkModded->setChecked(filter.moddedOnly);
    m_showingFilter = false;
}

BrowserFilter ServerListPage::FilterShown() const {
    BrowserFilter filter;
    filter.text = ToAnsi(m_txtFilter->text());
    filter.gameType = dynamic_cast<const ValueChooser&>(*m_cmbGameType).Value();
    filter.map = dynamic_cast<const ValueChooser&>(*m_cmbMap).Value();
    filter.maxPing = m_spnMaxPing->value();
    filter.player = ToAnsi(m_txtFindPlayer->text());
    filter.hideEmpty = m_chkHideEmpty->isChecked();
    filter.hideFull = m_chkHideFull->isChecked();
    filter.hidePassword = m_chkHidePassword->isChecked();
    filter.hardcore = m_chkHardcoreOnly->isChecked() ? HardcoreFilter::Only
                      : m_chkNoHardcore->isChecked() ? HardcoreFilter::None
                                                     : HardcoreFilter::Any;
    filter.moddedOnly = m_chkModded->isChecked();
    return filter;
}

void ServerListPage::ApplyFilter() {
    if (m_showingFilter) {
        return;
    }
    BrowserFilter filter = FilterShown();
    if (filter == m_filter.Filter()) {
        return;
    }
    m_filter = RowFilter(std::move(filter));
    m_saveFilterTimer->start();
    UseFilter();
}

void ServerListPage::UseFilter() {
    for (ListTab& tab : m_lists) {
        tab.model->SetFilter(&m_filter);
        KeepSelection(tab);
    }
    m_cmdClearFilter->setEnabled(m_filter.Active());
    RenderSoon();
}

void ServerListPage::SaveFilter() {
    m_saveFilterTimer->stop();
    SaveBrowserFilter(BrowserSettingsPath(m_models.programFolder), m_filter.Filter());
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

void ServerListPage::DoubleClickRow(const ListTab& tab, int viewRow) {
    const std::size_t row = ListRow(tab, viewRow);
    // The status tab's slot is one of the internet refresh's own.
    if (m_models.internet.Caption() != kRefreshCaption || row >= tab.rows->size()) {
        return;
    }
    if (QueryServerOfRow((*tab.rows)[row].srvip, m_models.serverList, m_models.views.statusView,
                         m_models.querySlots) &&
        m_models.showServerStatus) {
        m_models.showServerStatus();
    }
}

std::string ServerListPage::SelectedServer(const ListTab& tab) const {
    const QModelIndexList selected = tab.view->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return {};
    }
    const std::size_t row = ListRow(tab, selected.front().row());
    return row < tab.rows->size() ? (*tab.rows)[row].srvip : std::string();
}

std::size_t ServerListPage::ListRow(const ListTab& tab, int viewRow) const {
    return tab.model->ListRow(viewRow);
}

void ServerListPage::KeepSelection(ListTab& tab) {
    if (tab.selectedKey.empty() || SelectedServer(tab) == tab.selectedKey) {
        return;
    }
    const std::string key = tab.selectedKey;
    for (std::size_t row = 0; row < tab.rows->size(); ++row) {
        if ((*tab.rows)[row].srvip != key) {
            continue;
        }
        if (const int viewRow = tab.model->ViewRow(row); viewRow >= 0) {
            tab.view->selectRow(viewRow);
        } else {
            // Hidden by the filter: selected again when the filter shows it.
            tab.view->clearSelection();
            tab.selectedKey = key;
        }
        return;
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

void ServerListPage::RowAdded(QueryTarget target, std::size_t row) {
    for (ListTab& tab : m_lists) {
        if (tab.target == target) {
            tab.model->RowPlaced(static_cast<int>(row));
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
    m_lblServers->setText(ServersLabel());
    for (ListTab& tab : m_lists) {
        // Painted whole on the next turn.
        tab.view->setUpdatesEnabled(true);
    }
}

QString ServerListPage::ServersLabel() const {
    QString label = FromAnsi(m_models.views.serversLabel);
    if (!m_filter.Active()) {
        return label;
    }
    // The rows the filter lets through, of the list the label counts (or of the list shown).
    const ListTab* counted = &m_lists.at(static_cast<std::size_t>(std::max(m_tabs->currentIndex(), 0)));
    for (const ListTab& tab : m_lists) {
        if (tab.target == m_models.views.serversLabelList) {
            counted = &tab;
        }
    }
    return label + QStringLiteral(" \u2014 shown %1").arg(counted->model->rowCount());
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
