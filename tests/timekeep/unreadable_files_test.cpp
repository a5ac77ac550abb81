// Every file the scheduler loads: one that is there but cannot be read is
// reported by its loader and never written over by the saves that follow.
#include "scheduler_fixture.h"

#include "support/denied.h"
#include "timekeep/core/recipients.h"
#include "timekeep/core/rules_files.h"
#include "timekeep/core/run_options.h"
#include "timekeep/core/scheduler_settings.h"
#include "timekeep/core/secure_mail_settings.h"
#include "timekeep/core/start_again_counts.h"

#include <filesystem>
#include <functional>
#include <map>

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
    SaveLines(files.path("startagain.txt"), {"2026-12-14", "2 task C:\\Sites\\a.vsq"});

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
             const bool told = fresh.load(files).has_value();
             fresh.add(At(2026, 12, 14), "C:\\Sites\\a.vsq", " started");
             SaveLogAndLastDir(fresh, "C:\\New", files);
             return told;
         }},
        {"settings.set",
         [&] {
             SchedulerSettings settings;
             const bool told = LoadSettings(settings, files.settings()).has_value();
             SaveLogAndLastDir(log, "C:\\New", files);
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
        {"startagain.txt",
         [&] {
             StartAgainCounts counts;
             const bool told = counts.keepIn(files, At(2026, 12, 14).date).has_value();
             return told && counts.add(TaskCountKey("C:\\Sites\\b.vsq")) == 1;
         }},
        {"emproject.txt",
         [&] {
             const auto told = EnsureCommonEmailRecord(files);
             EXPECT_TRUE(told && told->name() == "emproject.txt");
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
        files = files.newRun();  // each case is a start of its own
        const std::filesystem::path path = files.path(c.name);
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

class HeldSwitchesTest : public SchedulerFixture {
protected:
    // one.vsq on, two.pdq off, three.hbq on.
    void addThreeRules() {
        RuleCells rule;
        for (const char* project : {"one.vsq", "two.pdq", "three.hbq"}) {
            rule.project = project;
            rule.enabled = project != std::string("two.pdq");
            addRule(rule);
        }
    }
};

// check.txt and the rule states record are one piece of state: a run that
// could not read either saves neither, so the next start that reads both
// brings every switch back, whatever that run did meanwhile.
TEST_F(HeldSwitchesTest, ARunThatCouldNotReadOneOfTheSwitchFilesSavesNeither) {
    for (const char* refused : {"check.txt", "rulestate.txt"}) {
        SCOPED_TRACE(refused);
        rules = RulesTable();
        addThreeRules();
        SaveRules(rules, files.newRun());  // the first start's save
        const std::string checksBefore = quorvane::test::ReadBytes(files.checks());
        const std::string recordBefore = quorvane::test::ReadBytes(files.path("rulestate.txt"));

        const SchedulerFiles second = files.newRun();
        {
            quorvane::test::ReadDenied denied(files.path(refused));
            if (!denied.active()) {
                GTEST_SKIP() << "no read can be refused on this system";
            }
            RulesTable loaded;
            LoadRules(loaded, second);
            for (int row = 1; row <= 3; ++row) {
                EXPECT_FALSE(loaded.ruleEnabled(row)) << row;
            }
            // A tick starts the first rule; the user switches the third on again.
            loaded.setText(col::kLastStart, 1, "14");
            loaded.setLastStartDate(1, LocalDate{2026, 12, 14});
            loaded.setCheckBox(col::kProject, 3, CheckBox::Checked);
            EXPECT_NO_THROW(SaveRules(loaded, second));
            denied.release();
            loaded.setText(col::kHour, 2, "5");
            EXPECT_NO_THROW(SaveRules(loaded, second)) << "readable again, still held";
        }
        EXPECT_EQ(quorvane::test::ReadBytes(files.checks()), checksBefore);
        EXPECT_EQ(quorvane::test::ReadBytes(files.path("rulestate.txt")), recordBefore);
        EXPECT_EQ(LoadLines(files.lastStarts()), (LineList{"2026-12-14", "", ""}))
            << "the other files are saved";

        // The third start: the record does not know two.pdq's new hour, and
        // two.pdq was off anyway.
        RulesTable third;
        const LoadRulesReport report = LoadRules(third, files.newRun());
        EXPECT_TRUE(third.ruleEnabled(1));
        EXPECT_FALSE(third.ruleEnabled(2));
        EXPECT_TRUE(third.ruleEnabled(3));
        EXPECT_EQ(third.lastStartDate(1), (LocalDate{2026, 12, 14}));
        EXPECT_EQ(report.rulesOutOfStep, 1);
    }
}

// Under a folder that refuses new files every save goes to the user's store
// copy. A file held at start stays in the folder as it was and gets no copy
// in the store, not even once it can be read again: such a copy would hide
// the real file for good.
TEST_F(HeldSwitchesTest, AHeldFileIsNeverCopiedIntoTheStore) {
    addThreeRules();
    SaveRules(rules, files);
    SaveLines(files.log(), {"13.12.2026 10:00:05 C:\\Sites\\one.vsq started"});
    const char* const held[] = {"check.txt", "rulestate.txt", "stat.txt"};
    std::map<std::string, std::string> before;
    for (const char* name : held) {
        before[name] = quorvane::test::ReadBytes(files.path(name));
    }
    SchedulerFiles virtualized = files.newRun();
    virtualized.store = temp / "store";
    virtualized.takesNewFiles = [](const std::filesystem::path&) { return false; };

    {
        quorvane::test::ReadDenied checks(files.checks());
        quorvane::test::ReadDenied logFile(files.log());
        if (!checks.active() || !logFile.active()) {
            GTEST_SKIP() << "no read can be refused on this system";
        }
        RulesTable loaded;
        LoadRules(loaded, virtualized);
        SchedulerLog runLog;
        EXPECT_TRUE(runLog.load(virtualized).has_value());
        auto tickAndSave = [&](const char* day) {
            loaded.setText(col::kLastStart, 1, day);
            runLog.add(At(2026, 12, 14), "C:\\Sites\\one.vsq", " started");
            EXPECT_NO_THROW(SaveRules(loaded, virtualized));
            EXPECT_NO_THROW(SaveLogAndLastDir(runLog, "C:\\Projects", virtualized));
        };
        tickAndSave("14");
        checks.release();
        logFile.release();
        tickAndSave("15");
    }
    for (const char* name : held) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(std::filesystem::exists(temp / "store" / name));
        EXPECT_EQ(quorvane::test::ReadBytes(files.path(name)), before[name]);
    }
    EXPECT_TRUE(std::filesystem::exists(temp / "store" / "rules.sg")) << "the others are saved";
    RulesTable third;
    const LoadRulesReport report = LoadRules(third, virtualized.newRun());
    EXPECT_EQ(report.rulesOutOfStep, 0);
    ASSERT_EQ(third.ruleCount(), 3);
    EXPECT_EQ(third.text(col::kLastStart, 1), "15");
    EXPECT_TRUE(third.ruleEnabled(1));
    EXPECT_FALSE(third.ruleEnabled(2));
    EXPECT_TRUE(third.ruleEnabled(3));
}

}  // namespace
}  // namespace quorvane::timekeep::test
