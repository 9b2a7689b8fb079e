#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_bridge.h"
#include "console/status_parser.h"
#include "platform/dialogs.h"

namespace zembrock {

// The player table's pop-up menu actions and the "Kick All" button.
enum class PlayerAction {
    Kick,
    KickClient,
    Ban,
    BanClient,
    DumpUser,
    TempBan,
    TempBanClient,
    KickAll,
};

inline constexpr const char* kUnsafeNameTitle = "Unsafe player name.";
inline constexpr const char* kBadClientNumberTitle = "Invalid client number.";
inline constexpr const char* kActionValueTitle = "Player action not sent.";
inline constexpr const char* kTempBanTimeField = "TempBan Time";
inline constexpr const char* kReasonField = "Reason";

// The administrator's fields that shape the commands.
struct PlayerActionOptions {
    std::string tempBanTime = "300";  // "TempBan Time:", digits only
    std::string reason;               // the reason box's text
    bool noReason = false;            // "No Reason"
};

// The captions the pop-up menu takes from the selected row.
struct PlayerMenuCaptions {
    std::string title;          // the row's "Player" text (disabled entry)
    std::string kickClient;     // "(" ID ") KickClientbyID"
    std::string banClient;      // "(" ID ") BanClientbyID"
    std::string tempBanClient;  // "(" ID ") TempBanClientbyID"
};

// The menu opens only for the right button over a table that holds rows.
bool ShouldOpenPlayerMenu(bool rightButton, std::size_t rowCount);
PlayerMenuCaptions MenuCaptionsFor(const PlayerRow& row);

// One blank and the reason (one blank alone for an empty reason); empty with "No Reason".
std::string ReasonSuffix(const PlayerActionOptions& options);

// True for the actions that put the player's name, quoted, into a command.
bool ActionUsesName(PlayerAction action);

// True when the ID is a client number the server can take: one or more digits "0"-"9" and
// nothing else (no sign, no blank, no control character).
bool IsClientNumber(std::string_view id);

// Why "TempBan Time:" and, unless "No Reason" is ticked, the reason could not go into a command,
// one problem per field; empty when both can.
std::vector<std::string> PlayerOptionsProblems(const PlayerActionOptions& options);

// The console commands of the action for the row, in the order they are sent.
std::vector<std::string> PlayerActionCommands(PlayerAction action, const PlayerRow& row,
                                              const PlayerActionOptions& options);

// Runs the action: sends its commands and returns them. A by-name action on a name that is not
// safe to quote, and a by-number action on an ID that is not a client number, send nothing and
// tell the administrator which other action to use; a temporary ban time or reason that cannot
// be sent sends nothing and names the field. With no row (nothing selected) only "Kick All" does
// anything.
std::vector<std::string> RunPlayerAction(PlayerAction action, const PlayerRow* row,
                                         const PlayerActionOptions& options, ConsoleBridge& console,
                                         Dialogs& dialogs);

}  // namespace zembrock
