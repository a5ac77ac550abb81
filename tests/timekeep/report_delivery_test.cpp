/*
 * Runs DeliverOneReport on real temporary folders and local test mail servers, and checks where a
 * report ends up: mailed, copied, left waiting or moved to reports/undelivered. The fixture sets
 * up the scheduler's folder, and the boxes a test checks in the settings choose the way of
 * delivery. Each deliver() call deals with one report at most. The SMTP server writes what it
 * received into a folder of its own, from which recorded() and values() read it back. The log is
 * checked beside the outcome, because a send can count as delivered and still have a failure to
 * tell.
 */
#include "timekeep/core/report_delivery.h"

#include "platform/testing/mail_roots.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"
#include "support/denied.h"
#include "support/servers.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace quorvane::timekeep {
namespace {

namespace fs = std::filesystem;
using Box = SchedulerSettings::Box;

const std::string kServers = QUORVANE_TEST_SERVERS_DIR;
// Log lines of a delivery therefore begin with "13.12.2026 10:05:00", and copies are named
// "13.12.2026-" and the report's name.
const LocalDateTime kMoment{{2026, 12, 13}, 10, 5, 0};

class ReportDeliveryTest : public testing::Test {
protected:
    // No delivery box is checked here, so a report stays where it is until the test checks Email
    // or Directory.
    void SetUp() override {
        fs::create_directories(dir / "reports");
        files.dir = dir.str();
        settings.userName = "report-user";
        settings.smtpServer = "127.0.0.1";
        settings.senderAddress = "me@example.test";
        settings.reportDir = (dir / "copies").string();
        fs::create_directories(dir / "copies");
        // A record is "$", a name, "!" and the addresses, each ended by "#". The common record is
        // added to a project's own, and x stands in both on purpose.
        writeRecipients(
            {"$a.vsq!x@example.test#y@example.test#", "$common e-mail!x@example.test#"});
    }

    void writeRecipients(const LineList& lines) { SaveLines(files.recipients(), lines); }
    void writeReport(const std::string& name, const std::string& content = "<html>report</html>") {
        test::WriteBytes(dir / "reports" / name, content);
    }
    bool reportWaits(const std::string& name) const { return fs::exists(dir / "reports" / name); }
    // Looks for one exact name, so a report that was given a number has to be asked for with it,
    // as a.vsq-2.html.
    bool setAside(const std::string& name) const {
        return fs::exists(dir / "reports" / "undelivered" / name);
    }

    // The caller owns the server and keeps it through deliver(). The port goes into ports.smtp, so
    // a second call points later deliveries at the newer server. A non-empty refuse names the step
    // the server turns down, such as "rcpt".
    std::unique_ptr<test::ServerProcess> startSmtp(const std::string& refuse = "") {
        std::vector<std::string> command = {"/usr/bin/python3", kServers + "/smtp_server.py",
                                            "--record", record.str()};
        if (!refuse.empty()) {
            command.insert(command.end(), {"--refuse", refuse});
        }
        auto server = std::make_unique<test::ServerProcess>(command, true);
        ports.smtp = server->port();
        return server;
    }

    // The environment is built anew for each call, so changes to the settings or ports between two
    // deliveries take effect.
    DeliveryOutcome deliver() {
        DeliveryEnvironment env{files, settings, log, transport, ports};
        return DeliverOneReport(env, kMoment);
    }

    // The server records a message before it accepts it, so a finished send
    // has its record.
    LineList recorded(int message = 0) const {
        // Messages are numbered from 0. A missing record gives an empty list, which the tests read
        // as nothing having been sent.
        const fs::path file = record / ("message-" + std::to_string(message) + ".txt");
        return fs::exists(file) ? LoadLines(file.string()) : LineList{};
    }

    // Returns what follows "key: " on each matching line, in the record's order and with repeats
    // kept. For "rcpt" the cut is at 6, past the colon and the space.
    static LineList values(const LineList& record, const std::string& key) {
        LineList found;
        for (const auto& line : record) {
            if (line.starts_with(key + ": ")) {
                found.push_back(line.substr(key.size() + 2));
            }
        }
        return found;
    }

    test::TempDir dir;
    test::TempDir record;
    SchedulerFiles files;
    SchedulerSettings settings;
    SchedulerLog log;
    DirectMailTransport transport;
    // The first two are the standard SMTP and POP3 ports; the mail tests put a test server's port
    // in their place.
    MailPorts ports{25, 110, 10000};
};

TEST_F(ReportDeliveryTest, MailsTheReportToProjectAndCommonRecipients) {
    settings.setChecked(Box::Email, true);
    // A line with a lone dot ends a message in SMTP, and C0 and FF are not ASCII. The attachment
    // must arrive unchanged all the same: the record shows these bytes as 0d0a2e0d0a and c0ff.
    writeReport("a.vsq.html", "<html>\r\n.\r\n\xC0\xFF</html>");
    auto smtp = startSmtp();

    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    const LineList got = recorded();
    EXPECT_EQ(values(got, "helo"), LineList{"report-user"});
    EXPECT_EQ(values(got, "mail_from"), LineList{"me@example.test"});
    // The project's addresses come first, then the common ones. An address in both lists is named
    // twice.
    EXPECT_EQ(values(got, "rcpt"),
              (LineList{"x@example.test", "y@example.test", "x@example.test"}));
    EXPECT_EQ(values(got, "subject"), LineList{"a.vsq"});
    EXPECT_EQ(values(got, "attachment"),
              LineList{"a.vsq.html 3c68746d6c3e0d0a2e0d0ac0ff3c2f68746d6c3e"});
    EXPECT_EQ(log.lines(), LineList{"13.12.2026 10:05:00 a.vsq Sending e-mail: OK"});
    EXPECT_FALSE(reportWaits("a.vsq.html"));
}

// An empty list after "!" is still a record of the project, so the common addresses apply. A
// project with no record at all is a failure, as a later test shows.
TEST_F(ReportDeliveryTest, ARecordWithoutAddressesStillGetsTheCommonOnes) {
    writeRecipients({"$a.vsq!", "$common e-mail!c1@example.test#c2@example.test#"});
    settings.setChecked(Box::Email, true);
    writeReport("a.vsq.html");
    auto smtp = startSmtp();

    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    EXPECT_EQ(values(recorded(), "rcpt"), (LineList{"c1@example.test", "c2@example.test"}));
}

TEST_F(ReportDeliveryTest, AFailedSendIsLoggedOnceAndTheReportSetAside) {
    settings.setChecked(Box::Email, true);
    for (const std::string refuse : {"rcpt", "down"}) {
        // Emptied in each round, so that the count of one line below speaks for this failure
        // alone.
        log.setLines({});
        writeReport("a.vsq.html");
        auto smtp = startSmtp(refuse == "down" ? "" : refuse);
        // The server is started first and then stopped, which leaves a port in ports.smtp where
        // nothing answers.
        if (refuse == "down") {
            smtp->stop();
        }
        EXPECT_EQ(deliver(), DeliveryOutcome::SetAside) << refuse;
        ASSERT_EQ(log.lines().size(), 1u) << refuse;
        EXPECT_TRUE(log.lines()[0].starts_with(
            "13.12.2026 10:05:00 a.vsq Sending e-mail: unsuccessful :: "))
            << log.lines()[0];
        EXPECT_FALSE(reportWaits("a.vsq.html")) << "never tried twice";
    }
    EXPECT_TRUE(setAside("a.vsq.html"));
    // The second round finds a.vsq.html already in the folder; the number goes before the ending.
    EXPECT_TRUE(setAside("a.vsq-2.html")) << "an earlier undelivered report is not overwritten";
}

TEST_F(ReportDeliveryTest, AFailedLogInBeforeAFailedSendStillGivesOneLine) {
    // This server is started just to obtain a port and is stopped again, so the POP3 log-in finds
    // nobody there. The later startSmtp() has to follow it, since both calls set ports.smtp.
    auto pop = startSmtp();
    const int closedPort = pop->port();
    pop->stop();
    ports.pop3 = closedPort;
    settings.setChecked(Box::Email, true);
    settings.setChecked(Box::Login, true);
    settings.popServer = "127.0.0.1";
    auto smtp = startSmtp("rcpt");
    writeReport("a.vsq.html");

    EXPECT_EQ(deliver(), DeliveryOutcome::SetAside);
    ASSERT_EQ(log.lines().size(), 1u);
    // The failed send opens the line, and the failed log-in is told further on in the same line.
    EXPECT_TRUE(
        log.lines()[0].starts_with("13.12.2026 10:05:00 a.vsq Sending e-mail: unsuccessful :: "))
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("POP3 log-in: unsuccessful :: "), std::string::npos)
        << log.lines()[0];
}

// The recipients hold no record for other.pdq. The common addresses alone do not make it
// deliverable, so the server must have received nothing.
TEST_F(ReportDeliveryTest, AReportOfNoKnownProjectIsLoggedAndSetAside) {
    settings.setChecked(Box::Email, true);
    writeReport("other.pdq.html");
    auto smtp = startSmtp();

    EXPECT_EQ(deliver(), DeliveryOutcome::SetAside);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("other.pdq Sending e-mail: unsuccessful"), std::string::npos);
    EXPECT_TRUE(setAside("other.pdq.html"));
    EXPECT_TRUE(recorded().empty());
}

// With no box checked the report is Kept, however often a delivery is tried. Once copying is on,
// one call takes one report: a goes before b although b was written first, and the third call
// finds none.
TEST_F(ReportDeliveryTest, OneReportPerTickAndNoneWithoutAnOption) {
    writeReport("b.vsq.html");
    writeReport("a.vsq.html");
    EXPECT_EQ(deliver(), DeliveryOutcome::Kept);
    EXPECT_EQ(deliver(), DeliveryOutcome::Kept);
    EXPECT_TRUE(reportWaits("a.vsq.html") && reportWaits("b.vsq.html"));

    settings.setChecked(Box::Directory, true);
    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    EXPECT_FALSE(reportWaits("a.vsq.html"));
    EXPECT_TRUE(reportWaits("b.vsq.html"));
    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    EXPECT_EQ(deliver(), DeliveryOutcome::NoReport);
    // A copy that succeeds leaves no line, unlike a mailed report, which is logged as OK.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ReportDeliveryTest, TheCopyIsNamedWithAFileSafeDate) {
    settings.setChecked(Box::Directory, true);
    writeReport("a.vsq.html", "content");
    // The last member words the date for the copy's name. Slashes in it would be read as folders,
    // so 12/13/2026 has to become 12-13-2026.
    DeliveryEnvironment env{files, settings,
                            log,   transport,
                            ports, [](const LocalDate&) { return std::string("12/13/2026"); }};
    EXPECT_EQ(DeliverOneReport(env, kMoment), DeliveryOutcome::Delivered);
    EXPECT_EQ(test::ReadBytes(dir / "copies" / "12-13-2026-a.vsq.html"), "content");

    // deliver() passes no wording of its own, so this copy gets the default one, 13.12.2026, and
    // does not touch the first.
    writeReport("a.vsq.html", "second");
    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    EXPECT_EQ(test::ReadBytes(dir / "copies" / "13.12.2026-a.vsq.html"), "second");
}

TEST_F(ReportDeliveryTest, ACopyClearsStaleHalfCopiesOfAnyReport) {
    settings.setChecked(Box::Directory, true);
    const auto copies = dir / "copies";
    std::filesystem::create_directories(copies);
    // The planted files are dated two hours back, so that none of them stays merely because it is
    // new.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    // To be removed, a file needs both a report's dated name and the ending of a half copy. The
    // second lacks the name and the third the ending, so they must stay.
    const struct {
        const char* name;
        bool removed;
    } planted[] = {
        {"01.12.2026-b.pdq.html.tmp7-aB3x9Z", true},  // another day's, another project's
        {"notes.txt.tmp7-aB3x9Z", false},             // no report's
        {"01.12.2026-b.pdq.html", false},             // a report
    };
    for (const auto& file : planted) {
        test::WriteBytes(copies / file.name, "x");
        std::filesystem::last_write_time(copies / file.name, old);
    }
    writeReport("a.vsq.html", "content");
    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    for (const auto& file : planted) {
        EXPECT_EQ(std::filesystem::exists(copies / file.name), !file.removed) << file.name;
    }
}

// A missing target folder is not created but counts as a failed copy, and the report moves to
// undelivered with its content whole.
TEST_F(ReportDeliveryTest, AFailedCopyNeverLosesTheReport) {
    settings.setChecked(Box::Directory, true);
    settings.reportDir = (dir / "no such folder").string();
    writeReport("a.vsq.html", "content");
    EXPECT_EQ(deliver(), DeliveryOutcome::SetAside);
    EXPECT_EQ(test::ReadBytes(dir / "reports" / "undelivered" / "a.vsq.html"), "content");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("a.vsq Saving report: unsuccessful :: "), std::string::npos);
}

// A name in another script is kept to the letter, the numbered copy's too.
TEST_F(ReportDeliveryTest, FailedDeliveriesOfACyrillicNamedReportKeepEachCopyUnderItsName) {
    settings.setChecked(Box::Directory, true);
    settings.reportDir = (dir / "no such folder").string();
    const std::string name = "\xCE\xF2\xF7\xE5\xF2.vsq";  // "Отчет.vsq"
    for (const std::string content : {"first", "second"}) {
        // Written directly, because the name is in code page 1251 and has to go through ToOsPath;
        // writeReport() would put its bytes into the path as they are.
        test::WriteBytes(dir / "reports" / ToOsPath(name + ".html"), content);
        EXPECT_EQ(deliver(), DeliveryOutcome::SetAside) << content;
        EXPECT_FALSE(fs::exists(dir / "reports" / ToOsPath(name + ".html"))) << content;
    }
    const fs::path kept = dir / "reports" / "undelivered";
    EXPECT_EQ(test::ReadBytes(kept / ToOsPath(name + ".html")), "first");
    EXPECT_EQ(test::ReadBytes(kept / ToOsPath(name + "-2.html")), "second");
    // What was set aside is not picked up again.
    EXPECT_EQ(deliver(), DeliveryOutcome::NoReport);
}

// Under Program Files the modules' reports land in the user's store copy of
// the scheduler's folder; they are delivered from there like any other, and
// one that fails is kept beside it. The store lies in the user's profile,
// which may be named outside code page 1251, and a long profile and folder
// name take it past Windows' classic path limit.
TEST_F(ReportDeliveryTest, ReportsTheModulesLeftInTheStoreAreDeliveredFromThere) {
    test::TempDir temp;
    // The first store has letters that code page 1251 lacks. The second has two folder names of
    // 130 characters, which alone make up the 260 of the classic limit.
    for (const fs::path& store : {temp.path() / fs::path(u8"Jos\u00e9 \u65e5\u672c"),
                                  temp.path() / std::string(130, 'p') / std::string(130, 'q')}) {
        SCOPED_TRACE(store.native().size());
        files.store = store;
        std::error_code error;
        os::MakeFolders(store / "reports", error);
        settings.reportDir = (dir / "copies").string();
        settings.setChecked(Box::Directory, true);
        // The same name lies in both folders. The store's report is expected first, then the one
        // in the scheduler's own folder, whose copy replaces it under the same dated name, and b
        // last.
        writeReport("a.vsq.html", "real");
        test::WriteBytes(store / "reports" / "a.vsq.html", "stored");
        test::WriteBytes(store / "reports" / "b.vsq.html", "stored b");

        EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
        EXPECT_EQ(test::ReadBytes(dir / "copies" / "13.12.2026-a.vsq.html"), "stored");
        EXPECT_FALSE(fs::exists(store / "reports" / "a.vsq.html"));
        EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
        EXPECT_EQ(test::ReadBytes(dir / "copies" / "13.12.2026-a.vsq.html"), "real");
        EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
        EXPECT_EQ(test::ReadBytes(dir / "copies" / "13.12.2026-b.vsq.html"), "stored b");
        EXPECT_EQ(deliver(), DeliveryOutcome::NoReport);

        // From here copying fails, and the report must be kept under the store's own undelivered
        // folder. The next round sets the folder right again at its start.
        settings.reportDir = (dir / "no such folder").string();
        test::WriteBytes(store / "reports" / "c.vsq.html", "stored c");
        EXPECT_EQ(deliver(), DeliveryOutcome::SetAside);
        EXPECT_EQ(test::ReadBytes(store / "reports" / "undelivered" / "c.vsq.html"), "stored c");
    }
}

// A report this user may not remove (one a module left while running
// elevated) is dealt with once, told once, and passed over from then on; a
// new report of the same name is a new report.
TEST_F(ReportDeliveryTest, AReportThatCannotBeRemovedIsDealtWithAndToldOnce) {
    settings.setChecked(Box::Directory, true);
    const fs::path copy = dir / "copies" / "13.12.2026-a.vsq.html";
    // In the first case the copy is made and only the removal fails. In the second the copy, the
    // move and the removal all fail, and the outcome is still SetAside although the report has not
    // moved.
    const struct {
        const char* name;
        bool copies;
        DeliveryOutcome outcome;
        const char* told;
    } cases[] = {
        {"delivered", true, DeliveryOutcome::Delivered, " delivered; could not be removed: "},
        {"neither delivered nor moved", false, DeliveryOutcome::SetAside,
         " cannot be kept for later: the folder refuses undelivered: Permission denied; could "
         "not be removed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.setLines({});
        settings.reportDir = c.copies ? (dir / "copies").string() : "";
        writeReport("a.vsq.html", std::string("first ") + c.name);
        // The report has to be written before the folder refuses changes. The pointer lets the
        // refusal be lifted in the middle of the round.
        auto denied = std::make_unique<test::WriteDenied>(dir / "reports");
        if (!denied->active()) {
            GTEST_SKIP() << "a refused removal cannot be staged here";
        }
        EXPECT_EQ(deliver(), c.outcome);
        EXPECT_TRUE(reportWaits("a.vsq.html"));
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines()[0].find(c.told), std::string::npos) << log.lines()[0];
        const std::size_t told = log.lines().size();
        // With the copy gone, a second delivery would give itself away by making it again. In the
        // second case there is no copy, and fs::remove then does nothing.
        fs::remove(copy);
        EXPECT_EQ(deliver(), DeliveryOutcome::NoReport);
        EXPECT_EQ(deliver(), DeliveryOutcome::NoReport);
        EXPECT_FALSE(fs::exists(copy)) << "never delivered again";
        EXPECT_EQ(log.lines().size(), told) << "told once";

        denied.reset();
        // It has the same name in the same folder, so a report already dealt with must not be
        // known by its name alone.
        writeReport("a.vsq.html", "a new one");
        settings.reportDir = (dir / "copies").string();
        EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
        EXPECT_EQ(test::ReadBytes(copy), "a new one");
        EXPECT_FALSE(reportWaits("a.vsq.html"));
        fs::remove(copy);
    }
}

TEST_F(ReportDeliveryTest, AFailedPop3LogInStillSendsButIsNotOk) {
    test::TempDir popDir;
    fs::permissions(popDir.path(), fs::perms::all);
    // The user is the fixture's userName, so the password alone decides whether the log-in
    // succeeds.
    test::ServerProcess pop(
        {kServers + "/pop3_server.sh", (popDir / "pop").string(), "report-user", "right"}, true);
    ports.pop3 = pop.port();
    settings.setChecked(Box::Email, true);
    settings.setChecked(Box::Login, true);
    settings.popServer = "127.0.0.1";
    auto smtp = startSmtp();

    settings.password = "right";
    writeReport("a.vsq.html");
    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    EXPECT_EQ(log.lines(), LineList{"13.12.2026 10:05:00 a.vsq Sending e-mail: OK"});

    // A refused log-in does not stop the send, so the outcome stays Delivered. The one log line
    // then tells of the log-in instead of saying OK.
    settings.password = "wrong";
    writeReport("a.vsq.html");
    log.setLines({});
    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    EXPECT_FALSE(recorded(1).empty()) << "the send was still tried";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("a.vsq POP3 log-in: unsuccessful :: "), std::string::npos);
    // The password must not reach the log.
    EXPECT_EQ(log.lines()[0].find("wrong"), std::string::npos);
}

// The secure way: STARTTLS and a log-in, no POP3 log-in (its password would
// go in the clear), and a refused log-in keeps the report aside without
// naming the password.
TEST_F(ReportDeliveryTest, TheSecureWaySendsOverTlsAndKeepsRefusedReports) {
    test::TestCertificates certificates;
    const auto certificate = certificates.serverCertificate("loopback", "IP:127.0.0.1");
    platform::test_only::ScopedMailRoots trust(certificates.caFile().string());
    test::ServerProcess smtp(
        {"/usr/bin/python3", kServers + "/smtp_server.py", "--record", record.str(), "--tls",
         "starttls", "--cert", certificate.certificate.string(), "--key", certificate.key.string(),
         "--user", "mailer", "--password", "right-one"},
        true);
    settings.setChecked(Box::Email, true);
    settings.setChecked(Box::Login, true);  // POP3 before sending: not for this way
    settings.popServer = "127.0.0.1";
    // Nothing listens on this port, so an attempted POP3 log-in would fail and show in the log
    // lines checked below.
    ports.pop3 = test::FreeLoopbackPort();
    settings.secureMail = {true, platform::MailSecurity::StartTls, smtp.port(), true, "mailer", ""};

    struct Case {
        std::string password;
        DeliveryOutcome outcome;
        std::string logTail;
        platform::MailSecurity security = platform::MailSecurity::StartTls;
    };
    // The last case has the right password but no TLS, so its failure can come only from the
    // missing encryption.
    const Case cases[] = {
        {"right-one", DeliveryOutcome::Delivered, "a.vsq Sending e-mail: OK"},
        {"wrong-one", DeliveryOutcome::SetAside,
         "a.vsq Sending e-mail: unsuccessful :: the server refused the log-in"},
        // Never sent without the log-in the server may need.
        {"right-one", DeliveryOutcome::SetAside,
         "a.vsq Sending e-mail: unsuccessful :: a log-in is only made over TLS",
         platform::MailSecurity::None},
    };
    for (const Case& c : cases) {
        log.setLines({});
        // Clears what an earlier round set aside; otherwise the next refused report would get a
        // number, and the check of the plain name at the end could pass on an old file.
        fs::remove(dir / "reports" / "undelivered" / "a.vsq.html");
        writeReport("a.vsq.html", "<html>secure</html>");
        settings.secureMail.password = c.password;
        settings.secureMail.security = c.security;
        EXPECT_EQ(deliver(), c.outcome) << c.password;
        ASSERT_EQ(log.lines().size(), 1u) << c.password;
        EXPECT_TRUE(log.lines()[0].starts_with("13.12.2026 10:05:00 " + c.logTail))
            << log.lines()[0];
        EXPECT_EQ(log.lines()[0].find(c.password), std::string::npos);
        EXPECT_FALSE(reportWaits("a.vsq.html"));
    }
    // Only the first case may have reached the server as a message; the empty second record shows
    // that the refused ones did not.
    const LineList got = recorded();
    EXPECT_EQ(values(got, "rcpt"),
              (LineList{"x@example.test", "y@example.test", "x@example.test"}));
    EXPECT_EQ(values(got, "attachment"),
              LineList{"a.vsq.html 3c68746d6c3e7365637572653c2f68746d6c3e"});
    EXPECT_TRUE(recorded(1).empty());
    EXPECT_TRUE(setAside("a.vsq.html"));
}

}  // namespace
}  // namespace quorvane::timekeep
