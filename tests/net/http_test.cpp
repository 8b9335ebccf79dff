#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/text.h"
#include "core/version.h"
#include "net/http.h"
#include "net/httptimeouts.h"
#include "net/tcpclient.h"
#include "net/tcpiperror.h"
#include "net/tcpserver.h"
#include "support/scriptedserver.h"

using namespace std::chrono_literals;
using Script = ScriptedServer::Script;

namespace {

const std::string Ok = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";
// Every request names the program.
const std::string Agent = "User-Agent: Zanvik/" + ZanvikVersion() + "\r\n";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Short time-outs, so that a fault shows as a failure instead of a stuck suite.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { SetHttpTimeoutsForTest({2000ms, 2000ms}); }
    void TearDown() override { SetHttpTimeoutsForTest(THttpTimeouts{}); }
};

// One exchange: the URL (with {port} for the server's port), the settings, the two
// canned answers, and the exact requests the server must see.
struct ExchangeCase {
    const char* name;
    std::string url;
    std::string headReply;
    std::string getReply;
    std::string headRequest;
    std::string getRequest;
    std::string body;
    bool optionalHeaders = false;
};

class HttpExchangeTest : public HttpTest, public ::testing::WithParamInterface<ExchangeCase> {};

}  // namespace

TEST_P(HttpExchangeTest, SendsTheseRequestsAndKeepsTheBody)
{
    const ExchangeCase& c = GetParam();
    ScriptedServer server;
    server.Push(Script::Answer(c.headReply));
    server.Push(Script::Answer(c.getReply));
    THTTP http;
    http.URL = Replace(c.url, "{port}", std::to_string(server.Port()));
    if (c.optionalHeaders) {
        http.Sender = "reader@example.com";
        http.Reference = "http://example.com/";
        http.Agent = "Zanvik";
        http.NoCache = true;
    }
    http.Get();
    ASSERT_TRUE(server.WaitForFinished(1, 2000ms));
    EXPECT_EQ(server.Connections(), 2);
    EXPECT_EQ(server.Request(0), c.headRequest);
    EXPECT_EQ(server.Request(1), c.getRequest);
    EXPECT_EQ(http.Body(), c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, HttpExchangeTest,
    ::testing::Values(
        ExchangeCase{"UrlEndingAtTheHostRequestsRoot", "http://127.0.0.1:{port}", Ok, Ok + "hello",
                     "HEAD / HTTP/1.0\r\n" + Agent + "\r\n",
                     "GET / HTTP/1.0\r\nAccept: */*\r\n" + Agent + "Host: 127.0.0.1\r\n\r\n", "hello"},
        ExchangeCase{"UserInformationIsNotSent", "http://joe:secret@127.0.0.1:{port}/dir/page.htm", Ok, Ok + "page",
                     "HEAD /dir/page.htm HTTP/1.0\r\n" + Agent + "\r\n",
                     "GET /dir/page.htm HTTP/1.0\r\nAccept: */*\r\n" + Agent + "Host: 127.0.0.1\r\n\r\n", "page"},
        ExchangeCase{"OptionalHeaderLines", "http://127.0.0.1:{port}/x", Ok, Ok + "x",
                     "HEAD /x HTTP/1.0\r\nFrom: reader@example.com\r\nReferer: http://example.com/\r\n"
                     "User-Agent: Zanvik\r\nPragma: no-cache\r\n\r\n",
                     "GET /x HTTP/1.0\r\nAccept: */*\r\nFrom: reader@example.com\r\nReferer: http://example.com/\r\n"
                     "User-Agent: Zanvik\r\nPragma: no-cache\r\nHost: 127.0.0.1\r\n\r\n",
                     "x", true},
        ExchangeCase{"Http11StatusLinesPassWithTheErrorPage", "http://127.0.0.1:{port}/gone",
                     "HTTP/1.1 404 Not Found\r\n\r\n",
                     "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n<h1>404</h1>",
                     "HEAD /gone HTTP/1.0\r\n" + Agent + "\r\n",
                     "GET /gone HTTP/1.0\r\nAccept: */*\r\n" + Agent + "Host: 127.0.0.1\r\n\r\n",
                     "<h1>404</h1>"}),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

TEST_F(HttpTest, HeadersOfTheAnswerAreKept)
{
    ScriptedServer server;
    server.Push(Script::Answer(Ok));
    server.Push(Script::Answer("HTTP/1.0 200 OK\r\nContent-Type:   text/plain\r\nContent-Length: 4\r\n\r\nbody"));
    THTTP http;
    http.URL = server.Url("/a.txt");
    http.Get();
    EXPECT_EQ(http.StatusCode(), 200);
    EXPECT_EQ(http.StatusText(), "OK");
    EXPECT_EQ(http.ContentType(), "text/plain");
    EXPECT_EQ(http.ContentLength(), 4);
    EXPECT_EQ(http.Body(), "body");
}

TEST_F(HttpTest, LocationOfTheHeadAnswerMovesTheGet)
{
    ScriptedServer first;
    ScriptedServer second("127.0.0.2");
    first.Push(Script::Answer("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.2:" + std::to_string(second.Port())
                              + "/moved/here.htm\r\n\r\n"));
    second.Push(Script::Answer(Ok + "moved page"));
    THTTP http;
    http.URL = first.Url("/old.htm");
    http.Get();
    EXPECT_EQ(http.Body(), "moved page");
    EXPECT_EQ(http.Host, "127.0.0.2");
    EXPECT_EQ(http.Path(), "/moved/here.htm");
    EXPECT_EQ(first.Connections(), 1);
    ASSERT_TRUE(second.WaitForConnections(1, 2000ms));
    EXPECT_EQ(second.Request(0), "GET /moved/here.htm HTTP/1.0\r\nAccept: */*\r\n" + Agent + "Host: 127.0.0.2\r\n\r\n");
}

TEST_F(HttpTest, LocationWithoutHostStaysOnTheServer)
{
    ScriptedServer server;
    server.Push(Script::Answer("HTTP/1.0 301 Moved\r\nLocation: /new.htm\r\n\r\n"));
    server.Push(Script::Answer(Ok + "new"));
    THTTP http;
    http.URL = server.Url("/old.htm");
    http.Get();
    EXPECT_EQ(http.Body(), "new");
    EXPECT_EQ(server.Request(1), "GET /new.htm HTTP/1.0\r\nAccept: */*\r\n" + Agent + "Host: 127.0.0.1\r\n\r\n");
}

TEST_F(HttpTest, Http10NotFoundRaisesProtocolError)
{
    ScriptedServer server;
    server.Push(Script::Answer("HTTP/1.0 404 Not Found\r\n\r\n"));
    server.Push(Script::Answer("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\nmissing"));
    THTTP http;
    http.URL = server.Url("/missing.htm");
    try {
        http.Get();
        FAIL() << "no error raised";
    } catch (const EProtocolError& e) {
        EXPECT_STREQ(e.what(), "Not Found");
        EXPECT_EQ(e.ErrorCode, 404);
        EXPECT_EQ(e.Protocol, "HTTP");
    }
}

TEST_F(HttpTest, FailingHeadAnswerEndsTheHeadAndTheGetDecides)
{
    ScriptedServer server;
    // The HEAD answer stops after its status line; the client must not wait for more.
    server.Push(Script().ReadRequest().Send("HTTP/1.0 500 Server Error\r\n").Hold());
    server.Push(Script::Answer(Ok + "fine"));
    THTTP http;
    http.URL = server.Url("/page.htm");
    auto start = std::chrono::steady_clock::now();
    http.Get();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_EQ(http.Body(), "fine");
    EXPECT_EQ(http.StatusCode(), 200);
}

TEST_F(HttpTest, ServerClosingInsideAHeaderLineEndsTheFetch)
{
    ScriptedServer server;
    server.Push(Script::Answer("HTTP/1.0 200 OK\r\nContent-Ty"));
    server.Push(Script::Answer("HTTP/1.0 200 OK\r\nContent-Ty"));
    THTTP http;
    http.URL = server.Url("/cut.htm");
    auto start = std::chrono::steady_clock::now();
    try {
        http.Get();
        FAIL() << "no error raised";
    } catch (const ETcpIpError& e) {
        EXPECT_EQ(std::string(e.what()), "Connection closed by 127.0.0.1 before the end of the header");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_EQ(server.Connections(), 2);
}

TEST_F(HttpTest, ServerClosingWithoutAnswerEndsTheFetch)
{
    ScriptedServer server;
    server.SetDefault(Script::CloseWithoutReply());
    THTTP http;
    http.URL = server.Url("/");
    EXPECT_THROW(http.Get(), ETcpIpError);
    EXPECT_EQ(server.Connections(), 2);
}

TEST_F(HttpTest, ServerThatNeverAnswersTimesOut)
{
    SetHttpTimeoutsForTest({1000ms, 300ms});
    ScriptedServer server;
    server.SetDefault(Script().Hold());
    THTTP http;
    http.URL = server.Url("/slow.htm");
    auto start = std::chrono::steady_clock::now();
    try {
        http.Get();
        FAIL() << "no error raised";
    } catch (const ETcpIpError& e) {
        EXPECT_STREQ(e.what(), "Connection timed out");
    }
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 1500ms);
}

TEST_F(HttpTest, StalledBodyTimesOut)
{
    SetHttpTimeoutsForTest({1000ms, 300ms});
    ScriptedServer server;
    server.Push(Script::Answer(Ok));
    server.Push(Script::Answer(Ok + "first half").Hold());
    THTTP http;
    http.URL = server.Url("/big.htm");
    EXPECT_THROW(http.Get(), ETcpIpError);
}

TEST_F(HttpTest, RefusedConnectionRaisesSocketError)
{
    int port;
    {
        ScriptedServer gone;
        port = gone.Port();
    }
    THTTP http;
    http.URL = "http://127.0.0.1:" + std::to_string(port) + "/";
    std::vector<std::pair<std::string, int>> traces;
    http.OnTrace = [&](const std::string& msg, int level) { traces.emplace_back(msg, level); };
    try {
        http.Get();
        FAIL() << "no error raised";
    } catch (const ESocketError& e) {
        EXPECT_STREQ(e.what(), "Error creating socket");
        EXPECT_EQ(e.ErrorCode, 10061);
    }
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.back().first, "Failed to open output socket " + std::to_string(port) + " to host 127.0.0.1");
    EXPECT_EQ(traces.back().second, 1);
}

TEST_F(HttpTest, ConnectToAServerThatTakesNoMoreConnectionsTimesOut)
{
    SetHttpTimeoutsForTest({300ms, 2000ms});
    // A listener whose queue is full drops new connection requests, so a connect hangs;
    // the main thread does not serve the server's events here, so nothing is accepted.
    TTCPServer full;
    full.BindAddress = "127.0.0.1";
    full.Port = "0";
    full.MaxListen = 0;
    full.Listen();
    ASSERT_EQ(full.State(), stListening);
    TTCPClient first;
    first.Host = "127.0.0.1";
    first.Port = std::to_string(full.ListenPort());
    first.Connect();
    std::this_thread::sleep_for(100ms);

    THTTP http;
    http.URL = "http://127.0.0.1:" + first.Port + "/";
    auto start = std::chrono::steady_clock::now();
    try {
        http.Get();
        FAIL() << "no error raised";
    } catch (const ESocketError& e) {
        EXPECT_EQ(e.ErrorCode, 10060);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
}

TEST_F(HttpTest, UnresolvableHostRaisesTcpIpError)
{
    THTTP http;
    http.URL = "http://no-such-host.invalid/";
    try {
        http.Get();
        FAIL() << "no error raised";
    } catch (const ESocketError&) {
        FAIL() << "a look-up failure is not a socket error";
    } catch (const ETcpIpError& e) {
        EXPECT_STREQ(e.what(), "Couldn't resolve hostname no-such-host.invalid");
    }
}

TEST_F(HttpTest, PortThatIsNotANumberRaisesConversionError)
{
    THTTP http;
    http.URL = "http://127.0.0.1:eighty/";
    EXPECT_THROW(http.Get(), EConvertError);
}

TEST_F(HttpTest, ProxyGetsTheWholeUrl)
{
    ScriptedServer proxy;
    proxy.Push(Script::Answer(Ok));
    proxy.Push(Script::Answer(Ok + "via proxy"));
    THTTP http;
    http.URL = "http://www.example.com/page.htm";
    http.Proxy = "127.0.0.1:" + std::to_string(proxy.Port());
    http.Get();
    EXPECT_EQ(http.Body(), "via proxy");
    EXPECT_EQ(proxy.Request(0), "HEAD http://www.example.com/page.htm HTTP/1.0\r\n" + Agent + "\r\n");
    EXPECT_EQ(proxy.Request(1),
              "GET http://www.example.com/page.htm HTTP/1.0\r\nAccept: */*\r\n" + Agent + "Host: 127.0.0.1\r\n\r\n");
}

TEST_F(HttpTest, TracesTheExchange)
{
    ScriptedServer server;
    server.Push(Script::Answer(Ok));
    server.Push(Script::Answer(Ok + "traced"));
    THTTP http;
    http.URL = server.Url("/t.htm");
    std::vector<std::pair<std::string, int>> traces;
    http.OnTrace = [&](const std::string& msg, int level) { traces.emplace_back(msg, level); };
    http.Get();
    auto has = [&](const std::string& msg, int level) {
        for (auto& trace : traces)
            if (trace.first == msg && trace.second == level)
                return true;
        return false;
    };
    EXPECT_TRUE(has("Requested HEAD data using HTTP/1.0", 2));
    EXPECT_TRUE(has("Requested data using HTTP/1.0", 2));
    EXPECT_TRUE(has("Received HTTP status 200 OK", 2));
    EXPECT_TRUE(has("Received HTTP header line: Content-Type: text/html", 2));
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.front().second, 1);
    EXPECT_EQ(traces.front().first.rfind("Opened output socket " + std::to_string(server.Port())
                                             + " to host 127.0.0.1 successfully; ID ",
                                         0),
              0u);
    EXPECT_EQ(traces.back().first.rfind("Closed socket ID ", 0), 0u);
}

TEST_F(HttpTest, AHeaderIsReadToSixtyFourKilobytesAtMost)
{
    for (int exchange : {0, 1}) {
        ScriptedServer server;
        if (exchange == 1)
            server.Push(Script::Answer(Ok));
        // A megabyte stands for an endless header: the header is read a byte at a time.
        server.Push(Script().ReadRequest().Send("HTTP/1.0 200 OK\r\nX-Endless: ").SendFiller(1 << 20));
        THTTP http;
        http.URL = server.Url("/endless.htm");
        try {
            http.Get();
            FAIL() << "no error raised";
        } catch (const ETcpIpError& e) {
            EXPECT_STREQ(e.what(), "Header from 127.0.0.1 longer than 65536 bytes");
        }
    }
}

TEST_F(HttpTest, AHeadAnswerIsReadToTheEndOfItsHeaderOnly)
{
    ScriptedServer server;
    server.Push(Script().ReadRequest().Send(Ok).SendFiller(300 << 20));
    server.Push(Script::Answer(Ok + "page"));
    THTTP http;
    http.URL = server.Url("/chatty.htm");
    http.Get();
    EXPECT_EQ(http.Body(), "page");
    EXPECT_LT(server.BytesSent(), 64 << 20);
}

TEST_F(HttpTest, ABodyIsBoundedByTheLargestFileSize)
{
    Settings().maxFileSize = 10000;
    for (bool declared : {true, false}) {
        ScriptedServer server;
        server.Push(Script::Answer(Ok));
        std::string header = declared ? "HTTP/1.0 200 OK\r\nContent-Length: 100000000\r\n\r\n" : Ok;
        server.Push(Script().ReadRequest().Send(header).SendFiller(100 << 20));
        THTTP http;
        http.URL = server.Url("/huge.bin");
        try {
            http.Get();
            FAIL() << "no error raised";
        } catch (const ETcpIpError& e) {
            EXPECT_STREQ(e.what(), "Body from 127.0.0.1 larger than 10000 bytes");
        }
        EXPECT_LT(server.BytesSent(), 32 << 20);
    }
    Settings() = TSettings();
}

TEST_F(HttpTest, ABodyCutShortOrResetFailsTheFetch)
{
    struct Case {
        const char* name;
        std::string header;
        bool reset;
        std::string message;
    };
    for (const Case& c :
         {Case{"closed early", "HTTP/1.0 200 OK\r\nContent-Length: 10000\r\n\r\n", false,
               "Connection closed by 127.0.0.1 after 3000 of 10000 bytes"},
          Case{"reset", "HTTP/1.0 200 OK\r\nContent-Length: 10000\r\n\r\n", true,
               "Connection to 127.0.0.1 broken: Connection reset by peer"},
          Case{"reset without length", Ok, true, "Connection to 127.0.0.1 broken: Connection reset by peer"}}) {
        ScriptedServer server;
        server.Push(Script::Answer(Ok));
        Script get = Script().ReadRequest().Send(c.header).SendFiller(3000);
        if (c.reset)
            get.Abort();
        server.Push(get);
        THTTP http;
        http.URL = server.Url("/cut.htm");
        try {
            http.Get();
            FAIL() << c.name << ": no error raised";
        } catch (const ETcpIpError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
}

TEST_F(HttpTest, ARedirectTakesHostPortAndPathFromTheLocation)
{
    ScriptedServer first;
    ScriptedServer second("127.0.0.2");
    // With a port in the location, the GET goes there.
    first.Push(Script::Answer("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.2:" + std::to_string(second.Port())
                              + "/there.htm\r\n\r\n"));
    second.Push(Script::Answer(Ok + "there"));
    THTTP http;
    http.URL = first.Url("/here.htm");
    http.Get();
    EXPECT_EQ(http.Body(), "there");
    EXPECT_EQ(http.Port, second.Port());

    // Without one, the default port, not the first server's.
    first.Push(Script::Answer("HTTP/1.0 301 Moved\r\nLocation: http://127.0.0.3/x.htm\r\n\r\n"));
    THTTP other;
    other.URL = first.Url("/old.htm");
    try {
        other.Get();  // whether anything answers on port 80 there does not matter here
    } catch (const ETcpIpError&) {
    }
    EXPECT_EQ(other.Host, "127.0.0.3");
    EXPECT_EQ(other.Port, 80);
    EXPECT_EQ(other.Path(), "/x.htm");
}
