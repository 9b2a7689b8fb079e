#include "gamemodes/game_mode_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zembrock {
namespace {

constexpr bool kDecimal = true;
constexpr bool kWhole = false;

const std::vector<std::string> kOnOff = {"0", "1"};

// The shared options, written out in full.
const OptionRow kSpectating{
    "Spectating:", "gameOpt commonOption.spectateModeAllowed \"", {"0", "1", "2"}, kWhole};
const OptionRow kKillCam{"KillCam:", "gameOpt commonOption.showKillcam \"", kOnOff, kWhole};
const OptionRow kRadarAlwaysOn{"Radar Always On:", "gameOpt commonOption.radarAlwaysOn \"", kOnOff, kWhole};
const OptionRow kRespawnDelay{
    "Respawn Delay:", "gameOpt commonOption.respawnDelay \"", {"0", "5", "7.5", "10", "15", "30"}, kDecimal};
const OptionRow kWaveSpawnDelay{
    "Wave Spawn Delay:", "gameOpt commonOption.waveRespawnDelay \"", {"0", "5", "10", "15", "30"}, kWhole};
const OptionRow kForceRespawn{"Force Respawn:", "gameOpt commonOption.forceRespawn \"", kOnOff, kWhole};
const OptionRow kFriendlyFire{"Friendly Fire:", "gameOpt commonOption.friendlyFire \"", kOnOff, kWhole};

const OptionRow kNumberOfLives{
    "Number of Lives:", "gameOpt commonOption.numLives \"", {"0", "1", "2", "3", "5", "9"}, kWhole};
const OptionRow kMaxHealth{
    "Max Health:", "gameOpt commonOption.maxHealth \"", {"30", "50", "100", "200"}, kDecimal};
const OptionRow kHealthRegeneration{"Health Regeneration:",
                                    "gameOpt commonOption.healthRegen \"",
                                    {"5", "0", "1", "2", "3", "4", "6", "7", "8", "9", "10"},
                                    kDecimal};

const OptionRow kPerks{"Perks and Proficiencies:", "gameOpt commonOption.allowPerks \"", kOnOff, kWhole};
const OptionRow kHardcore{"Hardcore Mode:", "gameOpt commonOption.hardcoreModeOn \"", kOnOff, kWhole};
const OptionRow kThirdPerson{"3rd Person:", "gameOpt commonOption.forceThirdPersonView \"", kOnOff, kWhole};
const OptionRow kHeadshotsOnly{"Headshots Only:", "gameOpt commonOption.headshotsOnly \"", kOnOff, kWhole};
const OptionRow kKillstreaks{"Killstreaks:", "gameOpt commonOption.allowKillstreaks \"", kOnOff, kWhole};
const OptionRow kCustomClasses{"Custom Classes:", "gameOpt commonOption.allowCustomClasses \"", kOnOff,
                               kWhole};

const OptionGroup kAllTeam = {kSpectating,     kKillCam,      kRadarAlwaysOn, kRespawnDelay,
                              kWaveSpawnDelay, kForceRespawn, kFriendlyFire};
const OptionGroup kFirstThreeTeam = {kSpectating, kKillCam, kRadarAlwaysOn};
const OptionGroup kAllPlayer = {kNumberOfLives, kMaxHealth, kHealthRegeneration};
const OptionGroup kAllGameplay = {kPerks,         kHardcore,    kThirdPerson,
                                  kHeadshotsOnly, kKillstreaks, kCustomClasses};

// The game options that recur: time limits and score limits with their key prefixes.
OptionRow TimeLimit(std::vector<std::string> choices) {
    return {"Time Limit:", "gameOpt commonOption.timeLimit \"", std::move(choices), kDecimal};
}
OptionRow ScoreLimit(std::vector<std::string> choices) {
    return {"Score Limit:", "gameOpt commonOption.scoreLimit \"", std::move(choices), kWhole};
}
const std::vector<std::string> kUsualTimes = {"0", "5", "10", "20", "30"};

struct GameTypeCase {
    const char* code;
    const char* name;
    OptionGroup gameOptions;
    OptionGroup teamOptions;
    OptionGroup playerOptions;
    OptionGroup gameplayOptions;

    friend void PrintTo(const GameTypeCase& gameType, std::ostream* out) { *out << gameType.code; }
};

std::vector<GameTypeCase> ExpectedCatalogue() {
    return {
        {"war",
         "Team Deathmatch",
         {TimeLimit(kUsualTimes), ScoreLimit({"0", "2500", "5000", "7500", "10000", "15000"})},
         kAllTeam,
         kAllPlayer,
         kAllGameplay},
        {"dom",
         "Domination",
         {TimeLimit(kUsualTimes), ScoreLimit({"0", "50", "100", "200", "500", "750"})},
         kAllTeam,
         kAllPlayer,
         kAllGameplay},
        {"ctf",
         "Capture The Flag",
         {{"Round Length:", "gameOpt sdData.roundLength \"", kUsualTimes, kDecimal},
          ScoreLimit({"0", "3", "5", "10", "20", "30"})},
         kAllTeam,
         kAllPlayer,
         kAllGameplay},
        {"grnd",
         "Drop Zone",
         {TimeLimit(kUsualTimes),
          ScoreLimit({"0", "2500", "7500", "15000", "20000", "30000"}),
          {"Drop Time:", "gameOpt grndData.dropTime \"", {"0", "15", "30", "60", "90", "120"}, kDecimal},
          {"Zone Switch Time:",
           "gameOpt grndData.zoneSwitchTime \"",
           {"0", "1", "1.5", "2", "3", "5"},
           kDecimal}},
         kAllTeam,
         kAllPlayer,
         kAllGameplay},
        {"dm",
         "Free For All",
         {TimeLimit(kUsualTimes), ScoreLimit({"0", "1000", "1500", "3000", "5000", "7000"})},
         {kSpectating, kKillCam, kRadarAlwaysOn, kRespawnDelay, kWaveSpawnDelay, kForceRespawn},
         kAllPlayer,
         kAllGameplay},
        {"gun",
         "Gun Game",
         {TimeLimit(kUsualTimes), {"Randomize:", "gameOpt gunData.randomize \"", kOnOff, kWhole}},
         kFirstThreeTeam,
         kAllPlayer,
         {kHardcore, kThirdPerson, kHeadshotsOnly}},
        {"koth",
         "Headquarters",
         {TimeLimit({"0", "10", "15", "20", "30"}),
          ScoreLimit({"0", "100", "250", "500", "1000", "1500"}),
          {"HQ Lifetime:", "gameOpt hqData.HQLifetime \"", {"0", "30", "45", "60", "90", "120"}, kWhole},
          {"HQ Active Delay:", "gameOpt hqData.HQActivateDelay \"", {"0", "15", "30", "60"}, kWhole}},
         kAllTeam,
         kAllPlayer,
         kAllGameplay},
        {"infect",
         "Infected",
         {TimeLimit(kUsualTimes)},
         kFirstThreeTeam,
         {kMaxHealth, kHealthRegeneration},
         {kPerks, kHardcore, kThirdPerson, kHeadshotsOnly}},
        {"jugg",
         "Juggernaut",
         {TimeLimit(kUsualTimes),
          ScoreLimit({"0", "3", "5", "10", "15", "20"}),
          {"Respawn New Juggernaut:", "gameOpt juggData.respawnNewJugg \"", kOnOff, kWhole},
          {"Juggernaut Radar Icon:", "gameOpt juggData.showJuggRadarIcon \"", kOnOff, kWhole},
          {"Juggernaut World Icon:", "gameOpt juggData.showJuggWorldIcon \"", kOnOff, kWhole}},
         kFirstThreeTeam,
         {kMaxHealth, kHealthRegeneration},
         {kPerks, kHardcore, kThirdPerson, kHeadshotsOnly}},
        {"conf",
         "Kill Confirmed",
         {TimeLimit(kUsualTimes), ScoreLimit({"0", "10", "30", "65", "80", "100"})},
         kAllTeam,
         kAllPlayer,
         kAllGameplay},
        {"oic",
         "One In The Chamber",
         {TimeLimit(kUsualTimes),
          {"Initial Ammo:", "gameOpt oicData.initialAmmoCount \"", {"1", "2", "3", "5", "10", "15"}, kWhole},
          {"Reward Ammo:",
           "gameOpt oicData.killRewardAmmoCount \"",
           {"1", "2", "3", "5", "10", "15"},
           kWhole},
          {"One Shot Kill:", "gameOpt oicData.oneShotKill \"", kOnOff, kWhole}},
         kFirstThreeTeam,
         {kNumberOfLives},
         {kHardcore, kThirdPerson}},
        {"sab",
         "Sabotage",
         {TimeLimit({"0", "2.5", "5", "10", "20", "30"}),
          {"Bomb Timer:", "gameOpt sabData.bombTimer \"", {"5", "30", "45", "60", "90", "120"}, kWhole},
          {"Plant Time:", "gameOpt sabData.plantTime \"", {"1", "2.5", "5", "7.5", "10"}, kDecimal},
          {"Defuse Time:", "gameOpt sabData.defuseTime \"", {"1", "2.5", "5", "7.5", "10"}, kDecimal},
          {"Shared Bomb Timer:", "gameOpt sabData.sharedBombTimer \"", kOnOff, kWhole}},
         kAllTeam,
         kAllPlayer,
         kAllGameplay},
        {"sd",
         "Search and Destroy",
         {{"Round Length:", "gameOpt sdData.roundLength \"", {"0", "2.5", "3", "5", "8", "10"}, kDecimal},
          {"Bomb Timer:", "gameOpt sdData.bombTimer \"", {"5", "15", "30", "45", "60"}, kWhole},
          {"Plant Time:", "gameOpt sdData.plantTime \"", {"1", "2.5", "5", "7.5", "10"}, kDecimal},
          {"Defuse Time:", "gameOpt sdData.defuseTime \"", {"1", "2.5", "5", "7.5"}, kDecimal},
          {"Multi Bomb:", "gameOpt sdData.multiBomb \"", kOnOff, kWhole},
          ScoreLimit({"0", "1", "4", "8", "12", "24"}),
          {"Round Switch:", "gameOpt sdData.roundSwitch \"", {"0", "1", "2", "3", "4"}, kWhole}},
         kAllTeam,
         kAllPlayer,
         kAllGameplay},
        {"tdef",
         "Team Defender",
         {TimeLimit(kUsualTimes),
          ScoreLimit({"0", "2500", "5000", "7500", "10000", "15000"}),
          {"Enemy Flag Radar:", "gameOpt tdefData.enemyFlagRadar \"", kOnOff, kWhole}},
         kAllTeam,
         kAllPlayer,
         kAllGameplay},
        {"tjugg",
         "Team Juggernaut",
         {TimeLimit(kUsualTimes),
          ScoreLimit({"0", "5000", "7500", "10000", "15000", "20000"}),
          {"Juggernaut Switch Time:",
           "gameOpt tjuggData.juggSwitchTime \"",
           {"30", "60", "90", "120"},
           kDecimal}},
         kFirstThreeTeam,
         kAllPlayer,
         kAllGameplay},
        {"dd",
         "Demolition",
         {TimeLimit({"0", "2.5", "3", "5", "8", "10"}),
          {"Round Switch:", "gameOpt demData.roundSwitch \"", kOnOff, kWhole},
          {"Bomb Timer:", "gameOpt demData.bombTimer \"", {"5", "30", "45", "60", "90", "120"}, kWhole},
          {"Plant Time:", "gameOpt demData.plantTime \"", {"1", "2.5", "5", "7.5", "10"}, kDecimal},
          {"Defuse Time:", "gameOpt demData.defuseTime \"", {"1", "2.5", "5", "7.5", "10"}, kDecimal},
          {"Extra Time:", "gameOpt demData.extraTime \"", {"0", "1.5", "2", "2.5", "3", "5"}, kDecimal}},
         kAllTeam,
         kAllPlayer,
         kAllGameplay},
    };
}

// Row by row, so a failure names the game type, the group, the row and the field.
void ExpectGroup(const OptionGroup& actual, const OptionGroup& expected, const char* groupName) {
    SCOPED_TRACE(groupName);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(actual[i].label, expected[i].label);
        EXPECT_EQ(actual[i].keyPrefix, expected[i].keyPrefix);
        EXPECT_EQ(actual[i].choices, expected[i].choices);
        EXPECT_EQ(actual[i].decimal, expected[i].decimal);
    }
}

class GameModeCatalogueTest : public testing::TestWithParam<GameTypeCase> {};

TEST_P(GameModeCatalogueTest, OffersTheOptionsOfTheGameType) {
    const GameTypeCase& expected = GetParam();
    const GameModeOptions options = LookUpGameModeOptions(expected.code);
    EXPECT_EQ(options.name, expected.name);
    ExpectGroup(options.gameOptions, expected.gameOptions, "gameOptions");
    ExpectGroup(options.teamOptions, expected.teamOptions, "teamOptions");
    ExpectGroup(options.playerOptions, expected.playerOptions, "playerOptions");
    ExpectGroup(options.gameplayOptions, expected.gameplayOptions, "gameplayOptions");
}

INSTANTIATE_TEST_SUITE_P(GameTypes, GameModeCatalogueTest, testing::ValuesIn(ExpectedCatalogue()),
                         [](const testing::TestParamInfo<GameTypeCase>& tested) {
                             return std::string(tested.param.code);
                         });

// The decimal flag follows from the label within each group; checked for every game type.
TEST(GameModeCatalogue, DecimalOptionsAreTheOnesWhoseLabelsSaySo) {
    const std::set<std::string> decimalGameLabels = {
        "Time Limit:", "Zone Switch Time:", "Drop Time:",  "Juggernaut Switch Time:",
        "Extra Time:", "Round Length:",     "Plant Time:", "Defuse Time:"};
    const std::array<std::set<std::string>, 4> decimalLabels = {
        decimalGameLabels, {"Respawn Delay:"}, {"Max Health:", "Health Regeneration:"}, {}};
    for (const GameTypeCase& gameType : ExpectedCatalogue()) {
        const GameModeOptions options = LookUpGameModeOptions(gameType.code);
        const std::array<const OptionGroup*, 4> groups = OptionGroups(options);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (const OptionRow& row : *groups[g]) {
                EXPECT_EQ(row.decimal, decimalLabels[g].contains(row.label))
                    << gameType.code << " " << row.label;
            }
        }
    }
}

TEST(GameModeCatalogue, GroupsComeInPanelOrder) {
    const GameModeOptions options = LookUpGameModeOptions("oic");
    const std::array<const OptionGroup*, 4> groups = OptionGroups(options);
    const std::array<std::size_t, 4> sizes = {groups[0]->size(), groups[1]->size(), groups[2]->size(),
                                              groups[3]->size()};
    EXPECT_EQ(sizes, (std::array<std::size_t, 4>{4, 3, 1, 2}));
    EXPECT_EQ(groups[0]->front().label, "Time Limit:");
    EXPECT_EQ(groups[2]->front().label, "Number of Lives:");
    EXPECT_EQ(groups[3]->front().label, "Hardcore Mode:");
}

class UnknownGameTypeTest : public testing::TestWithParam<const char*> {};

TEST_P(UnknownGameTypeTest, IsNamedByItsCodeAndOffersNothing) {
    const GameModeOptions options = LookUpGameModeOptions(GetParam());
    EXPECT_EQ(options.name, GetParam());
    for (const OptionGroup* group : OptionGroups(options)) {
        EXPECT_TRUE(group->empty());
    }
}

// Codes are compared exactly; file base names and the empty code of a file without a game type
// are no codes either.
INSTANTIATE_TEST_SUITE_P(Codes, UnknownGameTypeTest, testing::Values("gtnw", "", "WAR", "sd ", "SD_default"));

}  // namespace
}  // namespace zembrock
