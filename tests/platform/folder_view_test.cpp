#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/folder_view.h"
#include "platform/folders.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "support/test_support.h"

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

// A program folder and its store copy, with the real folder's answer to "may
// I make a file here" set by the test: the tests run with every right. The
// store is named outside code page 1251, as a store in a profile may be.
class FolderViewTest : public testing::Test {
protected:
    FolderViewTest() {
        fs::create_directories(temp_ / "program");
        fs::create_directories(Store());
        view_.folder = temp_ / "program";
        view_.store = Store();
        view_.takesNewFiles = [this](const fs::path& folder) {
            asked_.push_back(folder);
            return realTakesFiles_;
        };
    }

    fs::path Real(const std::string& name) const { return temp_ / "program" / ToOsPath(name); }
    fs::path Store() const { return temp_.path() / fs::path(u8"store-Jos\u00e9-\u65e5\u672c"); }
    fs::path Copy(const std::string& name) const { return Store() / ToOsPath(name); }

    test::TempDir temp_;
    FolderView view_;
    bool realTakesFiles_ = true;
    std::vector<fs::path> asked_;
};

TEST_F(FolderViewTest, AStoreCopyWinsForReadAndSaveAndARealOnlyFileIsReadInPlace) {
    test::WriteBytes(Real("rules.sg"), "real rules");
    test::WriteBytes(Copy("rules.sg"), "stored rules");
    test::WriteBytes(Real("type.txt"), "kinds");

    EXPECT_EQ(ReadWholeFile(view_.readPath("rules.sg")), "stored rules");
    EXPECT_EQ(view_.savePath("rules.sg"), Copy("rules.sg"));
    EXPECT_EQ(ReadWholeFile(view_.readPath("type.txt")), "kinds");
    EXPECT_EQ(view_.readPath("type.txt"), Real("type.txt"));
    // A file in the store is saved there without asking the real folder.
    EXPECT_TRUE(asked_.empty());
}

TEST_F(FolderViewTest, SavesGoToTheRealFolderWhileItTakesThem) {
    test::WriteBytes(Real("stat.txt"), "log");
    EXPECT_EQ(view_.savePath("stat.txt"), Real("stat.txt"));
    EXPECT_EQ(view_.savePath("settings.set"), Real("settings.set"));
    EXPECT_FALSE(fs::exists(Copy("stat.txt")));
}

// The folder refuses: the save goes to the store, carrying the file's
// content along, and from then on the store's copy is read and saved.
TEST_F(FolderViewTest, ARefusedSaveMovesTheFileToTheStoreForGood) {
    realTakesFiles_ = false;
    test::WriteBytes(Real("emproject.txt"), "$common e-mail!\r\n");

    const fs::path saved = view_.savePath("emproject.txt");
    EXPECT_EQ(saved, Copy("emproject.txt"));
    EXPECT_EQ(ReadWholeFile(saved), "$common e-mail!\r\n");
    SaveLines(saved, {"$common e-mail!a@b.c#"});

    realTakesFiles_ = true;
    EXPECT_EQ(ReadWholeFile(view_.readPath("emproject.txt")), "$common e-mail!a@b.c#\r\n");
    EXPECT_EQ(view_.savePath("emproject.txt"), saved);
    EXPECT_EQ(test::ReadBytes(Real("emproject.txt")), "$common e-mail!\r\n");

    // A new file and a sub-folder's file go to the store as well.
    realTakesFiles_ = false;
    const std::string sep(1, kPathSeparator);
    const fs::path undelivered = view_.savePath("reports" + sep + "undelivered" + sep + "a.html");
    EXPECT_EQ(undelivered, Copy("reports") / "undelivered" / "a.html");
    EXPECT_TRUE(fs::is_directory(Copy("reports") / "undelivered"));
}

TEST_F(FolderViewTest, WithoutAStoreTheFolderIsPlain) {
    view_.store.clear();
    realTakesFiles_ = false;
    EXPECT_EQ(view_.savePath("rules.sg"), Real("rules.sg"));
    EXPECT_EQ(view_.listingFolders("reports"), std::vector<fs::path>{Real("reports")});
    view_.folder.clear();
    EXPECT_EQ(view_.readPath("rules.sg"), "rules.sg");
    EXPECT_TRUE(asked_.empty());
}

TEST_F(FolderViewTest, ListingsMergeTheStoreFirst) {
    EXPECT_EQ(view_.listingFolders("reports"),
              (std::vector<fs::path>{Copy("reports"), Real("reports")}));
}

}  // namespace
}  // namespace quorvane::platform
