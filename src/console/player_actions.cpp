#include "console/player_actions.h"

#include <algorithm>
#include <array>

#include "core/console_value.h"

namespace zembrock {
namespace {

// How one action builds its commands: the optional kick-ban time first, then the verb with its
// target, and the reason where the action carries one.
struct ActionShape {
    PlayerAction action;
    bool setsBanTime;
    const char* verb;  // followed by a blank and the target
    bool byName;       // the target is the quoted name, else the client number
    bool carriesReason;
    // The same action by the other target, offered when this one cannot be sent: the by-number
    // caption (after "(ID) ") for a by-name action, the menu caption for a by-number one.
    const char* otherFormCaption;
};

inline constexpr std::array<ActionShape, 7> kShapes{{
    {PlayerAction::Kick, true, "kick", true, true, "KickClientbyID"},
    {PlayerAction::KickClient, true, "kickclient", false, true, "Kick"},
    {PlayerAction::Ban, false, "ban", true, false, "BanClientbyID"},
    {PlayerAction::BanClient, false, "banclient", false, false, "Ban"},
    {PlayerAction::DumpUser, false, "dumpuser", true, false, nullptr},
    {PlayerAction::TempBan, true, "tempBan", true, true, "TempBanClientbyID"},
    {PlayerAction::TempBanClient, true, "tempbanclient", false, true, "Temp Ban"},
}};

const ActionShape* ShapeOf(PlayerAction action) {
    const auto* found = std::find_if(kShapes.begin(), kShapes.end(),
                                     [action](const ActionShape& shape) { return shape.action == action; });
    return found == kShapes.end() ? nullptr : found;
}

std::string UnsafeNameText(const PlayerRow& row, const ActionShape& shape) {
    std::string text =
        "The name of this player holds a double quote or a control character; "
        "sent by name it would end the command early and run the rest as another command. "
        "Nothing was sent.";
    if (!IsClientNumber(row.id)) {
        text += " Refresh the player table and try again.";
    } else if (shape.otherFormCaption != nullptr) {
        text += " Use \"(" + row.id + ") " + shape.otherFormCaption + "\" instead.";
    } else {
        text += " This action has no by-number form; use the player's client number " + row.id +
                " with the other actions.";
    }
    return text;
}

std::string TempBanTimeProblem(const PlayerActionOptions& options) {
    return ConsoleValueProblem(kTempBanTimeField, options.tempBanTime, ValueKind::Number);
}

std::string ReasonProblem(const PlayerActionOptions& options) {
    return options.noReason ? std::string()
                            : ConsoleValueProblem(kReasonField, options.reason, ValueKind::Text);
}

// Why the fields the action uses cannot go into its commands; empty when they can.
std::string ActionOptionsProblem(const ActionShape& shape, const PlayerActionOptions& options) {
    std::string problem = shape.setsBanTime ? TempBanTimeProblem(options) : std::string();
    if (problem.empty() && shape.carriesReason) {
        problem = ReasonProblem(options);
    }
    return problem;
}

std::string BadClientNumberText(const PlayerRow& row, const ActionShape& shape) {
    std::string text =
        "The ID of this player is not a client number (digits only); sent as it is it could "
        "reach the wrong player or carry another command. Nothing was sent.";
    if (!FindValueFault(row.player, ValueKind::Quoted)) {
        text += " Use \"" + std::string(shape.otherFormCaption) + "\" on the player's name instead.";
    } else {
        text += " Refresh the player table and try again.";
    }
    return text;
}

}  // namespace

bool ShouldOpenPlayerMenu(bool rightButton, std::size_t rowCount) {
    return rightButton && rowCount > 0;
}

PlayerMenuCaptions MenuCaptionsFor(const PlayerRow& row) {
    const std::string prefix = "(" + row.id + ") ";
    return {row.player, prefix + "KickClientbyID", prefix + "BanClientbyID", prefix + "TempBanClientbyID"};
}

std::string ReasonSuffix(const PlayerActionOptions& options) {
    return options.noReason ? std::string() : " " + options.reason;
}

bool ActionUsesName(PlayerAction action) {
    const ActionShape* shape = ShapeOf(action);
    return shape != nullptr && shape->byName;
}

bool IsClientNumber(std::string_view id) {
    return !id.empty() && !FindValueFault(id, ValueKind::Number);
}

std::vector<std::string> PlayerOptionsProblems(const PlayerActionOptions& options) {
    std::vector<std::string> problems;
    for (std::string problem : {TempBanTimeProblem(options), ReasonProblem(options)}) {
        if (!problem.empty()) {
            problems.push_back(std::move(problem));
        }
    }
    return problems;
}

std::vector<std::string> PlayerActionCommands(PlayerAction action, const PlayerRow& row,
                                              const PlayerActionOptions& options) {
    const ActionShape* shape = ShapeOf(action);
    if (shape == nullptr) {
        return {"kick all"};
    }
    std::vector<std::string> commands;
    if (shape->setsBanTime) {
        commands.push_back("sv_kickBanTime " + options.tempBanTime);
    }
    std::string command = std::string(shape->verb) + " ";
    command += shape->byName ? "\"" + row.player + "\"" : row.id;
    if (shape->carriesReason) {
        command += ReasonSuffix(options);
    }
    commands.push_back(std::move(command));
    return commands;
}

std::vector<std::string> RunPlayerAction(PlayerAction action, const PlayerRow* row,
                                         const PlayerActionOptions& options, ConsoleBridge& console,
                                         Dialogs& dialogs) {
    const ActionShape* shape = ShapeOf(action);
    if (shape != nullptr && row == nullptr) {
        return {};
    }
    const PlayerRow noRow;
    const PlayerRow& target = row != nullptr ? *row : noRow;
    // A player picks his own name: a quote or line break in it would let him inject console
    // commands through a by-name action, so none of its commands goes out.
    if (shape != nullptr && shape->byName && FindValueFault(target.player, ValueKind::Quoted)) {
        dialogs.ShowMessage(kUnsafeNameTitle, UnsafeNameText(target, *shape), DialogIcon::Warning);
        return {};
    }
    // The ID comes from the server's table, but a misaligned line or a crafted name can shift
    // other text into its columns; only a plain number is sent as a client number.
    if (shape != nullptr && !shape->byName && !IsClientNumber(target.id)) {
        dialogs.ShowMessage(kBadClientNumberTitle, BadClientNumberText(target, *shape), DialogIcon::Warning);
        return {};
    }
    if (const std::string problem = shape != nullptr ? ActionOptionsProblem(*shape, options) : std::string();
        !problem.empty()) {
        dialogs.ShowMessage(kActionValueTitle, problem + " Nothing was sent.", DialogIcon::Warning);
        return {};
    }
    std::vector<std::string> commands = PlayerActionCommands(action, target, options);
    console.SendConsoleCommands(commands);
    return commands;
}

}  // namespace zembrock
