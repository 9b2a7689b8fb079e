#include "browser/browser_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace zembrock {
namespace {

class BrowserSettingsTest : public testing::Test {
protected:
    test::TempFolder m_folder;
    std::filesystem::path m_file = BrowserSettingsPath(m_folder.Path());
};

TEST_F(BrowserSettingsTest, AMissingFileGivesTheDefaultsWithNoMaster) {
    EXPECT_EQ(m_file, m_folder / "browser.ini");
    const BrowserSettings settings = LoadBrowserSettings(m_file);
    EXPECT_EQ(settings, BrowserSettings{});
    EXPECT_FALSE(settings.MasterConfigured());
    EXPECT_EQ(settings.masterPort, 27017);
    EXPECT_EQ(settings.defaultServerName, "Pellagrix Official");
    EXPECT_EQ(settings.DefaultServerAddress(), "127.0.0.1:27017");
}

TEST_F(BrowserSettingsTest, KeysAreFoundInAnyCaseAndTrimmed) {
    test::WriteFile(
        m_file,
        "[browser]\r\nmasterserver = master.example \r\nMASTERPORT=28000\r\n"
        "DefaultServerName=Demo server\r\ndefaultserver=10.0.0.9\r\nDefaultServerPort= 28960\r\n");
    const BrowserSettings settings = LoadBrowserSettings(m_file);
    EXPECT_TRUE(settings.MasterConfigured());
    EXPECT_EQ(settings.masterServer, "master.example");
    EXPECT_EQ(settings.masterPort, 28000);
    EXPECT_EQ(settings.defaultServerName, "Demo server");
    EXPECT_EQ(settings.DefaultServerAddress(), "10.0.0.9:28960");
}

TEST_F(BrowserSettingsTest, UnusableValuesKeepTheirDefaults) {
    struct Case {
        const char* key;
        const char* value;
    };
    const std::vector<Case> cases = {
        {"MasterPort", "0"},
        {"MasterPort", "65536"},
        {"MasterPort", "27o17"},
        {"MasterPort", "-1"},
        {"MasterPort", "   "},
        {"DefaultServerPort", "99999999999999"},
        {"DefaultServer", "1.2.3.4:5"},
        {"DefaultServer", "a,b"},
        {"DefaultServerName", "Mine, really"},
        {"DefaultServerName", ""},
        {"WatchIntervalSeconds", "ten"},
        {"WatchIntervalSeconds", "10s"},
        {"WatchIntervalSeconds", "-"},
        {"WatchIntervalSeconds", "1-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        test::WriteFile(m_file, std::string("[Browser]\r\n") + c.key + "=" + c.value + "\r\n");
        EXPECT_EQ(LoadBrowserSettings(m_file), BrowserSettings{});
    }
}

// The watch interval is 30 seconds unless told otherwise, and never shorter than 5 seconds
// (nor longer than a day).
TEST_F(BrowserSettingsTest, WatchIntervalIsClampedToItsRange) {
    EXPECT_EQ(LoadBrowserSettings(m_file).watchIntervalSeconds, 30);
    struct Case {
        const char* value;
        std::int64_t seconds;
    };
    const std::vector<Case> cases = {
        {"12", 12}, {" 5 ", 5}, {"4", 5}, {"0", 5}, {"-30", 5}, {"86400", 86400}, {"999999999999", 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        test::WriteFile(m_file, std::string("[Browser]\r\nWatchIntervalSeconds=") + c.value + "\r\n");
        EXPECT_EQ(LoadBrowserSettings(m_file).watchIntervalSeconds, c.seconds);
    }
}

TEST_F(BrowserSettingsTest, SaveWritesEveryKeyAndKeepsTheRestOfTheFile) {
    test::WriteFile(m_file, "; the browser's settings\r\n[Other]\r\nKEEP=1\r\n");
    BrowserSettings settings;
    settings.masterServer = "127.0.0.1";
    settings.masterPort = 40000;
    settings.defaultServerName = "Demo";
    settings.defaultServer = "127.0.0.2";
    settings.defaultServerPort = 28960;
    settings.watchIntervalSeconds = 12;
    ASSERT_TRUE(SaveBrowserSettings(m_file, settings));
    EXPECT_EQ(LoadBrowserSettings(m_file), settings);
    const std::string text = test::ReadFile(m_file);
    EXPECT_TRUE(text.starts_with("; the browser's settings\r\n[Other]\r\nKEEP=1\r\n")) << text;
    EXPECT_NE(text.find("MASTERSERVER=127.0.0.1\r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace zembrock
