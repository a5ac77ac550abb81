// rules.sg, check.txt and laststart.txt: the round trip, the grid format, and
// what a missing or damaged file does.
#include "scheduler_fixture.h"

#include "shared/line_list.h"
#include "timekeep/core/grid_file.h"
#include "timekeep/core/new_rule.h"
#include "timekeep/core/rules_files.h"
#include "timekeep/core/scheduler_log.h"

#include <filesystem>
#include <map>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quorvane::timekeep::test {
namespace {

using quorvane::test::ReadBytes;
using quorvane::test::WriteBytes;

class RulesFilesTest : public SchedulerFixture {
protected:
    void addThreeRules() {
        RuleCells rule;
        rule.project = "one.vsq";
        addRule(rule);
        rule.project = "two.pdq";
        rule.kind = RuleKind::Weekly;
        rule.enabled = false;
        rule.lastStart = "13";
        rule.lastStartDate = LocalDate{2026, 12, 13};
        addRule(rule);
        rule.project = "three.hbq";
        rule.kind = RuleKind::Yearly;
        rule.enabled = true;
        rule.lastStartDate.reset();
        rule.path = "C:\\Sites, old\\three.hbq";
        addRule(rule);
    }
};

TEST_F(RulesFilesTest, ThreeRulesRoundTripToSixRows) {
    addThreeRules();
    rules.setRowCount(20);
    SaveRules(rules, files);

    RulesTable loaded;
    const LoadRulesReport report = LoadRules(loaded, files);
    EXPECT_FALSE(report.checkFileMissing);
    EXPECT_EQ(report.rulesWithoutCheckLine, 0);
    EXPECT_EQ(loaded.rowCount(), 6);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < col::kCount; ++column) {
            EXPECT_EQ(loaded.text(column, row), rules.text(column, row)) << column << "," << row;
        }
    }
    EXPECT_EQ(loaded.text(col::kPath, 3), "C:\\Sites, old\\three.hbq");
    EXPECT_EQ(loaded.checkBox(col::kProject, 1), CheckBox::Checked);
    EXPECT_EQ(loaded.checkBox(col::kProject, 2), CheckBox::Unchecked);
    EXPECT_EQ(loaded.lastStartDate(2), (LocalDate{2026, 12, 13}));
    EXPECT_EQ(loaded.lastStartDate(1), std::nullopt);
    EXPECT_EQ(loaded.colour(col::kDayOfWeek, 2), kUsedCellColour);
    EXPECT_EQ(loaded.colour(col::kDay, 2), kUnusedCellColour);

    SaveRules(loaded, files);
    const LineList saved = LoadLines(files.rules());
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0], "11,6");
    EXPECT_EQ(LoadLines(files.checks()), (LineList{"1", "0", "1"}));
    EXPECT_EQ(LoadLines(files.lastStarts()), (LineList{"", "2026-12-13", ""}));
}

// rules.sg is saved before laststart.txt, so a crash between the two leaves a
// newer day in the grid than in the date; the grid's day then counts alone.
TEST_F(RulesFilesTest, ALastStartDateOutOfStepWithTheGridsDayIsDropped) {
    struct Case {
        std::string gridDay;
        std::optional<LocalDate> loaded;
    };
    const Case cases[] = {
        {"13", LocalDate{2026, 12, 13}},
        {"14", std::nullopt},
        {"0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gridDay);
        rules = RulesTable();
        RuleCells rule;
        rule.project = "one.vsq";
        rule.lastStart = c.gridDay;
        addRule(rule);
        SaveRules(rules, files);
        SaveLines(files.lastStarts(), {"2026-12-13"});

        RulesTable loaded;
        LoadRules(loaded, files);
        EXPECT_EQ(loaded.text(col::kLastStart, 1), c.gridDay);
        EXPECT_EQ(loaded.lastStartDate(1), c.loaded);
    }
}

// A save writes the rule states record, rules.sg, check.txt and
// laststart.txt in that order; a failed write or a kill leaves the first k of
// them new. Whatever k, no rule loads switched on that the user switched off,
// and a rule that cannot be shown to be on loads off and is counted.
TEST_F(RulesFilesTest, RulesAndSwitchesOutOfStepNeverSwitchARuleOn) {
    const char* const inWriteOrder[] = {"rulestate.txt", "rules.sg", "check.txt", "laststart.txt"};
    enum class Change { DeleteFirst, SwitchThirdOff, MoveThirdUp };
    const struct {
        const char* what;
        Change change;
        int newFiles;               // the first newFiles of inWriteOrder are new
        std::vector<bool> enabled;  // of the rules as loaded
        int outOfStep;
    } cases[] = {
        // One (on), two (off), three (on); the first rule is deleted.
        {"delete, killed after the record", Change::DeleteFirst, 1, {false, false, true}, 1},
        {"delete, check.txt not replaced", Change::DeleteFirst, 2, {false, false}, 2},
        {"delete, laststart.txt not replaced", Change::DeleteFirst, 3, {false, true}, 0},
        {"delete, saved whole", Change::DeleteFirst, 4, {false, true}, 0},
        // Three is switched off where it stands.
        {"switch off, killed after the record", Change::SwitchThirdOff, 1, {true, false, false}, 1},
        {"switch off, check.txt not replaced", Change::SwitchThirdOff, 2, {true, false, false}, 1},
        // Three and two change places.
        {"move, killed after the record", Change::MoveThirdUp, 1, {true, false, true}, 0},
        {"move, check.txt not replaced", Change::MoveThirdUp, 2, {true, false, false}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rules = RulesTable();
        addThreeRules();
        SaveRules(rules, files);
        std::map<std::string, std::string> before;
        for (const char* name : inWriteOrder) {
            before[name] = ReadBytes(files.path(name));
        }
        switch (c.change) {
            case Change::DeleteFirst:
                rules.removeRow(1);
                break;
            case Change::SwitchThirdOff:
                rules.setCheckBox(col::kProject, 3, CheckBox::Unchecked);
                break;
            case Change::MoveThirdUp:
                rules.moveRow(3, 2);
                break;
        }
        SaveRules(rules, files);
        for (int file = c.newFiles; file < 4; ++file) {
            WriteBytes(files.path(inWriteOrder[file]), before[inWriteOrder[file]]);
        }

        RulesTable loaded;
        const LoadRulesReport report = LoadRules(loaded, files);
        ASSERT_EQ(loaded.ruleCount(), static_cast<int>(c.enabled.size()));
        for (int row = 1; row <= loaded.ruleCount(); ++row) {
            EXPECT_EQ(loaded.ruleEnabled(row), c.enabled[row - 1])
                << "rule " << row << " " << loaded.text(col::kProject, row);
        }
        EXPECT_EQ(report.rulesOutOfStep, c.outOfStep);
    }
}

// The record follows each rule wherever it stands: a hand edit of rules.sg
// and check.txt switches off only a rule whose own cells it changed, and the
// start-up box can name it.
TEST_F(RulesFilesTest, HandEditsSwitchOffOnlyTheRulesWhoseCellsTheyChange) {
    enum class Edit { DeleteFirst, MoveLastToTop, RestoreBackup, ChangeAnHour };
    const struct {
        const char* what;
        Edit edit;
        std::vector<std::string> projects;  // as loaded
        std::vector<bool> enabled;
        std::vector<int> switchedOffRows;
    } cases[] = {
        {"delete row 1", Edit::DeleteFirst, {"two.pdq", "three.hbq"}, {false, true}, {}},
        {"move a row",
         Edit::MoveLastToTop,
         {"three.hbq", "one.vsq", "two.pdq"},
         {true, true, false},
         {}},
        {"restore a backup after a rule was added on top",
         Edit::RestoreBackup,
         {"one.vsq", "two.pdq", "three.hbq"},
         {true, false, true},
         {}},
        {"change one rule's hour",
         Edit::ChangeAnHour,
         {"one.vsq", "two.pdq", "three.hbq"},
         {true, false, false},
         {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rules = RulesTable();
        addThreeRules();
        SaveRules(rules, files);
        RulesTable edited = rules;
        switch (c.edit) {
            case Edit::DeleteFirst:
                edited.removeRow(1);
                break;
            case Edit::MoveLastToTop:
                edited.moveRow(3, 1);
                break;
            case Edit::RestoreBackup: {
                const std::string rulesBackup = ReadBytes(files.rules());
                const std::string checksBackup = ReadBytes(files.checks());
                InsertNewRule(rules, "four.vsq", "C:\\Sites\\four.vsq", files);
                SaveRules(rules, files);
                WriteBytes(files.rules(), rulesBackup);
                WriteBytes(files.checks(), checksBackup);
                break;
            }
            case Edit::ChangeAnHour:
                edited.setText(col::kHour, 3, "5");
                break;
        }
        if (c.edit != Edit::RestoreBackup) {
            WriteGridFile(edited, files.rules());
            LineList checks;
            for (int row = 1; row <= edited.ruleCount(); ++row) {
                checks.push_back(edited.ruleEnabled(row) ? "1" : "0");
            }
            SaveLines(files.checks(), checks);
        }

        RulesTable loaded;
        const LoadRulesReport report = LoadRules(loaded, files);
        ASSERT_EQ(loaded.ruleCount(), static_cast<int>(c.projects.size()));
        for (int row = 1; row <= loaded.ruleCount(); ++row) {
            EXPECT_EQ(loaded.text(col::kProject, row), c.projects[row - 1]);
            EXPECT_EQ(loaded.ruleEnabled(row), c.enabled[row - 1]) << "rule " << row;
        }
        std::vector<int> switchedOffRows;
        for (const SwitchedOffRule& rule : report.switchedOff) {
            switchedOffRows.push_back(rule.row);
            EXPECT_EQ(rule.project, loaded.text(col::kProject, rule.row));
        }
        EXPECT_EQ(switchedOffRows, c.switchedOffRows);
        EXPECT_EQ(report.rulesOutOfStep, static_cast<int>(c.switchedOffRows.size()));
    }
}

// Rules alike in every cell share a fingerprint; each takes one recorded
// state, so one switched off never lends the other its "on".
TEST_F(RulesFilesTest, RulesAlikeInEveryCellKeepTheirOwnStates) {
    RuleCells rule;
    addRule(rule);
    rule.enabled = false;
    addRule(rule);
    SaveRules(rules, files);
    SaveLines(files.checks(), {"1", "1"});  // an older version switched the second on
    RulesTable loaded;
    const LoadRulesReport report = LoadRules(loaded, files);
    EXPECT_EQ(loaded.ruleEnabled(1) + loaded.ruleEnabled(2), 1);
    EXPECT_EQ(report.rulesOutOfStep, 1);
}

// A record that cannot be written (a folder stands in its place) stops no
// other save: today's start is kept, so a restart the same day does not run
// the rule again, and a switch saved without its record can only load off.
// The first save that meets the failure reports it, the next ones do not.
TEST_F(RulesFilesTest, ARecordThatCannotBeWrittenStopsNoOtherSave) {
    RuleCells rule;
    rule.project = "one.vsq";  // due at 0:01 every day
    addRule(rule);
    rule.project = "two.pdq";
    rule.hour = "23";
    addRule(rule);
    SaveRules(rules, files);
    const std::filesystem::path record = files.path("rulestate.txt");
    const std::string recordBefore = ReadBytes(record);
    std::filesystem::remove(record);
    std::filesystem::create_directory(record);

    rules.setCheckBox(col::kProject, 2, CheckBox::Unchecked);
    const TickResult first = tick();
    ASSERT_EQ(starter.starts.size(), 1u);
    ASSERT_EQ(first.errors.size(), 1u);
    EXPECT_NE(first.errors[0].find("rulestate.txt"), std::string::npos) << first.errors[0];
    clock.moment = At(2026, 12, 14, 12, 1);
    EXPECT_TRUE(tick().errors.empty()) << "told once";
    EXPECT_EQ(LoadLines(files.checks()), (LineList{"1", "0"}));

    // Restarted later that day, with the record as it was before.
    std::filesystem::remove(record);
    WriteBytes(record, recordBefore);
    rules = RulesTable();
    const LoadRulesReport report = LoadRules(rules, files.newRun());
    EXPECT_TRUE(rules.ruleEnabled(1));
    EXPECT_FALSE(rules.ruleEnabled(2));
    EXPECT_EQ(report.rulesOutOfStep, 1);
    clock.moment = At(2026, 12, 14, 12, 2);
    EXPECT_TRUE(tick().errors.empty());
    EXPECT_EQ(starter.starts.size(), 1u) << "one start a day";
}

// An older folder has no record of ours: check.txt alone decides, as it did.
TEST_F(RulesFilesTest, WithoutTheRuleStatesRecordCheckTxtDecides) {
    addThreeRules();
    SaveRules(rules, files);
    rules.removeRow(1);
    WriteGridFile(rules, files.rules());
    std::filesystem::remove(files.path("rulestate.txt"));
    RulesTable loaded;
    const LoadRulesReport report = LoadRules(loaded, files);
    EXPECT_TRUE(loaded.ruleEnabled(1));  // check.txt still says 1, 0, 1
    EXPECT_FALSE(loaded.ruleEnabled(2));
    EXPECT_EQ(report.rulesOutOfStep, 0);
    EXPECT_EQ(report.rulesWithoutCheckLine, 0);

    // The next save writes the record, and then it counts.
    SaveRules(loaded, files);
    EXPECT_EQ(LoadLines(files.path("rulestate.txt")).size(), 3u);
    SaveLines(files.checks(), {"1", "1"});
    RulesTable again;
    EXPECT_EQ(LoadRules(again, files).rulesOutOfStep, 1);
    EXPECT_TRUE(again.ruleEnabled(1));
    EXPECT_FALSE(again.ruleEnabled(2));
}

// rules.sg holds a line break in a cell as a blank; the record ties the
// state to the row as it reads back.
TEST_F(RulesFilesTest, ALineBreakInACellKeepsTheRuleSwitchedOn) {
    RuleCells rule;
    rule.path = "C:\\Sites\r\nnew\\a.vsq";
    addRule(rule);
    SaveRules(rules, files);
    RulesTable loaded;
    EXPECT_EQ(LoadRules(loaded, files).rulesOutOfStep, 0);
    EXPECT_TRUE(loaded.ruleEnabled(1));
}

TEST_F(RulesFilesTest, GridFileFormat) {
    RulesTable table(11, 2);
    table.setColumnWidth(10, 0);
    table.setText(1, 0, "Project");
    table.setText(9, 1, "C:\\a,b,c.vsq");
    WriteGridFile(table, files.rules());
    const std::string bytes = ReadBytes(files.rules());
    EXPECT_TRUE(bytes.starts_with("11,2\r\ncw 0,64\r\ncw 1,64\r\n"));
    EXPECT_NE(bytes.find("\r\ncw 10,0\r\n1,0,Project\r\n9,1,C:\\a,b,c.vsq\r\n"), std::string::npos);

    // Width lines for a missing column and cells outside the grid are passed over.
    WriteBytes(files.rules(), "3,2\r\ncw 1,99\r\ncw 7,5\r\n1,1,x,y\r\n5,1,lost\r\n1,9,lost\r\n");
    const RulesTable read = ReadGridFile(files.rules());
    EXPECT_EQ(read.columnCount(), 3);
    EXPECT_EQ(read.rowCount(), 2);
    EXPECT_EQ(read.columnWidth(1), 99);
    EXPECT_EQ(read.text(1, 1), "x,y");
}

TEST_F(RulesFilesTest, RowsBelowAClearedProjectCellSurviveTheTrim) {
    addThreeRules();
    rules.setText(col::kProject, 2, "");
    rules.setRowCount(30);
    SaveRules(rules, files);
    RulesTable loaded;
    LoadRules(loaded, files);
    EXPECT_EQ(loaded.ruleCount(), 1);
    EXPECT_EQ(loaded.rowCount(), 6);
    EXPECT_EQ(loaded.text(col::kProject, 3), "three.hbq");
}

TEST_F(RulesFilesTest, CheckLineOtherThanZeroMeansEnabled) {
    addThreeRules();
    SaveRules(rules, files);
    WriteBytes(files.checks(), "yes\r\n0\r\n\r\n");
    RulesTable loaded;
    LoadRules(loaded, files);
    EXPECT_TRUE(loaded.ruleEnabled(1));
    EXPECT_FALSE(loaded.ruleEnabled(2));
    EXPECT_TRUE(loaded.ruleEnabled(3));
}

TEST_F(RulesFilesTest, MissingOrShortCheckFileNeverLosesRules) {
    addThreeRules();
    rules.setRowCount(6);
    SaveRules(rules, files);
    const std::string rulesBefore = ReadBytes(files.rules());

    WriteBytes(files.checks(), "0\r\n");
    RulesTable loaded;
    LoadRulesReport report = LoadRules(loaded, files);
    EXPECT_EQ(report.rulesWithoutCheckLine, 2);
    EXPECT_FALSE(loaded.ruleEnabled(1));
    EXPECT_FALSE(loaded.ruleEnabled(2)) << "a rule without its line never starts unasked";
    EXPECT_FALSE(loaded.ruleEnabled(3));

    std::filesystem::remove(files.checks());
    RulesTable reloaded;
    report = LoadRules(reloaded, files);
    EXPECT_TRUE(report.checkFileMissing);
    EXPECT_EQ(report.rulesWithoutCheckLine, 3);
    SaveRules(reloaded, files);
    EXPECT_EQ(ReadBytes(files.rules()), rulesBefore);
    EXPECT_EQ(LoadLines(files.checks()), (LineList{"0", "0", "0"}));
}

TEST_F(RulesFilesTest, LoadFailuresLeaveTheTableAsItWas) {
    addThreeRules();
    // The last three are within the row and column limits, but two ask for
    // far more cells than a file of a few lines could fill and one has fewer
    // columns than a rule.
    const std::string sizeLines[] = {"",
                                     "\r\n",
                                     "0,5\r\n",
                                     "11,0\r\n",
                                     "eleven,5\r\n",
                                     "11,99999999999\r\n",
                                     "1000,1000000\r\ncw 0,64\r\n1,1,a.vsq\r\n",
                                     "11,1000000\r\n1,1,a.vsq\r\n",
                                     "5,5\r\n1,1,a.vsq\r\n2,1,Daily\r\n"};
    for (const std::string& content : sizeLines) {
        WriteBytes(files.rules(), content);
        EXPECT_THROW(LoadRules(rules, files), GridFileError) << content;
        EXPECT_EQ(rules.text(col::kProject, 1), "one.vsq");
        EXPECT_EQ(ReadBytes(files.path("rules.sg.bad")), content);
    }
    std::filesystem::remove(files.rules());
    EXPECT_THROW(LoadRules(rules, files), FileError);
    EXPECT_EQ(rules.ruleCount(), 3);
}

TEST_F(RulesFilesTest, MissingTypeFileKeepsLoadedRulesUnshaded) {
    addThreeRules();
    SaveRules(rules, files);
    std::filesystem::remove(files.types());
    RulesTable loaded;
    EXPECT_THROW(LoadRules(loaded, files), FileError);
    EXPECT_EQ(loaded.ruleCount(), 3);
    EXPECT_EQ(loaded.colour(col::kDay, 1), std::nullopt);
}

TEST_F(RulesFilesTest, OnDemandRulesArePendingAgainAtStart) {
    RuleCells rule;
    rule.kind = RuleKind::OnDemand;
    rule.lastStart = "12";
    addRule(rule);
    rule.kind = RuleKind::Daily;
    addRule(rule);
    ResetOnDemandRules(rules, KindNames::Load(files.types()));
    EXPECT_EQ(rules.text(col::kLastStart, 1), "0");
    EXPECT_EQ(rules.text(col::kLastStart, 2), "12");
}

TEST_F(RulesFilesTest, NewRuleGoesOnTopWithTheDefaults) {
    addThreeRules();
    InsertNewRule(rules, "new.zfq", "D:\\P\\new.zfq", files);
    EXPECT_EQ(rules.ruleCount(), 4);
    EXPECT_EQ(rules.text(col::kProject, 2), "one.vsq");
    EXPECT_TRUE(rules.ruleEnabled(1));
    const KindNames kinds = KindNames::Load(files.types());
    EXPECT_EQ(kinds.kindOf(rules.text(col::kType, 1)), RuleKind::Daily);
    EXPECT_EQ(rules.text(col::kDayOfWeek, 1), "Monday");
    EXPECT_EQ(rules.text(col::kMonth, 1), "January");
    EXPECT_EQ(rules.text(col::kHour, 1) + ":" + rules.text(col::kMinute, 1), "0:1");
    EXPECT_EQ(rules.text(col::kLastStart, 1), "0");
    EXPECT_EQ(rules.colour(col::kMonth, 1), kUnusedCellColour);
    EXPECT_EQ(rules.lastStartDate(1), std::nullopt);
}

TEST_F(RulesFilesTest, RowsMoveWithEverythingTheyCarry) {
    addThreeRules();
    rules.setColour(col::kStatus, 1, kUnusedCellColour);
    rules.moveRow(1, 2);
    EXPECT_EQ(rules.text(col::kProject, 2), "one.vsq");
    EXPECT_EQ(rules.colour(col::kStatus, 2), kUnusedCellColour);
    EXPECT_EQ(rules.text(col::kProject, 1), "two.pdq");
    EXPECT_EQ(rules.lastStartDate(1), (LocalDate{2026, 12, 13}));
    EXPECT_EQ(rules.checkBox(col::kProject, 1), CheckBox::Unchecked);
    rules.insertRow(1);
    EXPECT_EQ(rules.firstEmptyProjectRow(), 1);
    rules.removeRow(1);
    EXPECT_EQ(rules.ruleCount(), 3);
}

TEST_F(RulesFilesTest, LogAndLastDirectory) {
    log.add(At(2026, 12, 14, 9, 5), "first", " started");
    log.add(At(2026, 12, 14, 9, 6), "second", " started");
    EXPECT_EQ(log.lines()[0], "14.12.2026 09:06:00 second started");

    // No settings.set: the log is saved all the same and no settings file appears.
    SaveLogAndLastDir(log, "C:\\Projects", files);
    EXPECT_EQ(LoadLines(files.log()).size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(files.settings()));

    // Nine lines are too short to hold line 9 and stay as they are.
    const std::string nine = "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n";
    WriteBytes(files.settings(), nine);
    SaveLogAndLastDir(log, "C:\\Projects", files);
    EXPECT_EQ(ReadBytes(files.settings()), nine);

    WriteBytes(files.settings(), nine + "old\r\n10\r\n");
    SaveLogAndLastDir(log, "C:\\Projects", files);
    EXPECT_EQ(LoadLines(files.settings())[9], "C:\\Projects");
    EXPECT_EQ(LoadLines(files.settings()).size(), 11u);
}

#ifndef _WIN32
// Every save replaces the file with a new one, so an unchanged inode means
// the save was skipped.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(RulesFilesTest, UnchangedFilesAreNotRewritten) {
    addThreeRules();
    SaveRules(rules, files);
    log.add(At(2026, 12, 14), "a", " started");
    log.save(files.log());
    const ino_t rulesFile = Inode(files.rules());
    const ino_t logFile = Inode(files.log());

    SaveRules(rules, files);
    log.save(files.log());
    EXPECT_EQ(Inode(files.rules()), rulesFile);
    EXPECT_EQ(Inode(files.log()), logFile);

    rules.setText(col::kHour, 1, "5");
    SaveRules(rules, files);
    EXPECT_NE(Inode(files.rules()), rulesFile);

    LineList edited = log.lines();
    edited.push_back("typed by the user");
    log.setLines(edited);
    log.save(files.log());
    EXPECT_EQ(LoadLines(files.log()), edited);

    std::filesystem::remove(files.log());
    log.save(files.log());
    EXPECT_EQ(LoadLines(files.log()), edited);
}
#endif

}  // namespace
}  // namespace quorvane::timekeep::test
