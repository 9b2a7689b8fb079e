#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zembrock {

// One option of the game-mode wizard: the label shown before its chooser, the key prefix of its
// setting (see game_mode_text.h), its choices in the order the chooser offers them (none is a
// default) and whether its value is stored with four decimal places (FormatDecimalOption).
struct OptionRow {
    std::string label;
    std::string keyPrefix;
    std::vector<std::string> choices;
    bool decimal = false;

    bool operator==(const OptionRow&) const = default;
};

// The options of one panel of the wizard, top to bottom.
using OptionGroup = std::vector<OptionRow>;

// What the wizard offers for one game type: its name and its four groups, shown in the panels
// GAME OPTIONS, TEAM OPTIONS, PLAYER OPTIONS and GAMEPLAY OPTIONS in this order.
struct GameModeOptions {
    std::string name;
    OptionGroup gameOptions;
    OptionGroup teamOptions;
    OptionGroup playerOptions;
    OptionGroup gameplayOptions;

    bool operator==(const GameModeOptions&) const = default;
};

// The catalogue entry of a server game-type code ("war", "sd", ...; compared exactly). Its name
// is the one of the game-type code table (GameTypeDisplayName). A code outside the catalogue,
// the empty code of a file without a game-type setting included, gets the code itself as its
// name and four empty groups.
GameModeOptions LookUpGameModeOptions(std::string_view gameTypeCode);

// The four groups of an entry in panel order: game, team, player, gameplay options.
std::array<const OptionGroup*, 4> OptionGroups(const GameModeOptions& options);

}  // namespace zembrock
