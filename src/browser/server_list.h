#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "browser/browser_settings.h"
#include "browser/query_slots.h"
#include "browser/status_views.h"
#include "core/chooser.h"
#include "platform/dialogs.h"

namespace zembrock {

// The administrator's own list of servers on the server status tab, and its file
// `serverlist.lst` in the program's folder: one line per server, its name, ",", and its address
// (host ":" port), each line ended by CR LF. The list is read once at start-up and written at
// each profile save once it has changed. Names and addresses stay in step: one address per
// name, at the same position.

inline constexpr const char* kServerListFileName = "serverlist.lst";

inline constexpr const char* kUpdateFailTitle = "Update fail";
inline constexpr const char* kUpdateFailText = "Select server first to update.";
inline constexpr const char* kNewServerTitle = "Adding new server";
inline constexpr const char* kNewServerPrompt = "Enter the name of new server.";
inline constexpr const char* kDeleteServerTitle = "Delete server";
inline constexpr const char* kDeleteServerQuestion = "Are you sure?";
// A name or address holding a comma or a line break would come back from the file cut apart.
inline constexpr const char* kServerEntryRefusedText =
    "A server's name and address cannot hold a comma or a line break.";

struct ServerList {
    Chooser names;                       // cmbServerList
    std::vector<std::string> addresses;  // List2: host ":" port, at the position of its name
    std::string ip;                      // txtsServerIp
    std::string port;                    // txtsServerPort
    bool changed = false;                // serverListChanged: written at the next profile save
};

std::filesystem::path ServerListPath(const std::filesystem::path& programFolder);

// Start-up: the entries of the file, or the default entry of the settings when it gives none,
// then the first entry chosen. A line without a comma is a name without an address.
void LoadServerList(ServerList& list, const std::filesystem::path& file, const BrowserSettings& settings);

// The profile save: rewrites the file when the list has changed (the flag stays set). False
// only when a write was due and failed; the old file then stays whole.
bool SaveServerList(const ServerList& list, const std::filesystem::path& file);

// A choice in the chooser: the entry's host and port into the two boxes.
void ChooseServer(ServerList& list, std::size_t index);

// "Refresh Status": empties the status view and asks the server of the two boxes for its status
// on slot 0; the reply fills the view later. False, and nothing done, when a box is empty.
bool RefreshServerStatus(const ServerList& list, StatusView& view, QuerySlots& slots);

// A double-click on a browser row: the server its "srvip" text names (address ":" port ":"
// second port) goes into the two boxes and is asked for its status as by "Refresh Status".
// False, and nothing done, when the text names no host and port.
bool QueryServerOfRow(std::string_view srvip, ServerList& list, StatusView& view, QuerySlots& slots);

// "Update": the chosen entry takes the address of the two boxes; without a choice, says so.
// True when the entry changed.
bool UpdateServerEntry(ServerList& list, Dialogs& dialogs);

// The name "New" proposes: the status view's "Server name:" value (its third row) without the
// colour codes "^0" to "^8"; empty when the view has no such row.
std::string ProposedServerName(const std::vector<NameValueRow>& statusRows);

// "New": asks for a name, offering the proposed one, and appends it with the address of the two
// boxes. The choice stays where it was. True when an entry was added.
bool NewServerEntry(ServerList& list, std::string_view proposedName, Dialogs& dialogs);

// "Delete": after a Yes, removes the chosen entry; nothing is chosen afterwards. Without a
// choice nothing is asked and nothing happens. True when an entry was removed.
bool DeleteServerEntry(ServerList& list, Dialogs& dialogs);

// The key filters of the two boxes: digits (and "." for the IP box) and the control codes
// backspace (8), copy (3), paste (22) and cut (24) are kept, every other typed key is dropped.
bool KeepsServerIpKey(int keyCode);
bool KeepsServerPortKey(int keyCode);

}  // namespace zembrock
