#include "platform/posix/window_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace zembrock {
namespace {

constexpr std::string_view kHeader = "zembrock-windows 1\n";

TEST(WindowRecordsTest, RecordsComeBackWithEveryByteOfTheirTexts) {
    const std::vector<WindowRecord> records = {
        {0x1234501, 0, true, "IW5 WinConsole", "Call of Duty\xAE\n 3 \"Server\""},
        {0x1234502, 0x1234501, false, "Edit", std::string("\0\r\n", 3)},
    };
    const std::optional<std::vector<WindowRecord>> decoded =
        DecodeWindowRecords(EncodeWindowRecords(records));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ((*decoded)[i].handle, records[i].handle);
        EXPECT_EQ((*decoded)[i].parent, records[i].parent);
        EXPECT_EQ((*decoded)[i].visible, records[i].visible);
        EXPECT_EQ((*decoded)[i].className, records[i].className);
        EXPECT_EQ((*decoded)[i].name, records[i].name);
    }
}

struct BadFileCase {
    const char* name;
    std::string records;  // after the header
};

class DecodeWindowRecordsRefusesTest : public testing::TestWithParam<BadFileCase> {};

// A windows file is read from a folder other processes write to: lengths that do not match the
// bytes there make the whole file unreadable, never records cut from the wrong bytes.
TEST_P(DecodeWindowRecordsRefusesTest, FileIsNotTaken) {
    EXPECT_FALSE(DecodeWindowRecords(std::string(kHeader) + GetParam().records));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecodeWindowRecordsRefusesTest,
    testing::Values(BadFileCase{"NameLongerThanTheFile", "1 0 1 4 9\nEditabc\n"},
                    BadFileCase{"ClassLongerThanTheFile", "1 0 1 40 0\nEdit\n"},
                    BadFileCase{"NoLineFeedAfterTheTexts", "1 0 1 4 1\nEditXY"},
                    BadFileCase{"MissingNumber", "1 0 1 4\nEdit\n"},
                    // Found by fuzzing: a name length one short of the top of its range wrapped
                    // round when one was added to it, and every such record took the rest of the
                    // file as its name (a file of many of them took memory by the square).
                    BadFileCase{"NameLengthAtTheTopOfItsRange",
                                "1 0 1 0 18446744073709551615\n1 0 1 0 18446744073709551615\n"}),
    [](const testing::TestParamInfo<BadFileCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zembrock
