/*
 * Checks how a proxy definition file changes an existing ProxySettings. Each table case writes a
 * file, or none, applies it to settings with known old values and compares all five fields, so
 * fields that should stay untouched are checked as well. The separate tests cover failures part
 * way through, rereading and the default path. BasicAuthentication ends up true in every table
 * case, even when there is no file.
 */
#include "shared/proxy_definition.h"

#include "shared/line_list.h"
#include "shared/scrambler.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorvane {
namespace {

using test::TempDir;
using test::WriteBytes;

ProxySettings Settings(std::string server, int port, std::string user, std::string password,
                       bool basic) {
    return ProxySettings{std::move(server), port, std::move(user), std::move(password), basic};
}

// Compared field by field, so that a failure names the field that differs.
void ExpectSettings(const ProxySettings& actual, const ProxySettings& expected) {
    EXPECT_EQ(actual.ProxyServer, expected.ProxyServer);
    EXPECT_EQ(actual.ProxyPort, expected.ProxyPort);
    EXPECT_EQ(actual.ProxyUsername, expected.ProxyUsername);
    EXPECT_EQ(actual.ProxyPassword, expected.ProxyPassword);
    EXPECT_EQ(actual.BasicAuthentication, expected.BasicAuthentication);
}

struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file at all
    ProxySettings expected;           // starting from Before() below
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Settings left over from before, so that "not touched" shows.
ProxySettings Before() {
    return Settings("old", 1, "olduser", "oldpass", false);
}

class ProxyDefinitionTest : public testing::TestWithParam<Case> {};

TEST_P(ProxyDefinitionTest, AppliesTheDefinition) {
    TempDir dir;
    const std::string path = (dir / "proxy.def").string();
    // Without a value the file is never created; an empty string creates an empty file, which is a
    // different case.
    if (GetParam().file) {
        WriteBytes(path, *GetParam().file);
    }
    ProxySettings proxy = Before();
    ApplyProxyDefinition(proxy, path);
    ExpectSettings(proxy, GetParam().expected);
}

// Scrambled at program start with the key in force then. The case that uses these holds only while
// the same key is in force when the definition is applied.
const std::string kUser = ScrambleText("proxyuser");
const std::string kPass = ScrambleText("s3cret pass");

// The cases use lines in this order: switch, authentication, server, port, user, password. A first
// line of exactly "0" empties everything and sets port 0, while "0 " does not. With five lines the
// old server, port and credentials stay. Credentials are taken only if the second line is exactly
// "1"; "1 " empties them. A leading "$" marks a scrambled credential and is cut off, so "$$ab"
// unscrambles "$ab". Lines after the sixth are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyDefinitionTest,
    testing::Values(
        Case{"MissingFile", std::nullopt, Settings("old", 1, "olduser", "oldpass", true)},
        Case{"EmptyFile", "", Settings("old", 1, "olduser", "oldpass", true)},
        Case{"ZeroAlone", "0", Settings("", 0, "", "", true)},
        Case{"ZeroWithMoreLines", "0\r\n1\r\nhost\r\n8080\r\nu\r\np\r\n",
             Settings("", 0, "", "", true)},
        Case{"ZeroThenBlankIsNotZero", "0 \r\n1\r\nhost\r\n8080\r\nu\r\np\r\n",
             Settings("host", 8080, "u", "p", true)},
        Case{"FiveLines", "1\r\n1\r\nhost\r\n8080\r\nu\r\n",
             Settings("old", 1, "olduser", "oldpass", true)},
        Case{"NoAuthEmptiesCredentials", "1\r\n0\r\nproxy.lan\r\n3128\r\nu\r\np\r\n",
             Settings("proxy.lan", 3128, "", "", true)},
        Case{"AuthSwitchIsExact", "1\r\n1 \r\nproxy.lan\r\n3128\r\nu\r\np\r\n",
             Settings("proxy.lan", 3128, "", "", true)},
        Case{"PlainCredentials", "x\n1\n10.0.0.1\n80\nuser\npass\nignored\n",
             Settings("10.0.0.1", 80, "user", "pass", true)},
        Case{"ScrambledCredentials", "1\r\n1\r\nh\r\n1\r\n$" + kUser + "\r\n$" + kPass + "\r\n",
             Settings("h", 1, "proxyuser", "s3cret pass", true)},
        Case{"DollarAloneIsEmpty", "1\r\n1\r\nh\r\n1\r\n$\r\n$\r\n",
             Settings("h", 1, "", "", true)},
        Case{"OnlyTheFirstDollarIsAMarker", "1\r\n1\r\nh\r\n1\r\n$$ab\r\npw\r\n",
             Settings("h", 1, UnscrambleText("$ab"), "pw", true)},
        Case{"EmptyCredentialLines", "1\r\n1\r\nh\r\n1\r\n\r\n\r\n",
             Settings("h", 1, "", "", true)}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ProxyDefinition, ABadPortFailsAfterTheServerWasSet) {
    TempDir dir;
    const std::string path = (dir / "proxy.def").string();
    // Trailing letters, no digits, a leading blank and a number too large for a 32-bit int must
    // each be refused, not read in part.
    for (const char* port : {"80a", "", " 80", "99999999999"}) {
        WriteBytes(path, std::string("1\r\n1\r\nnew.host\r\n") + port + "\r\nu\r\np\r\n");
        ProxySettings proxy = Before();
        EXPECT_THROW(ApplyProxyDefinition(proxy, path), ProxyDefinitionError) << port;
        // The fields are set in file order, so the new server is already in place when the port
        // fails, while the old port and credentials remain. A caller that catches the error holds
        // mixed settings.
        ExpectSettings(proxy, Settings("new.host", 1, "olduser", "oldpass", true));
    }
}

TEST(ProxyDefinition, IsReadAnewAtEachCall) {
    TempDir dir;
    const std::string path = (dir / "proxy.def").string();
    // The two blank lines at the end still count, and bring the file to the six lines it needs.
    WriteBytes(path, "1\r\n0\r\nfirst\r\n1\r\n\r\n\r\n");
    ProxySettings proxy;
    ApplyProxyDefinition(proxy, path);
    EXPECT_EQ(proxy.ProxyServer, "first");
    WriteBytes(path, "1\r\n0\r\nsecond\r\n2\r\n\r\n\r\n");
    ApplyProxyDefinition(proxy, path);
    EXPECT_EQ(proxy.ProxyServer, "second");
}

TEST(ProxyDefinition, TheDefaultPathIsOneFolderUp) {
    TempDir dir;
    std::filesystem::create_directory(dir / "timekeep");
    WriteBytes(dir / "proxy.def", "1\r\n0\r\nsuite.proxy\r\n8080\r\n\r\n\r\n");
    // The default path is relative to the current directory, so the test must stand in the
    // subfolder. Being declared after dir, the guard is destroyed before it.
    const test::CurrentDirGuard inProgramDir(dir / "timekeep");
    ProxySettings proxy;
    ApplyProxyDefinition(proxy);
    EXPECT_EQ(proxy.ProxyServer, "suite.proxy");
}

TEST(ProxyDefinition, AFileThatCannotBeReadFailsWithOnlyBasicAuthenticationSet) {
    TempDir dir;
    std::filesystem::create_directory(dir / "proxy.def");  // exists, cannot be read as a file
    ProxySettings proxy = Before();
    EXPECT_THROW(ApplyProxyDefinition(proxy, (dir / "proxy.def").string()), FileError);
    // BasicAuthentication is switched on before the file is read, so it changes even though the
    // read throws.
    ExpectSettings(proxy, Settings("old", 1, "olduser", "oldpass", true));
}

}  // namespace
}  // namespace quorvane
