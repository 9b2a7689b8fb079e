#include "browser/saved_list_refresh.h"

#include "browser/internet_refresh.h"
#include "browser/query_batches.h"
#include "core/pumped_wait.h"

namespace zembrock {

SavedListRefresh::SavedListRefresh(SavedList which, const std::filesystem::path& programFolder,
                                   QuerySlots& slots, BrowserViews& views, ListSort& listSort, Clock& clock,
                                   EventPump& pump, Dialogs& dialogs)
    : m_target(which == SavedList::Favourites ? QueryTarget::FavouritesList : QueryTarget::HistoryList),
      m_file(SavedServersPath(programFolder, which)),
      m_slots(slots),
      m_views(views),
      m_listSort(listSort),
      m_clock(clock),
      m_pump(pump),
      m_dialogs(dialogs),
      m_caption(kRefreshCaption) {}

std::vector<BrowserRow>& SavedListRefresh::List() {
    return *m_views.List(m_target);
}

void SavedListRefresh::Changed() const {
    if (changed) {
        changed();
    }
}

void SavedListRefresh::SetCaption(std::string_view caption) {
    m_caption = caption;
    Changed();
}

void SavedListRefresh::ShowProgress(std::uint32_t count, std::size_t queriesSent) {
    m_views.ShowServersProgress(m_target, count, queriesSent);
    Changed();
}

void SavedListRefresh::ShowFileError() {
    // Both lists' files are reported with the favourites' message: the game names no other.
    m_dialogs.ShowMessage(kSavedServersErrorTitle, kSavedServersErrorText, DialogIcon::Information);
}

void SavedListRefresh::PressRefresh() {
    if (m_caption == kCancelRefreshCaption) {
        SetCaption(kRefreshCaption);
        return;
    }
    RefreshSavedList();
}

void SavedListRefresh::Abandon() {
    ++m_generation;
    m_caption = kRefreshCaption;
}

void SavedListRefresh::RefreshSavedList() {
    const std::uint32_t generation = ++m_generation;
    m_views.ResetTotals();
    // Late answers to the previous refresh would otherwise land in the list read now.
    m_slots.CancelQueries(m_target);
    const SavedServers saved = ReadSavedServers(m_file);
    List().clear();
    // Rows come in as they answer until the refresh sorts them: no row is placed before then.
    m_listSort.numericSorting = false;
    Changed();
    if (!saved.exists) {
        return;
    }
    // A file too short for its count, or counting more servers than any list holds, has nothing
    // worth asking.
    if (saved.damaged && (saved.count == 0 || saved.count > kSavedServersMaxCount)) {
        ShowFileError();
        return;
    }
    if (saved.count == 0) {
        return;
    }

    SetCaption(kCancelRefreshCaption);
    m_slots.EnsureQuerySlots();
    BatchWalk walk;
    walk.target = m_target;
    walk.cancelled = [this] { return m_caption == kRefreshCaption; };
    walk.abandoned = [this, generation] { return generation != m_generation; };
    walk.progress = [this, generation, count = saved.count](std::size_t sent) {
        if (generation == m_generation) {
            ShowProgress(count, sent);
        }
    };
    QueryInBatches(m_slots, m_clock, m_pump, saved.servers, walk);
    if (generation != m_generation) {
        return;
    }
    // Servers missing from the file stop the refresh where it stands; a cancel never got to them.
    if (saved.damaged && m_caption == kCancelRefreshCaption) {
        ShowFileError();
        return;
    }

    SetCaption(kRefreshCaption);
    PumpedWait(m_clock, m_pump, kSortPauseMs);
    if (generation == m_generation) {
        NumericSort(List(), m_listSort, kPingColumn, true);
        Changed();
    }
}

}  // namespace zembrock
