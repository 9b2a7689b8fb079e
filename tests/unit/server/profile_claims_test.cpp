#include "server/profile_claims.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/fake_locks.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

using testing::IsEmpty;

// Two programs of the user, "ours" and another, sharing the locks and the registry folder.
class ProfileClaimsTest : public testing::Test {
protected:
    static SupervisorEntry Entry(const std::string& profile, int securePort, int openPort) {
        return {"/games/zembrock", profile, {{"Secure Game Port", securePort}, {"Open Game Port", openPort}}};
    }
    std::filesystem::path EntryFile(const std::string& lockName) const {
        return m_folder / (lockName + ".supervisor");
    }

    test::TempFolder m_folder;
    test::FakeLocks m_locks;
    ProfileClaims m_ours{m_folder.Path(), m_locks.Factory()};
    ProfileClaims m_other{m_folder.Path(), m_locks.Factory()};
};

TEST_F(ProfileClaimsTest, ProfileSupervisedElsewhereIsRefusedAndNothingIsHeld) {
    ASSERT_THAT(m_other.Claim("lock-a", Entry("Alpha", 27016, 27014)), IsEmpty());
    EXPECT_EQ(m_ours.Claim("lock-a", Entry("Alpha", 28016, 28014)),
              "Another zembrock-launcher supervises the profile \"Alpha\" of /games/zembrock.");
    EXPECT_FALSE(m_ours.Holds());
    // The other's claim is untouched by the refusal.
    EXPECT_TRUE(m_locks.Held("lock-a"));
    EXPECT_NE(test::ReadFile(EntryFile("lock-a")), "");
}

TEST_F(ProfileClaimsTest, PortOfAnotherRunningProfileIsRefusedNamingProfileAndPort) {
    ASSERT_THAT(m_other.Claim("lock-a", Entry("Alpha", 27016, 27014)), IsEmpty());
    EXPECT_EQ(m_ours.Claim("lock-b", Entry("Beta", 28016, 27016)),
              "The Open Game Port 27016 of the profile \"Beta\" of /games/zembrock is the Secure Game "
              "Port of the profile \"Alpha\" of /games/zembrock, which another zembrock-launcher "
              "supervises.");
    EXPECT_FALSE(m_ours.Holds());
    EXPECT_FALSE(m_locks.Held("lock-b"));
    EXPECT_FALSE(std::filesystem::exists(EntryFile("lock-b")));

    // Ports of their own start side by side; once the other stops, its ports are free.
    EXPECT_THAT(m_ours.Claim("lock-b", Entry("Beta", 28016, 28014)), IsEmpty());
    m_ours.Release();
    m_other.Release();
    EXPECT_FALSE(std::filesystem::exists(EntryFile("lock-a")));
    EXPECT_THAT(m_ours.Claim("lock-b", Entry("Beta", 28016, 27016)), IsEmpty());
}

TEST_F(ProfileClaimsTest, FileOfAProgramThatDiedIsRemovedAndItsPortsAreFree) {
    // Its lock went with its process; its file stayed.
    test::WriteFile(EntryFile("lock-a"), SupervisorEntryText(Entry("Alpha", 27016, 27014)));
    EXPECT_THAT(m_ours.Claim("lock-b", Entry("Beta", 27016, 27014)), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(EntryFile("lock-a")));
    EXPECT_EQ(ParseSupervisorEntry(test::ReadFile(EntryFile("lock-b"))).profile, "Beta");
}

TEST_F(ProfileClaimsTest, ClaimingAgainKeepsTheLockAndTellsTheNewPorts) {
    ASSERT_THAT(m_ours.Claim("lock-a", {"/games/zembrock", "Alpha", {}}), IsEmpty());
    ASSERT_THAT(m_ours.Claim("lock-a", Entry("Alpha", 27016, 27014)), IsEmpty());
    EXPECT_TRUE(m_ours.Holds());
    EXPECT_EQ(ParseSupervisorEntry(test::ReadFile(EntryFile("lock-a"))).ports.size(), 2U);
    // Another profile's claim gives up the first one.
    ASSERT_THAT(m_ours.Claim("lock-c", Entry("Gamma", 29016, 29014)), IsEmpty());
    EXPECT_FALSE(m_locks.Held("lock-a"));
    EXPECT_FALSE(std::filesystem::exists(EntryFile("lock-a")));
}

TEST(SupervisorEntryTest, TextRoundTripsAndDamagedPortLinesAreSkipped) {
    const SupervisorEntry entry{"C:\\Games\\Zembrock \xE9t\xE9", "Night \"B\"", {{"Auth Port", 8766}}};
    const SupervisorEntry back = ParseSupervisorEntry(SupervisorEntryText(entry));
    EXPECT_EQ(back.folderText, entry.folderText);
    EXPECT_EQ(back.profile, entry.profile);
    ASSERT_EQ(back.ports.size(), 1U);
    EXPECT_EQ(back.ports[0].caption, "Auth Port");
    EXPECT_EQ(back.ports[0].number, 8766);

    const SupervisorEntry damaged =
        ParseSupervisorEntry("Profile=X\r\nPort=\r\nPort=abc Auth\nPort=99999999999 Big\n");
    EXPECT_EQ(damaged.profile, "X");
    EXPECT_THAT(damaged.ports, IsEmpty());
}

TEST(ClaimedPortsTest, OnlyWholeNumbersAreClaimed) {
    ProfileFields fields;
    fields.serverPort = " 28016 ";
    fields.gamePort = "28x";
    fields.masterPort = "";
    const std::vector<ClaimedPort> ports = ClaimedPorts(fields);
    ASSERT_EQ(ports.size(), 2U);
    EXPECT_EQ(ports[0].caption, "Secure Game Port");
    EXPECT_EQ(ports[0].number, 28016);
    EXPECT_EQ(ports[1].caption, "Auth Port");
    EXPECT_EQ(ports[1].number, 8766);

    // The status endpoint's port counts once it is set, but not the system's choice (0).
    fields.supervision.statusPort = "0";
    EXPECT_EQ(ClaimedPorts(fields).size(), 2U);
    fields.supervision.statusPort = "9716";
    ASSERT_EQ(ClaimedPorts(fields).size(), 3U);
    EXPECT_EQ(ClaimedPorts(fields)[2].caption, "Status Endpoint Port");
    EXPECT_EQ(ClaimedPorts(fields)[2].number, 9716);
}

}  // namespace
}  // namespace zembrock
