#include "browser/server_list.h"

#include <optional>

#include "core/file_io.h"
#include "core/text.h"
#include "platform/file_names.h"

namespace zembrock {
namespace fs = std::filesystem;
namespace {

bool FitsServerListLine(std::string_view text) {
    return text.find_first_of(",\r\n") == std::string_view::npos;
}

bool IsEditKey(int keyCode) {
    constexpr int kCopy = 3;
    constexpr int kBackspace = 8;
    constexpr int kPaste = 22;
    constexpr int kCut = 24;
    return keyCode == kCopy || keyCode == kBackspace || keyCode == kPaste || keyCode == kCut;
}

bool IsDigitKey(int keyCode) {
    return keyCode >= '0' && keyCode <= '9';
}

std::string BoxesAddress(const ServerList& list) {
    return list.ip + ":" + list.port;
}

}  // namespace

fs::path ServerListPath(const fs::path& programFolder) {
    return programFolder / PathFromAnsi(kServerListFileName);
}

void LoadServerList(ServerList& list, const fs::path& file, const BrowserSettings& settings) {
    std::vector<std::string> names;
    list.addresses.clear();
    list.changed = false;
    const std::string text = ReadWholeFile(file).value_or("");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        // The address is the text between the first and the second comma; a name holding a comma
        // is cut there. A line without one is kept as a name with no address, so that every later
        // name keeps its own address.
        const std::size_t comma = line.find(',');
        names.emplace_back(line.substr(0, comma));
        if (comma == std::string_view::npos) {
            list.addresses.emplace_back();
        } else {
            const std::string_view rest = line.substr(comma + 1);
            list.addresses.emplace_back(rest.substr(0, rest.find(',')));
        }
    }
    if (list.addresses.empty()) {
        names.emplace_back(settings.defaultServerName);
        list.addresses.push_back(settings.DefaultServerAddress());
        list.changed = true;
    }
    list.names.Fill(std::move(names));
    list.names.SelectIndex(0);
    ChooseServer(list, 0);
}

bool SaveServerList(const ServerList& list, const fs::path& file) {
    if (!list.changed) {
        return true;
    }
    std::string text;
    for (std::size_t i = 0; i < list.names.entries.size() && i < list.addresses.size(); ++i) {
        text += list.names.entries[i] + "," + list.addresses[i];
        text += kCrLf;
    }
    return ReplaceFileAtomically(file, text);
}

namespace {

// The host and the port of an address: the texts before its first ":" and between its first and
// second ":" (empty when it has no ":").
void SplitAddress(std::string_view address, std::string& host, std::string& port) {
    const std::size_t colon = address.find(':');
    host = address.substr(0, colon);
    if (colon == std::string_view::npos) {
        port.clear();
    } else {
        const std::string_view rest = address.substr(colon + 1);
        port = rest.substr(0, rest.find(':'));
    }
}

}  // namespace

void ChooseServer(ServerList& list, std::size_t index) {
    if (index >= list.addresses.size() || !list.names.SelectIndex(static_cast<std::int64_t>(index))) {
        return;
    }
    SplitAddress(list.addresses[index], list.ip, list.port);
}

bool RefreshServerStatus(const ServerList& list, StatusView& view, QuerySlots& slots) {
    if (list.ip.empty() || list.port.empty()) {
        return false;
    }
    view.Clear();
    slots.SendStatusQuery(0, list.ip, list.port, QueryTarget::StatusView);
    return true;
}

bool QueryServerOfRow(std::string_view srvip, ServerList& list, StatusView& view, QuerySlots& slots) {
    std::string host;
    std::string port;
    SplitAddress(srvip, host, port);
    if (host.empty() || port.empty()) {
        return false;
    }
    list.ip = std::move(host);
    list.port = std::move(port);
    return RefreshServerStatus(list, view, slots);
}

bool UpdateServerEntry(ServerList& list, Dialogs& dialogs) {
    if (!list.names.selected || *list.names.selected >= list.addresses.size()) {
        dialogs.ShowMessage(kUpdateFailTitle, kUpdateFailText, DialogIcon::Information);
        return false;
    }
    const std::string address = BoxesAddress(list);
    if (!FitsServerListLine(address)) {
        dialogs.ShowMessage(kUpdateFailTitle, kServerEntryRefusedText, DialogIcon::Information);
        return false;
    }
    list.addresses[*list.names.selected] = address;
    list.changed = true;
    return true;
}

std::string ProposedServerName(const std::vector<NameValueRow>& statusRows) {
    constexpr std::size_t kServerNameRow = 2;
    return statusRows.size() > kServerNameRow ? StripColourCodes(statusRows[kServerNameRow].value, '8')
                                              : std::string();
}

bool NewServerEntry(ServerList& list, std::string_view proposedName, Dialogs& dialogs) {
    const std::optional<std::string> name =
        dialogs.AskText(kNewServerTitle, kNewServerPrompt, std::string(proposedName));
    if (!name || name->empty()) {
        return false;
    }
    const std::string address = BoxesAddress(list);
    if (!FitsServerListLine(*name) || !FitsServerListLine(address)) {
        dialogs.ShowMessage(kNewServerTitle, kServerEntryRefusedText, DialogIcon::Information);
        return false;
    }
    list.names.entries.push_back(*name);
    list.addresses.push_back(address);
    list.changed = true;
    return true;
}

bool DeleteServerEntry(ServerList& list, Dialogs& dialogs) {
    if (!list.names.selected || *list.names.selected >= list.addresses.size()) {
        return false;
    }
    if (!dialogs.AskYesNo(kDeleteServerTitle, kDeleteServerQuestion, DialogIcon::Information,
                          DefaultAnswer::No)) {
        return false;
    }
    const auto index = static_cast<std::ptrdiff_t>(*list.names.selected);
    list.names.entries.erase(list.names.entries.begin() + index);
    list.addresses.erase(list.addresses.begin() + index);
    list.names.selected.reset();
    list.changed = true;
    return true;
}

bool KeepsServerIpKey(int keyCode) {
    return IsDigitKey(keyCode) || keyCode == '.' || IsEditKey(keyCode);
}

bool KeepsServerPortKey(int keyCode) {
    return IsDigitKey(keyCode) || IsEditKey(keyCode);
}

}  // namespace zembrock
