#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/list_sort.h"
#include "browser/query_slots.h"
#include "browser/query_target.h"
#include "browser/saved_servers.h"
#include "browser/status_views.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"

namespace zembrock {

// The refresh of the FAVORITES or the HISTORY list: reads the list's server file afresh and asks
// every server in it for its status in batches of up to 400, the replies becoming rows of that
// list only. The caption of the list's refresh button (cmdRefreshList) is its state: "Cancel
// Refresh" while the queries run, "Refresh" otherwise; a press while it runs cancels the refresh
// at its next wait, and the rows already added stay. A damaged file is reported after its readable
// servers were queried. Everything runs on the user-interface thread and pumps events while it
// sends and waits, so replies, presses and a refresh of another list arrive in the middle of it.
class SavedListRefresh {
public:
    // programFolder holds the game client's "dw" folder; listSort is the list's sort state, which
    // the end of every refresh sets to ascending ping.
    SavedListRefresh(SavedList which, const std::filesystem::path& programFolder, QuerySlots& slots,
                     BrowserViews& views, ListSort& listSort, Clock& clock, EventPump& pump,
                     Dialogs& dialogs);

    // The caption of the list's refresh button.
    const std::string& Caption() const { return m_caption; }
    // The file this list shows.
    const std::filesystem::path& File() const { return m_file; }

    // A press of the refresh button: cancels a running refresh, otherwise refreshes the list.
    void PressRefresh();
    // Reads the file and queries its servers; also what a removed favourite asks for. A refresh
    // that is still running gives way to this one.
    void RefreshSavedList();
    // The program is closing: a running refresh ends at its next check, sends nothing more, sorts
    // nothing and tells nothing.
    void Abandon();

    // Called whenever the caption, the list or the labels change, so the page can show them.
    std::function<void()> changed;

private:
    std::vector<BrowserRow>& List();
    void SetCaption(std::string_view caption);
    void ShowProgress(std::uint32_t count, std::size_t queriesSent);
    void ShowFileError();
    void Changed() const;

    QueryTarget m_target;
    std::filesystem::path m_file;
    QuerySlots& m_slots;
    BrowserViews& m_views;
    ListSort& m_listSort;
    Clock& m_clock;
    EventPump& m_pump;
    Dialogs& m_dialogs;
    std::string m_caption;
    // Counts the refreshes started: a loop that finds a newer refresh of the same list begun
    // inside its own waits leaves the list to it.
    std::uint32_t m_generation = 0;
};

}  // namespace zembrock
