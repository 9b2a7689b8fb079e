#include "client/client_launcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/chooser.h"
#include "core/event_log.h"
#include "core/ini_file.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/fake_dialogs.h"
#include "support/fake_timer.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

using testing::ElementsAre;

enum class Files { None, Client, Launcher, Both };

// The client start in a program folder of its own, on a fake desktop; the test ticks Timer1.
class ClientLauncherTest : public testing::Test {
protected:
    ClientLauncherTest() {
        m_interfaces.Fill({"10.0.0.5", "192.168.1.20", "ANY IP"});
        m_interfaces.SelectIndex(1);
        m_pointer.windowTitle = kStartWindowTitle;
        m_launcher.SetObserver([this] { ++m_changes; });
        m_launcher.SetRestoreMainWindow([this] { ++m_restores; });
    }

    void Install(Files files) {
        if (files == Files::Client || files == Files::Both) {
            test::WriteFile(m_folder / "Zembrock.exe", "client");
        }
        if (files == Files::Launcher || files == Files::Both) {
            test::WriteFile(m_folder / "MW3Launcher.exe", "launcher");
        }
    }

    ClientStartForm Form(const std::string& name, const std::string& oldId, const std::string& newId,
                         const std::string& fieldOfView = "65") {
        ClientStartForm form;
        form.restoreMainWindow = true;
        form.playerName = name;
        form.oldId = oldId;
        form.newId = newId;
        form.fieldOfView = fieldOfView;
        return form;
    }

    std::string Stored(const char* section, const char* key) {
        return IniDocument::Load(m_folder / "pellagrix.ini").Value(section, key).value_or("<none>");
    }

    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        for (const LogEntry& entry : m_log.Entries()) {
            texts.push_back(entry.text);
        }
        return texts;
    }

    // Starts through "OK" with only the client present.
    void StartClient() {
        Install(Files::Client);
        ClientStartForm form = Form("Player", "A11B2222", "00000000");
        ASSERT_TRUE(m_launcher.Accept(form, m_interfaces));
        ASSERT_TRUE(m_launcher.Starting());
    }

    test::TempFolder m_folder;
    test::FakeShell m_shell;
    test::FakePointerInput m_pointer;
    test::FakeDialogs m_dialogs;
    test::FakeClock m_clock{1000};
    test::FakeEventPump m_pump;
    test::FakeTimer m_timer;
    EventLog m_log{m_folder / "systemlog.txt", m_clock, m_pump, [] { return std::string("T"); }};
    Chooser m_interfaces;
    ClientLauncher m_launcher{
        m_folder.Path(), ClientLauncherPorts{m_shell, m_pointer, m_dialogs, m_clock, m_pump, m_timer, m_log},
        7};
    int m_changes = 0;
    int m_restores = 0;
};

TEST_F(ClientLauncherTest, OkStoresNameInterfaceIdAndFieldOfView) {
    const struct {
        const char* name;
        const char* oldId;
        const char* newId;
        const char* fieldOfView;
        std::int64_t interfaceIndex;
        const char* storedId;  // "random": a drawn ID
        const char* storedFieldOfView;
        const char* storedInterface;
        bool idMessage;
    } cases[] = {
        {"no stored id draws one whatever was typed", "00000000", "C11D2222", "70", 1, "random", "70", "1",
         false},
        {"zeros keep the stored id", "A11B2222", "00000000", "65", 0, "A11B2222", "65", "0", false},
        {"the stored id again keeps it", "A11B2222", "A11B2222", "90", 2, "A11B2222", "90", "255", false},
        {"a new id of 8 characters is stored", "A11B2222", "C33D4444", "91", 1, "C33D4444", "65", "1", false},
        {"a new id of 7 characters keeps the stored one", "A11B2222", "C33D444", "64", 1, "A11B2222", "65",
         "1", true},
        {"an empty field of view is 65", "A11B2222", "00000000", "", 1, "A11B2222", "65", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(m_folder / "pellagrix.ini",
                        std::string("; the game's own comment\r\n[Settings]\r\nName=Old\r\nID=") + c.oldId +
                            "\r\nFOV=80\r\nColorblind=1\r\n[Network]\r\nNetworkInterface=0\r\n");
        m_dialogs.messages.clear();
        m_interfaces.SelectIndex(c.interfaceIndex);
        ClientStartForm form = Form("New Name", c.oldId, c.newId, c.fieldOfView);

        EXPECT_TRUE(m_launcher.Accept(form, m_interfaces));

        EXPECT_EQ(Stored("Settings", "NAME"), "New Name");
        EXPECT_EQ(Stored("Network", "NetworkInterface"), c.storedInterface);
        EXPECT_EQ(Stored("Settings", "FOV"), c.storedFieldOfView);
        EXPECT_EQ(form.fieldOfView, c.storedFieldOfView);
        if (std::string(c.storedId) == "random") {
            EXPECT_TRUE(std::regex_match(Stored("Settings", "ID"), std::regex("[A-F][0-9]{2}[A-F][0-9]{4}")));
            EXPECT_EQ(form.newId, Stored("Settings", "ID"));
        } else {
            EXPECT_EQ(Stored("Settings", "ID"), c.storedId);
        }
        const std::string file = test::ReadFile(m_folder / "pellagrix.ini");
        EXPECT_EQ(file.rfind("; the game's own comment\r\n", 0), 0U);
        EXPECT_NE(file.find("Colorblind=1\r\n"), std::string::npos);
        ASSERT_EQ(m_dialogs.messages.size(), c.idMessage ? 2U : 1U);  // the last: no launcher here
        if (c.idMessage) {
            EXPECT_EQ(m_dialogs.messages[0].title, "New ID input.");
            EXPECT_EQ(m_dialogs.messages[0].text, "Invalid ID, leaving current settings.");
        }
    }
}

TEST_F(ClientLauncherTest, AnEmptyNameIsRefusedAndNothingIsWritten) {
    test::WriteFile(m_folder / "pellagrix.ini", "[Settings]\r\nName=Kept\r\n");
    Install(Files::Client);
    ClientStartForm form = Form("", "00000000", "00000000", "99");

    EXPECT_FALSE(m_launcher.Accept(form, m_interfaces));

    ASSERT_EQ(m_dialogs.messages.size(), 1U);
    EXPECT_EQ(m_dialogs.messages[0].title, "Invalid player name.");
    EXPECT_EQ(m_dialogs.messages[0].text, "Please enter a player name.");
    EXPECT_EQ(test::ReadFile(m_folder / "pellagrix.ini"), "[Settings]\r\nName=Kept\r\n");
    EXPECT_FALSE(m_launcher.Starting());
    EXPECT_TRUE(form.restoreMainWindow);
}

TEST_F(ClientLauncherTest, OkChoosesTheLauncherOverTheClient) {
    const struct {
        const char* name;
        Files files;
        std::vector<std::string> opened;
        bool timer;
        bool restore;
        const char* message;
    } cases[] = {
        {"launcher and client", Files::Both, {"MW3Launcher.exe MP"}, false, false, nullptr},
        {"launcher only", Files::Launcher, {"MW3Launcher.exe MP"}, false, false, nullptr},
        {"client only", Files::Client, {}, true, false, nullptr},
        {"neither",
         Files::None,
         {},
         false,
         true,
         "No launcher founded (MW3Launcher.exe OR Zembrock.exe) abording operation."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::FakeShell shell;
        test::FakeDialogs dialogs;
        test::FakeTimer timer;
        ClientLauncher launcher(
            folder.Path(), ClientLauncherPorts{shell, m_pointer, dialogs, m_clock, m_pump, timer, m_log}, 1);
        if (c.files == Files::Client || c.files == Files::Both) {
            test::WriteFile(folder / "Zembrock.exe", "client");
        }
        if (c.files == Files::Launcher || c.files == Files::Both) {
            test::WriteFile(folder / "MW3Launcher.exe", "launcher");
        }
        ClientStartForm form = Form("Player", "A11B2222", "00000000");

        EXPECT_TRUE(launcher.Accept(form, m_interfaces));

        std::vector<std::string> opened;
        for (const auto& open : shell.opened) {
            EXPECT_EQ(open.folder, folder.Path());
            opened.push_back(open.file + " " + open.parameters);
        }
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(timer.Active(), c.timer);
        EXPECT_EQ(timer.starts, c.timer ? std::vector<std::uint32_t>{100} : std::vector<std::uint32_t>{});
        EXPECT_EQ(form.restoreMainWindow, c.restore);
        if (c.message != nullptr) {
            ASSERT_EQ(dialogs.messages.size(), 1U);
            EXPECT_EQ(dialogs.messages[0].title, "Starting Lan/Online MW3");
            EXPECT_EQ(dialogs.messages[0].text, c.message);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
    }
}

TEST_F(ClientLauncherTest, AStartThatCannotBeMadeIsToldAndBringsTheMainWindowBack) {
    Install(Files::Launcher);
    m_shell.result = {false, "MW3Launcher.exe is a Windows program and Wine is not installed."};
    ClientStartForm launcherForm = Form("Player", "A11B2222", "00000000");
    EXPECT_TRUE(m_launcher.Accept(launcherForm, m_interfaces));
    EXPECT_TRUE(launcherForm.restoreMainWindow);
    ASSERT_EQ(m_dialogs.messages.size(), 1U);
    EXPECT_EQ(m_dialogs.messages[0].text, m_shell.result.failure);

    // Without a way to click, the client would wait at its start window for ever: not started.
    std::filesystem::remove(m_folder / "MW3Launcher.exe");
    Install(Files::Client);
    m_pointer.unavailable = "There is no X11 display.";
    ClientStartForm clientForm = Form("Player", "A11B2222", "00000000");
    EXPECT_TRUE(m_launcher.Accept(clientForm, m_interfaces));
    EXPECT_TRUE(clientForm.restoreMainWindow);
    EXPECT_FALSE(m_launcher.Starting());
    ASSERT_EQ(m_dialogs.messages.size(), 2U);
    EXPECT_THAT(m_dialogs.messages[1].text, testing::HasSubstr("There is no X11 display."));
    EXPECT_EQ(m_shell.opened.size(), 1U);
}

TEST_F(ClientLauncherTest, TicksStartTheClientOnceThenClickTheStartWindowTwiceAndPutThePointerBack) {
    StartClient();
    m_pointer.pointer = ScreenPoint{11, 22};

    m_launcher.Tick();
    ASSERT_EQ(m_shell.opened.size(), 1U);
    EXPECT_EQ(m_shell.opened[0].file, "Zembrock.exe");
    EXPECT_EQ(m_shell.opened[0].parameters, "");
    EXPECT_EQ(m_shell.opened[0].folder, m_folder.Path());
    EXPECT_EQ(m_clock.sleeps, std::vector<std::uint32_t>{2500});
    EXPECT_TRUE(m_launcher.ClientStarted());

    for (int tick = 0; tick < 5; ++tick) {
        m_launcher.Tick();
    }
    EXPECT_EQ(m_shell.opened.size(), 1U);
    EXPECT_TRUE(m_pointer.actions.empty());
    EXPECT_TRUE(m_launcher.Starting());

    m_pointer.window = ScreenRect{100, 80, 900, 730};
    m_launcher.Tick();
    EXPECT_THAT(m_pointer.actions, ElementsAre("foreground 7", "move 350,675", "press", "release",
                                               "move 505,675", "press", "release", "set 11,22"));
    EXPECT_EQ(m_pointer.searches.back(), "Pellagrix Modern Warfare 3 Offline/LAN gameplay MOD 2.7.0.1");
    EXPECT_EQ(m_clock.sleeps, (std::vector<std::uint32_t>{2500, 150, 150}));
    EXPECT_EQ(m_pump.passes, 2);
    EXPECT_FALSE(m_launcher.Starting());
    EXPECT_FALSE(m_launcher.ClientStarted());
    EXPECT_EQ(m_restores, 0);
    EXPECT_EQ(m_changes, 2);  // started, finished

    m_launcher.Tick();
    EXPECT_EQ(m_pointer.actions.size(), 8U);
}

// A start window that goes away or is covered while it is being clicked.
struct VanishingWindowCase {
    const char* name;
    int closeAtPress;
    bool covered;
    std::vector<std::string> actions;
};

class VanishingStartWindowTest : public ClientLauncherTest,
                                 public testing::WithParamInterface<VanishingWindowCase> {};

TEST_P(VanishingStartWindowTest, GetsNoFurtherPressOrReleaseAndTheStartFails) {
    StartClient();
    m_launcher.Tick();
    m_pointer.pointer = ScreenPoint{11, 22};
    m_pointer.window = ScreenRect{100, 80, 900, 730};
    m_pointer.closeAtPress = GetParam().closeAtPress;
    m_pointer.covered = GetParam().covered;

    m_launcher.Tick();

    EXPECT_EQ(m_pointer.actions, GetParam().actions);
    EXPECT_FALSE(m_launcher.Starting());
    EXPECT_EQ(m_restores, 1);
    EXPECT_EQ(m_log.Entries().back().colour, kLogFailure);
    EXPECT_THAT(LogTexts(), testing::Not(testing::Contains("Game client's start window clicked.")));
    ASSERT_EQ(m_dialogs.notices.size(), 1U);
    EXPECT_EQ(m_dialogs.notices[0].text, m_log.Entries().back().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VanishingStartWindowTest,
    testing::Values(VanishingWindowCase{"ClosedByTheFirstPress",
                                        1,
                                        false,
                                        {"foreground 7", "move 350,675", "press", "abandon", "set 11,22"}},
                    VanishingWindowCase{"ClosedByTheSecondPress",
                                        2,
                                        false,
                                        {"foreground 7", "move 350,675", "press", "release", "move 505,675",
                                         "press", "abandon", "set 11,22"}},
                    VanishingWindowCase{"CoveredBeforeTheFirstPress",
                                        0,
                                        true,
                                        {"foreground 7", "move 350,675", "set 11,22"}}),
    [](const testing::TestParamInfo<VanishingWindowCase>& tested) { return std::string(tested.param.name); });

TEST_F(ClientLauncherTest, ATickWhileAClickIsHeldDoesNotClickAgain) {
    StartClient();
    m_launcher.Tick();
    m_pointer.window = ScreenRect{0, 0, 800, 650};
    m_pump.onPass = [this] { m_launcher.Tick(); };

    m_launcher.Tick();

    EXPECT_EQ(std::count(m_pointer.actions.begin(), m_pointer.actions.end(), "press"), 2);
    EXPECT_EQ(m_shell.opened.size(), 1U);
}

TEST_F(ClientLauncherTest, TheWaitForTheStartWindowEndsAfterTwoMinutes) {
    StartClient();
    m_launcher.Tick();
    m_clock.Advance(120000 - 2500 - 1);
    m_launcher.Tick();
    EXPECT_TRUE(m_launcher.Starting());
    EXPECT_EQ(m_restores, 0);

    m_clock.Advance(1);
    m_launcher.Tick();

    EXPECT_FALSE(m_launcher.Starting());
    EXPECT_FALSE(m_launcher.ClientStarted());
    EXPECT_EQ(m_restores, 1);
    ASSERT_EQ(m_dialogs.notices.size(), 1U);
    EXPECT_EQ(
        m_dialogs.notices[0].text,
        "The game client's start window did not appear within 120 seconds; the client start was given up.");
    EXPECT_EQ(m_log.Entries().back().text, m_dialogs.notices[0].text);
    EXPECT_EQ(m_log.Entries().back().colour, kLogFailure);
    EXPECT_TRUE(m_pointer.actions.empty());
}

TEST_F(ClientLauncherTest, AClientThatCannotBeStartedIsToldAtOnceNotWaitedFor) {
    StartClient();
    m_shell.result = {false, "Zembrock.exe cannot be run."};

    m_launcher.Tick();

    EXPECT_FALSE(m_launcher.Starting());
    EXPECT_TRUE(m_clock.sleeps.empty());
    EXPECT_EQ(m_restores, 1);
    ASSERT_EQ(m_dialogs.notices.size(), 1U);
    EXPECT_EQ(m_dialogs.notices[0].text, "Zembrock.exe cannot be run.");
    EXPECT_THAT(LogTexts(), testing::Contains("Zembrock.exe cannot be run."));
}

TEST_F(ClientLauncherTest, NoSecondStartWhileTheFirstIsStarting) {
    StartClient();
    test::WriteFile(m_folder / "pellagrix.ini", "[Settings]\r\nName=Player\r\n");
    ClientStartForm again = Form("Other", "A11B2222", "00000000");

    EXPECT_FALSE(m_launcher.Accept(again, m_interfaces));

    ASSERT_EQ(m_dialogs.messages.size(), 1U);
    EXPECT_EQ(m_dialogs.messages[0].text, kStillStartingText);
    EXPECT_EQ(test::ReadFile(m_folder / "pellagrix.ini"), "[Settings]\r\nName=Player\r\n");
    EXPECT_EQ(m_timer.starts.size(), 1U);
}

}  // namespace
}  // namespace zembrock
