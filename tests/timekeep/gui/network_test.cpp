#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "support/peak_memory.h"
#include "support/servers.h"
#include "timekeep/gui/network_waits.h"
#include "window_fixture.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace quorvane::timekeep::test {
namespace {

namespace fs = std::filesystem;
using Box = SchedulerSettings::Box;
const std::string kServers = QUORVANE_TEST_SERVERS_DIR;
constexpr auto kLongest = std::chrono::seconds(30);

// Counts the window's events while a handler waits.
struct Heartbeat {
    // The lambda holds this, so the object must stay where it was built for as long as the timer
    // runs.
    Heartbeat() {
        QObject::connect(&timer, &QTimer::timeout, [this] { ++beats; });
        timer.start(10);
    }
    QTimer timer;
    int beats = 0;
};

// The arguments name the protocol first, then the fault and, for SMTP, the step at which it
// strikes.
quorvane::test::ServerProcess FaultServer(const std::vector<std::string>& args) {
    std::vector<std::string> command{"/usr/bin/python3", kServers + "/fault_server.py"};
    command.insert(command.end(), args.begin(), args.end());
    return quorvane::test::ServerProcess(command, true);
}

class NetworkWindowTest : public WindowTest {
protected:
    // A window with the e-mail box on and a report waiting for rule,
    // mailed through a loopback SMTP server that answers each command after
    // delayMs.
    TMainForm& openWithAReportToMail(Rule rule, int delayMs) {
        smtp = std::make_unique<quorvane::test::ServerProcess>(
            std::vector<std::string>{"/usr/bin/python3", kServers + "/smtp_server.py", "--record",
                                     serverFiles.str(), "--delay-ms", std::to_string(delayMs)},
            true);
        addRule(std::move(rule));
        TMainForm& window = openWithAReportFor({smtp->port(), 110, 10000});
        window.settings().userName = "me";
        return window;
    }

    // A window that mails the waiting report through the given servers.
    TMainForm& openWithAReportFor(const MailPorts& ports) {
        env.mailPorts = ports;
        write("emproject.txt", "$a.vsq!x@example.test#\r\n$common e-mail!\r\n");
        fs::create_directories(files.path("reports"));
        write("reports/a.vsq.html", "<html></html>");
        TMainForm& window = open();
        SchedulerSettings& settings = window.settings();
        settings.setChecked(Box::Email, true);
        settings.smtpServer = "127.0.0.1";
        settings.popServer = "127.0.0.1";
        settings.senderAddress = "me@example.test";
        return window;
    }

    quorvane::test::TempDir serverFiles;
    std::unique_ptr<quorvane::test::ServerProcess> smtp;
};

// Handles the window's events until the delivery under way has ended; the
// time it took.
std::chrono::milliseconds WaitForDelivery(TMainForm& window) {
    const auto start = std::chrono::steady_clock::now();
    while (window.deliveryRunning() && std::chrono::steady_clock::now() - start < kLongest) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(window.deliveryRunning()) << "the delivery never ended";
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

TEST_F(NetworkWindowTest, ATickStartsTheMailAndGoesOnTheLineComesWhenItEnds) {
    TMainForm& window = openWithAReportToMail(Rule("a.vsq").lastStarted("14"), 500);

    const auto start = std::chrono::steady_clock::now();
    window.Timer1Timer();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400))
        << "the tick waited for the server";
    EXPECT_TRUE(window.deliveryRunning());
    EXPECT_TRUE(window.Timer1->isActive());
    WaitForDelivery(window);

    EXPECT_TRUE(fs::exists(serverFiles / "message-0.txt"));
    EXPECT_FALSE(fs::exists(files.path("reports/a.vsq.html")));
    ASSERT_FALSE(window.log().lines().empty());
    EXPECT_TRUE(window.log().lines().at(0).ends_with(" a.vsq Sending e-mail: OK"))
        << window.log().lines().at(0);
    window.Timer1Timer();  // the next tick saves the line with the log
    EXPECT_TRUE(lines("stat.txt").at(0).ends_with(" a.vsq Sending e-mail: OK"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// Closing while the mail waits on a server ends it at once; the report
// stays for the next start, unlogged.
TEST_F(NetworkWindowTest, ClosingWhileAReportIsMailedStopsItAndKeepsTheReport) {
    quorvane::test::ServerProcess smtp = FaultServer({"smtp", "stall", "HELO"});
    addRule(Rule("a.vsq").lastStarted("14"));
    TMainForm& window = openWithAReportFor({smtp.port(), 110, 30000});
    window.Timer1Timer();
    ASSERT_TRUE(window.deliveryRunning());
    QTest::qWait(300);

    const auto start = std::chrono::steady_clock::now();
    window.close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(window.deliveryRunning());
    EXPECT_EQ(read("reports/a.vsq.html"), "<html></html>");
    EXPECT_FALSE(fs::exists(files.path("reports/undelivered")));
    for (const std::string& line : lines("stat.txt")) {
        EXPECT_EQ(line.find("a.vsq Sending"), std::string::npos) << line;
    }
}

TEST_F(NetworkWindowTest, ThePollFillsTheTaskGridAndLogsAnOutageOnce) {
    quorvane::test::ServerProcess service(
        {"/usr/bin/python3", kServers + "/order_service.py", "--answers", serverFiles.str(),
         "--log", (serverFiles / "requests.log").string()},
        true);
    quorvane::test::WriteBytes(serverFiles / "5", "Y");
    // The service answers from files named after the order number: order 5 gets the body "Y", and
    // order 6 gets the HTTP status 500, which the second half of the test uses as the outage.
    quorvane::test::WriteBytes(serverFiles / "6.status", "500");
    // A line holds the order number, "#" and the project path. The grid shows only the file name
    // of that path.
    SaveLines(suiteDir() + "server.lst", {"5#C:\\P\\a.vsq"});
    env.connectOrderService = [] {
        return std::make_unique<BackgroundOrderService>(ConnectOrderService());
    };
    // Set before open(), together with the factory above, so that the window finds both when it
    // starts.
    env.orderServiceHost = "127.0.0.1:" + std::to_string(service.port());
    quorvane::test::CurrentDirGuard cwd(files.dir);  // no proxy definition above it
    TMainForm& window = open();
    EXPECT_TRUE(window.ServerTimer->isActive());
    // The first poll is due one second after the start; once a poll has run, the interval goes up
    // to 30 seconds.
    EXPECT_EQ(window.ServerTimer->interval(), 1000);

    window.ServerTimerTimer();
    EXPECT_EQ(window.ServerSg->item(0, 1)->text(), QStringLiteral("a.vsq"));
    EXPECT_TRUE(window.ServerSg->item(0, 2)->text().contains(QStringLiteral("завершен")));
    EXPECT_EQ(window.ServerSg->item(0, 0)->background().color(), QColor(0, 210, 0));
    EXPECT_EQ(window.ServerTimer->interval(), 30000);

    // The list is replaced under the open window. The next poll has to read it again, or it would
    // still ask for order 5 and see no outage.
    SaveLines(suiteDir() + "server.lst", {"6#C:\\P\\b.vsq"});
    const auto before = window.log().lines().size();
    window.ServerTimerTimer();
    window.ServerTimerTimer();
    EXPECT_EQ(window.log().lines().size(), before + 1) << "one line for the outage";
    EXPECT_TRUE(window.ServerTimer->isActive()) << "polling goes on";
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// A delivery that ended just before the close, its line not yet taken in by
// the window, still gets its line in the saved log.
TEST_F(NetworkWindowTest, ADeliveryThatEndedJustBeforeTheCloseKeepsItsLine) {
    TMainForm& window = openWithAReportToMail(Rule("a.vsq").lastStarted("14"), 0);
    window.Timer1Timer();
    // No events are handled meanwhile, so the window has not heard of the end.
    const auto start = std::chrono::steady_clock::now();
    while (fs::exists(files.path("reports/a.vsq.html")) &&
           std::chrono::steady_clock::now() - start < kLongest) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    window.close();
    EXPECT_TRUE(lines("stat.txt").at(0).ends_with(" a.vsq Sending e-mail: OK"))
        << lines("stat.txt").at(0);
}

// Servers that never end a reply, or send one line without an end: each
// delivery ends within its limit with a line that names it, the report is
// kept aside, memory stays small, and the rules due meanwhile start in
// their minute.
TEST_F(NetworkWindowTest, AServerThatNeverEndsAReplyHoldsNeitherTheScheduleNorTheMemory) {
    struct Case {
        std::string protocol;
        std::string fault;
        std::string step;
        long replyMs;
        long exchangeMs;
        std::string logged;  // what the log line names
    };
    const Case cases[] = {
        {"smtp", "stall", "HELO", 1000, 60000,
         "Sending e-mail: unsuccessful :: SMTP HELO: Timed out"},
        {"smtp", "stall", ".", 1000, 60000,
         "Sending e-mail: unsuccessful :: SMTP message: Timed out"},
        {"smtp", "drop", "RCPT", 1000, 60000,
         "Sending e-mail: unsuccessful :: SMTP RCPT TO: The server closed the connection"},
        {"smtp", "trickle", "greeting", 1500, 60000,
         "Sending e-mail: unsuccessful :: SMTP greeting: Timed out waiting for the server (1500 "
         "ms)"},
        {"smtp", "trickle", "HELO", 10000, 2000,
         "Sending e-mail: unsuccessful :: SMTP HELO: Cut off: the exchange took longer than 2 s"},
        {"smtp", "long-line", "greeting", 10000, 60000,
         "Sending e-mail: unsuccessful :: SMTP greeting: A reply line longer than 4096 bytes"},
        {"smtp", "many-lines", "HELO", 10000, 60000,
         "Sending e-mail: unsuccessful :: SMTP HELO: a reply of more than 100 lines"},
        {"pop3", "long-line", "greeting", 10000, 60000,
         "(after POP3 log-in: unsuccessful :: POP3 greeting: A reply line longer than 4096 bytes)"},
        {"pop3", "many-lines", "LIST", 10000, 60000,
         "(after POP3 log-in: unsuccessful :: POP3 LIST: a listing of more than 100000 lines)"},
    };
    addRule(Rule("a.vsq").disabled());
    addRule(Rule("b.vsq").at("12", "1"));  // due in the tick after the first
    int day = 1;  // a day of its own for each case, so the rule is due again
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol + " " + c.fault + " at " + c.step);
        quorvane::test::ServerProcess server = FaultServer({c.protocol, c.fault, c.step, "300"});
        // The POP3 cases have no mail server to reach afterwards.
        const int smtpPort =
            c.protocol == "smtp" ? server.port() : quorvane::test::FreeLoopbackPort();
        fs::remove(files.path("reports/undelivered/a.vsq.html"));
        clock.moment = At(2026, 12, day, 12, 0);
        TMainForm& window = openWithAReportFor({smtpPort, server.port(), c.replyMs, c.exchangeMs});
        window.settings().setChecked(Box::Login, c.protocol == "pop3");

        window.Timer1Timer();
        ASSERT_TRUE(window.deliveryRunning());
        clock.moment = At(2026, 12, day++, 12, 1);
        const auto starts = starter.starts.size();
        window.Timer1Timer();
        if (c.fault == "trickle" || c.fault == "stall") {
            EXPECT_TRUE(window.deliveryRunning()) << "the fault ended before the rule was due";
        }
        EXPECT_EQ(starter.starts.size(), starts + 1)
            << "the rule due meanwhile started in its minute";
        const auto took = WaitForDelivery(window);

        EXPECT_LT(took, std::chrono::milliseconds(std::min(c.replyMs, c.exchangeMs) + 3000));
        EXPECT_EQ(read("reports/undelivered/a.vsq.html"), "<html></html>");
        ASSERT_FALSE(window.log().lines().empty());
        const std::string& line = window.log().lines().at(0);
        EXPECT_TRUE(line.find(" a.vsq Sending e-mail: unsuccessful :: ") != std::string::npos &&
                    line.find(c.logged) != std::string::npos)
            << line;
        EXPECT_LT(quorvane::test::PeakMemoryBytes(), std::size_t{100} << 20);
        EXPECT_TRUE(dialogs.errors.isEmpty());
        EXPECT_TRUE(window.Timer1->isActive());
    }
}

// A report waits while the one before it is still being mailed: one at a
// time, and the next goes at the first tick after the first has ended.
TEST_F(NetworkWindowTest, TheNextReportGoesAtTheFirstTickAfterTheDeliveryEnded) {
    quorvane::test::ServerProcess server = FaultServer({"smtp", "stall", "HELO"});
    addRule(Rule("a.vsq").lastStarted("14"));
    addRule(Rule("b.vsq").lastStarted("14"));
    TMainForm& window = openWithAReportFor({server.port(), 110, 1000});
    write("reports/b.vsq.html", "<html>b</html>");
    window.Timer1Timer();
    window.Timer1Timer();
    WaitForDelivery(window);
    EXPECT_TRUE(fs::exists(files.path("reports/undelivered/a.vsq.html")));
    EXPECT_EQ(read("reports/b.vsq.html"), "<html>b</html>") << "two deliveries ran at once";

    window.Timer1Timer();
    EXPECT_TRUE(window.deliveryRunning()) << "the next report waits no longer";
    WaitForDelivery(window);
    EXPECT_FALSE(fs::exists(files.path("reports/b.vsq.html")));
}

TEST_F(NetworkWindowTest, AnOrderServiceThatStallsOrFloodsIsAnOutageAndKeepsTheTasks) {
    for (const char* fault : {"silent", "huge-body"}) {
        SCOPED_TRACE(fault);
        quorvane::test::ServerProcess service = FaultServer({"http", fault});
        SaveLines(suiteDir() + "server.lst", {"7#C:\\P\\c.vsq"});
        env.connectOrderService = [] {
            // The silent server never answers, so this wait ends only when the limit given here
            // runs out.
            return std::make_unique<BackgroundOrderService>(ConnectOrderServiceWithin(1000));
        };
        env.orderServiceHost = "127.0.0.1:" + std::to_string(service.port());
        quorvane::test::CurrentDirGuard cwd(files.dir);  // no proxy definition above it
        TMainForm& window = open();
        const auto before = window.log().lines().size();

        Heartbeat heartbeat;
        window.ServerTimerTimer();

        // As with the mail server, only the silent case is sure to last long enough to count
        // beats; a body that is too big can be refused early.
        if (std::string(fault) == "silent") {
            EXPECT_GT(heartbeat.beats, 10) << "the window's events were handled during the wait";
        }
        EXPECT_EQ(window.ServerSg->item(0, 1)->text(), QStringLiteral("c.vsq"))
            << "the task stays in the grid";
        EXPECT_EQ(window.log().lines().size(), before + 1) << "one line for the outage";
        EXPECT_TRUE(window.ServerTimer->isActive());
        EXPECT_TRUE(dialogs.errors.isEmpty());
    }
}

}  // namespace
}  // namespace quorvane::timekeep::test
