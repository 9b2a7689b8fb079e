#include "server/status_http.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zembrock {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(RequestProgressTest, TheHeadEndsAtItsBlankLineWithinTheLimit) {
    EXPECT_EQ(ReadProgress(""), RequestProgress::Incomplete);
    EXPECT_EQ(ReadProgress("GET /metrics HTTP/1.1\r\nHost: x\r\n"), RequestProgress::Incomplete);
    EXPECT_EQ(ReadProgress("GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n"), RequestProgress::Complete);
    const std::string header = "GET / HTTP/1.1\r\nX: " + std::string(kStatusRequestLimit, 'a');
    EXPECT_EQ(ReadProgress(header), RequestProgress::TooLarge);
    EXPECT_EQ(ReadProgress(header + "\r\n\r\n"), RequestProgress::TooLarge) << "an end beyond the limit";
}

TEST(RequestHeadTest, TheMethodPathAndAuthorizationAreRead) {
    const std::optional<StatusRequest> request =
        ParseRequestHead("HEAD /status?x=1 HTTP/1.1\r\nHost: a\r\nauthorization:  Bearer s3cret \r\n\r\n");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "HEAD");
    EXPECT_EQ(request->path, "/status");
    EXPECT_EQ(request->authorization, "Bearer s3cret");
    EXPECT_FALSE(ParseRequestHead("GET /metrics HTTP/1.0\r\n\r\n")->authorization);
    for (const char* bad : {"", "GET\r\n\r\n", "GET /metrics\r\n\r\n", "GET  HTTP/1.1\r\n\r\n",
                            " / HTTP/1.1\r\n\r\n", "GET / SPDY/3\r\n\r\n"}) {
        EXPECT_FALSE(ParseRequestHead(bad)) << bad;
    }
}

struct DecisionCase {
    const char* name;
    std::string method;
    std::string path;
    std::optional<std::string> authorization;
    std::string token;
    int status;
    std::optional<StatusPage> page;
};

void PrintTo(const DecisionCase& row, std::ostream* os) {
    *os << row.name;
}

class DecisionTest : public testing::TestWithParam<DecisionCase> {};

TEST_P(DecisionTest, AnswersWithTheStatusOfTheFirstRuleBroken) {
    const DecisionCase& row = GetParam();
    const StatusDecision decision =
        DecideRequest(StatusRequest{row.method, row.path, row.authorization}, row.token);
    EXPECT_EQ(decision.status, row.status);
    EXPECT_EQ(decision.page, row.page);
    EXPECT_EQ(decision.bodyless, row.method == "HEAD");
}

INSTANTIATE_TEST_SUITE_P(
    Requests, DecisionTest,
    testing::Values(
        DecisionCase{"Metrics", "GET", "/metrics", {}, "", 200, StatusPage::Metrics},
        DecisionCase{"StatusByHead", "HEAD", "/status", {}, "", 200, StatusPage::Status},
        DecisionCase{"UnknownPath", "GET", "/", {}, "", 404, {}},
        DecisionCase{"PathIsCaseSensitive", "GET", "/METRICS", {}, "", 404, {}},
        DecisionCase{"Post", "POST", "/metrics", {}, "", 405, {}},
        DecisionCase{"LowerCaseMethod", "get", "/metrics", {}, "", 405, {}},
        DecisionCase{"TokenMissing", "GET", "/metrics", {}, "s3cret", 401, {}},
        DecisionCase{"NotBearer", "GET", "/metrics", "Basic czNjcmV0", "s3cret", 401, {}},
        DecisionCase{"TokenWrong", "GET", "/metrics", "Bearer s3cre", "s3cret", 403, {}},
        DecisionCase{"TokenLonger", "GET", "/metrics", "Bearer s3cret!", "s3cret", 403, {}},
        DecisionCase{"TokenRight", "GET", "/metrics", "bearer s3cret", "s3cret", 200, StatusPage::Metrics},
        // Nothing, not even which paths exist, is told without the token.
        DecisionCase{"TokenBeforePath", "GET", "/nothing", {}, "s3cret", 401, {}},
        DecisionCase{"TokenBeforeMethod", "POST", "/metrics", "Bearer x", "s3cret", 403, {}},
        DecisionCase{"TokenRightWrongPath", "GET", "/nothing", "Bearer s3cret", "s3cret", 404, {}}),
    [](const testing::TestParamInfo<DecisionCase>& row) { return std::string(row.param.name); });

TEST(SameTokenTest, EqualOnlyWhenEveryByteAndTheLengthMatch) {
    EXPECT_TRUE(SameToken("abc", "abc"));
    EXPECT_TRUE(SameToken("", ""));
    EXPECT_FALSE(SameToken("abc", "abd"));
    EXPECT_FALSE(SameToken("abc", "ab"));
    EXPECT_FALSE(SameToken("abc", std::string("abc\0", 4)));
    EXPECT_FALSE(SameToken("", "a"));
}

TEST(ResponseTextTest, TellsTheLengthClosesAndAddsTheChallengeOrTheMethods) {
    const std::string ok = ResponseText(200, "application/json", "{}");
    EXPECT_TRUE(ok.starts_with("HTTP/1.1 200 OK\r\n")) << ok;
    EXPECT_THAT(ok, HasSubstr("\r\nContent-Type: application/json\r\n"));
    EXPECT_THAT(ok, HasSubstr("\r\nContent-Length: 2\r\n"));
    EXPECT_THAT(ok, HasSubstr("\r\nConnection: close\r\n"));
    EXPECT_TRUE(ok.ends_with("\r\n\r\n{}")) << ok;

    const std::string head = ResponseText(200, "text/plain", "abc", true);
    EXPECT_THAT(head, HasSubstr("\r\nContent-Length: 3\r\n"));
    EXPECT_TRUE(head.ends_with("\r\n\r\n")) << head;

    EXPECT_THAT(ResponseText(401, "text/plain", ""), HasSubstr("\r\nWWW-Authenticate: Bearer\r\n"));
    EXPECT_THAT(ResponseText(403, "text/plain", ""), Not(HasSubstr("WWW-Authenticate")));
    EXPECT_THAT(ResponseText(405, "text/plain", ""), HasSubstr("\r\nAllow: GET, HEAD\r\n"));
}

}  // namespace
}  // namespace zembrock
