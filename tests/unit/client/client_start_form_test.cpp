#include "client/client_start_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "support/temp_folder.h"

namespace zembrock {
namespace {

TEST(ClientStartFormTest, LoadReadsTheStoredNameAndIdAndStartsTheFieldOfViewAt65) {
    test::TempFolder folder;
    test::WriteFile(folder / "pellagrix.ini",
                    "[Network]\r\nID=X\r\n[settings]\r\nname=Player One\r\nid=C12D3456\r\n");
    const ClientStartForm form = LoadClientStartForm(folder / "pellagrix.ini");
    EXPECT_EQ(form.playerName, "Player One");
    EXPECT_EQ(form.oldId, "C12D3456");
    EXPECT_EQ(form.newId, "00000000");
    EXPECT_EQ(form.fieldOfView, "65");
    EXPECT_EQ(form.fieldOfViewStep, 65);
    EXPECT_TRUE(form.restoreMainWindow);

    const ClientStartForm empty = LoadClientStartForm(folder / "missing.ini");
    EXPECT_EQ(empty.playerName, "");
    EXPECT_EQ(empty.oldId, "00000000");
    EXPECT_TRUE(empty.restoreMainWindow);
}

TEST(ClientStartFormTest, FieldOfViewOutsideItsRangeOrNotANumberIsStoredAs65) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"65", "65"}, {"90", "90"}, {"78", "78"}, {"91", "65"}, {"64", "65"}, {"7", "65"},
                 {"", "65"},   {"ab", "65"}, {"8x", "65"}, {"99", "65"}, {"00", "65"}};
    for (const auto& c : cases) {
        EXPECT_EQ(StoredFieldOfView(c.typed), c.stored) << '"' << c.typed << '"';
    }
}

TEST(ClientStartFormTest, DrawsAreRoundedToTheNearestLetterAndNumber) {
    const struct {
        std::array<double, 4> draws;
        const char* id;
    } cases[] = {
        {{0.0, 0.0, 0.0, 0.0}, "A00A0000"},
        // The first and last letter and number take half a step each.
        {{0.0999, 0.00505, 0.1001, 0.00004}, "A00B0000"},
        {{0.8999, 0.9949, 0.9001, 0.99996}, "E98F9999"},
        {{0.99999, 0.99999, 0.99999, 0.99999}, "F99F9999"},
        {{0.31, 0.25, 0.71, 0.1234}, "C25E1234"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClientIdFromDraws(c.draws), c.id);
    }
}

TEST(ClientStartFormTest, RandomIdsAreEightHexDigitsWithEveryLetterFromAToF) {
    ClientIdGenerator generator(12345);
    const std::regex form("[A-F][0-9]{2}[A-F][0-9]{4}");
    std::set<char> letters;
    std::set<std::string> ids;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = generator.Draw();
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        letters.insert(id[0]);
        letters.insert(id[3]);
        ids.insert(id);
    }
    EXPECT_EQ(letters, (std::set<char>{'A', 'B', 'C', 'D', 'E', 'F'}));
    EXPECT_GT(ids.size(), 1990U);
}

}  // namespace
}  // namespace zembrock
