// The user's settings on Windows: the registry's program settings of the current user.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/user_settings.h"
#include "platform/win32/windows_api.h"

namespace zembrock {
namespace {

// An application of its own, removed from the registry before and after the test.
constexpr const char* kApplication = "zembrock-launcher-test";

class RegistryUserSettingsTest : public ::testing::Test {
protected:
    RegistryUserSettingsTest() { Remove(); }
    ~RegistryUserSettingsTest() override { Remove(); }
    RegistryUserSettingsTest(const RegistryUserSettingsTest&) = delete;
    RegistryUserSettingsTest& operator=(const RegistryUserSettingsTest&) = delete;
    RegistryUserSettingsTest(RegistryUserSettingsTest&&) = delete;
    RegistryUserSettingsTest& operator=(RegistryUserSettingsTest&&) = delete;

    static void Remove() {
        RegDeleteTreeA(HKEY_CURRENT_USER,
                       (std::string("Software\\VB and VBA Program Settings\\") + kApplication).c_str());
    }

    std::unique_ptr<UserSettings> m_settings = CurrentUserSettings();
};

TEST_F(RegistryUserSettingsTest, WriteCreatesTheKeyAndReadsBackOneLine) {
    const std::string longFolder = "C:\\Games\\" + std::string(300, 'x');
    ASSERT_TRUE(m_settings->Write(kApplication, "Program", "GameFolder", "C:\\Games\\Caf\xE9\r\nnext line"));
    ASSERT_TRUE(m_settings->Write(kApplication, "Wine", "Command", longFolder));

    EXPECT_EQ(m_settings->Read(kApplication, "Program", "GameFolder"), "C:\\Games\\Caf\xE9");
    EXPECT_EQ(m_settings->Read(kApplication, "Wine", "Command"), longFolder);
    EXPECT_EQ(m_settings->Read(kApplication, "Program", "Other"), "");
}

}  // namespace
}  // namespace zembrock
