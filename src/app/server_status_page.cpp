#include "app/server_status_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ansi_text.h"
#include "app/field_bindings.h"
#include "app/map_picture.h"
#include "maps/map_catalogue.h"

namespace zembrock {
namespace {

constexpr QSize kPreviewSize(160, 100);

// A read-only table of one-line rows; the stretched column takes the width the others leave.
QTableWidget* MakeTable(QWidget* parent, const char* objectName, const QStringList& headers,
                        int stretchedColumn) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(QLatin1String(objectName));
    table->setColumnCount(static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(stretchedColumn, QHeaderView::Stretch);
    return table;
}

void FillRow(QTableWidget* table, int row, std::initializer_list<const std::string*> cells) {
    int column = 0;
    for (const std::string* cell : cells) {
        table->setItem(row, column++, new QTableWidgetItem(FromAnsi(*cell)));
    }
}

}  // namespace

ServerStatusPage::ServerStatusPage(Models models, QWidget* parent)
    : QWidget(parent),
      m_models(std::move(models)),
      m_players(MakeTable(this, "lvwStatusPlayers",
                          {QStringLiteral("Player"), QStringLiteral("Score"), QStringLiteral("Ping")}, 0)),
      m_status(MakeTable(this, "lvwServerStatus", {QStringLiteral("Name"), QStringLiteral("Value")}, 1)),
      m_lvlClientStatus(new QLabel(this)),
      m_mapPreview2(new QLabel(this)),
      m_cmbServerList(m_bindings.Choice(this, "cmbServerList", m_models.serverList.names,
                                        [this] {
                                            if (m_models.serverList.names.selected) {
                                                ChooseServer(m_models.serverList,
                                                             *m_models.serverList.names.selected);
                                            }
                                            Render();
                                        })),
      m_txtsServerIp(m_bindings.Text(this, "txtsServerIp", m_models.serverList.ip)),
      m_txtsServerPort(m_bindings.Text(this, "txtsServerPort", m_models.serverList.port)),
      m_cmdPublicStatus(MakeButton("Refresh Status", "cmdPublicStatus", this)),
      m_cmdWatch(MakeButton(kWatchCaption, "cmdWatch", this)) {
    m_lvlClientStatus->setObjectName(QStringLiteral("lvlClientStatus"));
    m_mapPreview2->setObjectName(QStringLiteral("mapPreview2"));
    m_mapPreview2->setFixedSize(kPreviewSize);
    m_mapPreview2->setFrameShape(QFrame::StyledPanel);
    // The same characters as KeepsServerIpKey and KeepsServerPortKey let through.
    AllowOnlyCharacters(m_txtsServerIp, QStringLiteral("0123456789."));
    AllowOnlyCharacters(m_txtsServerPort, QStringLiteral("0123456789"));
    FitLongestEntry(m_cmbServerList);

    auto* cmdSavesServer = MakeButton("Update", "cmdSavesServer", this);
    auto* cmdSaveNewServer = MakeButton("New", "cmdSaveNewServer", this);
    auto* cmdDeleteServer = MakeButton("Delete", "cmdDeleteServer", this);

    auto* players = new QVBoxLayout;
    players->addWidget(new QLabel(QStringLiteral("Player Status:"), this));
    players->addWidget(m_players, 1);
    auto* status = new QVBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Server Status:"), this));
    status->addWidget(m_status, 1);
    status->addWidget(m_lvlClientStatus);

    auto* server = new QGridLayout;
    server->addWidget(new QLabel(QStringLiteral("Map Preview:"), this), 0, 0, 1, 2);
    server->addWidget(m_mapPreview2, 1, 0, 1, 2);
    server->addWidget(m_cmbServerList, 2, 0, 1, 2);
    server->addWidget(new QLabel(QStringLiteral("IP:"), this), 3, 0);
    server->addWidget(m_txtsServerIp, 3, 1);
    server->addWidget(new QLabel(QStringLiteral("Port:"), this), 4, 0);
    server->addWidget(m_txtsServerPort, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSavesServer);
    buttons->addWidget(cmdSaveNewServer);
    buttons->addWidget(cmdDeleteServer);
    server->addLayout(buttons, 5, 0, 1, 2);
    server->addWidget(m_cmdPublicStatus, 6, 0, 1, 2);
    server->addWidget(m_cmdWatch, 7, 0, 1, 2);
    server->setRowStretch(8, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(players, 2);
    layout->addLayout(status, 3);
    layout->addLayout(server, 0);

    connect(cmdSavesServer, &QPushButton::clicked, this, [this] {
        UpdateServerEntry(m_models.serverList, m_models.dialogs);
        Render();
    });
    connect(cmdSaveNewServer, &QPushButton::clicked, this, [this] {
        NewServerEntry(m_models.serverList, ProposedServerName(m_models.statusView.rows), m_models.dialogs);
        Render();
    });
    connect(cmdDeleteServer, &QPushButton::clicked, this, [this] {
        DeleteServerEntry(m_models.serverList, m_models.dialogs);
        Render();
    });
    connect(m_cmdPublicStatus, &QPushButton::clicked, this, [this] {
        m_cmdPublicStatus->setEnabled(false);
        if (zembrock::RefreshServerStatus(m_models.serverList, m_models.statusView, m_models.querySlots)) {
            RenderStatusView();
        }
        m_cmdPublicStatus->setEnabled(true);
    });
    connect(m_cmdWatch, &QPushButton::clicked, this, [this] {
        ToggleWatch(m_models.watch, m_models.statusView.srvip, m_models.dialogs);
        RenderStatusView();
    });
    m_players->horizontalHeader()->setSectionsClickable(true);
    connect(m_players->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        ClickPlayerTableHeader(m_models.statusView.players, m_models.playerSort,
                               static_cast<std::size_t>(section) + 1);
        RenderStatusView();
    });
}

void ServerStatusPage::RenderStatusView() {
    const StatusView& view = m_models.statusView;
    m_status->clearContents();
    m_status->setRowCount(static_cast<int>(view.rows.size()));
    for (std::size_t r = 0; r < view.rows.size(); ++r) {
        FillRow(m_status, static_cast<int>(r), {&view.rows[r].name, &view.rows[r].value});
    }
    m_players->clearContents();
    m_players->setRowCount(static_cast<int>(view.players.size()));
    for (std::size_t r = 0; r < view.players.size(); ++r) {
        const StatusPlayer& player = view.players[r];
        FillRow(m_players, static_cast<int>(r), {&player.name, &player.score, &player.ping});
    }
    m_lvlClientStatus->setText(FromAnsi(view.clientStatus));
    m_cmdWatch->setEnabled(!view.srvip.empty());
    m_cmdWatch->setText(
        QLatin1String(m_models.watch.IsWatched(view.srvip) ? kStopWatchingCaption : kWatchCaption));

    ShowMapPicture(m_mapPreview2, view.previewMap.empty()
                                      ? std::nullopt
                                      : ServerMapPreviewFile(m_models.programFolder, m_models.mapCatalogue,
                                                             view.previewMap));
}

void ServerStatusPage::Render() {
    m_bindings.Render();
    RenderStatusView();
}

}  // namespace zembrock
