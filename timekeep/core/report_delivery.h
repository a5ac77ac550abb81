#pragma once

#include "platform/mail.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/scheduler_log.h"
#include "timekeep/core/scheduler_settings.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Delivery of the reports the modules leave in the scheduler's reports
// folder: one report per minute tick is copied to the report folder and/or
// mailed to its project's and the common recipients, then deleted. A report
// that could not be delivered is moved into reports/undelivered instead of
// being destroyed, and is never tried twice; one that stays where it lay,
// because this user may not remove it, is remembered and passed over.
namespace quorvane::timekeep {

// The mail exchange. The windows run it off their thread, so they can keep
// answering while a server takes its time.
class MailTransport {
public:
    virtual ~MailTransport() = default;
    virtual void logIn(const platform::Pop3Account& account) = 0;
    virtual void send(const platform::SmtpServer& server, const platform::MailMessage& message) = 0;
    virtual void sendSecurely(const platform::SecureSmtpServer& server,
                              const platform::MailMessage& message) = 0;
};

// Calls the mail clients on the calling thread.
class DirectMailTransport : public MailTransport {
public:
    void logIn(const platform::Pop3Account& account) override;
    void send(const platform::SmtpServer& server, const platform::MailMessage& message) override;
    void sendSecurely(const platform::SecureSmtpServer& server,
                      const platform::MailMessage& message) override;
};

// The servers' ports are fixed for users; tests move them.
struct MailPorts {
    int smtp = 25;
    int pop3 = 110;
    long timeoutMs = 60000;  // for each reply
    long exchangeLimitMs = platform::kMailExchangeLimitMs;
};

// The date in the copy's name: the short date of the user's locale.
using DateText = std::function<std::string(const LocalDate&)>;
std::string DefaultShortDate(const LocalDate& date);

enum class DeliveryOutcome;

struct DeliveryEnvironment {
    const SchedulerFiles& files;
    const SchedulerSettings& settings;
    SchedulerLog& log;
    MailTransport& mail;
    MailPorts ports;
    DateText shortDate = DefaultShortDate;
    // Set from outside: the mail exchange ends at once and throws
    // MailCancelled, and the report stays where it lies for the next run.
    const std::atomic<bool>* cancelled = nullptr;
    // Told the outcome of each report tried, by its report name (the file
    // name without ".html"), so a failure can be told beyond the log.
    std::function<void(const std::string& reportName, DeliveryOutcome outcome)> onOutcome = {};
};

enum class DeliveryOutcome {
    NoReport,   // nothing waiting
    Kept,       // neither delivery option is on: the report waits
    Delivered,  // every delivery that is on succeeded; the report is gone
    SetAside,   // moved into reports/undelivered
};

// Throws platform::MailCancelled when env.cancelled stopped the mail; the
// report is then left as it was.
DeliveryOutcome DeliverOneReport(DeliveryEnvironment& env, const LocalDateTime& moment);

struct ReportFile {
    std::filesystem::path path;  // as listed: a name outside code page 1251 stays whole
    std::string name;            // its file name as code page 1251 text
};

// The first "*.html" file of the folders in name order, or none. Each
// report is offered to skip first, which passes over those it returns true
// for.
std::optional<ReportFile> FirstReport(const std::vector<std::filesystem::path>& folders,
                                      const std::function<bool(const ReportFile&)>& skip = {});

// The modules leave their reports in the reports folder, which a new
// scheduler folder does not have yet.
void EnsureReportsFolder(const SchedulerFiles& files);

// A date text made fit for a file name: characters that no file system
// takes ("/" in many locales' short dates) become "-".
std::string FileNameSafe(std::string text);

}  // namespace quorvane::timekeep
