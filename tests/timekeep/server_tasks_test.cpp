/*
 * Polls a local order service, run as a child process, and checks what the answers do to the task
 * grid, the log and the started programs. A typical test writes server.lst, leaves answers in a
 * folder handed to the service, and calls poll(). The grid, settings and registry outlive a poll,
 * so repeated calls can follow one task from sent to completed to received. The service's request
 * log shows which questions were really asked. Fetching also depends on the module watch and on
 * the minute tick, which the tests switch through the fixture.
 */
#include "timekeep/core/server_tasks.h"

#include "platform/folders.h"
#include "scheduler_fixture.h"
#include "shared/codepage1251.h"
#include "shared/scrambler.h"
#include "support/servers.h"
#include "timekeep/core/module_table.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvane::timekeep::test {
namespace {

namespace fs = std::filesystem;
using Box = SchedulerSettings::Box;

// Status cells hold HTML with text in code page 1251, while this source is UTF-8. The tests
// compare the whole cell, so the markup must match as well.
const std::string kSent = "<P align=\"center\"><b>" + Utf8ToCp1251("отправлен") + "</b></P>";
const std::string kCompleted = "<P align=\"center\"><b>" + Utf8ToCp1251("завершен") + "</b></P>";
const std::string kReceived =
    "<P align=\"center\"><b>" + Utf8ToCp1251("данные получены") + "</b></P>";

class ServerTasksTest : public SchedulerFixture {
protected:
    // The service's command line is built from the answers folder, so that member must be
    // constructed first; the files of the base class are ready by then.
    ServerTasksTest()
        : service({"/usr/bin/python3", std::string(QUORVANE_TEST_SERVERS_DIR) + "/order_service.py",
                   "--answers", answers.str(), "--log", (answers / "requests.log").string()},
                  true),
          cwd(files.dir) {}

    // A line is "task id#path"; the tests also write lines without an id or without a path.
    void writeTasks(const LineList& lines) { SaveLines(suiteDir() + "server.lst", lines); }
    // The file name is the task id. The same helper sets an HTTP status: answer("2.status", "500")
    // makes the question about task 2 fail.
    void answer(const std::string& taskId, const std::string& body) {
        quorvane::test::WriteBytes(answers / taskId, body);
    }

    // The environment is built anew for each call, from members that live as long as the test.
    // tickArmed is read through a callback, so a test can act as if the minute tick were in
    // progress just by clearing it.
    PollResult poll() {
        PollEnvironment env{grid,
                            log,
                            FromOsPath(files.dir),
                            registry,
                            starter,
                            clock,
                            settings,
                            "127.0.0.1:" + std::to_string(service.port()),
                            ConnectOrderService,
                            [] {},
                            [this] { return tickArmed; },
                            &watch};
        return RunServerPoll(env);
    }

    // The raw paths of the requests so far.
    LineList requests() const {
        // A log line is the path, a tab, the user agent, a tab and the language; only the part
        // before the first tab is kept. Without a log file nothing has been asked yet, and the
        // list is empty.
        LineList paths;
        if (fs::exists(answers / "requests.log")) {
            for (const auto& line : LoadLines((answers / "requests.log").string())) {
                paths.push_back(line.substr(0, line.find('\t')));
            }
        }
        return paths;
    }

    // Counts from row 1 and stops at the first row without a path, so rows behind a gap would not
    // be counted. The bound on rowCount() keeps a full grid from being read past its end.
    int filledRows() const {
        int rows = 0;
        while (rows + 1 < grid.rowCount() && !grid.text(taskcol::kPath, rows + 1).empty()) {
            ++rows;
        }
        return rows;
    }

    // Declared before the service because members are constructed in this order. Destruction runs
    // the other way, so the service object goes before its folder does.
    quorvane::test::TempDir answers;
    quorvane::test::ServerProcess service;
    quorvane::test::CurrentDirGuard cwd;  // the proxy definition is looked up from here
    RulesTable grid = MakeServerTaskGrid();
    SchedulerSettings settings;
    bool tickArmed = true;
};

// A missing list and an empty one are both normal: no error, no request, and the grid keeps its 50
// rows.
TEST_F(ServerTasksTest, NoTasksNoRequests) {
    EXPECT_FALSE(poll().error);  // no server.lst at all
    writeTasks({});
    EXPECT_FALSE(poll().error);
    EXPECT_EQ(filledRows(), 0);
    EXPECT_EQ(grid.rowCount(), 50);
    EXPECT_TRUE(requests().empty());
}

TEST_F(ServerTasksTest, NewTasksFillRowsFromTheTop) {
    const std::string longPath = "C:\\P\\" + std::string(1200, 'x');
    // Six lines give three rows: the second repeats a path, the third has an id but no path, and
    // the fourth is empty. The long path has 1205 characters and is cut to 1000 in the grid.
    writeTasks({"11#C:\\P\\a.vsq", "12#C:\\P\\a.vsq", "13#", "", "14#" + longPath, "plain.vsq"});
    poll();
    ASSERT_EQ(filledRows(), 3);
    EXPECT_EQ(grid.text(taskcol::kName, 1), "a.vsq");
    EXPECT_EQ(grid.text(taskcol::kPath, 1), "C:\\P\\a.vsq");
    EXPECT_EQ(grid.text(taskcol::kStatus, 1), kSent);
    EXPECT_EQ(grid.colour(taskcol::kState, 1), (Rgb{60, 148, 255}));
    EXPECT_EQ(grid.text(taskcol::kPath, 2), longPath.substr(0, 1000));
    EXPECT_EQ(grid.text(taskcol::kPath, 3), "plain.vsq");
    // Two lines of one path ask with the first line's task id; the line
    // without "#" has no task id to ask with.
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_NE(requests()[0].find("task_id=11"), std::string::npos);

    LineList many;
    for (int i = 0; i < 46; ++i) {
        many.push_back(std::to_string(100 + i) + "#t" + std::to_string(i) + ".vsq");
    }
    // A new grid, since the three rows filled above would spoil the counts. The table grows with
    // its tasks and keeps five rows more than there are tasks: 46 tasks give 51 rows, 47 give 52.
    grid = MakeServerTaskGrid();
    writeTasks(many);
    poll();
    EXPECT_EQ(grid.rowCount(), 51);
    many.push_back("200#t46.vsq");
    writeTasks(many);
    poll();
    EXPECT_EQ(filledRows(), 47);
    EXPECT_EQ(grid.rowCount(), 52);
}

TEST_F(ServerTasksTest, CompletionAndDataReceived) {
    writeTasks({"1#C:\\P\\a.vsq", "2#C:\\P\\b.vsq"});
    answer("1", "Y");
    answer("2", "Y\r\n");
    poll();
    EXPECT_EQ(grid.text(taskcol::kStatus, 1), kCompleted);
    EXPECT_EQ(grid.colour(taskcol::kState, 1), (Rgb{0, 210, 0}));
    EXPECT_EQ(grid.text(taskcol::kStatus, 2), kSent) << "a line break after Y is not Y";

    // The first poll asked about both tasks and this one only about task 2, which makes three
    // requests.
    poll();  // still listed: stays completed, no new question about it
    EXPECT_EQ(grid.text(taskcol::kStatus, 1), kCompleted);
    EXPECT_EQ(requests().size(), 3u);

    // A completed task whose line has gone from the list counts as received. Its row stays in
    // place, so row 1 is still the one to look at.
    writeTasks({"2#C:\\P\\b.vsq"});
    poll();
    EXPECT_EQ(grid.text(taskcol::kStatus, 1), kReceived);
    EXPECT_EQ(grid.text(taskcol::kState, 1), "<b>ok</b>");
}

TEST_F(ServerTasksTest, RequestCarriesEncodedKeyAndIdAndTheHeaders) {
    registry.createKey(platform::Hive::CurrentUser, "SOFTWARE\\Tellarin\\Tellarin3");
    // The registry holds the key scrambled, and the poll must unscramble it before encoding it
    // into the query.
    registry.writeString(platform::Hive::CurrentUser, "SOFTWARE\\Tellarin\\Tellarin3", "ServiceKey",
                         ScrambleText("k&y=1 2"));
    // Everything before the "#" is the id. Were it not encoded, its "&type=other" would add a
    // second type to the query.
    writeTasks({"7&type=other#C:\\P\\a.vsq"});
    poll();
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0],
              "/interface/info.php?key=k%26y%3D1%202&type=task_complete&task_id=7%26type%3Dother");
    const LineList logged = LoadLines((answers / "requests.log").string());
    EXPECT_TRUE(logged[0].ends_with("\tMozilla/3.0 (compatible;)\ten-us")) << logged[0];
}

// The conditions for a fetch are lifted one by one: the Get box, the minute tick, then the
// module's busy flag. Both tasks are completed from the first poll on, yet a poll starts the
// module for row 1 only.
TEST_F(ServerTasksTest, FetchStartsTheRankingModuleOncePerPoll) {
    writeTasks({"1#C:\\P\\a.vsq", "2#C:\\P\\b.vsq"});
    answer("1", "Y");
    answer("2", "Y");
    poll();
    EXPECT_TRUE(starter.starts.empty()) << "GetChk is clear";

    settings.setChecked(Box::Get, true);
    tickArmed = false;
    poll();
    EXPECT_TRUE(starter.starts.empty()) << "the minute tick is in progress";

    tickArmed = true;
    // By default the fixture reports every program as running, so a flag of 0 really means busy
    // here.
    registry.set("RankDone", "0");
    poll();
    EXPECT_TRUE(starter.starts.empty()) << "the ranking module is busy";

    registry.set("RankDone", "1");
    settings.setChecked(Box::Directory, true);
    EXPECT_EQ(poll().startedRow, 1);
    ASSERT_EQ(starter.starts.size(), 1u);
    const auto& start = starter.starts[0];
    const std::string moduleDir = suiteDir() + "vostrel" + platform::kPathSeparator;
    EXPECT_EQ(start.program, moduleDir + std::string("vostrel") + std::string(kExecutableSuffix));
    EXPECT_EQ(start.workingDir, moduleDir);
    EXPECT_EQ(start.arguments, (std::vector<std::string>{"-C:\\P\\a.vsq", "-email", "-serverget"}));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_TRUE(
        log.lines()[0].ends_with(" C:\\P\\a.vsq" + Utf8ToCp1251(" серверное получение данные")));

    // No real module runs that could change RankDone, so it still reads 1 and the next poll finds
    // the module free.
    EXPECT_EQ(poll().startedRow, 1) << "offered again while its line is listed";
    EXPECT_EQ(starter.starts.size(), 2u);
}

// A module that always dies on a task is not fetched again all night: it is
// started again three times in a row for it, then left, which is told once.
TEST_F(ServerTasksTest, AModuleThatEndsWithoutFinishingIsStartedAgainAtMostThreeTimes) {
    writeTasks({"1#C:\\P\\a.vsq"});
    answer("1", "Y");
    settings.setChecked(Box::Get, true);
    settings.runOptions.restartEndedModules = true;
    // An empty set, unlike no set at all, means that no program is running. A flag left at 0 then
    // belongs to a module that has ended.
    runningPrograms.emplace();
    // The module leaves its flag busy and its process ends with code 3. The watch looks twice, yet
    // one death counts once: after four calls the log speaks of 4 times.
    auto dies = [&] {
        registry.set("RankDone", "0");
        *starter.ends.back() = 3;
        watch.check(registry, log, clock.moment);
        watch.check(registry, log, clock.moment);
    };
    ASSERT_EQ(poll().startedRow, 1);
    for (int again = 1; again <= 3; ++again) {
        dies();
        EXPECT_EQ(poll().startedRow, 1) << "start again " << again;
    }
    // The fourth death uses up the tries: one first start and three repeats make the four starts
    // counted below. The second poll after it must not start anything either.
    dies();
    EXPECT_EQ(poll().startedRow, -1);
    EXPECT_EQ(poll().startedRow, -1);
    EXPECT_EQ(starter.starts.size(), 4u);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_TRUE(
        log.lines()[0].ends_with(" C:\\P\\a.vsq: given up: vostrel ended without "
                                 "finishing 4 times in a row and is not started again "
                                 "for it"))
        << log.lines()[0];

    // Started with its flag free (by hand, or once it ran another project),
    // the count begins again.
    registry.set("RankDone", "1");
    watch.check(registry, log, clock.moment);
    EXPECT_EQ(poll().startedRow, 1);
    // One death after the reset leaves tries to spare. Had the old count of four been kept, the
    // poll below would return -1.
    dies();
    EXPECT_EQ(poll().startedRow, 1);
}

TEST_F(ServerTasksTest, AFailedRequestEndsThePollThere) {
    // Task 3 has its "Y" ready, and row 1 could be fetched as the Get box is set. Neither may
    // happen once task 2 fails.
    writeTasks({"1#a.vsq", "2#b.vsq", "3#c.vsq"});
    answer("1", "Y");
    answer("2.status", "500");
    answer("3", "Y");
    settings.setChecked(Box::Get, true);
    const PollResult result = poll();
    ASSERT_TRUE(result.error);
    EXPECT_NE(result.error->find("500"), std::string::npos);
    EXPECT_EQ(grid.text(taskcol::kStatus, 1), kCompleted) << "rows before the failure are updated";
    EXPECT_EQ(grid.text(taskcol::kStatus, 3), kSent) << "rows after it are not examined";
    EXPECT_TRUE(starter.starts.empty()) << "the fetch pass is skipped";

    // Hides the fixture's module watch of the same name. It remembers the outage between calls:
    // the repeat adds no line, the result without an error ends the outage, and the next failure
    // is logged again.
    OrderServiceWatch watch;
    watch.record(result, log, clock.moment, "host");
    watch.record(result, log, clock.moment, "host");
    EXPECT_EQ(log.lines().size(), 1u) << "one line per outage, not per poll";
    watch.record(PollResult{}, log, clock.moment, "host");
    watch.record(result, log, clock.moment, "host");
    EXPECT_EQ(log.lines().size(), 2u);
}

// A "Y" under a redirect without a target is no answer, and an answer
// without content is none either: the poll ends there as on any failure.
TEST_F(ServerTasksTest, ARedirectWithoutATargetOrNoContentIsAFailedRequest) {
    writeTasks({"1#a.vsq"});
    answer("1", "Y");
    // The "Y" stays in the answer file throughout, so only the status can make the poll fail. The
    // row is still "sent" after the first pass, so the second pass asks about it again.
    for (const std::string status : {"302", "204"}) {
        SCOPED_TRACE(status);
        answer("1.status", status);
        const PollResult result = poll();
        ASSERT_TRUE(result.error);
        EXPECT_NE(result.error->find(status), std::string::npos) << *result.error;
        EXPECT_EQ(grid.text(taskcol::kStatus, 1), kSent);
    }
}

TEST_F(ServerTasksTest, AFetchThatCannotStartIsNotAnOrderServiceFailure) {
    struct FailingStarter : platform::ProgramStarter {
        platform::StartResult start(const platform::ProgramStart&) override {
            throw std::runtime_error("no such program");
        }
    } failing;
    writeTasks({"1#C:\\P\\a.vsq"});
    answer("1", "Y");
    settings.setChecked(Box::Get, true);
    // Built by hand because poll() always passes the recording starter. The module watch at the
    // end is left out.
    PollEnvironment env{grid,
                        log,
                        FromOsPath(files.dir),
                        registry,
                        failing,
                        clock,
                        settings,
                        "127.0.0.1:" + std::to_string(service.port()),
                        ConnectOrderService,
                        [] {},
                        [] { return true; }};
    const PollResult result = RunServerPoll(env);
    EXPECT_FALSE(result.error) << "the service answered";
    ASSERT_TRUE(result.fetchFailure);

    OrderServiceWatch watch;
    // Emptied so that only lines written by record() are counted; the same failed start reported
    // twice must give one line.
    log.setLines({});
    watch.record(result, log, clock.moment, "host");
    watch.record(result, log, clock.moment, "host");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(
        log.lines()[0].find(" C:\\P\\a.vsq Data fetch start: unsuccessful :: no such program"),
        std::string::npos)
        << log.lines()[0];
}

// Letters, digits and "-_.~" pass unchanged; other bytes become % and two upper-case hex digits,
// byte by byte, so 0xC0 gives %C0. The host and port go in as they are.
TEST(OrderServiceUrl, NothingInAKeyOrIdChangesTheQuery) {
    EXPECT_EQ(OrderServiceUrl("h:8", "a b&c", "1#2"),
              "http://h:8/interface/info.php?key=a%20b%26c&type=task_complete&task_id=1%232");
    EXPECT_EQ(PercentEncode("Az09-_.~\xC0/"), "Az09-_.~%C0%2F");
}

}  // namespace
}  // namespace quorvane::timekeep::test
