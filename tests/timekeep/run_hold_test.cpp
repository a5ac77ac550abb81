// The scheduler's hold on its folder: a second copy finds it held, and what
// stands in the lock file's place so that no hold can be made stops every
// copy, instead of letting each run and start the same rules.
#include "timekeep/core/run_hold.h"

#include "support/denied.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>

namespace quorvane::timekeep {
namespace {

namespace fs = std::filesystem;

TEST(RunHoldTest, ASecondCopyFindsTheFolderHeld) {
    const quorvane::test::TempDir temp;
    SchedulerFiles files;
    files.dir = temp.path();
    RunHold first = TakeRunHold(files);
    ASSERT_EQ(first.outcome, RunHold::Outcome::Held);
    EXPECT_EQ(TakeRunHold(files).outcome, RunHold::Outcome::HeldByAnother);
    first.hold.reset();
    EXPECT_EQ(TakeRunHold(files).outcome, RunHold::Outcome::Held);
}

TEST(RunHoldTest, ALockThatCannotBeTakenRefusesEveryCopyAndIsLeftAsItIs) {
    const struct {
        const char* name;
        // Puts it in place; returns what keeps it refusing, or false to skip.
        std::function<bool(const fs::path& lock, std::shared_ptr<void>& keep)> make;
        fs::file_type left;
    } cases[] = {
        {"a read-only file of the user's",
         [](const fs::path& lock, std::shared_ptr<void>& keep) {
             std::ofstream(lock) << "";
             auto readOnly = std::make_shared<quorvane::test::ReadOnlyFile>(lock);
             keep = readOnly;
             return readOnly->active();
         },
         fs::file_type::regular},
        {"a folder",
         [](const fs::path& lock, std::shared_ptr<void>&) { return fs::create_directory(lock); },
         fs::file_type::directory},
#ifndef _WIN32
        // Windows makes the file a link leads to, and holds that.
        {"a dangling link",
         [](const fs::path& lock, std::shared_ptr<void>&) {
             std::error_code error;
             fs::create_symlink(lock.parent_path() / "gone", lock, error);
             return !error;
         },
         fs::file_type::symlink},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quorvane::test::TempDir temp;
        SchedulerFiles files;
        files.dir = temp.path();
        std::shared_ptr<void> keep;
        if (!c.make(files.runHold(), keep)) {
#ifdef _WIN32
            std::cout << "skipped: " << c.name << " cannot be staged here\n";
#else
            ADD_FAILURE() << "cannot be staged here";
#endif
            continue;
        }
        for (int copy = 1; copy <= 2; ++copy) {
            const RunHold taken = TakeRunHold(files);
            EXPECT_EQ(taken.outcome, RunHold::Outcome::Refused) << "copy " << copy;
            EXPECT_FALSE(taken.hold);
            EXPECT_EQ(taken.path, files.runHold());
            EXPECT_FALSE(taken.reason.empty());
        }
        keep.reset();
        std::error_code error;
        EXPECT_EQ(fs::symlink_status(files.runHold(), error).type(), c.left);
    }
}

}  // namespace
}  // namespace quorvane::timekeep
