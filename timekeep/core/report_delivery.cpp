#include "timekeep/core/report_delivery.h"

#include "platform/file_replace.h"
#include "shared/atomic_file.h"
#include "shared/codepage1251.h"
#include "shared/line_search.h"
#include "shared/os_calls.h"
#include "timekeep/core/delivered_reports.h"
#include "timekeep/core/recipients.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace quorvane::timekeep {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUndeliveredFolder = "undelivered";

bool EndsWithHtml(const std::string& name) {
    constexpr std::string_view kExtension = ".html";
    if (name.size() < kExtension.size()) {
        return false;
    }
    return std::equal(
        kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// A copy cut short leaves "<report>.html.tmp<n>-<x>": never a report by its
// name, and cleared once stale by the next copy into the same folder, since
// a dated report's own name may never come again.
bool IsStaleReportCopy(std::string_view name) {
    const std::size_t tag = name.rfind(".tmp");
    return tag != std::string_view::npos && EndsWithHtml(std::string(name.substr(0, tag))) &&
           IsTemporaryName(name, name.substr(0, tag), ".tmp");
}

// The report's name is its file name less the first ".html"; the recipients
// and the subject are found by it.
std::string ReportName(std::string fileName) {
    const auto at = fileName.find(".html");
    if (at != std::string::npos) {
        fileName.erase(at, 5);
    }
    return fileName;
}

class Delivery {
public:
    Delivery(DeliveryEnvironment& env, const LocalDateTime& moment, const ReportFile& report,
             DeliveredReports& kept)
        : env_(env),
          kept_(kept),
          moment_(moment),
          fileName_(report.name),
          reportName_(ReportName(fileName_)),
          folder_(report.path.parent_path()),
          path_(report.path) {}

    DeliveryOutcome run() {
        const bool copy = env_.settings.checked(SchedulerSettings::Box::Directory);
        const bool mail = env_.settings.checked(SchedulerSettings::Box::Email);
        if (!copy && !mail) {
            return DeliveryOutcome::Kept;
        }
        bool delivered = true;
        if (copy) {
            delivered = copyToReportDir() && delivered;
        }
        if (mail) {
            delivered = mailToRecipients() && delivered;
        }
        return delivered ? remove() : setAside();
    }

private:
    void logLine(const std::string& event) { env_.log.add(moment_, reportName_, event); }

    bool copyToReportDir() {
        try {
            if (env_.settings.reportDir.empty()) {
                throw std::runtime_error("no report directory is set");
            }
            const fs::path reportDir = ToOsPath(env_.settings.reportDir);
            const fs::path target =
                reportDir / ToOsPath(FileNameSafe(env_.shortDate(moment_.date)) + "-" + fileName_);
            RemoveStaleFiles(reportDir, IsStaleReportCopy, kStaleTemporaryAge);
            platform::CopyFileReplacing(path_, target);
            return true;
        } catch (const std::exception& error) {
            logLine(std::string(" Saving report: unsuccessful :: ") + error.what());
            return false;
        }
    }

    std::optional<std::vector<std::string>> recipients() {
        LineList records;
        try {
            records = LoadLines(env_.files.recipients());
        } catch (const FileError&) {
            return std::nullopt;
        }
        const int own = IndexOfLineStartingWith(records, RecordHead(reportName_));
        if (own < 0) {
            return std::nullopt;
        }
        std::vector<std::string> addresses = AddressesOfRecord(records[own]);
        const int common = IndexOfLineStartingWith(records, RecordHead(kCommonRecordName));
        if (common >= 0) {
            const auto more = AddressesOfRecord(records[common]);
            addresses.insert(addresses.end(), more.begin(), more.end());
        }
        return addresses;
    }

    bool mailToRecipients() {
        const SchedulerSettings& settings = env_.settings;
        auto to = recipients();
        if (!to) {
            logLine(" Sending e-mail: unsuccessful :: no recipient list for this project");
            return false;
        }
        platform::MailMessage message;
        message.sender = settings.senderAddress;
        message.recipients = std::move(*to);
        message.subject = reportName_;
        try {
            message.attachments.push_back({fileName_, ReadWholeFile(path_)});
        } catch (const FileError& error) {
            logLine(std::string(" Sending e-mail: unsuccessful :: ") + error.what());
            return false;
        }

        if (settings.secureMail.enabled) {
            return sendSecurely(message);
        }

        // A failed log-in does not stop the send, but the mail no longer
        // counts as "OK": the server may have dropped it. A report that was
        // not sent gets one line, which also gives the log-in's reason.
        std::optional<std::string> loginFailure;
        if (settings.checked(SchedulerSettings::Box::Login)) {
            try {
                env_.mail.logIn({settings.popServer, env_.ports.pop3, settings.userName,
                                 settings.password, env_.ports.timeoutMs,
                                 env_.ports.exchangeLimitMs, env_.cancelled});
            } catch (const platform::MailCancelled&) {
                throw;
            } catch (const std::exception& error) {
                loginFailure = error.what();
            }
        }
        try {
            env_.mail.send({settings.smtpServer, env_.ports.smtp, settings.userName,
                            env_.ports.timeoutMs, env_.ports.exchangeLimitMs, env_.cancelled},
                           message);
        } catch (const platform::MailCancelled&) {
            throw;
        } catch (const std::exception& error) {
            std::string line = std::string(" Sending e-mail: unsuccessful :: ") + error.what();
            if (loginFailure) {
                line += " (after POP3 log-in: unsuccessful :: " + *loginFailure + ")";
            }
            logLine(line);
            return false;
        }
        logLine(loginFailure ? " POP3 log-in: unsuccessful :: " + *loginFailure
                             : std::string(" Sending e-mail: OK"));
        return true;
    }

    // The secure way logs in over TLS itself; the POP3 log-in belongs to the
    // classic way and would send its password in the clear.
    bool sendSecurely(const platform::MailMessage& message) {
        const SchedulerSettings& settings = env_.settings;
        const SecureMailSettings& secure = settings.secureMail;
        // The server may need the log-in to take the mail: never sent without it.
        if (secure.logIn && secure.security == platform::MailSecurity::None) {
            logLine(std::string(" Sending e-mail: unsuccessful :: ") + kLogInNeedsTls);
            return false;
        }
        platform::SecureSmtpServer server{
            settings.smtpServer,  secure.effectivePort(),     secure.security, "", "",
            env_.ports.timeoutMs, env_.ports.exchangeLimitMs, env_.cancelled};
        if (secure.logsIn()) {
            server.user = secure.userName;
            server.password = secure.password;
        }
        try {
            env_.mail.sendSecurely(server, message);
        } catch (const platform::MailCancelled&) {
            throw;
        } catch (const std::exception& error) {
            logLine(std::string(" Sending e-mail: unsuccessful :: ") + error.what());
            return false;
        }
        logLine(" Sending e-mail: OK");
        return true;
    }

    // A delete can be reported done while the file stays (one that another
    // program holds open, or a file system that drops the refusal): a
    // report still there counts as not removed.
    DeliveryOutcome remove() {
        std::error_code error;
        os::Remove(path_, error);
        std::error_code ignored;
        if (error) {
            keep(" delivered; could not be removed: " + error.message());
        } else if (os::Exists(path_, ignored)) {
            keep(" delivered; could not be removed: it is still there");
        }
        return DeliveryOutcome::Delivered;
    }

    // A report that stays where it lay is remembered, so that the next tick
    // neither sends it again nor logs it again.
    void keep(const std::string& event) {
        logLine(event);
        if (auto stamp = StampOf(path_)) {
            kept_.add(std::move(*stamp));
            kept_.save(env_.files.forSaving().deliveredReports());
        }
    }

    // Kept beside the folder the report lay in, so the move stays a rename.
    // The numbered name is made of the system's own name parts: a narrow
    // copy of a name in another script would be garbled, or throw and leave
    // the report to be sent again every minute.
    DeliveryOutcome setAside() {
        const fs::path folder = folder_ / kUndeliveredFolder;
        const fs::path& source = path_;
        std::error_code folderError;
        os::MakeFolders(folder, folderError);
        std::error_code error;
        fs::path target = folder / source.filename();
        for (int n = 2; os::Exists(target, error) && n < 1000000; ++n) {
            fs::path numbered = source.stem();
            numbered += "-" + std::to_string(n);
            numbered += source.extension();
            target = folder / numbered;
        }
        error = os::ReplaceByRename(source, target);
        if (error) {
            // Never tried twice, even when it cannot be kept. A folder that
            // could not be made is the cause: the rename's missing folder
            // only follows from it.
            const std::string notKept =
                " cannot be kept for later: " +
                (folderError ? std::string("the folder refuses ") + kUndeliveredFolder + ": " +
                                   folderError.message()
                             : error.message());
            os::Remove(source, error);
            if (error) {
                keep(notKept + "; could not be removed: " + error.message());
            } else {
                logLine(notKept);
            }
        }
        return DeliveryOutcome::SetAside;
    }

    DeliveryEnvironment& env_;
    DeliveredReports& kept_;
    const LocalDateTime& moment_;
    std::string fileName_;
    std::string reportName_;
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

}  // namespace

void DirectMailTransport::logIn(const platform::Pop3Account& account) {
    platform::Pop3LogIn(account);
}

void DirectMailTransport::send(const platform::SmtpServer& server,
                               const platform::MailMessage& message) {
    platform::SendMail(server, message);
}

void DirectMailTransport::sendSecurely(const platform::SecureSmtpServer& server,
                                       const platform::MailMessage& message) {
    platform::SendMailSecurely(server, message);
}

std::string DefaultShortDate(const LocalDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
    return text;
}

std::optional<ReportFile> FirstReport(const std::vector<fs::path>& folders,
                                      const std::function<bool(const ReportFile&)>& skip) {
    std::optional<ReportFile> first;
    for (const fs::path& folder : folders) {
        std::error_code error;
        for (const os::FolderEntry& entry : os::ListFolder(folder, error)) {
            ReportFile report{entry.path, FromOsPath(entry.path.filename())};
            if (entry.type != fs::file_type::regular || !EndsWithHtml(report.name) ||
                (skip && skip(report))) {
                continue;
            }
            // The first folder's report wins a tie: it is the copy the
            // modules see.
            if (!first || report.name < first->name) {
                first = std::move(report);
            }
        }
    }
    return first;
}

void EnsureReportsFolder(const SchedulerFiles& files) {
    std::error_code error;
    if (!os::Exists(files.reports(), error)) {
        os::MakeFolders(files.forSaving().reports(), error);
    }
}

std::string FileNameSafe(std::string text) {
    for (char& ch : text) {
        if (std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos ||
            static_cast<unsigned char>(ch) < 0x20) {
            ch = '-';
        }
    }
    return text;
}

DeliveryOutcome DeliverOneReport(DeliveryEnvironment& env, const LocalDateTime& moment) {
    DeliveredReports kept = DeliveredReports::Load(env.files.deliveredReports());
    std::vector<ReportStamp> stillThere;
    const std::optional<ReportFile> report =
        FirstReport(env.files.reportFolders(), [&](const ReportFile& found) {
            const auto stamp = StampOf(found.path);
            if (stamp && kept.holds(*stamp)) {
                stillThere.push_back(*stamp);
                return true;
            }
            return false;
        });
    kept.keepOnly(stillThere);
    if (kept.changed()) {
        kept.save(env.files.forSaving().deliveredReports());
    }
    if (!report) {
        return DeliveryOutcome::NoReport;
    }
    const DeliveryOutcome outcome = Delivery(env, moment, *report, kept).run();
    if (env.onOutcome) {
        env.onOutcome(ReportName(report->name), outcome);
    }
    return outcome;
}

}  // namespace quorvane::timekeep
