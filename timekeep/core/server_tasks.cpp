#include "timekeep/core/server_tasks.h"

#include "platform/folder_view.h"
#include "platform/folders.h"
#include "platform/http_client.h"
#include "shared/codepage1251.h"
#include "shared/line_search.h"
#include "shared/proxy_definition.h"
#include "shared/scrambler.h"
#include "timekeep/core/minute_tick.h"
#include "timekeep/core/module_table.h"
#include "timekeep/core/module_watch.h"
#include "timekeep/core/scheduler_files.h"

namespace quorvane::timekeep {
namespace {

using platform::Hive;

constexpr const char* kServiceKeyKey = "SOFTWARE\\Tellarin\\Tellarin3";
constexpr const char* kServiceKeyValue = "ServiceKey";
constexpr std::size_t kMaxPathLength = 1000;
constexpr int kInitialRows = 50;
constexpr Rgb kSentColour{60, 148, 255};
constexpr Rgb kCompletedColour{0, 210, 0};

// The grid's texts are the suite's own, in code page 1251.
struct Texts {
    // Members are initialized in the order they are declared, so the words must stand before the
    // markup built from them.
    std::string sentWord = Utf8ToCp1251("отправлен");
    std::string completedWord = Utf8ToCp1251("завершен");
    std::string receivedWord = Utf8ToCp1251("данные получены");
    std::string sent = "<P align=\"center\"><b>" + sentWord + "</b></P>";
    std::string completed = "<P align=\"center\"><b>" + completedWord + "</b></P>";
    std::string received = "<P align=\"center\"><b>" + receivedWord + "</b></P>";
    std::string fetchEvent = Utf8ToCp1251(" серверное получение данные");
    std::string nameHeader = Utf8ToCp1251("Проект");
    std::string statusHeader = "<P align=\"center\">" + Utf8ToCp1251("Статус") + "</P>";
    std::string pathHeader = Utf8ToCp1251("Путь");
};

const Texts& GridTexts() {
    // Built once, at the first call, and alive until the program ends, so callers may keep the
    // reference.
    static const Texts texts;
    return texts;
}

bool Contains(const std::string& text, const std::string& word) {
    return text.find(word) != std::string::npos;
}

bool IsSent(const RulesTable& grid, int row) {
    // Searches for the word because the cell holds it inside markup. None of the three status
    // words contains another, so a row is never both sent and completed.
    return Contains(grid.text(taskcol::kStatus, row), GridTexts().sentWord);
}

bool IsCompleted(const RulesTable& grid, int row) {
    return Contains(grid.text(taskcol::kStatus, row), GridTexts().completedWord);
}

struct Task {
    std::string path;
    std::string name;
};

// "17#C:\Sites\a.vsq" gives the path "C:\Sites\a.vsq" and the name "a.vsq". A line without '#' is
// taken whole as the path, and only a path after '#' is cut to kMaxPathLength.
Task TaskOfLine(const std::string& line) {
    const auto hash = line.find('#');
    Task task;
    task.path = hash == std::string::npos ? line : line.substr(hash + 1, kMaxPathLength);
    const auto slash = task.path.find_last_of("\\/");
    task.name = slash == std::string::npos ? task.path : task.path.substr(slash + 1);
    return task;
}

bool GridHasPath(const RulesTable& grid, const std::string& path) {
    for (int row = 0; row < grid.rowCount(); ++row) {
        // Compared exactly, so two spellings that differ only in case count as two tasks.
        if (grid.text(taskcol::kPath, row) == path) {
            return true;
        }
    }
    return false;
}

// Row 0 is the header. When no row is free the result equals rowCount(), which tells AddNewTasks
// to enlarge the grid.
int NextFreeRow(const RulesTable& grid) {
    int row = 1;
    while (row < grid.rowCount() && !grid.text(taskcol::kPath, row).empty()) {
        ++row;
    }
    return row;
}

void AddNewTasks(RulesTable& grid, const LineList& lines) {
    const Texts& texts = GridTexts();
    for (const auto& line : lines) {
        const Task task = TaskOfLine(line);
        // The path identifies a task: a known one keeps its row and state, and a path listed twice
        // is added once. A blank line has an empty path, which matches any free row, so it adds
        // nothing.
        if (GridHasPath(grid, task.path)) {
            continue;
        }
        const int row = NextFreeRow(grid);
        if (row >= grid.rowCount()) {
            grid.setRowCount(row + 1);
        }
        grid.setColour(taskcol::kState, row, kSentColour);
        grid.setText(taskcol::kName, row, task.name);
        grid.setText(taskcol::kStatus, row, texts.sent);
        grid.setText(taskcol::kPath, row, task.path);
        // Keeps spare rows at the end. With 50 rows, filling row 46 leaves three free and adds a
        // fourth; row 47 then finds the same distance in a grid of 51.
        if (grid.rowCount() - 1 - row == 3) {
            grid.setRowCount(grid.rowCount() + 1);
        }
    }
}

LineList ReadTaskList(const std::string& programDir) {
    try {
        // The modules write it, so for a standard user under Program Files it
        // lies in the user's VirtualStore copy of the suite folder.
        return LoadLines(
            platform::SharedFileReadPath(ToOsPath(SuiteDirOf(programDir) + "server.lst")));
    } catch (const FileError&) {
        // A list that cannot be loaded counts as empty: the poll goes on, but adds no tasks and
        // asks no questions.
        return {};
    }
}

std::string ServiceKey(platform::Registry& registry) {
    registry.createKey(Hive::CurrentUser, kServiceKeyKey);
    const auto stored = registry.readString(Hive::CurrentUser, kServiceKeyKey, kServiceKeyValue);
    // The key is stored scrambled and must be plain before OrderServiceUrl encodes it.
    return stored ? UnscrambleText(*stored) : std::string();
}

// Asks about every sent task; marks completed ones whose line has left the
// list as received. Throws when a question fails.
void UpdateStates(PollEnvironment& env, const LineList& lines, OrderService& service,
                  PollResult& result) {
    const Texts& texts = GridTexts();
    const std::string key = ServiceKey(env.registry);
    RulesTable& grid = env.grid;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const std::string& path = grid.text(taskcol::kPath, row);
        if (IsSent(grid, row)) {
            // The '#' ties the match to the start of a path; without it, a line whose longer path
            // merely contains this one could supply the wrong task id.
            const int line = IndexOfLineContaining(lines, "#" + path);
            if (line < 0) {
                continue;  // no task id to ask about
            }
            const std::string taskId = lines[line].substr(0, lines[line].find('#'));
            // Counted before the question is asked, so one that throws is included in the result.
            ++result.requests;
            // Only the exact answer "Y" completes a task. After any other answer the row stays
            // sent and is asked about again in the next poll.
            if (service.ask(OrderServiceUrl(env.host, key, taskId)) == "Y") {
                grid.setColour(taskcol::kState, row, kCompletedColour);
                grid.setText(taskcol::kStatus, row, texts.completed);
            }
        } else if (IsCompleted(grid, row) && IndexOfLineContaining(lines, path) < 0) {
            // The new status matches neither IsSent nor IsCompleted, so later polls pass this row
            // over. A row completed in this same pass gets here in a later poll at the earliest.
            grid.setText(taskcol::kState, row, "<b>ok</b>");
            grid.setText(taskcol::kStatus, row, texts.received);
        }
    }
}

// Thrown when starting the fetch for a task fails.
struct FetchStartError : std::runtime_error {
    // Carries the task's path along with the message, so that the log line can name the project
    // that failed.
    FetchStartError(std::string taskPath, const std::string& what)
        : std::runtime_error(what), path(std::move(taskPath)) {}
    std::string path;
};

int FetchOneCompleted(PollEnvironment& env) {
    const SchedulerSettings& settings = env.settings;
    const bool reports = settings.checked(SchedulerSettings::Box::Email) ||
                         settings.checked(SchedulerSettings::Box::Directory);
    const ModuleEntry& ranking = *ModuleForProject(".vsq");
    RulesTable& grid = env.grid;
    // As in the minute tick, a module that ended without finishing counts as
    // free when the user allows it, for a task it has not been given up for.
    const bool restartEnded = settings.runOptions.restartEndedModules && env.watch != nullptr;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const std::string& path = grid.text(taskcol::kPath, row);
        if (!IsCompleted(grid, row) ||
            (ReadSuiteInteger(env.registry, std::string(ranking.doneFlag)) == 0 &&
             !(restartEnded && env.watch->mayStartAgain(ranking, TaskCountKey(path))))) {
            continue;
        }
        const std::string moduleDir = SuiteDirOf(env.programDir) + ranking.directory();
        try {
            platform::StartResult started =
                env.starter.start({moduleDir + ranking.executable(),
                                   {"-" + path, reports ? "-email" : "-no", "-serverget"},
                                   moduleDir});
            if (env.watch != nullptr) {
                env.watch->started(ranking, path, TaskCountKey(path), std::move(started.process));
            }
        } catch (const std::exception& error) {
            throw FetchStartError(path, error.what());
        }
        env.log.add(env.clock.now(), path, GridTexts().fetchEvent);
        return row;
    }
    return -1;
}

// One client serves all the questions put to this object. The proxy definition is read at
// construction, so a changed one takes effect with the next object.
class HttpOrderService : public OrderService {
public:
    explicit HttpOrderService(long timeoutMs) {
        client_.setHeader("User-Agent", "Mozilla/3.0 (compatible;)");
        client_.setHeader("Accept-Language", "en-us");
        // The limit applies to reading and connecting separately, so a single question can take
        // longer than timeoutMs.
        client_.setReadTimeoutMs(timeoutMs);
        client_.setConnectTimeoutMs(timeoutMs);
        client_.setMaxBodyBytes(kMaxOrderAnswerBytes);
        ApplyProxyDefinition(client_.proxy(), platform::SharedFileReadPath(kProxyDefinitionPath));
    }

    std::string ask(const std::string& url) override { return client_.get(url); }

private:
    platform::HttpClient client_;
};

}  // namespace

std::unique_ptr<OrderService> ConnectOrderService() {
    return ConnectOrderServiceWithin(kOrderServiceTimeoutMs);
}

std::unique_ptr<OrderService> ConnectOrderServiceWithin(long timeoutMs) {
    return std::make_unique<HttpOrderService>(timeoutMs);
}

RulesTable MakeServerTaskGrid() {
    const Texts& texts = GridTexts();
    RulesTable grid(taskcol::kCount, kInitialRows);
    grid.setText(taskcol::kName, 0, texts.nameHeader);
    grid.setText(taskcol::kStatus, 0, texts.statusHeader);
    grid.setText(taskcol::kPath, 0, texts.pathHeader);
    // One width per column, in the order of the taskcol numbers; a column added there without a
    // width here would get 0.
    const int widths[taskcol::kCount] = {20, 203, 121, 408};
    for (int column = 0; column < taskcol::kCount; ++column) {
        grid.setColumnWidth(column, widths[column]);
    }
    return grid;
}

std::string PercentEncode(std::string_view text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // char may be signed; without this conversion a byte above 127 could give a negative index
        // into kHex.
        const auto byte = static_cast<unsigned char>(ch);
        const bool unreserved = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') ||
                                (ch >= 'a' && ch <= 'z') || ch == '-' || ch == '_' || ch == '.' ||
                                ch == '~';
        if (unreserved) {
            out += ch;
        } else {
            // Each other byte becomes '%' and its two hex digits, high half first: '/' is 0x2F, so
            // 2 and 15 give "%2F".
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// The key and the task id are encoded so that a '&' or '=' in them cannot start another parameter;
// the host is inserted as it is.
std::string OrderServiceUrl(const std::string& host, const std::string& key,
                            const std::string& taskId) {
    return "http://" + host + "/interface/info.php?key=" + PercentEncode(key) +
           "&type=task_complete&task_id=" + PercentEncode(taskId);
}

PollResult RunServerPoll(PollEnvironment& env) {
    PollResult result;
    const LineList lines = ReadTaskList(env.programDir);
    try {
        // Connecting comes before AddNewTasks, so a failure here leaves the grid untouched.
        auto service = env.connect();
        AddNewTasks(env.grid, lines);
        // Runs once the new rows are in place and before the questions, each of which may have to
        // wait for an answer.
        if (env.processEvents) {
            env.processEvents();
        }
        UpdateStates(env, lines, *service, result);
    } catch (const std::exception& error) {
        // Rows updated before the failure keep their new state, and result.requests keeps its
        // count.
        result.error = error.what();
        return result;
    }
    // Asked only now, so a change made while events were processed still counts. Without the
    // callback the tick is taken as armed.
    const bool tickArmed = !env.minuteTickArmed || env.minuteTickArmed();
    if (env.settings.checked(SchedulerSettings::Box::Get) && tickArmed) {
        // The service answered; what fails here is the fetch, not the service.
        try {
            // FetchStartError must be caught ahead of std::exception, its base, or the task's path
            // would be lost.
            result.startedRow = FetchOneCompleted(env);
        } catch (const FetchStartError& error) {
            result.fetchFailure = FetchFailure{error.path, error.what()};
        } catch (const std::exception& error) {
            result.fetchFailure = FetchFailure{std::string(), error.what()};
        }
    }
    return result;
}

void OrderServiceWatch::record(const PollResult& result, SchedulerLog& log,
                               const LocalDateTime& moment, const std::string& host) {
    // Logs only the change from working to failing: if polls 1, 2 and 4 fail and poll 3 succeeds,
    // lines appear for 1 and 4.
    if (result.error && !failing_) {
        log.add(moment, host, " Order service request: unsuccessful :: " + *result.error);
    }
    failing_ = result.error.has_value();
    if (result.fetchFailure && !fetchFailing_) {
        const FetchFailure& failure = *result.fetchFailure;
        log.add(moment, failure.path.empty() ? "Data fetch" : failure.path,
                " Data fetch start: unsuccessful :: " + failure.error);
    }
    // A poll without a fetch failure resets this, even one that made no fetch because the service
    // failed, so the next fetch failure is logged again.
    fetchFailing_ = result.fetchFailure.has_value();
}

}  // namespace quorvane::timekeep
