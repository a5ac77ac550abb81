/*
 * Checks that a proxy definition file decides whether HttpClient goes through a proxy, and with
 * which credentials. A test writes the file, then getThroughDefinition applies it to a new client,
 * fetches a marked URL and looks in the server's log for the trace the proxy left on that request.
 * One server and one proxy serve the whole suite, so their log keeps growing from test to test.
 */
#include "platform/http_client.h"
#include "shared/proxy_definition.h"
#include "shared/scrambler.h"
#include "support/servers.h"

#include <gtest/gtest.h>

namespace quorvane::platform {
namespace {

// The server and the proxy are static because starting them once is enough; the folder with the
// definition is a normal member and so is new for each test.
class ProxyTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new test::HttpTestServer();
        proxy_ = new test::TinyProxy("scout", "Secret42pw");
    }
    // The proxy goes first, while the server it forwards to still exists.
    static void TearDownTestSuite() {
        delete proxy_;
        delete server_;
    }

    // The proxy definition one folder above the working folder, as the
    // programs find it.
    void writeDefinition(const std::string& content) {
        // No error when the folder is already there, so a test may write several definitions in
        // turn.
        std::filesystem::create_directory(suite_ / "update");
        test::WriteBytes(suite_ / "proxy.def", content);
    }
    // Six lines: a fixed 1, the flag for credentials, host, port, user and password. The port is
    // asked from the running proxy.
    std::string definition(const std::string& auth, const std::string& user,
                           const std::string& password) {
        return "1\r\n" + auth + "\r\n127.0.0.1\r\n" + std::to_string(proxy_->port()) + "\r\n" +
               user + "\r\n" + password + "\r\n";
    }
    // Gets a marked URL with a client set up from the definition; true when
    // the request reached the server through the proxy.
    bool getThroughDefinition(const std::string& marker) {
        // ApplyProxyDefinition is given no path, so the working folder decides which definition is
        // found.
        const test::CurrentDirGuard inProgram(suite_ / "update");
        HttpClient client;
        ApplyProxyDefinition(client.proxy());
        client.get(server_->url("/bytes/10?" + marker));
        const std::string log = server_->requestLog();
        // The space after the marker is the one that ends the address in the request line. The
        // first match counts, so a marker has to be new to the shared log. If it is absent, substr
        // throws and the test fails instead of reporting a direct request.
        const std::string request = log.substr(log.find("?" + marker + " "));
        // The entry is cut at its blank line, so headers of a later request cannot be taken for
        // this one's.
        return request.substr(0, request.find("\n\n")).find("tinyproxy") != std::string::npos;
    }

    static test::HttpTestServer* server_;
    static test::TinyProxy* proxy_;
    test::TempDir suite_;
};

test::HttpTestServer* ProxyTest::server_ = nullptr;
test::TinyProxy* ProxyTest::proxy_ = nullptr;

TEST_F(ProxyTest, TheRightCredentialsPass) {
    writeDefinition(definition("1", "scout", "Secret42pw"));
    EXPECT_TRUE(getThroughDefinition("plain"));
}

TEST_F(ProxyTest, ScrambledCredentialsPass) {
    writeDefinition(definition("1", "$" + ScrambleText("scout"), "$" + ScrambleText("Secret42pw")));
    EXPECT_TRUE(getThroughDefinition("scrambled"));
}

TEST_F(ProxyTest, WrongOrMissingCredentialsFail) {
    const std::pair<std::string, std::string> wrong[] = {
        {definition("1", "scout", "wrong"), "wrong password"},
        {definition("1", "nobody", "Secret42pw"), "wrong user"},
        {definition("0", "scout", "Secret42pw"), "no credentials"},
    };
    for (const auto& [content, what] : wrong) {
        writeDefinition(content);
        try {
            // The refusal has to come as an HttpError from the get, before the log is searched;
            // returning at all is a failure.
            getThroughDefinition("refused");
            ADD_FAILURE() << what;
        } catch (const HttpError& error) {
            // Refused by the proxy: 407, or 401 for credentials it rejects.
            EXPECT_TRUE(error.status() == 407 || error.status() == 401)
                << what << ": " << error.what();
            // The start of the right password, which two of the three definitions contain, must
            // not show up in the message.
            EXPECT_EQ(std::string(error.what()).find("Secret42"), std::string::npos);
        }
    }
}

TEST_F(ProxyTest, AFirstLineZeroGoesDirect) {
    // Puts a 0 in front of the usual six lines, which makes it the first line of the file.
    writeDefinition("0\r\n" + definition("1", "scout", "Secret42pw"));
    EXPECT_FALSE(getThroughDefinition("direct"));
}

TEST_F(ProxyTest, AShortOrMissingDefinitionGoesDirect) {
    // Five lines, with the password left out: too short a definition is treated like none at all.
    writeDefinition("1\r\n1\r\n127.0.0.1\r\n" + std::to_string(proxy_->port()) + "\r\nscout\r\n");
    EXPECT_FALSE(getThroughDefinition("short"));
    std::filesystem::remove(suite_ / "proxy.def");
    EXPECT_FALSE(getThroughDefinition("missing"));
}

}  // namespace
}  // namespace quorvane::platform
