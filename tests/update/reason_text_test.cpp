#include "gui_common/reason_text.h"
#include "gui_common/text.h"
#include "gui_test_support.h"
#include "platform/http_client.h"
#include "platform/mail.h"
#include "shared/codepage1251.h"
#include "support/russian_translation.h"
#include "support/servers.h"
#include "update/core/download.h"

#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// A window's text for a kind is the core's English one until translated:
// what the box says in English is what the log says.
TEST(ReasonText, UntranslatedEveryKindReadsAsTheCoreWritesIt) {
    test::TestApplication();
    for (int kind = 0; kind < static_cast<int>(ReasonKind::Count); ++kind) {
        const Reason reason(static_cast<ReasonKind>(kind), {"one", "two", "three"},
                            {Reason(ReasonKind::Seconds, {"4"})});
        EXPECT_EQ(gui::ReasonText(reason).toStdString(), EnglishText(reason)) << "kind " << kind;
    }
}

struct Met {
    std::string what;
    std::string russian;
    Reason reason;
};

// Runs fail, which must throw, and keeps what it threw as the log and the
// box under the Russian translation would tell it.
Met Meet(const std::function<void()>& fail) {
    try {
        fail();
    } catch (const std::exception& error) {
        // The log writes a failure from its reason: the same text as what().
        EXPECT_EQ(EnglishText(ReasonOf(error)), error.what());
        return {error.what(), gui::ReasonText(error).toStdString(), ReasonOf(error)};
    }
    ADD_FAILURE() << "no failure";
    return {};
}

// Real failures of the core: their English what() is as it always was, and
// under the Russian translation the box says all of it in Russian but the
// system's, the site's and the server's own words.
TEST(ReasonText, CoreFailuresKeepTheirEnglishAndAreToldInRussian) {
    test::TestApplication();
    const quorvane::test::RussianTranslation russian("update");
    ASSERT_TRUE(russian.installed());

    test::TempDir folder;
    // A folder with something in it where the archive goes cannot be deleted.
    std::filesystem::create_directories(folder / "qorb.zip" / "kept");
    test::HttpTestServer site;
    test::TempDir record;
    test::ServerProcess smtp(
        {"/usr/bin/python3", std::string(QUORVANE_TEST_SERVERS_DIR) + "/smtp_server.py", "--record",
         record.str(), "--refuse", "rcpt"},
        true);
    const platform::MailMessage message{
        "sender@example.test", {"to@example.test"}, "a.vsq", "", {}};

    const Met deleted =
        Meet([&] { update::DownloadUpdate(site.url(""), FromOsPath(folder.path()), {}, {}); });
    ASSERT_EQ(deleted.reason.kind, ReasonKind::FileNamed);
    const std::string archive = deleted.reason.args.at(0);
    EXPECT_TRUE(archive.ends_with("qorb.zip")) << archive;
    const std::string system = deleted.reason.within.at(0).args.at(0);  // the OS's own words
    EXPECT_EQ(deleted.what, "Cannot delete file (" + system + "): \"" + archive + "\"");
    EXPECT_EQ(deleted.russian, "Не удаётся удалить файл (" + system + "): \"" + archive + "\"");

    const Met refused = Meet([&] {
        platform::SendMail({"127.0.0.1", smtp.port(), "report-user", 5000}, message);
    });
    ASSERT_EQ(refused.reason.kind, ReasonKind::MailRefused);
    const std::string reply = refused.reason.args.at(2);  // the server's own words
    EXPECT_EQ(refused.what, "SMTP RCPT TO refused: " + reply);
    EXPECT_EQ(refused.russian, "SMTP RCPT TO отклонён: " + reply);
    EXPECT_TRUE(reply.starts_with("550")) << reply;

    const Met missing = Meet([&] { platform::HttpClient().get(site.url("/status/404")); });
    ASSERT_EQ(missing.reason.kind, ReasonKind::HttpStatus);
    const std::string status = missing.reason.args.at(0);  // the site's own status line
    EXPECT_EQ(missing.what, "HTTP error: " + status);
    EXPECT_EQ(missing.russian, "Ошибка HTTP: " + status);
    EXPECT_NE(status.find("404"), std::string::npos) << status;

    const Met silent = Meet([&] {
        test::ServerProcess mute(
            {"/usr/bin/python3", std::string(QUORVANE_TEST_SERVERS_DIR) + "/fault_server.py",
             "smtp", "stall", "greeting"},
            true);
        platform::SendMail({"127.0.0.1", mute.port(), "report-user", 1000}, message);
    });
    EXPECT_EQ(silent.what, "SMTP greeting: Timed out waiting for the server (1 s)");
    EXPECT_EQ(silent.russian, "SMTP greeting: Истекло время ожидания ответа сервера (1 с)");
}

}  // namespace
}  // namespace quorvane
