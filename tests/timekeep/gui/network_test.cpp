/*
 * Calls the main window's timer handlers directly while Python servers on the loopback address
 * play the mail server and the order service. Each test prepares the rule files and the
 * environment, opens the window, runs a handler such as Timer1Timer or ServerTimerTimer and, once
 * it returns, checks the files on disk, the log, the task grid and the timers. Delayed, stalled
 * and dropped connections come from the servers' arguments. A 10 ms timer that counts its own
 * beats tells whether the window handled events while a handler waited for an answer.
 */
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "support/servers.h"
#include "timekeep/gui/network_waits.h"
#include "window_fixture.h"

#include <gtest/gtest.h>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>

namespace quorvane::timekeep::test {
namespace {

namespace fs = std::filesystem;
using Box = SchedulerSettings::Box;
const std::string kServers = QUORVANE_TEST_SERVERS_DIR;

class NetworkWindowTest : public WindowTest {
protected:
    // A window with the e-mail box on and a report waiting for rule,
    // mailed in the background through a loopback SMTP server that answers
    // each command after delayMs.
    TMainForm& openWithAReportToMail(Rule rule, int delayMs) {
        smtp = std::make_unique<quorvane::test::ServerProcess>(
            std::vector<std::string>{"/usr/bin/python3", kServers + "/smtp_server.py", "--record",
                                     serverFiles.str(), "--delay-ms", std::to_string(delayMs)},
            true);
        env.mail = &mail;
        // The port is known only from the running server, so the process has to be started before
        // this line.
        env.mailPorts = {smtp->port(), 110, 10000};
        addRule(std::move(rule));
        write("emproject.txt", "$a.vsq!x@example.test#\r\n$common e-mail!\r\n");
        fs::create_directories(files.path("reports"));
        // The report belongs to the rule through its file name: the project name a.vsq with .html
        // added.
        write("reports/a.vsq.html", "<html></html>");
        TMainForm& window = open();
        // The mail settings are put straight into the open window's settings object, so they are
        // in force for the next tick without the settings dialog.
        SchedulerSettings& settings = window.settings();
        settings.setChecked(Box::Email, true);
        settings.userName = "me";
        settings.smtpServer = "127.0.0.1";
        settings.senderAddress = "me@example.test";
        return window;
    }

    quorvane::test::TempDir serverFiles;
    std::unique_ptr<quorvane::test::ServerProcess> smtp;
    BackgroundMailTransport mail;
};

TEST_F(NetworkWindowTest, ATickMailsTheWaitingReportWhileTheWindowKeepsRunning) {
    // A project no rule names loses its recipients.
    TMainForm& window = openWithAReportToMail(Rule("a.vsq"), 300);

    // One answer takes 300 ms and the beat comes every 10 ms, so a single answer leaves room for
    // about 30 beats. The bound of 10 keeps a margin for a slow machine, while a send that blocked
    // the event loop would give next to none.
    int ticks = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
    beat.start(10);
    window.Timer1Timer();

    EXPECT_GT(ticks, 10) << "the window's events were handled during the send";
    EXPECT_TRUE(fs::exists(serverFiles / "message-0.txt"));
    // A delivered report leaves the reports folder; if it stayed, a later tick would find it there
    // again.
    EXPECT_FALSE(fs::exists(files.path("reports/a.vsq.html")));
    EXPECT_TRUE(lines("stat.txt").at(0).ends_with(" a.vsq Sending e-mail: OK"))
        << lines("stat.txt").at(0);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(NetworkWindowTest, ATickThatComesWhileOneWaitsOnTheMailServerIsSkipped) {
    TMainForm& window = openWithAReportToMail(Rule("a.vsq").lastStarted("13"), 600);

    // Timer1 re-armed meanwhile (by Add, say) fires during the send.
    QTimer::singleShot(100, &window, [&] { window.Timer1Timer(); });
    // The first answer takes 600 ms, so the call planned for 100 ms lands inside this one. It can
    // run at all only because the handler lets events through while it waits.
    window.Timer1Timer();

    EXPECT_TRUE(fs::exists(serverFiles / "message-0.txt"));
    EXPECT_FALSE(fs::exists(serverFiles / "message-1.txt")) << "the report was mailed twice";
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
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

TEST_F(NetworkWindowTest, AMailServerThatStallsOrDropsNeitherHoldsTheWindowNorLosesTheReport) {
    struct Case {
        std::string fault;
        std::string step;
        std::string logged;  // what the log line names
    };
    // The step is what the server reacts to and the logged text is what the user reads, so they
    // differ: "." ends the message body and is reported as "SMTP message", RCPT as "SMTP RCPT TO".
    const Case cases[] = {
        {"stall", "HELO", "SMTP HELO: Timed out"},
        {"stall", ".", "SMTP message: Timed out"},
        {"drop", "RCPT", "SMTP RCPT TO: The server closed the connection"},
    };
    env.mail = &mail;
    addRule(Rule("a.vsq"));
    write("emproject.txt", "$a.vsq!x@example.test#\r\n$common e-mail!\r\n");
    fs::create_directories(files.path("reports"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault + " at " + c.step);
        quorvane::test::ServerProcess smtp = FaultServer({"smtp", c.fault, c.step});
        env.mailPorts = {smtp.port(), 110, 1000};
        write("reports/a.vsq.html", "<html>" + c.step + "</html>");
        // The pass before leaves its report here. Without the removal, and without the step name
        // in the body, an old file could satisfy the check below.
        fs::remove(files.path("reports/undelivered/a.vsq.html"));
        TMainForm& window = open();
        SchedulerSettings& settings = window.settings();
        settings.setChecked(Box::Email, true);
        settings.smtpServer = "127.0.0.1";
        settings.senderAddress = "me@example.test";

        Heartbeat heartbeat;
        window.Timer1Timer();

        // Only a stall guarantees a long wait. A dropped connection may end the send before ten
        // beats have passed.
        if (c.fault == "stall") {
            EXPECT_GT(heartbeat.beats, 10) << "the window's events were handled during the wait";
        }
        EXPECT_EQ(read("reports/undelivered/a.vsq.html"), "<html>" + c.step + "</html>");
        EXPECT_NE(lines("stat.txt").at(0).find("Sending e-mail: unsuccessful :: " + c.logged),
                  std::string::npos)
            << lines("stat.txt").at(0);
        EXPECT_TRUE(dialogs.errors.isEmpty());
        EXPECT_TRUE(window.Timer1->isActive());
    }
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
