// Every file the scheduler loads: one that is there but cannot be read is
// reported by its loader and never written over by the saves that follow.
#include "scheduler_fixture.h"

#include "support/read_denied.h"
#include "timekeep/core/recipients.h"
#include "timekeep/core/rules_files.h"
#include "timekeep/core/run_options.h"
#include "timekeep/core/scheduler_settings.h"
#include "timekeep/core/secure_mail_settings.h"

#include <functional>

namespace quorvane::timekeep::test {
namespace {

using UnreadableFilesTest = SchedulerFixture;

TEST_F(UnreadableFilesTest, EachLoaderReportsItAndNoSaveWritesOverIt) {
    RuleCells rule;
    addRule(rule);
    SaveRules(rules, files);
    SaveLines(files.recipients(), {"$common e-mail!", "$a.vsq!x@example#"});
    SaveLines(files.log(), {"13.12.2026 10:00:05 C:\\Sites\\a.vsq started"});
    SaveLines(files.settings(), LineList(16, "1"));
    SaveLines(files.secureMail(), {"1", "1", "587", "1", "user", ""});
    SaveLines(files.runOptions(), {"1", "1"});

    // The program's load of the file, then the saves that would write it;
    // true when the load reported the file.
    const struct {
        const char* name;
        std::function<bool()> loadThenSave;
    } cases[] = {
        {"check.txt",
         [&] {
             RulesTable loaded;
             const LoadRulesReport report = LoadRules(loaded, files);
             loaded.setCheckBox(col::kProject, 1, CheckBox::Unchecked);
             SaveRules(loaded, files);
             return report.unreadable.size() == 1 && report.unreadable[0].name() == "check.txt";
         }},
        {"laststart.txt",
         [&] {
             RulesTable loaded;
             const LoadRulesReport report = LoadRules(loaded, files);
             loaded.setLastStartDate(1, LocalDate{2026, 12, 14});
             loaded.setText(col::kLastStart, 1, "14");
             SaveRules(loaded, files);
             return report.unreadable.size() == 1;
         }},
        {"rulestate.txt",
         [&] {
             RulesTable loaded;
             const LoadRulesReport report = LoadRules(loaded, files);
             // Without the record no state can be proven.
             const bool off = !loaded.ruleEnabled(1) && report.rulesOutOfStep == 1;
             loaded.setText(col::kHour, 1, "5");
             SaveRules(loaded, files);
             return off && report.unreadable.size() == 1;
         }},
        {"stat.txt",
         [&] {
             SchedulerLog fresh;
             const bool told = fresh.load(files.log()).has_value();
             fresh.add(At(2026, 12, 14), "C:\\Sites\\a.vsq", " started");
             SaveLogAndLastDir(fresh, "C:\\New", files.settings(), files.log());
             return told;
         }},
        {"settings.set",
         [&] {
             SchedulerSettings settings;
             const bool told = LoadSettings(settings, files.settings()).has_value();
             SaveLogAndLastDir(log, "C:\\New", files.settings(), files.log());
             return told && settings.userName.empty();
         }},
        {"securemail.set",
         [&] {
             SecureMailSettings settings;
             return LoadSecureMailSettings(settings, files.secureMail()).has_value() &&
                    !settings.enabled;
         }},
        {"options.set",
         [&] {
             RunOptions options;
             return LoadRunOptions(options, files.runOptions()).has_value() &&
                    !options.catchUpMissedRuns;
         }},
        {"emproject.txt",
         [&] {
             EnsureCommonEmailRecord(files.recipients());
             EXPECT_FALSE(WriteRecipients(files.recipients(), "a.vsq", {"y@example"}));
             try {
                 SyncEmailProjects(rules, files.recipients());
             } catch (const FileError& error) {
                 return std::string(error.what()).find("emproject.txt") != std::string::npos;
             }
             return false;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = files.path(c.name);
        const std::string before = quorvane::test::ReadBytes(path);
        quorvane::test::ReadDenied denied(path);
        if (!denied.active()) {
            GTEST_SKIP() << "no read can be refused on this system";
        }
        EXPECT_TRUE(c.loadThenSave());
        denied.release();
        EXPECT_EQ(quorvane::test::ReadBytes(path), before);
    }
}

}  // namespace
}  // namespace quorvane::timekeep::test
