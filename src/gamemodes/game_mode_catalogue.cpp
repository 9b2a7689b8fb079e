#include "gamemodes/game_mode_catalogue.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "gamemodes/game_mode_text.h"
#include "maps/map_catalogue.h"

namespace zembrock {
namespace {

constexpr bool kDecimal = true;
constexpr bool kWhole = false;

// One option as the catalogue lists it: label, setting key, choices joined by "!", format.
struct CatalogueOption {
    std::string_view label;
    std::string_view key;
    std::string_view choices;
    bool decimal;
};

// The options that several game types share; each game type takes a run of each table.
constexpr std::array kTeamRows = {
    CatalogueOption{"Spectating:", "commonOption.spectateModeAllowed", "0!1!2", kWhole},
    CatalogueOption{"KillCam:", "commonOption.showKillcam", "0!1", kWhole},
    CatalogueOption{"Radar Always On:", "commonOption.radarAlwaysOn", "0!1", kWhole},
    CatalogueOption{"Respawn Delay:", "commonOption.respawnDelay", "0!5!7.5!10!15!30", kDecimal},
    CatalogueOption{"Wave Spawn Delay:", "commonOption.waveRespawnDelay", "0!5!10!15!30", kWhole},
    CatalogueOption{"Force Respawn:", "commonOption.forceRespawn", "0!1", kWhole},
    CatalogueOption{"Friendly Fire:", "commonOption.friendlyFire", "0!1", kWhole},
};

constexpr std::array kPlayerRows = {
    CatalogueOption{"Number of Lives:", "commonOption.numLives", "0!1!2!3!5!9", kWhole},
    CatalogueOption{"Max Health:", "commonOption.maxHealth", "30!50!100!200", kDecimal},
    // 5 first, then 0 to 10 without 5.
    CatalogueOption{"Health Regeneration:", "commonOption.healthRegen", "5!0!1!2!3!4!6!7!8!9!10", kDecimal},
};

constexpr std::array kGameplayRows = {
    CatalogueOption{"Perks and Proficiencies:", "commonOption.allowPerks", "0!1", kWhole},
    CatalogueOption{"Hardcore Mode:", "commonOption.hardcoreModeOn", "0!1", kWhole},
    CatalogueOption{"3rd Person:", "commonOption.forceThirdPersonView", "0!1", kWhole},
    CatalogueOption{"Headshots Only:", "commonOption.headshotsOnly", "0!1", kWhole},
    CatalogueOption{"Killstreaks:", "commonOption.allowKillstreaks", "0!1", kWhole},
    CatalogueOption{"Custom Classes:", "commonOption.allowCustomClasses", "0!1", kWhole},
};

// A run of rows of one shared table: `count` rows from position `first`.
struct Rows {
    std::size_t first;
    std::size_t count;
};

// Each game type's runs of the team, player and gameplay tables above.
struct SharedSelection {
    std::string_view code;
    Rows team;
    Rows player;
    Rows gameplay;
};

constexpr std::array kSharedSelections = {
    SharedSelection{"war", {0, 7}, {0, 3}, {0, 6}},
    SharedSelection{"dom", {0, 7}, {0, 3}, {0, 6}},
    SharedSelection{"ctf", {0, 7}, {0, 3}, {0, 6}},
    SharedSelection{"grnd", {0, 7}, {0, 3}, {0, 6}},
    SharedSelection{"dm", {0, 6}, {0, 3}, {0, 6}},   // no Friendly Fire
    SharedSelection{"gun", {0, 3}, {0, 3}, {1, 3}},  // Hardcore Mode to Headshots Only
    SharedSelection{"koth", {0, 7}, {0, 3}, {0, 6}},
    SharedSelection{"infect", {0, 3}, {1, 2}, {0, 4}},  // Max Health, Health Regeneration
    SharedSelection{"jugg", {0, 3}, {1, 2}, {0, 4}},
    SharedSelection{"conf", {0, 7}, {0, 3}, {0, 6}},
    SharedSelection{"oic", {0, 3}, {0, 1}, {1, 2}},  // Number of Lives; Hardcore Mode, 3rd Person
    SharedSelection{"sab", {0, 7}, {0, 3}, {0, 6}},
    SharedSelection{"sd", {0, 7}, {0, 3}, {0, 6}},
    SharedSelection{"tdef", {0, 7}, {0, 3}, {0, 6}},
    SharedSelection{"tjugg", {0, 3}, {0, 3}, {0, 6}},
    SharedSelection{"dd", {0, 7}, {0, 3}, {0, 6}},
};

// The game options of every game type, each game type's rows together and in panel order.
struct GameTypeOption {
    std::string_view code;
    CatalogueOption option;
};

constexpr std::array kGameOptionRows = {
    GameTypeOption{"war", {"Time Limit:", "commonOption.timeLimit", "0!5!10!20!30", kDecimal}},
    GameTypeOption{"war",
                   {"Score Limit:", "commonOption.scoreLimit", "0!2500!5000!7500!10000!15000", kWhole}},

    GameTypeOption{"dom", {"Time Limit:", "commonOption.timeLimit", "0!5!10!20!30", kDecimal}},
    GameTypeOption{"dom", {"Score Limit:", "commonOption.scoreLimit", "0!50!100!200!500!750", kWhole}},

    GameTypeOption{"ctf", {"Round Length:", "sdData.roundLength", "0!5!10!20!30", kDecimal}},
    GameTypeOption{"ctf", {"Score Limit:", "commonOption.scoreLimit", "0!3!5!10!20!30", kWhole}},

    GameTypeOption{"grnd", {"Time Limit:", "commonOption.timeLimit", "0!5!10!20!30", kDecimal}},
    GameTypeOption{"grnd",
                   {"Score Limit:", "commonOption.scoreLimit", "0!2500!7500!15000!20000!30000", kWhole}},
    GameTypeOption{"grnd", {"Drop Time:", "grndData.dropTime", "0!15!30!60!90!120", kDecimal}},
    GameTypeOption{"grnd", {"Zone Switch Time:", "grndData.zoneSwitchTime", "0!1!1.5!2!3!5", kDecimal}},

    GameTypeOption{"dm", {"Time Limit:", "commonOption.timeLimit", "0!5!10!20!30", kDecimal}},
    GameTypeOption{"dm", {"Score Limit:", "commonOption.scoreLimit", "0!1000!1500!3000!5000!7000", kWhole}},

    GameTypeOption{"gun", {"Time Limit:", "commonOption.timeLimit", "0!5!10!20!30", kDecimal}},
    GameTypeOption{"gun", {"Randomize:", "gunData.randomize", "0!1", kWhole}},

    GameTypeOption{"koth", {"Time Limit:", "commonOption.timeLimit", "0!10!15!20!30", kDecimal}},
    GameTypeOption{"koth", {"Score Limit:", "commonOption.scoreLimit", "0!100!250!500!1000!1500", kWhole}},
    GameTypeOption{"koth", {"HQ Lifetime:", "hqData.HQLifetime", "0!30!45!60!90!120", kWhole}},
    GameTypeOption{"koth", {"HQ Active Delay:", "hqData.HQActivateDelay", "0!15!30!60", kWhole}},

    GameTypeOption{"infect", {"Time Limit:", "commonOption.timeLimit", "0!5!10!20!30", kDecimal}},

    GameTypeOption{"jugg", {"Time Limit:", "commonOption.timeLimit", "0!5!10!20!30", kDecimal}},
    GameTypeOption{"jugg", {"Score Limit:", "commonOption.scoreLimit", "0!3!5!10!15!20", kWhole}},
    GameTypeOption{"jugg", {"Respawn New Juggernaut:", "juggData.respawnNewJugg", "0!1", kWhole}},
    GameTypeOption{"jugg", {"Juggernaut Radar Icon:", "juggData.showJuggRadarIcon", "0!1", kWhole}},
    GameTypeOption{"jugg", {"Juggernaut World Icon:", "juggData.showJuggWorldIcon", "0!1", kWhole}},

    GameTypeOption{"conf", {"Time Limit:", "commonOption.timeLimit", "0!5!10!20!30", kDecimal}},
    GameTypeOption{"conf", {"Score Limit:", "commonOption.scoreLimit", "0!10!30!65!80!100", kWhole}},

    GameTypeOption{"oic", {"Time Limit:", "commonOption.timeLimit", "0!5!10!20!30", kDecimal}},
    GameTypeOption{"oic", {"Initial Ammo:", "oicData.initialAmmoCount", "1!2!3!5!10!15", kWhole}},
    GameTypeOption{"oic", {"Reward Ammo:", "oicData.killRewardAmmoCount", "1!2!3!5!10!15", kWhole}},
    GameTypeOption{"oic", {"One Shot Kill:", "oicData.oneShotKill", "0!1", kWhole}},

    GameTypeOption{"sab", {"Time Limit:", "commonOption.timeLimit", "0!2.5!5!10!20!30", kDecimal}},
    GameTypeOption{"sab", {"Bomb Timer:", "sabData.bombTimer", "5!30!45!60!90!120", kWhole}},
    GameTypeOption{"sab", {"Plant Time:", "sabData.plantTime", "1!2.5!5!7.5!10", kDecimal}},
    GameTypeOption{"sab", {"Defuse Time:", "sabData.defuseTime", "1!2.5!5!7.5!10", kDecimal}},
    GameTypeOption{"sab", {"Shared Bomb Timer:", "sabData.sharedBombTimer", "0!1", kWhole}},

    GameTypeOption{"sd", {"Round Length:", "sdData.roundLength", "0!2.5!3!5!8!10", kDecimal}},
    GameTypeOption{"sd", {"Bomb Timer:", "sdData.bombTimer", "5!15!30!45!60", kWhole}},
    GameTypeOption{"sd", {"Plant Time:", "sdData.plantTime", "1!2.5!5!7.5!10", kDecimal}},
    GameTypeOption{"sd", {"Defuse Time:", "sdData.defuseTime", "1!2.5!5!7.5", kDecimal}},
    GameTypeOption{"sd", {"Multi Bomb:", "sdData.multiBomb", "0!1", kWhole}},
    GameTypeOption{"sd", {"Score Limit:", "commonOption.scoreLimit", "0!1!4!8!12!24", kWhole}},
    GameTypeOption{"sd", {"Round Switch:", "sdData.roundSwitch", "0!1!2!3!4", kWhole}},

    GameTypeOption{"tdef", {"Time Limit:", "commonOption.timeLimit", "0!5!10!20!30", kDecimal}},
    GameTypeOption{"tdef",
                   {"Score Limit:", "commonOption.scoreLimit", "0!2500!5000!7500!10000!15000", kWhole}},
    GameTypeOption{"tdef", {"Enemy Flag Radar:", "tdefData.enemyFlagRadar", "0!1", kWhole}},

    GameTypeOption{"tjugg", {"Time Limit:", "commonOption.timeLimit", "0!5!10!20!30", kDecimal}},
    GameTypeOption{"tjugg",
                   {"Score Limit:", "commonOption.scoreLimit", "0!5000!7500!10000!15000!20000", kWhole}},
    GameTypeOption{"tjugg",
                   {"Juggernaut Switch Time:", "tjuggData.juggSwitchTime", "30!60!90!120", kDecimal}},

    GameTypeOption{"dd", {"Time Limit:", "commonOption.timeLimit", "0!2.5!3!5!8!10", kDecimal}},
    GameTypeOption{"dd", {"Round Switch:", "demData.roundSwitch", "0!1", kWhole}},
    GameTypeOption{"dd", {"Bomb Timer:", "demData.bombTimer", "5!30!45!60!90!120", kWhole}},
    GameTypeOption{"dd", {"Plant Time:", "demData.plantTime", "1!2.5!5!7.5!10", kDecimal}},
    GameTypeOption{"dd", {"Defuse Time:", "demData.defuseTime", "1!2.5!5!7.5!10", kDecimal}},
    GameTypeOption{"dd", {"Extra Time:", "demData.extraTime", "0!1.5!2!2.5!3!5", kDecimal}},
};

constexpr char kChoiceSeparator = '!';

std::vector<std::string> SplitChoices(std::string_view joined) {
    std::vector<std::string> choices;
    for (;;) {
        const std::size_t separator = joined.find(kChoiceSeparator);
        choices.emplace_back(joined.substr(0, separator));
        if (separator == std::string_view::npos) {
            return choices;
        }
        joined.remove_prefix(separator + 1);
    }
}

OptionRow MakeRow(const CatalogueOption& option) {
    return {std::string(option.label), OptionKeyPrefix(option.key), SplitChoices(option.choices),
            option.decimal};
}

template <std::size_t N>
OptionGroup MakeGroup(const std::array<CatalogueOption, N>& table, Rows rows) {
    OptionGroup group;
    for (const CatalogueOption& option : std::span(table).subspan(rows.first, rows.count)) {
        group.push_back(MakeRow(option));
    }
    return group;
}

}  // namespace

GameModeOptions LookUpGameModeOptions(std::string_view gameTypeCode) {
    const auto* const selection =
        std::find_if(kSharedSelections.begin(), kSharedSelections.end(),
                     [gameTypeCode](const SharedSelection& row) { return row.code == gameTypeCode; });
    if (selection == kSharedSelections.end()) {
        return {std::string(gameTypeCode), {}, {}, {}, {}};
    }
    GameModeOptions options;
    options.name = GameTypeDisplayName(gameTypeCode);
    for (const GameTypeOption& row : kGameOptionRows) {
        if (row.code == gameTypeCode) {
            options.gameOptions.push_back(MakeRow(row.option));
        }
    }
    options.teamOptions = MakeGroup(kTeamRows, selection->team);
    options.playerOptions = MakeGroup(kPlayerRows, selection->player);
    options.gameplayOptions = MakeGroup(kGameplayRows, selection->gameplay);
    return options;
}

std::array<const OptionGroup*, 4> OptionGroups(const GameModeOptions& options) {
    return {&options.gameOptions, &options.teamOptions, &options.playerOptions, &options.gameplayOptions};
}

}  // namespace zembrock
