#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "browser/list_sort.h"
#include "browser/master_list.h"
#include "browser/query_slots.h"
#include "browser/status_views.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/tcp_client.h"

namespace zembrock {

inline constexpr std::string_view kRefreshCaption = "Refresh";
inline constexpr std::string_view kCancelRefreshCaption = "Cancel Refresh";

inline constexpr int kMasterConnectChecks = 5;
inline constexpr std::int32_t kMasterCheckWaitMs = 1000;
inline constexpr std::int32_t kSortPauseMs = 200;

inline constexpr std::string_view kListErrorTitle = "Error retrieving list.";
inline constexpr std::string_view kListTimeOutText =
    "TimeOut server doesn't respond, please try again later.";
inline constexpr std::string_view kListRefusedText =
    "The master server refused the connection or cannot be reached, please try again later.";
inline constexpr std::string_view kListNotSentText =
    "The master server closed the connection without sending its list, please try again later.";

// The internet list's refresh: the connection to the master server, its list, and the status
// queries to the listed servers in batches. The caption of the refresh button (cmdServerList)
// is its state: "Cancel Refresh" while a refresh runs, "Refresh" otherwise; a press while it
// runs cancels it. Everything runs on the user-interface thread and pumps events while it
// waits, so the master's data, the replies and the button's presses arrive in the middle of it.
class InternetRefresh {
public:
    // internetSort is the internet list's sort state, which the end of every refresh sets to
    // ascending ping.
    InternetRefresh(TcpClient& master, QuerySlots& slots, BrowserViews& views, ListSort& internetSort,
                    Clock& clock, EventPump& pump, Dialogs& dialogs);

    // The master server's host (dotted IPv4 or a name) and port, as the browser's settings give
    // them (27017 unless told otherwise). Without a host a refresh says that none is configured.
    void SetMaster(std::string host, std::uint16_t port) {
        m_masterHost = std::move(host);
        m_masterPort = port;
    }

    // The caption of the refresh button.
    const std::string& Caption() const { return m_caption; }
    // The servers of the last list received that are asked: never more than the records that
    // arrived, whatever count the master announced.
    std::int64_t ServerTotal() const { return m_serverTotal; }

    // A press of the refresh button: cancels a running refresh, or connects to the master,
    // asks for the list and waits up to five seconds for the connection (five checks, each
    // waiting up to a second for the connection to be made or to fail).
    void RefreshInternetList();
    // Bytes that arrived from the master. Once the list is whole its servers are queried.
    void HandleMasterReply(std::string_view bytes);
    // The master closed the connection: a list still short of its count is taken as it stands;
    // a master that sent nothing at all is reported.
    void HandleMasterClosed();
    // The program is closing: a running refresh ends at its next check, sends nothing more, sorts
    // nothing and tells nothing.
    void Abandon();

    // Called whenever the caption or the lists' labels change, so the page can show them.
    std::function<void()> changed;

private:
    void TakeList();
    void SetCaption(std::string_view caption);
    void ShowProgress(std::size_t queriesSent);
    void Changed() const;

    TcpClient& m_master;
    QuerySlots& m_slots;
    BrowserViews& m_views;
    ListSort& m_internetSort;
    Clock& m_clock;
    EventPump& m_pump;
    Dialogs& m_dialogs;
    std::string m_masterHost;
    std::uint16_t m_masterPort = kMasterServerPort;
    std::string m_caption{kRefreshCaption};
    MasterListAssembler m_list;
    bool m_awaitingList = false;
    std::int64_t m_serverTotal = 0;
    // Counts the refreshes started: a loop that finds a newer refresh begun inside its own
    // waits leaves the views to it.
    std::uint32_t m_generation = 0;
};

}  // namespace zembrock
