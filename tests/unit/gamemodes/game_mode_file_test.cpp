#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gamemodes/game_mode_catalogue.h"
#include "gamemodes/game_mode_text.h"

namespace zembrock {
namespace {

// A Search and Destroy game-mode file as an administrator keeps it: CR LF line ends, a comment
// with Windows-1252 letters, settings the wizard does not offer, a blank line, a tab, no
// "Headshots Only:" setting and no line break after the last line.
const std::vector<std::string> kFixtureLines = {
    "// Search and Destroy \x96 clan match rules (M\xFCller)",
    "gameOpt gametype \"sd\"",
    "gameOpt commonOption.timeLimit \"0.0000\"",
    "gameOpt sdData.roundLength \"2.5000\"",
    "gameOpt sdData.bombTimer \"45\"",
    "gameOpt sdData.plantTime \"5.0000\"",
    "gameOpt sdData.defuseTime \"7.5000\"",
    "gameOpt sdData.multiBomb \"0\"",
    "gameOpt commonOption.scoreLimit \"4\"",
    "gameOpt sdData.roundSwitch \"3\"",
    "gameOpt sdData.silentPlant \"0\"\t// not in the wizard",
    "",
    "gameOpt commonOption.spectateModeAllowed \"2\"",
    "gameOpt commonOption.showKillcam \"1\"",
    "gameOpt commonOption.radarAlwaysOn \"0\"",
    "gameOpt commonOption.respawnDelay \"7.5000\"",
    "gameOpt commonOption.waveRespawnDelay \"0\"",
    "gameOpt commonOption.forceRespawn \"1\"",
    "gameOpt commonOption.friendlyFire \"1\"",
    "gameOpt commonOption.numLives \"1\"",
    "gameOpt commonOption.maxHealth \"100.0000\"",
    "gameOpt commonOption.healthRegen \"5.0000\"",
    "gameOpt commonOption.allowPerks \"1\"",
    "gameOpt commonOption.hardcoreModeOn \"0\"",
    "gameOpt commonOption.forceThirdPersonView \"0\"",
    "gameOpt commonOption.allowKillstreaks \"1\"",
    "gameOpt hostMessage \"Bienvenue au caf\xE9 \xAE\"",
    "gameOpt commonOption.allowCustomClasses \"1\"",
};

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "" : "\r\n");
        text += lines[i];
    }
    return text;
}

const std::string kFixture = JoinLines(kFixtureLines);

std::vector<OptionRow> AllRows(const GameModeOptions& options) {
    std::vector<OptionRow> rows;
    for (const OptionGroup* group : OptionGroups(options)) {
        rows.insert(rows.end(), group->begin(), group->end());
    }
    return rows;
}

std::optional<OptionRow> RowLabelled(const std::string& code, const std::string& label) {
    for (const OptionRow& row : AllRows(LookUpGameModeOptions(code))) {
        if (row.label == label) {
            return row;
        }
    }
    return std::nullopt;
}

// What the wizard does with a picked choice and with a stored value.
std::string Pick(const std::string& text, const OptionRow& row, const std::string& choice) {
    return WriteOption(text, row.keyPrefix, row.decimal ? FormatDecimalOption(choice) : choice);
}
std::string Shown(const std::string& text, const OptionRow& row) {
    const std::string stored = ReadOption(text, row.keyPrefix);
    return row.decimal ? DisplayDecimalOption(stored) : stored;
}

TEST(GameModeFile, EveryOptionOfItsGameTypeReadsItsStoredValue) {
    const std::map<std::string, std::string> expected = {
        {"Round Length:", "2.5000"},
        {"Bomb Timer:", "45"},
        {"Plant Time:", "5.0000"},
        {"Defuse Time:", "7.5000"},
        {"Multi Bomb:", "0"},
        {"Score Limit:", "4"},
        {"Round Switch:", "3"},
        {"Spectating:", "2"},
        {"KillCam:", "1"},
        {"Radar Always On:", "0"},
        {"Respawn Delay:", "7.5000"},
        {"Wave Spawn Delay:", "0"},
        {"Force Respawn:", "1"},
        {"Friendly Fire:", "1"},
        {"Number of Lives:", "1"},
        {"Max Health:", "100.0000"},
        {"Health Regeneration:", "5.0000"},
        {"Perks and Proficiencies:", "1"},
        {"Hardcore Mode:", "0"},
        {"3rd Person:", "0"},
        {"Headshots Only:", ""},
        {"Killstreaks:", "1"},
        {"Custom Classes:", "1"},
    };
    ASSERT_EQ(ReadGameTypeCode(kFixture), "sd");
    std::map<std::string, std::string> read;
    for (const OptionRow& row : AllRows(LookUpGameModeOptions(ReadGameTypeCode(kFixture)))) {
        read[row.label] = ReadOption(kFixture, row.keyPrefix);
    }
    EXPECT_EQ(read, expected);
}

TEST(GameModeFile, WritingBackEveryShownValueKeepsTheFileByteForByte) {
    std::string text = kFixture;
    for (const OptionRow& row : AllRows(LookUpGameModeOptions(ReadGameTypeCode(text)))) {
        const std::string stored = ReadOption(text, row.keyPrefix);
        text = WriteOption(text, row.keyPrefix,
                           row.decimal ? FormatDecimalOption(DisplayDecimalOption(stored)) : stored);
    }
    EXPECT_EQ(text, kFixture);
}

struct ChangeCase {
    const char* name;
    const char* label;
    const char* choice;
    // The fixture line that changes and what it becomes; none when the file must stay as it is.
    std::optional<std::size_t> line;
    const char* changedLine;
};

class GameModeFileChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(GameModeFileChangeTest, PickingAChoiceChangesExactlyThatSetting) {
    const ChangeCase& change = GetParam();
    const std::optional<OptionRow> row = RowLabelled("sd", change.label);
    ASSERT_TRUE(row.has_value()) << change.label;

    std::vector<std::string> expectedLines = kFixtureLines;
    if (change.line) {
        expectedLines.at(*change.line) = change.changedLine;
    }
    const std::string changed = Pick(kFixture, *row, change.choice);
    EXPECT_EQ(changed, JoinLines(expectedLines));
    if (change.line) {
        EXPECT_EQ(Shown(changed, *row), change.choice);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, GameModeFileChangeTest,
    testing::Values(
        ChangeCase{"DecimalTeamOption", "Respawn Delay:", "10", 15,
                   "gameOpt commonOption.respawnDelay \"10.0000\""},
        ChangeCase{"DecimalGameOption", "Plant Time:", "2.5", 5, "gameOpt sdData.plantTime \"2.5000\""},
        ChangeCase{"DecimalPlayerOption", "Max Health:", "200", 20,
                   "gameOpt commonOption.maxHealth \"200.0000\""},
        ChangeCase{"RegenerationToZero", "Health Regeneration:", "0", 21,
                   "gameOpt commonOption.healthRegen \"0.0000\""},
        ChangeCase{"WholeOptionWithoutDecimals", "Wave Spawn Delay:", "15", 16,
                   "gameOpt commonOption.waveRespawnDelay \"15\""},
        ChangeCase{"WholeGameOption", "Bomb Timer:", "60", 4, "gameOpt sdData.bombTimer \"60\""},
        ChangeCase{"LastLineKeepsItsMissingLineBreak", "Custom Classes:", "0", 27,
                   "gameOpt commonOption.allowCustomClasses \"0\""},
        ChangeCase{"OptionMissingFromTheFileIsNotAdded", "Headshots Only:", "1", std::nullopt, ""}),
    [](const testing::TestParamInfo<ChangeCase>& tested) { return std::string(tested.param.name); });

// A stored value that cannot be turned back into a choice, and one written by another tool
// without a point.
TEST(GameModeFile, ShowsStoredValuesTheWizardDidNotWrite) {
    const std::optional<OptionRow> plantTime = RowLabelled("sd", "Plant Time:");
    ASSERT_TRUE(plantTime.has_value());
    const std::vector<std::string>& choices = plantTime->choices;

    const std::string twoPointSevenFive = WriteOption(kFixture, plantTime->keyPrefix, "2.75");
    EXPECT_EQ(Shown(twoPointSevenFive, *plantTime), "2.7");
    EXPECT_EQ(std::find(choices.begin(), choices.end(), "2.7"), choices.end());

    const std::string withoutPoint = WriteOption(kFixture, plantTime->keyPrefix, "10");
    EXPECT_EQ(Shown(withoutPoint, *plantTime), "10");
    EXPECT_NE(std::find(choices.begin(), choices.end(), "10"), choices.end());
}

// Every choice of every option comes back as itself after being stored, so the wizard shows what
// was picked; decimal options are stored with four places, the others as the choice.
TEST(GameModeCatalogue, EveryChoiceIsShownAsPickedAfterStoring) {
    for (const char* code : {"war", "dom", "ctf", "grnd", "dm", "gun", "koth", "infect", "jugg", "conf",
                             "oic", "sab", "sd", "tdef", "tjugg", "dd"}) {
        for (const OptionRow& row : AllRows(LookUpGameModeOptions(code))) {
            const std::string text =
                "gameOpt gametype \"" + std::string(code) + "\"\r\n" + row.keyPrefix + "\"";
            for (const std::string& choice : row.choices) {
                const std::string picked = Pick(text, row, choice);
                EXPECT_EQ(Shown(picked, row), choice) << code << " " << row.label;
                const std::string stored = ReadOption(picked, row.keyPrefix);
                const std::size_t point = stored.find('.');
                const bool fourPlaces = point != std::string::npos && stored.size() == point + 5;
                EXPECT_EQ(fourPlaces, row.decimal) << code << " " << row.label << " " << stored;
            }
        }
    }
}

}  // namespace
}  // namespace zembrock
