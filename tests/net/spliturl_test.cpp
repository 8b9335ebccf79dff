#include <string>

#include <gtest/gtest.h>

#include "net/spliturl.h"

namespace {

struct SplitCase {
    const char* name;
    const char* text;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    const char* port;
    const char* path;
};

class SplitURLTest : public ::testing::TestWithParam<SplitCase> {};

}  // namespace

TEST_P(SplitURLTest, GivesEachPart)
{
    const SplitCase& c = GetParam();
    // Outputs start out full, to show that every one is cleared.
    std::string scheme = "x", user = "x", path = "x", port = "x", host = "x", password = "x";
    SplitURL(c.text, scheme, user, path, port, host, password);
    EXPECT_EQ(scheme, c.scheme);
    EXPECT_EQ(user, c.user);
    EXPECT_EQ(password, c.password);
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(port, c.port);
    EXPECT_EQ(path, c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, SplitURLTest,
    ::testing::Values(
        SplitCase{"Everything", "http://joe:secret@www.example.com:8080/a/b.htm", "http", "joe", "secret",
                  "www.example.com", "8080", "/a/b.htm"},
        SplitCase{"HostOnly", "http://www.example.com", "http", "", "", "www.example.com", "", ""},
        SplitCase{"RootPath", "http://www.example.com/", "http", "", "", "www.example.com", "", "/"},
        SplitCase{"NoScheme", "www.example.com/x?y=1", "", "", "", "www.example.com", "", "/x?y=1"},
        SplitCase{"Port", "http://host:81", "http", "", "", "host", "81", ""},
        SplitCase{"User", "http://user@host/p", "http", "user", "", "host", "", "/p"},
        SplitCase{"UserAndPassword", "http://a:b@host/p", "http", "a", "b", "host", "", "/p"},
        SplitCase{"Mailto", "MailTo:someone@example.com", "mailto", "someone", "", "example.com", "", ""},
        SplitCase{"HostAndPort", "proxy.example.com:3128", "", "", "", "proxy.example.com", "3128", ""},
        SplitCase{"Empty", "", "", "", "", "", "", ""}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(CharPos, CountsFromEitherEnd)
{
    EXPECT_EQ(CharPos('/', "a/b/c", 1), 2);
    EXPECT_EQ(CharPos('/', "a/b/c", 0), 2);
    EXPECT_EQ(CharPos('/', "a/b/c", 2), 4);
    EXPECT_EQ(CharPos('/', "a/b/c", 3), 0);
    EXPECT_EQ(CharPos('/', "a/b/c", -1), 4);
    EXPECT_EQ(CharPos('/', "a/b/c", -2), 2);
    EXPECT_EQ(CharPos('/', "a/b/c", -3), 0);
    EXPECT_EQ(CharPos('@', "a/b/c", 1), 0);
    EXPECT_EQ(CharPos('@', "", -1), 0);
}
