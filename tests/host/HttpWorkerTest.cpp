// The desktop's HTTP worker against servers that misbehave in every way the board's client must
// survive, and against the real board server: each request ends in an answer or a clear failure, the
// frame thread never waits, no more than two are out, and quitting abandons what is under way.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "core/board/BoardApi.hpp"
#include "host/HttpWorker.hpp"
#include "tests/host/BoardTesting.hpp"
#include "tests/host/HostTesting.hpp"

using Halvane::Core::BoardAnswer;
using Halvane::Core::BoardAnswers;
using Halvane::Core::BoardFailure;
using Halvane::Core::BoardRequest;
using Halvane::Core::BoardRequests;
using Halvane::EngineLayer::HttpWorker;
using HalvaneTest::StubServer;

namespace {

constexpr double HangGuardSeconds = 120;  // a guard against a hung test, not a pace

BoardRequest Get(const std::string& url, uint32_t id, size_t maxBody = 1024, float totalSeconds = 15) {
    BoardRequest r;
    r.Id = id;
    r.Method = "GET";
    r.Url = url;
    r.MaxBody = maxBody;
    r.TotalSeconds = totalSeconds;
    return r;
}

// Waits for `n` answers in all, as they are signalled.
std::vector<BoardAnswer> Collect(HttpWorker& w, size_t n) {
    std::vector<BoardAnswer> got;
    while (got.size() < n) {
        if (!w.WaitForAnswer(HangGuardSeconds)) break;
        for (BoardAnswer& a : w.Take().Answers) got.push_back(std::move(a));
    }
    return got;
}

void Script(const StubServer::Connection& c) {
    if (c.Path == "/ok") {
        c.Answer(200, "{\"status\":\"ok\"}", "Content-Type: application/json\r\n");
    } else if (c.Path == "/echo") {
        c.Answer(200, c.Head + "\n\n" + c.Body);
    } else if (c.Path == "/busy") {
        c.Answer(429, "{\"error\":\"busy\",\"reason\":\"Full.\"}", "Retry-After: 7\r\n");
    } else if (c.Path == "/version") {
        c.Answer(422, "{\"error\":\"other_version\",\"reason\":\"Recorded by 0.0.1.\"}");
    } else if (c.Path == "/garbage") {
        c.Write("HELLO THERE, THIS IS NO HTTP\r\n\r\n\x01\x02\x03");
    } else if (c.Path == "/nothing") {
        // closed without a byte
    } else if (c.Path == "/declared-huge") {
        c.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
        c.Write(std::string(64 << 10, 'x'));
    } else if (c.Path == "/endless") {
        // No length at all, and it never stops: the reader must cut it.
        c.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        const std::string block(64 << 10, 'y');
        for (int i = 0; i < 1024; ++i) c.Write(block);  // 64 MiB at most; a closed socket ends it early
    } else if (c.Path == "/half") {
        c.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a part");
    } else if (c.Path == "/redirect") {
        c.Answer(302, "", "Location: http://127.0.0.1:9/elsewhere\r\n");
    } else if (c.Path == "/silent") {
        c.Hold();
    } else if (c.Path == "/trickle") {
        c.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
        c.Hold();
    }
}

TEST(HttpWorker, EveryAnswerOfAHostileServerEndsClearly) {
    StubServer stub(Script);
    struct Case {
        const char* Path;
        BoardFailure Failure;
        int32_t Status;
        std::string Body;
        std::string RetryAfter;
        float TotalSeconds = 15;
    };
    const Case cases[] = {
        {"/ok", BoardFailure::None, 200, "{\"status\":\"ok\"}", ""},
        {"/busy", BoardFailure::None, 429, "{\"error\":\"busy\",\"reason\":\"Full.\"}", "7"},
        {"/version", BoardFailure::None, 422, "{\"error\":\"other_version\",\"reason\":\"Recorded by 0.0.1.\"}", ""},
        {"/redirect", BoardFailure::None, 302, "", ""},  // told, never followed
        {"/garbage", BoardFailure::Broken, 0, "", ""},
        {"/nothing", BoardFailure::Broken, 0, "", ""},
        {"/half", BoardFailure::Broken, 0, "", ""},
        {"/declared-huge", BoardFailure::TooLarge, 0, "", ""},
        {"/endless", BoardFailure::TooLarge, 0, "", ""},
        {"/silent", BoardFailure::Timeout, 0, "", "", 1.0f},
        {"/trickle", BoardFailure::Timeout, 0, "", "", 1.0f},
    };
    HttpWorker w;
    BoardRequests all;
    uint32_t id = 1;
    for (const Case& c : cases) all.Send.push_back(Get(stub.Url() + c.Path, id++, 4096, c.TotalSeconds));
    all.Send.push_back(Get("http://127.0.0.1:" + std::to_string(HalvaneTest::ClosedPort()) + "/x", id++));
    all.Send.push_back(Get("ftp://127.0.0.1/x", id++));
    w.Send(all);
    std::vector<BoardAnswer> got = Collect(w, all.Send.size());
    ASSERT_EQ(got.size(), all.Send.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Path);
        const auto it = std::find_if(got.begin(), got.end(), [&](const BoardAnswer& a) { return a.Id == i + 1; });
        ASSERT_NE(it, got.end());
        EXPECT_EQ(it->Failure, c.Failure);
        EXPECT_EQ(it->Status, c.Status);
        EXPECT_EQ(it->Body, c.Body);
        EXPECT_EQ(it->RetryAfter, c.RetryAfter);
    }
    const auto last = [&](uint32_t which) {
        return std::find_if(got.begin(), got.end(), [&](const BoardAnswer& a) { return a.Id == which; })->Failure;
    };
    EXPECT_EQ(last(id - 2), BoardFailure::Offline);  // nothing listens there
    EXPECT_EQ(last(id - 1), BoardFailure::Offline);  // not http or https
}

TEST(HttpWorker, SendsMethodsHeadersAndBodiesAsTheyAre) {
    StubServer stub(Script);
    HttpWorker w("halvane/test");
    BoardRequest put = Get(stub.Url() + "/echo", 1, 256 << 10);
    put.Method = "PUT";
    put.Headers = {{"Content-Type", "application/json"},
                   {"Halvane-Player-Key", std::string(64, 'b')},
                   {"X-Smuggled", "a\r\nX-Injected: 1"}};
    put.Body = "{\"name\":\"Ada\"}";
    BoardRequest post = put;
    post.Id = 2;
    post.Method = "POST";
    post.Body = std::string(100 << 10, 'z');  // large enough for curl to think of Expect: 100-continue
    w.Send(BoardRequests{{put, post}});
    const std::vector<BoardAnswer> got = Collect(w, 2);
    ASSERT_EQ(got.size(), 2u);
    for (const BoardAnswer& a : got) {
        const BoardRequest& r = a.Id == 1 ? put : post;
        SCOPED_TRACE(r.Method);
        EXPECT_EQ(a.Failure, BoardFailure::None);
        EXPECT_EQ(a.Body.substr(0, r.Method.size() + 7), r.Method + " /echo ");
        EXPECT_NE(a.Body.find("\r\nHalvane-Player-Key: " + std::string(64, 'b')), std::string::npos);
        EXPECT_NE(a.Body.find("\r\nUser-Agent: halvane/test"), std::string::npos);
        EXPECT_EQ(a.Body.find("X-Injected"), std::string::npos);  // a header cannot bring another one
        EXPECT_EQ(a.Body.find("100-continue"), std::string::npos);
        EXPECT_TRUE(a.Body.ends_with("\n\n" + r.Body));
    }
}

TEST(HttpWorker, TheFrameNeverWaitsAndNoMoreThanTwoAreOut) {
    StubServer stub(Script);
    HttpWorker w;
    w.Send(BoardRequests{{Get(stub.Url() + "/silent", 1, 1024, 600.0f)}});
    // Send came back while the server holds the request without a word: nothing to take yet.
    EXPECT_TRUE(w.Take().Answers.empty());
    stub.WaitForOpened(1);
    BoardRequests more;
    for (uint32_t i = 2; i <= 7; ++i) more.Send.push_back(Get(stub.Url() + "/ok", i));
    w.Send(more);
    const std::vector<BoardAnswer> got = Collect(w, 6);
    ASSERT_EQ(got.size(), 6u);
    for (const BoardAnswer& a : got) EXPECT_EQ(a.Status, 200);
    // One place is held by the silent request, so the others went one at a time: each came only after
    // the one before it had been answered.
    const std::vector<int> answered = stub.AnsweredAtAccept();
    ASSERT_EQ(answered.size(), 7u);
    for (size_t k = 1; k < answered.size(); ++k) EXPECT_GE(answered[k], static_cast<int>(k) - 1) << "connection " << k;
}

TEST(HttpWorker, QuittingAbandonsWhatIsUnderWayAtOnce) {
    StubServer stub(Script);
    {
        HttpWorker w;
        w.Send(BoardRequests{{Get(stub.Url() + "/silent", 1, 1024, 600.0f)}});
        stub.WaitForOpened(1);
    }                      // the worker goes while the server still holds the request, 10 minutes from its timeout
    stub.WaitForEnded(1);  // the client's side of the connection is closed
    EXPECT_EQ(stub.Open(), 0);
}

TEST(HttpWorker, AFloodOfRequestsIsBoundedNotGrown) {
    StubServer stub(Script);
    HttpWorker w;
    BoardRequests flood;
    for (uint32_t i = 1; i <= 200; ++i) flood.Send.push_back(Get(stub.Url() + "/ok", i));
    w.Send(flood);
    const std::vector<BoardAnswer> got = Collect(w, 200);
    ASSERT_EQ(got.size(), 200u);
    size_t dropped = 0;
    for (const BoardAnswer& a : got) dropped += a.Failure == BoardFailure::Offline ? 1 : 0;
    EXPECT_GE(dropped, 200u - HttpWorker::MaxWaiting - HttpWorker::MaxInFlight);
}

TEST(HttpWorker, TalksToTheRealBoardServer) {
    if (std::string(HALVANE_SERVER_BIN).empty()) GTEST_SKIP() << "halvane-server is not built";
    const HalvaneTest::ScratchDir dir("halvane-http-worker");
    HalvaneTest::BoardServerProcess server(HALVANE_SERVER_BIN, (dir / "board.sqlite3").string(), "2026-03-02");
    ASSERT_NE(server.Port(), 0) << server.Log();
    HttpWorker w;
    const Halvane::Core::CalendarDate day{2026, 3, 2};
    const std::string key(64, 'c');
    BoardRequests asks;
    asks.Send.push_back(Halvane::Core::BoardApi::HealthRequest(server.Url()));
    asks.Send.push_back(Halvane::Core::BoardApi::BoardPageRequest(server.Url(), day, 10, key));
    asks.Send.push_back(
        Halvane::Core::BoardApi::SubmitRequest(server.Url(), day, std::vector<uint8_t>{'n', 'o'}, "Ada", key));
    asks.Send.push_back(Halvane::Core::BoardApi::ReplayRequest(server.Url(), 999));
    for (uint32_t i = 0; i < asks.Send.size(); ++i) asks.Send[i].Id = i + 1;
    w.Send(asks);
    std::vector<BoardAnswer> got = Collect(w, asks.Send.size());
    ASSERT_EQ(got.size(), asks.Send.size());
    std::sort(got.begin(), got.end(), [](const BoardAnswer& a, const BoardAnswer& b) { return a.Id < b.Id; });
    EXPECT_EQ(got[0].Status, 200);
    EXPECT_TRUE(Halvane::Core::BoardApi::ReadHealth(got[0].Body).has_value()) << got[0].Body;
    EXPECT_EQ(got[1].Status, 200);
    const std::optional<Halvane::Core::BoardApi::Page> page = Halvane::Core::BoardApi::ReadPage(got[1].Body);
    ASSERT_TRUE(page.has_value()) << got[1].Body;
    EXPECT_TRUE(page->Entries.empty());
    EXPECT_FALSE(page->You.has_value());
    EXPECT_EQ(got[2].Status, 422);
    EXPECT_EQ(Halvane::Core::BoardApi::ReadRefusal(got[2].Body)->Code, "bad_replay");
    EXPECT_EQ(got[3].Status, 404);
    // The key travelled in a header and a body only: the server's log never names it.
    EXPECT_EQ(server.Log().find(key), std::string::npos);
}

}  // namespace
