#include "server/webhook_notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_web_post.h"

namespace zembrock {
namespace {

struct BodyCase {
    const char* name;
    std::string text;
    std::string body;
};

void PrintTo(const BodyCase& row, std::ostream* os) {
    *os << row.name;
}

class WebhookBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(WebhookBodyTest, IsJsonInUtf8) {
    EXPECT_EQ(WebhookBody(GetParam().text), GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WebhookBodyTest,
    ::testing::Values(BodyCase{"Plain", "Server crashed.", R"({"content": "Server crashed."})"},
                      BodyCase{"Empty", "", R"({"content": ""})"},
                      BodyCase{"Quotes", R"(Profile "CTF")", R"({"content": "Profile \"CTF\""})"},
                      BodyCase{"Backslash", R"(C:\Games\server.exe)",
                               R"({"content": "C:\\Games\\server.exe"})"},
                      BodyCase{"LineBreaksAndTab", "a\r\nb\tc", R"({"content": "a\u000D\u000Ab\u0009c"})"},
                      BodyCase{"NulAndEscape", std::string("a\0\x1B", 3), R"({"content": "a\u0000\u001B"})"},
                      BodyCase{"Delete", "\x7F", R"({"content": "\u007F"})"},
                      // The code page leaves 0x81 unassigned; it stands for the control character U+0081.
                      BodyCase{"UnassignedByte", "\x81", R"({"content": "\u0081"})"},
                      BodyCase{"LatinLetter", "Caf\xE9", "{\"content\": \"Caf\xC3\xA9\"}"},
                      BodyCase{"EuroSign", "5 \x80", "{\"content\": \"5 \xE2\x82\xAC\"}"},
                      BodyCase{"RegisteredSign", "Zembrock\xAE", "{\"content\": \"Zembrock\xC2\xAE\"}"}),
    [](const ::testing::TestParamInfo<BodyCase>& row) { return std::string(row.param.name); });

struct LogLine {
    std::string text;
    bool failure = false;
    bool operator==(const LogLine&) const = default;
};

void PrintTo(const LogLine& line, std::ostream* os) {
    *os << (line.failure ? "[failure] " : "") << line.text;
}

class WebhookNotifierTest : public ::testing::Test {
protected:
    test::FakeWebPost post;
    std::vector<LogLine> log;
    WebhookNotifier notifier{post, [this](const std::string& text, bool failure) {
                                 log.push_back({text, failure});
                             }};
};

TEST_F(WebhookNotifierTest, PostsTheJsonBodyToTheTrimmedUrl) {
    notifier.SetUrl("  https://hooks.example.com/api/webhooks/1/token\t");
    notifier.Notify("Server crashed, restarting.");
    ASSERT_EQ(post.posts.size(), 1U);
    EXPECT_EQ(post.posts[0].url, "https://hooks.example.com/api/webhooks/1/token");
    EXPECT_EQ(post.posts[0].contentType, "application/json");
    EXPECT_EQ(post.posts[0].body, WebhookBody("Server crashed, restarting."));
    post.Finish(0);
    EXPECT_TRUE(log.empty());
}

struct UrlCase {
    const char* name;
    std::string url;
    bool usable;
};

void PrintTo(const UrlCase& row, std::ostream* os) {
    *os << row.name;
}

class WebhookUrlTest : public WebhookNotifierTest, public ::testing::WithParamInterface<UrlCase> {};

// A usable URL gets every notification; a blank one is off without a word; anything else is
// refused when set and reported once, at the first notification, however often it is set again
// or notified through.
TEST_P(WebhookUrlTest, OnlyHttpAndHttpsAreUsed) {
    const bool blank = GetParam().url.find_first_not_of(" \t") == std::string::npos;
    EXPECT_EQ(notifier.SetUrl(GetParam().url), GetParam().usable || blank);
    EXPECT_TRUE(log.empty()) << "nothing is logged while the URL is typed";
    for (int i = 0; i < 2; ++i) {
        notifier.SetUrl(GetParam().url);
        notifier.Notify("Server crashed.");
        if (!post.posts.empty()) {
            post.Finish(post.posts.size() - 1);
        }
    }
    EXPECT_EQ(post.posts.size(), GetParam().usable ? 2U : 0U);
    if (GetParam().usable || blank) {
        EXPECT_TRUE(log.empty());
    } else {
        ASSERT_EQ(log.size(), 1U);
        EXPECT_TRUE(log[0].failure);
        EXPECT_NE(log[0].text.find("http:// or https://"), std::string::npos) << log[0].text;
        // The URL may carry a secret token: it is never written to the log.
        EXPECT_EQ(log[0].text.find(GetParam().url), std::string::npos) << log[0].text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, WebhookUrlTest,
    ::testing::Values(UrlCase{"Empty", "", false}, UrlCase{"Blank", " \t ", false},
                      UrlCase{"Http", "http://192.168.1.5:8080/hook", true},
                      UrlCase{"HttpsInCapitals", "HTTPS://hooks.example.com/api/webhooks/1/token", true},
                      UrlCase{"HostOnly", "https://hooks.example.com", true},
                      UrlCase{"Ftp", "ftp://hooks.example.com/hook", false},
                      UrlCase{"NoScheme", "hooks.example.com/api/webhooks/1/token", false},
                      UrlCase{"NoHost", "https:///api/webhooks/1/token", false},
                      UrlCase{"OnlyUserInfo", "https://user@/hook", false},
                      UrlCase{"OneSlash", "http:/hooks.example.com/hook", false}),
    [](const ::testing::TestParamInfo<UrlCase>& row) { return std::string(row.param.name); });

// A dead service is reported once, by its host alone (no password, no token), until a post gets
// through again; then the next failure is reported anew.
TEST_F(WebhookNotifierTest, AFailureIsLoggedOnceUntilAPostSucceeds) {
    notifier.SetUrl("https://user:secret@hooks.example.com:8443/api/webhooks/1/token");
    const LogLine refused{"The notification to hooks.example.com:8443 failed: connection refused.", true};
    for (int i = 0; i < 4; ++i) {
        notifier.Notify("Server crashed.");
    }
    post.Finish(0, "connection refused");
    post.Finish(1, "timed out after 10 s");
    EXPECT_EQ(log, std::vector<LogLine>{refused});

    post.Finish(2);
    post.Finish(3, "connection refused");
    EXPECT_EQ(log, (std::vector<LogLine>{refused, refused}));
    EXPECT_EQ(post.posts.size(), 4U) << "a failed notification is never sent again";
}

// A new URL is a new service: its first failure is reported even while the old one's was, and
// what the old one answers later is no news about the new one.
TEST_F(WebhookNotifierTest, ANewUrlReportsItsOwnFailures) {
    notifier.SetUrl("https://old.example.com/hook");
    notifier.Notify("one");
    notifier.Notify("two");
    post.Finish(0, "HTTP 404");
    notifier.SetUrl("https://new.example.com/hook");
    notifier.Notify("three");
    ASSERT_EQ(post.posts.size(), 3U);
    EXPECT_EQ(post.posts[2].url, "https://new.example.com/hook");
    post.Finish(1, "HTTP 404");
    post.Finish(2, "host not found");
    EXPECT_EQ(log,
              (std::vector<LogLine>{{"The notification to old.example.com failed: HTTP 404.", true},
                                    {"The notification to new.example.com failed: host not found.", true}}));
}

// The crash-loop guard's stop follows at once the hang that caused it: the chat shows them in
// that order only when the second is posted after the service has answered the first, whatever
// that answer was. Another URL does not wait for this one's service.
TEST_F(WebhookNotifierTest, EachUrlGetsItsNotificationsInTheOrderTheyWereMade) {
    notifier.SetUrl("https://hooks.example.com/hook");
    notifier.Notify("Server doesn't respond, restarting.");
    notifier.Notify("Server restarted 3 times within 10 minutes: restarts stopped.");
    ASSERT_EQ(post.posts.size(), 1U) << "the second is posted before the first was answered";
    EXPECT_EQ(post.posts[0].body, WebhookBody("Server doesn't respond, restarting."));

    notifier.SetUrl("https://other.example.com/hook");
    notifier.Notify("Scheduled restart.");
    ASSERT_EQ(post.posts.size(), 2U);
    EXPECT_EQ(post.posts[1].url, "https://other.example.com/hook");

    post.Finish(0, "timed out after 10 s");
    ASSERT_EQ(post.posts.size(), 3U);
    EXPECT_EQ(post.posts[2].url, "https://hooks.example.com/hook");
    EXPECT_EQ(post.posts[2].body,
              WebhookBody("Server restarted 3 times within 10 minutes: restarts stopped."));
}

// Posts that hang are not piled up: beyond four waiting or unanswered a notification is dropped,
// and that is reported once until one of them ends and the room fills up again.
TEST_F(WebhookNotifierTest, DropsNotificationsBeyondFourUnanswered) {
    notifier.SetUrl("http://hooks.example.com/hook");
    for (int i = 0; i < 6; ++i) {
        notifier.Notify("Server crashed " + std::to_string(i) + ".");
    }
    const LogLine dropped{
        "A notification to hooks.example.com was dropped: 4 earlier ones are still being sent.", true};
    EXPECT_EQ(log, std::vector<LogLine>{dropped});

    post.Finish(0);
    notifier.Notify("Server restarted.");
    notifier.Notify("Server crashed.");
    EXPECT_EQ(log, (std::vector<LogLine>{dropped, dropped}));
    for (std::size_t i = 1; i < 5; ++i) {
        post.Finish(i);
    }
    std::vector<std::string> bodies;
    for (const test::FakeWebPost::Request& request : post.posts) {
        bodies.push_back(request.body);
    }
    EXPECT_EQ(bodies,
              (std::vector<std::string>{WebhookBody("Server crashed 0."), WebhookBody("Server crashed 1."),
                                        WebhookBody("Server crashed 2."), WebhookBody("Server crashed 3."),
                                        WebhookBody("Server restarted.")}));
}

TEST(WebhookNotifierLifetimeTest, AnOutcomeAfterTheNotifierIsGoneIsIgnored) {
    test::FakeWebPost post;
    std::vector<std::string> log;
    auto notifier = std::make_unique<WebhookNotifier>(
        post, [&log](const std::string& text, bool /*failure*/) { log.push_back(text); });
    notifier->SetUrl("https://hooks.example.com/hook");
    notifier->Notify("Server crashed.");
    notifier.reset();
    post.Finish(0, "connection refused");
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace zembrock
