#include "browser/internet_refresh.h"

#include "browser/browser_settings.h"
#include "browser/query_batches.h"
#include "core/program_folder.h"
#include "core/pumped_wait.h"

namespace zembrock {

InternetRefresh::InternetRefresh(TcpClient& master, QuerySlots& slots, BrowserViews& views,
                                 ListSort& internetSort, Clock& clock, EventPump& pump, Dialogs& dialogs)
    : m_master(master),
      m_slots(slots),
      m_views(views),
      m_internetSort(internetSort),
      m_clock(clock),
      m_pump(pump),
      m_dialogs(dialogs) {}

void InternetRefresh::Changed() const {
    if (changed) {
        changed();
    }
}

void InternetRefresh::SetCaption(std::string_view caption) {
    m_caption = caption;
    Changed();
}

void InternetRefresh::ShowProgress(std::size_t queriesSent) {
    m_views.ShowServersProgress(QueryTarget::InternetList, m_serverTotal, queriesSent);
    Changed();
}

void InternetRefresh::RefreshInternetList() {
    if (m_caption == kCancelRefreshCaption) {
        SetCaption(kRefreshCaption);
        return;
    }
    if (m_masterHost.empty()) {
        m_dialogs.ShowMessage(std::string(kListErrorTitle), MasterNotConfiguredText(ProgramFolderText()),
                              DialogIcon::Information);
        return;
    }
    const std::uint32_t generation = ++m_generation;
    m_views.ResetTotals();
    m_views.internet.clear();
    // Rows come in as they answer until the refresh sorts them: no row is placed before then.
    m_internetSort.numericSorting = false;
    // Late answers to the previous refresh would otherwise land in the new list.
    m_slots.CancelQueries(QueryTarget::InternetList);
    m_list.Reset();
    m_awaitingList = false;
    SetCaption(kCancelRefreshCaption);

    m_master.Close();
    m_master.Connect(m_masterHost, m_masterPort);
    // The waits turn the event loop every millisecond: the window stays live, and a connection
    // made or a list taken in ends its wait at once.
    const auto abandoned = [this, generation] { return generation != m_generation; };
    for (int check = 0; check < kMasterConnectChecks; ++check) {
        switch (m_master.State()) {
            case TcpState::Connected:
                m_awaitingList = m_master.Send(kListRequest);
                if (!m_awaitingList) {
                    break;
                }
                // The list arrives as events, inside this wait or after it.
                PumpUntil(m_clock, m_pump, kMasterCheckWaitMs,
                          [this, &abandoned] { return !m_awaitingList || abandoned(); });
                return;
            case TcpState::Connecting:
                m_pump.PumpOnce();
                if (!abandoned()) {
                    PumpUntil(m_clock, m_pump, kMasterCheckWaitMs, [this, &abandoned] {
                        return abandoned() || m_master.State() != TcpState::Connecting;
                    });
                }
                if (abandoned()) {
                    return;
                }
                continue;
            case TcpState::Closed:
            case TcpState::Failed:
                break;
        }
        // Refused, reset or unreachable: nothing was asked, and the button starts a new refresh.
        m_master.Close();
        SetCaption(kRefreshCaption);
        m_dialogs.ShowMessage(std::string(kListErrorTitle), std::string(kListRefusedText),
                              DialogIcon::Information);
        return;
    }
    // The caption stays "Cancel Refresh": the next press only gives back "Refresh".
    m_master.Close();
    m_dialogs.ShowMessage(std::string(kListErrorTitle), std::string(kListTimeOutText),
                          DialogIcon::Information);
}

void InternetRefresh::HandleMasterReply(std::string_view bytes) {
    if (!m_awaitingList) {
        return;
    }
    m_list.Append(bytes);
    if (m_list.Complete()) {
        TakeList();
    }
}

void InternetRefresh::HandleMasterClosed() {
    if (!m_awaitingList) {
        return;
    }
    if (m_list.Empty()) {
        m_awaitingList = false;
        SetCaption(kRefreshCaption);
        m_dialogs.ShowMessage(std::string(kListErrorTitle), std::string(kListNotSentText),
                              DialogIcon::Information);
        return;
    }
    TakeList();
}

void InternetRefresh::Abandon() {
    ++m_generation;
    m_awaitingList = false;
    m_master.Close();
    m_caption = kRefreshCaption;
}

void InternetRefresh::TakeList() {
    m_awaitingList = false;
    const std::uint32_t generation = m_generation;
    // A count the records do not bear out is no count of servers: the label counts those asked.
    const std::vector<ServerEndpoint> servers = m_list.Servers();
    if (m_list.Count()) {
        m_serverTotal = static_cast<std::int64_t>(servers.size());
    }
    ShowProgress(0);
    if (m_list.Count()) {
        m_slots.EnsureQuerySlots();
        BatchWalk walk;
        walk.target = QueryTarget::InternetList;
        walk.cancelAfterEachQuery = true;
        walk.cancelled = [this, generation] {
            return m_caption == kRefreshCaption || generation != m_generation;
        };
        walk.progress = [this, generation](std::size_t sent) {
            if (generation == m_generation) {
                ShowProgress(sent);
            }
        };
        QueryInBatches(m_slots, m_clock, m_pump, servers, walk);
    }
    if (generation != m_generation) {
        return;
    }
    SetCaption(kRefreshCaption);
    PumpedWait(m_clock, m_pump, kSortPauseMs);
    if (generation == m_generation) {
        NumericSort(m_views.internet, m_internetSort, kPingColumn, true);
        Changed();
    }
}

}  // namespace zembrock
