// The client start end to end on this system's desktop: the real shell starts the stand-in game
// client or launcher, and the real pointer input clicks the stand-in's start window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "client/client_launcher.h"
#include "core/chooser.h"
#include "core/event_log.h"
#include "core/ini_file.h"
#include "platform/event_pump.h"
#include "platform/pointer_input.h"
#include "platform/shell.h"
#include "platform/system_clock.h"
#include "support/eventually.h"
#include "support/fake_dialogs.h"
#include "support/fake_timer.h"
#include "support/standin_client_record.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

using testing::ElementsAre;

constexpr const char* kDelayVariable = "ZEMBROCK_STANDIN_CLIENT_DELAY_MS";
constexpr const char* kTitleVariable = "ZEMBROCK_STANDIN_CLIENT_TITLE";
constexpr const char* kCloseOnPressVariable = "ZEMBROCK_STANDIN_CLIENT_CLOSE_ON_PRESS";
// Wine starts a program slowly.
constexpr auto kWinePatience = std::chrono::seconds(30);

// An option of the stand-in client, inherited by the programs the shell starts; empty unsets it.
void SetClientOption(const char* variable, const char* value) {
#ifdef _WIN32
    _putenv_s(variable, value);
#else
    setenv(variable, value, 1);
#endif
}

void SetStartWindowDelay(const char* ms) {
    SetClientOption(kDelayVariable, ms);
}

class ClientStartTest : public testing::Test {
protected:
    void SetUp() override {
        if (const std::optional<std::string> reason = m_pointer->Unavailable()) {
            GTEST_SKIP() << *reason;
        }
        m_interfaces.Fill({"127.0.0.1", "ANY IP"});
        m_interfaces.SelectIndex(1);
    }
    void TearDown() override {
        for (const char* variable : {kDelayVariable, kTitleVariable, kCloseOnPressVariable}) {
            SetClientOption(variable, "");
        }
    }

    void Install(const char* source, const char* name) {
        std::filesystem::copy_file(source, m_folder / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Calls Timer1's handler every 100 ms, as the timer would, until the launcher stops the timer
    // (30 s at most: Wine starts a program slowly); how many ticks found the client started.
    int TickUntilStopped() {
        int waitingTicks = 0;
        for (int tick = 0; tick < 300 && m_timer.Active(); ++tick) {
            m_launcher.Tick();
            waitingTicks += m_launcher.ClientStarted() ? 1 : 0;
            m_clock.SleepMs(kClientTimerIntervalMs);
        }
        return waitingTicks;
    }

    ClientStartForm Form() {
        ClientStartForm form = LoadClientStartForm(m_launcher.SettingsFile());
        form.playerName = "Ace";
        return form;
    }

    test::TempFolder m_folder;
    std::unique_ptr<Shell> m_shell = SystemShell();
    std::unique_ptr<PointerInput> m_pointer = SystemPointerInput();
    std::unique_ptr<EventPump> m_pump = ThreadEventPump();
    SystemClock m_clock;
    test::FakeDialogs m_dialogs;
    test::FakeTimer m_timer;  // ticked by the test every 100 ms, as Timer1 would tick
    EventLog m_log{m_folder / "systemlog.txt", m_clock, *m_pump};
    Chooser m_interfaces;
    ClientLauncher m_launcher{
        m_folder.Path(),
        ClientLauncherPorts{*m_shell, *m_pointer, m_dialogs, m_clock, *m_pump, m_timer, m_log}, 1};
};

TEST_F(ClientStartTest, TheClientIsStartedOnceAndItsStartWindowClickedTwiceWithThePointerPutBack) {
    // The window opens a second after the settle wait: some ticks find nothing and start nothing.
    SetStartWindowDelay("3500");
    Install(ZEMBROCK_STANDIN_CLIENT, "Zembrock.exe");
    const ScreenPoint userPointer{1000, 30};
    m_pointer->SetPointerPosition(userPointer);
    ClientStartForm form = Form();

    ASSERT_TRUE(m_launcher.Accept(form, m_interfaces));
    ASSERT_TRUE(m_timer.Active());
    EXPECT_GT(TickUntilStopped(), 3);
    ASSERT_FALSE(m_timer.Active()) << "the start window was never clicked";
    EXPECT_TRUE(m_dialogs.notices.empty());
    const auto record = [this] { return test::ReadStandinClientRecord(m_folder / "Zembrock-record.txt"); };
    ASSERT_TRUE(test::Eventually([&] { return record().closed; }, kWinePatience));
    const test::StandinClientRecord clicked = record();
    EXPECT_THAT(clicked.clicks, ElementsAre(test::RecordedClick{.x = 250, .y = 595},
                                            test::RecordedClick{.x = 405, .y = 595}));
    EXPECT_EQ(std::count(clicked.lines.begin(), clicked.lines.end(), "started"), 1);
    EXPECT_EQ(m_pointer->PointerPosition(), userPointer);
    EXPECT_EQ(ReadIniKey("Settings", "Name", m_launcher.SettingsFile(), ""), "Ace");
    EXPECT_EQ(ReadIniKey("Network", "NetworkInterface", m_launcher.SettingsFile(), ""), "255");
}

// The start window closes at the first press, over another program's window at the same place:
// neither the press's release nor the second click may reach that window.
TEST_F(ClientStartTest, AStartWindowThatClosesAtOnceLetsNoClickIntoTheWindowUnderIt) {
#ifdef _WIN32
    // Under Wine the stand-in's start window, opened over another stand-in, neither takes the
    // launcher's press nor leaves the test's two clicks to the window under it; until that is
    // understood the Windows build checks the top-window query in its desktop test only.
    GTEST_SKIP() << "the start window over another window is not yet reproduced under Wine";
#endif
    SetClientOption(kTitleVariable, "Another program");
    SetStartWindowDelay("0");
    Install(ZEMBROCK_STANDIN_CLIENT, "Underneath.exe");
    ASSERT_TRUE(m_shell->Open(m_folder.Path(), "Underneath.exe", "").started);
    const auto underneath = [this] {
        return test::ReadStandinClientRecord(m_folder / "Underneath-record.txt");
    };
    ASSERT_TRUE(test::Eventually([&] { return underneath().window.has_value(); }, kWinePatience));
    SetClientOption(kTitleVariable, "");
    SetClientOption(kCloseOnPressVariable, "1");
    SetStartWindowDelay("500");
    Install(ZEMBROCK_STANDIN_CLIENT, "Zembrock.exe");
    ClientStartForm form = Form();

    ASSERT_TRUE(m_launcher.Accept(form, m_interfaces));
    TickUntilStopped();

    ASSERT_FALSE(m_timer.Active()) << "the start window was never found";
    const test::StandinClientRecord start = test::ReadStandinClientRecord(m_folder / "Zembrock-record.txt");
    EXPECT_TRUE(start.closed);
    EXPECT_EQ(std::count(start.lines.begin(), start.lines.end(), "press 1 250 595"), 1);
    // Whatever the window under it would have received has arrived by the time it is clicked here.
    const ScreenPoint free{underneath().window->left + 10, underneath().window->top + 10};
    for (int click = 0; click < 2; ++click) {
        m_pointer->MovePointer(free);
        m_pointer->PressLeftButton();
        m_pointer->ReleaseLeftButton();
    }
    ASSERT_TRUE(test::Eventually([&] { return underneath().closed; }, kWinePatience));
    const test::StandinClientRecord under = underneath();
    EXPECT_THAT(under.clicks,
                ElementsAre(test::RecordedClick{.x = 10, .y = 10}, test::RecordedClick{.x = 10, .y = 10}));
    // Nothing but the test's own two clicks: no release of the launcher's, no press.
    EXPECT_EQ(std::count_if(under.lines.begin(), under.lines.end(),
                            [](const std::string& line) {
                                return line.starts_with("press ") || line.starts_with("release ");
                            }),
              4);
    // The launcher told of the failed start instead of a click.
    ASSERT_EQ(m_dialogs.notices.size(), 1U);
    EXPECT_EQ(m_log.Entries().back().text, m_dialogs.notices[0].text);
    EXPECT_EQ(m_log.Entries().back().colour, kLogFailure);
}

TEST_F(ClientStartTest, WithTheLauncherPresentOnlyTheLauncherRunsWithMP) {
    SetStartWindowDelay("100");
    Install(ZEMBROCK_STANDIN_CLIENT, "Zembrock.exe");
    Install(ZEMBROCK_STANDIN_LAUNCHER, "MW3Launcher.exe");
    ClientStartForm form = Form();

    ASSERT_TRUE(m_launcher.Accept(form, m_interfaces));

    EXPECT_FALSE(m_timer.Active());
    EXPECT_FALSE(form.restoreMainWindow);
    EXPECT_TRUE(test::Eventually(
        [&] { return test::ReadFile(m_folder / "MW3Launcher-record.txt") == "arguments MP\n"; },
        kWinePatience));
    m_clock.SleepMs(1000);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Zembrock-record.txt"));
}

}  // namespace
}  // namespace zembrock
