#include "browser/server_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/fake_dialogs.h"
#include "support/fake_network.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// The fake dialogs, also keeping the text each input box was opened with.
class RecordingDialogs final : public Dialogs {
public:
    bool AskYesNo(const std::string& title, const std::string& text, DialogIcon icon,
                  DefaultAnswer defaultAnswer) override {
        return fake.AskYesNo(title, text, icon, defaultAnswer);
    }
    void ShowMessage(const std::string& title, const std::string& text, DialogIcon icon) override {
        fake.ShowMessage(title, text, icon);
    }
    void Notify(const std::string& title, const std::string& text, DialogIcon icon) override {
        fake.Notify(title, text, icon);
    }
    std::optional<std::string> AskText(const std::string& title, const std::string& prompt,
                                       const std::string& initial) override {
        initialTexts.push_back(initial);
        return fake.AskText(title, prompt, initial);
    }
    std::optional<Colour> ChooseColour(Colour initial, std::array<Colour, kCustomColourCount>& custom,
                                       bool fullOpen) override {
        return fake.ChooseColour(initial, custom, fullOpen);
    }

    test::FakeDialogs fake;
    Texts initialTexts;
};

class ServerListTest : public testing::Test {
protected:
    void Load(const std::optional<std::string>& content, const BrowserSettings& settings = {}) {
        if (content) {
            test::WriteFile(m_file, *content);
        } else {
            fs::remove(m_file);
        }
        LoadServerList(m_list, m_file, settings);
    }
    Texts MessageTexts() const {
        Texts texts;
        for (const auto& message : m_dialogs.fake.messages) {
            texts.push_back(message.title + " | " + message.text);
        }
        return texts;
    }

    test::TempFolder m_folder;
    fs::path m_file = ServerListPath(m_folder.Path());
    ServerList m_list;
    RecordingDialogs m_dialogs;
};

struct LoadCase {
    const char* name;
    std::optional<std::string> content;
    Texts names;
    Texts addresses;
    bool changed;
    const char* ip;
    const char* port;
};

TEST_F(ServerListTest, LoadKeepsNamesAndAddressesInStepAndChoosesTheFirst) {
    const std::vector<LoadCase> cases = {
        {"one entry",
         "My server,1.2.3.4:28960\r\n",
         {"My server"},
         {"1.2.3.4:28960"},
         false,
         "1.2.3.4",
         "28960"},
        {"name cut at its comma", "A,B,1.2.3.4:1\r\n", {"A"}, {"B"}, false, "B", ""},
        {"missing file",
         std::nullopt,
         {"Pellagrix Official"},
         {"127.0.0.1:27017"},
         true,
         "127.0.0.1",
         "27017"},
        {"empty file", "", {"Pellagrix Official"}, {"127.0.0.1:27017"}, true, "127.0.0.1", "27017"},
        {"only empty lines",
         "\r\n\r\n\n",
         {"Pellagrix Official"},
         {"127.0.0.1:27017"},
         true,
         "127.0.0.1",
         "27017"},
        {"line without a comma",
         "One,1.1.1.1:1\r\nlonely\r\nThree,3.3.3.3:3\r\n",
         {"One", "lonely", "Three"},
         {"1.1.1.1:1", "", "3.3.3.3:3"},
         false,
         "1.1.1.1",
         "1"},
        {"only lines without a comma", "first\r\nsecond\r\n", {"first", "second"}, {"", ""}, false, "", ""},
        {"empty lines between, LF ends, no last end",
         "\r\nA,1.1.1.1:1\n\nB,2.2.2.2:2",
         {"A", "B"},
         {"1.1.1.1:1", "2.2.2.2:2"},
         false,
         "1.1.1.1",
         "1"},
        {"empty name", ",9.9.9.9:9\r\n", {""}, {"9.9.9.9:9"}, false, "9.9.9.9", "9"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.content);
        EXPECT_EQ(m_list.names.entries, c.names);
        EXPECT_EQ(m_list.addresses, c.addresses);
        EXPECT_EQ(m_list.names.selected, std::optional<std::size_t>(0));
        EXPECT_EQ(m_list.changed, c.changed);
        EXPECT_EQ(m_list.ip, c.ip);
        EXPECT_EQ(m_list.port, c.port);
    }
}

TEST_F(ServerListTest, TheDefaultEntryComesFromTheSettings) {
    BrowserSettings settings;
    settings.defaultServerName = "Demo";
    settings.defaultServer = "10.0.0.9";
    settings.defaultServerPort = 28960;
    Load(std::nullopt, settings);
    EXPECT_EQ(m_list.names.entries, Texts{"Demo"});
    EXPECT_EQ(m_list.addresses, Texts{"10.0.0.9:28960"});
    EXPECT_EQ(m_list.ip, "10.0.0.9");
    EXPECT_EQ(m_list.port, "28960");
}

TEST_F(ServerListTest, ChooseFillsTheBoxesFromTheChosenAddress) {
    Load("A,1.1.1.1:1\r\nB,2.2.2.2:28960\r\nC,host.example\r\nD,4.4.4.4:5:6\r\n");
    ChooseServer(m_list, 1);
    EXPECT_EQ(m_list.names.Text(), "B");
    EXPECT_EQ(m_list.ip + "|" + m_list.port, "2.2.2.2|28960");
    ChooseServer(m_list, 2);
    EXPECT_EQ(m_list.ip + "|" + m_list.port, "host.example|");
    ChooseServer(m_list, 3);
    EXPECT_EQ(m_list.ip + "|" + m_list.port, "4.4.4.4|5");
    ChooseServer(m_list, 4);
    EXPECT_EQ(m_list.names.Text(), "D");
    EXPECT_EQ(m_list.ip + "|" + m_list.port, "4.4.4.4|5");
}

TEST_F(ServerListTest, SaveWritesOnlyAChangedListAndReadsBackTheSame) {
    const std::string original = "A,1.1.1.1:1\nB,2.2.2.2:2";
    Load(original);
    EXPECT_TRUE(SaveServerList(m_list, m_file));
    EXPECT_EQ(test::ReadFile(m_file), original);

    Load(std::nullopt);
    ASSERT_TRUE(SaveServerList(m_list, m_file));
    EXPECT_EQ(test::ReadFile(m_file), "Pellagrix Official,127.0.0.1:27017\r\n");

    Load("One,1.1.1.1:1\r\nlonely\r\n");
    m_list.ip = "3.3.3.3";
    m_list.port = "3";
    m_dialogs.fake.textAnswer = "Three";
    ASSERT_TRUE(NewServerEntry(m_list, "", m_dialogs));
    ASSERT_TRUE(SaveServerList(m_list, m_file));
    EXPECT_TRUE(m_list.changed);
    EXPECT_EQ(test::ReadFile(m_file), "One,1.1.1.1:1\r\nlonely,\r\nThree,3.3.3.3:3\r\n");
    const ServerList saved = m_list;
    LoadServerList(m_list, m_file, {});
    EXPECT_EQ(m_list.names.entries, saved.names.entries);
    EXPECT_EQ(m_list.addresses, saved.addresses);
}

TEST_F(ServerListTest, AFailedSaveLeavesTheOldFile) {
    Load("A,1.1.1.1:1\r\n");
    m_list.changed = true;
    m_list.names.entries[0] = "Renamed";
    fs::permissions(m_file, fs::perms::owner_read);
    EXPECT_FALSE(SaveServerList(m_list, m_file));
    EXPECT_EQ(test::ReadFile(m_file), "A,1.1.1.1:1\r\n");
}

TEST_F(ServerListTest, UpdateNeedsAChosenEntry) {
    Load("A,1.1.1.1:1\r\nB,2.2.2.2:2\r\n");
    ChooseServer(m_list, 1);
    m_list.ip = "5.5.5.5";
    m_list.port = "55";
    EXPECT_TRUE(UpdateServerEntry(m_list, m_dialogs));
    EXPECT_EQ(m_list.addresses, (Texts{"1.1.1.1:1", "5.5.5.5:55"}));
    EXPECT_TRUE(m_list.changed);
    EXPECT_TRUE(m_dialogs.fake.messages.empty());

    m_list.names.selected.reset();
    m_list.changed = false;
    EXPECT_FALSE(UpdateServerEntry(m_list, m_dialogs));
    EXPECT_EQ(MessageTexts(), Texts{"Update fail | Select server first to update."});
    EXPECT_EQ(m_dialogs.fake.messages[0].icon, DialogIcon::Information);
    EXPECT_EQ(m_list.addresses, (Texts{"1.1.1.1:1", "5.5.5.5:55"}));
    EXPECT_FALSE(m_list.changed);
}

TEST_F(ServerListTest, ProposedNameIsTheStatusViewsServerNameWithoutColourCodesUpToEight) {
    const auto rows = [](const char* serverName) {
        return std::vector<NameValueRow>{
            {"Ping:", "31"}, {"Map name:", "mp_dome"}, {"Server name:", serverName}};
    };
    EXPECT_EQ(ProposedServerName(rows("^1Foo^9Bar")), "Foo^9Bar");
    EXPECT_EQ(ProposedServerName(rows("^0A^8B^^11C")), "AB^1C");
    EXPECT_EQ(ProposedServerName({{"Ping:", "31"}, {"Map name:", "mp_dome"}}), "");
    EXPECT_EQ(ProposedServerName({}), "");
}

TEST_F(ServerListTest, NewAsksForANameAndAppendsItWithTheBoxesAddress) {
    Load("A,1.1.1.1:1\r\n");
    m_list.ip = "7.7.7.7";
    m_list.port = "77";

    struct Case {
        const char* name = nullptr;
        std::optional<std::string> answer;
        bool added = false;
    };
    const std::vector<Case> cases = {
        {"cancelled", std::nullopt, false},
        {"empty answer", "", false},
        {"comma in the name", "Foo, TDM", false},
        {"a name", "Foo^9Bar", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.fake.textAnswer = c.answer;
        EXPECT_EQ(NewServerEntry(m_list, "Foo^9Bar", m_dialogs), c.added);
    }
    ASSERT_EQ(m_dialogs.fake.textPrompts.size(), 4U);
    EXPECT_EQ(m_dialogs.fake.textPrompts[0].title, "Adding new server");
    EXPECT_EQ(m_dialogs.fake.textPrompts[0].text, "Enter the name of new server.");
    EXPECT_EQ(m_dialogs.initialTexts[0], "Foo^9Bar");
    EXPECT_EQ(MessageTexts(), Texts{std::string("Adding new server | ") + kServerEntryRefusedText});
    EXPECT_EQ(m_list.names.entries, (Texts{"A", "Foo^9Bar"}));
    EXPECT_EQ(m_list.addresses, (Texts{"1.1.1.1:1", "7.7.7.7:77"}));
    EXPECT_EQ(m_list.names.selected, std::optional<std::size_t>(0));
    EXPECT_TRUE(m_list.changed);
}

TEST_F(ServerListTest, PastedSeparatorsNeverReachTheFile) {
    Load("A,1.1.1.1:1\r\n");
    m_list.ip = "1.1.1.1,2";
    m_dialogs.fake.textAnswer = "B";
    EXPECT_FALSE(NewServerEntry(m_list, "", m_dialogs));
    m_list.ip = "1.1.1.1\r\nC";
    EXPECT_FALSE(UpdateServerEntry(m_list, m_dialogs));
    EXPECT_EQ(m_list.addresses, Texts{"1.1.1.1:1"});
    EXPECT_FALSE(m_list.changed);
    EXPECT_EQ(MessageTexts(), (Texts{std::string("Adding new server | ") + kServerEntryRefusedText,
                                     std::string("Update fail | ") + kServerEntryRefusedText}));
}

TEST_F(ServerListTest, DeleteAsksAndRemovesTheChosenEntryOnYes) {
    Load("A,1.1.1.1:1\r\nB,2.2.2.2:2\r\nC,3.3.3.3:3\r\n");
    ChooseServer(m_list, 1);

    EXPECT_FALSE(DeleteServerEntry(m_list, m_dialogs));
    ASSERT_EQ(m_dialogs.fake.questions.size(), 1U);
    EXPECT_EQ(m_dialogs.fake.questions[0].title, "Delete server");
    EXPECT_EQ(m_dialogs.fake.questions[0].text, "Are you sure?");
    EXPECT_EQ(m_dialogs.fake.questions[0].icon, DialogIcon::Information);
    EXPECT_EQ(m_list.names.entries.size(), 3U);
    EXPECT_FALSE(m_list.changed);

    m_dialogs.fake.answerYes = true;
    EXPECT_TRUE(DeleteServerEntry(m_list, m_dialogs));
    EXPECT_EQ(m_list.names.entries, (Texts{"A", "C"}));
    EXPECT_EQ(m_list.addresses, (Texts{"1.1.1.1:1", "3.3.3.3:3"}));
    EXPECT_FALSE(m_list.names.selected);
    EXPECT_TRUE(m_list.changed);

    // Nothing chosen: nothing is asked and nothing goes.
    EXPECT_FALSE(DeleteServerEntry(m_list, m_dialogs));
    EXPECT_EQ(m_dialogs.fake.questions.size(), 2U);
    EXPECT_EQ(m_list.names.entries.size(), 2U);
}

// A double-click asks the row's server on slot 0 for the status view, or does nothing at all.
TEST(ServerOfRowTest, RowsServerGoesIntoTheBoxesAndIsAskedOnSlotZero) {
    struct Case {
        const char* srvip;
        bool asked;
        const char* host;
        const char* port;
    };
    const Case cases[] = {
        {"1.2.3.4:27017:27016", true, "1.2.3.4", "27017"},
        {"10.0.0.1:28960", true, "10.0.0.1", "28960"},
        {"", false, "old.host", "1"},
        {"1.2.3.4", false, "old.host", "1"},
        {":27017:1", false, "old.host", "1"},
    };
    for (const Case& c : cases) {
        test::FakeClock clock;
        test::FakeUdpSlotFactory udp;
        QuerySlots slots(udp, clock, [](QueryTarget, const ServerStatus&) {});
        ServerList list;
        list.ip = "old.host";
        list.port = "1";
        StatusView view;
        view.rows = {{"Ping:", "20"}};
        view.clientStatus = "5/18 [2]";

        EXPECT_EQ(QueryServerOfRow(c.srvip, list, view, slots), c.asked) << c.srvip;
        EXPECT_EQ(list.ip, c.host) << c.srvip;
        EXPECT_EQ(list.port, c.port) << c.srvip;
        if (c.asked) {
            EXPECT_TRUE(view.rows.empty());
            EXPECT_EQ(view.clientStatus, "0/0 [0]");
            ASSERT_EQ(udp.sends.size(), 1U) << c.srvip;
            EXPECT_EQ(udp.sends[0].slot, 0U);
            EXPECT_EQ(udp.sends[0].host, c.host);
            EXPECT_EQ(std::to_string(udp.sends[0].port), c.port);
            EXPECT_EQ(slots.OutstandingTarget(0), QueryTarget::StatusView);
        } else {
            EXPECT_EQ(view.rows.size(), 1U) << c.srvip;
            EXPECT_TRUE(udp.sends.empty()) << c.srvip;
        }
    }
}

TEST(ServerListKeysTest, TheBoxesKeepDigitsTheirSeparatorAndEditKeys) {
    struct Case {
        int key;
        bool ipKeeps;
        bool portKeeps;
    };
    const std::vector<Case> cases = {
        {'0', true, true},   {'9', true, true},   {'.', true, false},   {'a', false, false},
        {':', false, false}, {' ', false, false}, {',', false, false},  {'-', false, false},
        {8, true, true},     {3, true, true},     {22, true, true},     {24, true, true},
        {13, false, false},  {127, false, false}, {0xB2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(KeepsServerIpKey(c.key), c.ipKeeps);
        EXPECT_EQ(KeepsServerPortKey(c.key), c.portKeeps);
    }
}

}  // namespace
}  // namespace zembrock
