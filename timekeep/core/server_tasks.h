#pragma once

#include "platform/process.h"
#include "platform/registry.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/rules_table.h"
#include "timekeep/core/scheduler_log.h"
#include "timekeep/core/scheduler_settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Tasks the order service checks on the user's behalf. The suite lists them
// in server.lst beside the scheduler's folder, one "task id#project path" a
// line; the poll shows each in the task grid, asks the order service whether
// it is complete, and starts the ranking module to fetch the data of a
// completed one.
namespace quorvane::timekeep {

class ModuleWatch;

// One question to the order service. The windows ask it off their thread.
class OrderService {
public:
    virtual ~OrderService() = default;
    // The whole response body; a failed request throws.
    virtual std::string ask(const std::string& url) = 0;
};

// The real service over HTTP through the suite's proxy, one client a poll.
// Its answers are a word; a longer one than kMaxOrderAnswerBytes fails.
inline constexpr long kOrderServiceTimeoutMs = 30000;
inline constexpr std::int64_t kMaxOrderAnswerBytes = 64 * 1024;
std::unique_ptr<OrderService> ConnectOrderService();
// The same with a connect and read time-out of its own.
std::unique_ptr<OrderService> ConnectOrderServiceWithin(long timeoutMs);

// Columns of the task grid.
namespace taskcol {
inline constexpr int kState = 0;
inline constexpr int kName = 1;
inline constexpr int kStatus = 2;
inline constexpr int kPath = 3;
inline constexpr int kCount = 4;
}  // namespace taskcol

// The task grid as the window first shows it: headers and 50 rows.
RulesTable MakeServerTaskGrid();

// Percent-encodes everything but the unreserved characters, so that nothing
// in a key or a task id can add or change a parameter.
std::string PercentEncode(std::string_view text);
std::string OrderServiceUrl(const std::string& host, const std::string& key,
                            const std::string& taskId);

struct PollEnvironment {
    RulesTable& grid;
    SchedulerLog& log;
    std::string programDir;  // server.lst and the ranking module lie beside it
    platform::Registry& registry;
    platform::ProgramStarter& starter;
    const Clock& clock;
    const SchedulerSettings& settings;  // read live: Get, Email, Directory
    std::string host;                   // the order service
    std::function<std::unique_ptr<OrderService>()> connect = ConnectOrderService;
    // Lets the window handle what is waiting, once, between the new tasks
    // and the questions.
    std::function<void()> processEvents;
    // The minute tick is armed: no tick and no Add is in progress.
    std::function<bool()> minuteTickArmed;
    // The modules the scheduler started, the ranking module's fetches too.
    ModuleWatch* watch = nullptr;
};

// The fetch pass failed for a task after the questions went well.
struct FetchFailure {
    std::string path;  // the task's project
    std::string error;
};

struct PollResult {
    int requests = 0;
    int startedRow = -1;               // the task whose data the ranking module fetches
    std::optional<std::string> error;  // a failed question ended the poll there
    std::optional<FetchFailure> fetchFailure;
};

// One poll. Never throws: a failure ends the poll where it happened, with the
// rows before it updated, and is returned.
PollResult RunServerPoll(PollEnvironment& env);

// An unreachable service must not flood the user: the first failed poll of
// an outage writes one log line, and polling goes on at its usual pace. A
// fetch that cannot be started is logged the same way, under its project.
class OrderServiceWatch {
public:
    void record(const PollResult& result, SchedulerLog& log, const LocalDateTime& moment,
                const std::string& host);

private:
    bool failing_ = false;
    bool fetchFailing_ = false;
};

}  // namespace quorvane::timekeep
