#pragma once

#include <QWidget>
#include <filesystem>

#include "app/field_bindings.h"
#include "browser/list_sort.h"
#include "browser/query_slots.h"
#include "browser/server_list.h"
#include "browser/status_views.h"
#include "browser/watched_servers.h"
#include "maps/map_catalogue.h"
#include "platform/dialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zembrock {

// The "Server Status" page: the status view of the latest reply meant for it (the name/value
// table, the player table, the client-count label and the map preview) and the administrator's
// server list with its chooser, the IP and port boxes, "Update", "New", "Delete" and
// "Refresh Status", and "Watch" for the server shown. The player table sorts by a click on its headers. It
// renders the browser's status view and the server list and forwards input to them; a reply arriving later is
// shown by Render().
class ServerStatusPage : public QWidget {
    Q_OBJECT

public:
    struct Models {
        ServerList& serverList;
        StatusView& statusView;
        ListSort& playerSort;
        QuerySlots& querySlots;
        Dialogs& dialogs;
        std::filesystem::path programFolder;  // where mapimages/ holds the map pictures
        const MapCatalogue& mapCatalogue;     // names the pictures of the map codes servers report
        ServerWatch& watch;                   // "Watch" / "Stop watching" of the shown server
    };

    explicit ServerStatusPage(Models models, QWidget* parent = nullptr);

    void Render();
    // Shows the status view again (a reply meant for it arrived, its players in the table's order).
    void RenderStatusView();

private:
    Models m_models;
    FieldBindings m_bindings;
    QTableWidget* m_players;
    QTableWidget* m_status;
    QLabel* m_lvlClientStatus;
    QLabel* m_mapPreview2;
    QComboBox* m_cmbServerList;
    QLineEdit* m_txtsServerIp;
    QLineEdit* m_txtsServerPort;
    QPushButton* m_cmdPublicStatus;
    QPushButton* m_cmdWatch;  // watches the server of the latest reply
};

}  // namespace zembrock
