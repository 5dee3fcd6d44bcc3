/*
 * Checks which URLs a fetch accepts and how the ways it can end show in its status, error text and
 * data. Constructing a UrlFetch is all it takes to start one, so the tests with a server then poll
 * through WaitDone before reading any result. The TinyHttpServer that answers is declared ahead of
 * the fetches and so is destroyed after them.
 */
#include "platform/UrlFetch.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/TinyHttpServer.h"

using engine::UrlFetch;
using testing_support::TinyHttpServer;

namespace {

// The deadline turns a fetch that never finishes into a failed assertion instead of a stuck test
// run.
bool WaitDone(const UrlFetch& f) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!f.isDone() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked again after the loop, so a fetch that finished during the last sleep still counts as
    // done.
    return f.isDone();
}

TEST(UrlFetch, OnlyHttpHttpsAndFileSchemesAreAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1/x", true},   {"https://127.0.0.1/x", true}, {"file:///tmp/x", true},
        {"HTTP://127.0.0.1/", true},    {"FiLe:///tmp", true},         {"ftp://127.0.0.1/", false},
        {"gopher://127.0.0.1/", false}, {"dict://127.0.0.1/", false},  {"ldap://127.0.0.1/", false},
        {"smb://127.0.0.1/s", false},   {"scp://127.0.0.1/x", false},  {"127.0.0.1:80/x", false},
        {"localhost:80/x", false},      {"http:/127.0.0.1/", false},   {"http//127.0.0.1", false},
        {" http://127.0.0.1/", false},  {"://127.0.0.1/", false},      {"", false},
        {"httpx://127.0.0.1/", false},  {"https+ftp://h/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlFetch::IsAllowedUrl(c.url), c.allowed) << c.url;
}

TEST(UrlFetch, RefusedSchemeIsDoneAtOnceWithAReason) {
    UrlFetch f("gopher://127.0.0.1:1/");
    // No WaitDone here: the refusal must already be settled when the constructor returns.
    ASSERT_TRUE(f.isDone());
    EXPECT_EQ(f.status(), UrlFetch::Status::connectionError);
    EXPECT_NE(f.error().find("gopher"), std::string::npos) << f.error();
}

TEST(UrlFetch, ReportsStatusCodeAndKeepsErrorPagesOutOfTheData) {
    TinyHttpServer server({{"/ok", {200, "OK", "fine", {}, false}}, {"/teapot", {418, "I'm a teapot", "page", {}, false}}});
    ASSERT_TRUE(server.ok());
    UrlFetch ok(server.Url("/ok"));
    UrlFetch teapot(server.Url("/teapot"));
    ASSERT_TRUE(WaitDone(ok));
    ASSERT_TRUE(WaitDone(teapot));
    EXPECT_EQ(ok.status(), UrlFetch::Status::succeeded);
    EXPECT_EQ(ok.responseCode(), 200);
    const auto data = ok.TakeData();
    EXPECT_EQ(std::string(data.begin(), data.end()), "fine");
    // A 418 is still a complete answer, so the response code is kept; the status line becomes the
    // error text and the body "page" is dropped.
    EXPECT_EQ(teapot.status(), UrlFetch::Status::protocolError);
    EXPECT_EQ(teapot.responseCode(), 418);
    EXPECT_EQ(teapot.error(), "HTTP/1.1 418 I'm a teapot");
    EXPECT_TRUE(teapot.TakeData().empty());
}

TEST(UrlFetch, LimitsStopHungAndOversizedAnswers) {
    TinyHttpServer server({{"/hang", {200, "OK", "", {}, true}}, {"/big", {200, "OK", std::string(5000, 'x'), {}, false}}});
    ASSERT_TRUE(server.ok());
    UrlFetch::Limits tight;
    // Far below WaitDone's 15 seconds, so it is the fetch's own limit that ends the wait.
    tight.totalTimeoutMs = 300;
    UrlFetch hung(server.Url("/hang"), tight);
    ASSERT_TRUE(WaitDone(hung));
    // A refused scheme, a timeout and an oversized body share this status; only the error text
    // tells them apart.
    EXPECT_EQ(hung.status(), UrlFetch::Status::connectionError);
    EXPECT_NE(hung.error().find("timed out"), std::string::npos) << hung.error();

    UrlFetch::Limits small;
    small.maxBytes = 1000;
    UrlFetch big(server.Url("/big"), small);
    ASSERT_TRUE(WaitDone(big));
    EXPECT_EQ(big.status(), UrlFetch::Status::connectionError);
    EXPECT_NE(big.error().find("larger than 1000 bytes"), std::string::npos) << big.error();
    // None of the 5000 bytes is handed out, not even the first 1000 that fit the limit.
    EXPECT_TRUE(big.TakeData().empty());
}

}  // namespace
