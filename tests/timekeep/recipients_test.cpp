// emproject.txt: the common record at start, synchronisation with the rules,
// and reading and writing one record.
#include "scheduler_fixture.h"

#include "shared/line_list.h"
#include "timekeep/core/recipients.h"

#include <filesystem>

namespace quorvane::timekeep::test {
namespace {

// The rules and emproject.txt are set up separately, so a test can let them disagree before it
// synchronises them.
class RecipientsTest : public SchedulerFixture {
protected:
    std::filesystem::path path() const { return files.recipients(); }
    // Calling this twice with one name makes two rows of the same project.
    void addProject(const std::string& project) {
        RuleCells rule;
        rule.project = project;
        addRule(rule);
    }
};

// An existing common record is left with its addresses and its place, while a new one goes to the
// end of the file.
TEST_F(RecipientsTest, CommonRecordAddedOnlyWhenNoLineNamesIt) {
    SaveLines(path(), {"$a.vsq!x#"});
    EnsureCommonEmailRecord(files);
    EXPECT_EQ(LoadLines(path()), (LineList{"$a.vsq!x#", "$common e-mail!"}));

    SaveLines(path(), {"$common e-mail!a@b#c@d#", "$a.vsq!"});
    EnsureCommonEmailRecord(files);
    EXPECT_EQ(LoadLines(path()), (LineList{"$common e-mail!a@b#c@d#", "$a.vsq!"}));

    // A new scheduler folder gets the file with the common record alone.
    std::filesystem::remove(path());
    EnsureCommonEmailRecord(files);
    EXPECT_EQ(LoadLines(path()), LineList{"$common e-mail!"});
}

// Kept records stay in file order and new ones follow them. A record without a rule goes, as does
// a line without the mark, but a name that merely contains "common e-mail" stays. The returned
// names are sorted, with a.vsq once despite its two rules.
TEST_F(RecipientsTest, SyncAddsSharedRecordsAndRemovesStaleOnes) {
    SaveLines(path(), {"$common e-mail!c@x#", "$gone.vsq!g@x#", "no mark", "$b.pdq!b@x#",
                       "$my common e-mail.vsq!k@x#"});
    addProject("b.pdq");
    addProject("a.vsq");
    addProject("a.vsq");
    const auto names = SyncEmailProjects(rules, path());
    EXPECT_EQ(LoadLines(path()), (LineList{"$common e-mail!c@x#", "$b.pdq!b@x#",
                                           "$my common e-mail.vsq!k@x#", "$a.vsq!"}));
    EXPECT_EQ(names, (std::vector<std::string>{"a.vsq", "b.pdq", "common e-mail",
                                               "my common e-mail.vsq"}));

    // Deleting one of the two rules of a.vsq keeps its record; deleting both drops it.
    WriteRecipients(path(), "a.vsq", {"a@x"});
    // The rows are b.pdq, a.vsq, a.vsq, counted from 1. Removing row 2 moves the last one up, so
    // the same call further down removes the other.
    rules.removeRow(2);
    SyncEmailProjects(rules, path());
    EXPECT_EQ(ReadRecipients(path(), "a.vsq"), std::vector<std::string>{"a@x"});
    rules.removeRow(2);
    SyncEmailProjects(rules, path());
    EXPECT_EQ(LoadLines(path()),
              (LineList{"$common e-mail!c@x#", "$b.pdq!b@x#", "$my common e-mail.vsq!k@x#"}));
}

// Unlike EnsureCommonEmailRecord, synchronising does not create a missing file.
TEST_F(RecipientsTest, SyncNeedsTheFile) {
    addProject("a.vsq");
    EXPECT_THROW(SyncEmailProjects(rules, path()), FileError);
    EXPECT_FALSE(std::filesystem::exists(path()));
}

// An address counts only once its # has come, so "tail" is dropped. With two records of one name,
// the first is read and written.
TEST_F(RecipientsTest, ReadAndWriteOneRecord) {
    SaveLines(path(), {"$common e-mail!", "$a.vsq!x#y#tail", "$a.vsq!second#"});
    EXPECT_EQ(ReadRecipients(path(), "a.vsq"), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(ReadRecipients(path(), "common e-mail").empty());
    EXPECT_TRUE(ReadRecipients(path(), "none.vsq").empty());

    // An empty address keeps its place as a bare #, so the list reads back unchanged.
    EXPECT_TRUE(WriteRecipients(path(), "a.vsq", {"a", "", "b"}));
    EXPECT_EQ(LoadLines(path())[1], "$a.vsq!a##b#");
    EXPECT_EQ(ReadRecipients(path(), "a.vsq"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(LoadLines(path())[2], "$a.vsq!second#") << "a second record is never touched";

    // Writing replaces an existing record and reports false where there is none; it adds neither a
    // record nor a file.
    EXPECT_FALSE(WriteRecipients(path(), "none.vsq", {"z"}));
    std::filesystem::remove(path());
    EXPECT_FALSE(WriteRecipients(path(), "a.vsq", {"z"}));
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST(RecipientRecordTest, HugeRecordIsReadInOnePass) {
    // Cutting the record from the front once per address took minutes here.
    constexpr int kCount = 1'000'000;
    std::string line = "$common e-mail!";
    for (int i = 0; i < kCount; ++i) {
        line += "a" + std::to_string(i) + "@x#";
    }
    line += "tail";
    const std::vector<std::string> addresses = AddressesOfRecord(line);
    ASSERT_EQ(addresses.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(addresses.front(), "a0@x");
    EXPECT_EQ(addresses.back(), "a999999@x");
    // Without the ! mark, the addresses are cut from the very start of the line.
    EXPECT_EQ(AddressesOfRecord("$p!##a#"), (std::vector<std::string>{"", "", "a"}));
    EXPECT_EQ(AddressesOfRecord("no mark a#b#"), (std::vector<std::string>{"no mark a", "b"}));
}

}  // namespace
}  // namespace quorvane::timekeep::test
