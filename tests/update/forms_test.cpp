#include "gui_common/html_cell_delegate.h"
#include "gui_common/text.h"
#include "gui_test_support.h"
#include "support/denied.h"
#include "support/keyboard_checks.h"
#include "support/russian_translation.h"
#include "support/small_disk.h"
#include "update/core/update_list.h"
#include "update/gui/Copyfrm.h"
#include "update/gui/Updatefrm.h"
#include "update/gui/gauge_text.h"
#include "updater_fixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <cstdlib>

#include <gtest/gtest.h>

namespace quorvane::update {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// The order of the members matters: Qt needs the application before any widget, and the session
// and the dialogs are made before the two forms that take them and destroyed after them.
class FormsTest : public ::testing::Test {
protected:
    // Rows count from 0 below the header. A missing item and an empty one both give an empty
    // string, so a test that must tell them apart asks item() itself.
    QString cell(int row, int column) {
        const QTableWidgetItem* item = form_.UpdateSg->item(row, column);
        return item != nullptr ? item->text() : QString();
    }

    QApplication& app_ = test::TestApplication();
    test::UpdaterFixture env_;
    UpdateSession session_;
    test::RecordingDialogs dialogs_;
    TUpdateForm form_{session_, dialogs_};
    TCopyForm copyForm_{session_, dialogs_, &form_};
};

TEST(FormsLanguage, RussianInterfaceWhenAsked) {
    test::TestApplication();
    const quorvane::test::RussianTranslation russian("update");
    ASSERT_TRUE(russian.installed());
    UpdateSession session;
    test::RecordingDialogs dialogs;
    TUpdateForm form(session, dialogs);
    TCopyForm copyForm(session, dialogs, &form);
    EXPECT_EQ(form.dxButton2->text(), QString::fromUtf8("&Обновить"));
    EXPECT_EQ(copyForm.dxButton2->text(), QString::fromUtf8("&Продолжить  >>"));
}

// Both windows, in both languages: access keys of their own, Tab in reading
// order; Escape is Cancel and Enter presses the focused button.
TEST(FormsKeyboard, AccessKeysTabOrderEscapeAndEnter) {
    test::TestApplication();
    for (const bool russian : {false, true}) {
        SCOPED_TRACE(russian ? "Russian" : "English");
        const quorvane::test::RussianTranslation translation("update", russian);
        ASSERT_TRUE(translation.installed() == russian);
        UpdateSession session;
        test::RecordingDialogs dialogs;
        TUpdateForm form(session, dialogs);
        TCopyForm copyForm(session, dialogs, &form);
        form.show();
        copyForm.show();
        QCoreApplication::processEvents();
        for (QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(&copyForm)}) {
            EXPECT_EQ(quorvane::test::AccessKeyProblems(*window), QStringList());
            EXPECT_EQ(quorvane::test::TabOrderProblems(*window), QStringList());
        }
        // The list of updates is a stop of its own, so a screen reader reads it.
        EXPECT_EQ(quorvane::test::TabChain(form),
                  (QList<QWidget*>{form.UpdateSg, form.dxButton2, form.dxButton1}));
        EXPECT_EQ(quorvane::test::TabChain(copyForm).size(), 2);
        copyForm.hide();

        QTest::keyClick(form.dxButton2, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
        form.show();
        QTest::keyClick(form.dxButton1, Qt::Key_Return);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(dialogs.errors, QStringList());
    }
}

TEST_F(FormsTest, ShowingTheWindowFillsTheDateAndTheList) {
    // Of this file, only what follows the # in the first line is shown.
    WriteBytes(env_.shared() / "lastupd.dat", "data#12 May 2026\r\nnot read\r\n");
    // The first three lines are no records; the four added below are. A record is split at its
    // first two # signs only, so the description "new # version" keeps its own.
    std::string list = "id-2026-05\r\nx\r\ny\r\n";
    list += "critical#01.05.2026#install by hand\r\n";
    list += "NEW VERSION#02.05.2026#new # version\r\n";
    list += "usual#03.05.2026#plain\r\n";
    list += "Critical#04.05.2026#not marked\r\n";
    WriteBytes(env_.shared() / "newupd.dat", list);

    form_.show();

    EXPECT_EQ(form_.windowTitle(), "Database update - new data available");
    EXPECT_EQ(form_.DateLabel->text(), "12 May 2026");
    // A 7-line list: the header, 4 records and 5 empty rows.
    ASSERT_EQ(form_.UpdateSg->rowCount() + 1, 10);
    EXPECT_EQ(form_.UpdateSg->horizontalHeaderItem(0)->text(), "Type");
    EXPECT_EQ(cell(0, 0), "<FONT color=\"clRed\"><B><I>critical</I></B></FONT>");
    EXPECT_EQ(cell(1, 0), "<FONT color=\"clRed\"><B>NEW VERSION</B></FONT>");
    EXPECT_EQ(cell(1, 2), "new # version");
    EXPECT_EQ(cell(2, 0), "usual");
    // The type is compared with its case, so "Critical" gets no marking where "critical" does.
    EXPECT_EQ(cell(3, 0), "Critical");
    // Rows 4 to 8 are the five empty ones.
    EXPECT_EQ(cell(4, 0), "");
    EXPECT_EQ(cell(8, 2), "");
    EXPECT_EQ(form_.UpdateSg->columnWidth(2), 357);
}

TEST_F(FormsTest, AHugeLineShowsAPrefixOfItsDescription) {
    WriteBytes(env_.shared() / "lastupd.dat", "#01.04.2026");
    WriteBytes(env_.shared() / "newupd.dat",
               "id\r\nx\r\ny\r\nusual#01.05.2026#" + std::string(20'000'000, 'd') + "\r\n");
    form_.show();
    // Draws the cells at once, where update() would only queue it, so painting the long line is
    // part of the test.
    form_.UpdateSg->viewport()->repaint();
    EXPECT_EQ(cell(0, 0), "usual");
    EXPECT_EQ(cell(0, 1), "01.05.2026");
    // The cell holds the first kMaxShownTextLength characters and then an ellipsis, U+2026.
    EXPECT_EQ(cell(0, 2), QString(gui::kMaxShownTextLength, 'd') + QChar(0x2026));

    // The lines a, b and c are passed over, and the records start at rows[1], below the header. A
    // line without any # goes whole into the description, with the type and the date empty.
    const auto rows = BuildUpdateGrid({"a", "b", "c", "t#d#" + std::string(5000, 'e'), "no field"});
    EXPECT_EQ(rows[1], (GridRow{"t", "d", std::string(5000, 'e')})) << "the data keeps it whole";
    EXPECT_EQ(rows[2], (GridRow{"", "", "no field"}));
}

TEST_F(FormsTest, MissingFilesLeaveTheWindowAsItWas) {
    // The list is there but lastupd.dat is not, and that alone keeps the list from being read: the
    // grid stays at its 50 rows.
    WriteBytes(env_.shared() / "newupd.dat", "a\r\nb\r\nc\r\nusual#d#e\r\n");
    form_.show();
    EXPECT_EQ(form_.DateLabel->text(), "");
    EXPECT_EQ(form_.UpdateSg->rowCount(), 50);
    EXPECT_EQ(cell(0, 0), "");

    // An empty lastupd.dat: the list is not read either.
    TUpdateForm empty(session_, dialogs_);
    WriteBytes(env_.shared() / "lastupd.dat", "");
    empty.show();
    EXPECT_EQ(empty.UpdateSg->rowCount(), 50);
    // Asks for the item itself, since cell() would also accept one with empty text.
    EXPECT_EQ(empty.UpdateSg->item(0, 0), nullptr);

    TUpdateForm second(session_, dialogs_);
    std::filesystem::remove(env_.shared() / "newupd.dat");
    // The other way round: the date is shown although the list is missing. Without a # the whole
    // line counts as the date.
    WriteBytes(env_.shared() / "lastupd.dat", "only a date");
    second.show();
    EXPECT_EQ(second.DateLabel->text(), "only a date");
    EXPECT_EQ(second.UpdateSg->rowCount(), 50);
    // A missing or empty file is passed over in silence.
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_TRUE(dialogs_.errors.isEmpty());
}

// A long file name without blanks in a message box: the box wraps it within
// its width instead of cutting it.
TEST(BreakableText, ALongNameWrapsWithinTheBoxAndReadsTheSame) {
    test::TestApplication();
    const QString name = QString(300, 'W') + ".txt in a folder";
    const QString text = BreakableText(name);
    // U+200B is the zero width space. Taking it out gives back the name exactly, so the break
    // points add nothing visible.
    EXPECT_EQ(QString(text).remove(QChar(0x200B)), name);
    const QFontMetrics metrics(QApplication::font());
    // So tall that only the width of 400 can limit the text.
    const QRect box(0, 0, 400, 100000);
    // The name itself has a run of 300 letters with no place to break, so word wrap alone cannot
    // keep it within the box.
    EXPECT_GT(metrics.boundingRect(box, Qt::TextWordWrap, name).width(), 400);
    EXPECT_LE(metrics.boundingRect(box, Qt::TextWordWrap, text).width(), 400);
}

// The line beside the gauge, in both languages, each piece only once known.
TEST(GaugeText, TellsBytesSpeedAndTimeLeftInTheUsersLanguage) {
    test::TestApplication();
    constexpr std::int64_t kMb = 1024 * 1024;
    const struct {
        GaugeReading reading;
        const char* english;
        const char* russian;
    } cases[] = {
        {{12, 13002342, 100663296, 1.2 * kMb, 70},
         "12.4 of 96.0 MB, 1.2 MB/s, about 1 min left",
         "12,4 из 96,0 МБ, 1,2 МБ/с, осталось около 1 мин"},
        {{50, 150 * 1024, 300 * 1024, 20 * 1024, 8},
         "150.0 of 300.0 KB, 20.0 KB/s, about 8 s left",
         "150,0 из 300,0 КБ, 20,0 КБ/с, осталось около 8 с"},
        {{0, 0, 4 * kMb, 0, {}}, "0.0 of 4.0 MB", "0,0 из 4,0 МБ"},
        {{100, 5 * kMb, 0, 512 * 1024, {}}, "5.0 MB, 512.0 KB/s", "5,0 МБ, 512,0 КБ/с"},
        {{0, 0, 0, 0, {}}, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GaugeText(c.reading, QLocale::c()), QString::fromUtf8(c.english));
    }
    const quorvane::test::RussianTranslation russian("update");
    ASSERT_TRUE(russian.installed());
    for (const auto& c : cases) {
        EXPECT_EQ(GaugeText(c.reading, QLocale(QLocale::Russian)), QString::fromUtf8(c.russian));
    }
}

TEST(FormsLanguage, TheListHeaderStaysRussianOnceFilled) {
    test::TestApplication();
    const quorvane::test::RussianTranslation russian("update");
    ASSERT_TRUE(russian.installed());
    test::UpdaterFixture env;
    WriteBytes(env.shared() / "lastupd.dat", "data#12 May 2026\r\n");
    WriteBytes(env.shared() / "newupd.dat", "id\r\nx\r\ny\r\nusual#03.05.2026#plain\r\n");
    UpdateSession session;
    test::RecordingDialogs dialogs;
    TUpdateForm form(session, dialogs);
    const QString before = form.UpdateSg->horizontalHeaderItem(0)->text();
    form.show();
    ASSERT_EQ(form.UpdateSg->item(0, 2)->text(), "plain");
    EXPECT_NE(before, "Type");
    EXPECT_EQ(form.UpdateSg->horizontalHeaderItem(0)->text(), before);
}

TEST_F(FormsTest, FileTextIsShownAsTextAndOnlyTheListsMarkingAsMarkup) {
    WriteBytes(env_.shared() / "lastupd.dat", "data#<b>12</b> May<img src=\"x.png\">\r\n");
    std::string list = "id\r\nx\r\ny\r\n";
    list += "NEW VERSION#<i>02.05.2026</i>#<b>new</b>\r\n";
    list += "<b>usual</b>#03.05.2026#plain\r\n";
    WriteBytes(env_.shared() / "newupd.dat", list);
    form_.show();

    EXPECT_EQ(form_.DateLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(form_.DateLabel->text(), "<b>12</b> May<img src=\"x.png\">");
    // Only the type in row 0 carries the list's own marking. Tags that come from the file stay
    // plain text, even "<b>usual</b>" in the type column.
    const struct {
        int row;
        int column;
        bool markup;
    } cells[] = {{0, 0, true}, {0, 1, false}, {0, 2, false}, {1, 0, false}, {1, 2, false}};
    for (const auto& c : cells) {
        EXPECT_EQ(form_.UpdateSg->item(c.row, c.column)->data(gui::kCellMarkupRole).toBool(),
                  c.markup)
            << c.row << "," << c.column;
    }
}

// The cells grow with the font rather than the font shrinking to the cells.
TEST_F(FormsTest, NewVersionInBoldAndADateFitOneLineOfTheirCells) {
    const QFont before = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    for (const int points : {0, 14}) {
        QFont font = before;
        if (points > 0) {
            font.setPointSize(points);
        }
        QApplication::setFont(font);
        TUpdateForm form(session_, dialogs_);
        const int width = form.UpdateSg->columnWidth(0);
        const int height = form.UpdateSg->verticalHeader()->defaultSectionSize();
        const QSizeF size = gui::CellTextSize(QString::fromStdString(MarkUpType("NEW VERSION")),
                                              true, form.UpdateSg->font(), width);
        EXPECT_EQ(QFontInfo(form.UpdateSg->font()).pointSize(), QFontInfo(font).pointSize());
        EXPECT_GE(width, 90);
        EXPECT_GE(height, 21);
        EXPECT_LE(size.width(), width) << points;
        EXPECT_LE(size.height(), height) << points;
        const QSizeF date = gui::CellTextSize(QStringLiteral("31.12.2026"), false,
                                              form.UpdateSg->font(), form.UpdateSg->columnWidth(1));
        EXPECT_GE(form.UpdateSg->columnWidth(1), 107);
        EXPECT_LE(date.width(), form.UpdateSg->columnWidth(1)) << points;
        EXPECT_LE(date.height(), height) << points;
    }
}

TEST(CellDocument, RendersTheListMarkupAsRedBoldItalicAndRedBold) {
    test::TestApplication();
    const struct {
        std::string type;
        bool bold;
        bool italic;
        QColor colour;
    } cases[] = {
        {"critical", true, true, Qt::red},
        {"NEW VERSION", true, false, Qt::red},
    };
    for (const auto& c : cases) {
        gui::CellDocument document(QString::fromStdString(MarkUpType(c.type)), true);
        EXPECT_EQ(document.toPlainText().toStdString(), c.type);
        QTextCursor cursor(document.begin());
        // charFormat gives the format of the character before the cursor, so after one step it is
        // that of the first letter.
        cursor.movePosition(QTextCursor::NextCharacter);
        const QTextCharFormat format = cursor.charFormat();
        EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.bold) << c.type;
        EXPECT_EQ(format.fontItalic(), c.italic) << c.type;
        EXPECT_EQ(format.foreground().color(), c.colour) << c.type;
    }
    // Plain text stays plain, angle brackets, tags and all.
    for (const QString& text :
         {QStringLiteral("a < b"), QStringLiteral("<b>x</b><img src=\"y\">")}) {
        gui::CellDocument plain(text, false);
        EXPECT_EQ(plain.toPlainText(), text);
    }
}

TEST_F(FormsTest, ContinueInstallsRecordsAndCloses) {
    env_.createVendorKey();
    WriteBytes(env_.work() / "qorb.upd", "new data");
    WriteBytes(env_.system() / "morvatel.dll", "old data");
    session_.NewUpdContent = "upd-7\r\nrest\r\n";
    bool finished = false;
    int result = -1;
    test::Soon([&] {
        EXPECT_TRUE(copyForm_.isVisible());
        EXPECT_EQ(copyForm_.windowTitle(), "Completing database update");
        EXPECT_EQ(copyForm_.dxButton2->text(), "&Continue  >>");
        copyForm_.dxButton2->click();
        finished = true;
    });
    result = copyForm_.exec();

    EXPECT_TRUE(finished);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "new data");
    EXPECT_EQ(env_.currentUpdate(), "upd-7");
    EXPECT_EQ(dialogs_.messages, QStringList{"Database update has been successfully completed"});
}

TEST_F(FormsTest, AFailedCopyAsksToCloseTheModulesAndContinueRetries) {
    env_.createVendorKey();
    WriteBytes(env_.system() / "morvatel.dll", "old data");
    session_.NewUpdContent = "upd-8\r\n";
    test::Soon([&] {
        // click() runs the handler before it returns, so the failed try is over when the next
        // lines look at the window, the data file and the registry.
        copyForm_.dxButton2->click();  // no qorb.upd yet
        EXPECT_TRUE(copyForm_.isVisible());
        EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "old data");
        EXPECT_FALSE(env_.currentUpdate().has_value());
        WriteBytes(env_.work() / "qorb.upd", "new data");
        copyForm_.dxButton2->click();
    });
    EXPECT_EQ(copyForm_.exec(), QDialog::Accepted);

    // A failed copy that leaves the old file whole is told as a message. A damaged data file and a
    // failed registry write, in the tests below, arrive as errors instead.
    EXPECT_EQ(dialogs_.messages,
              (QStringList{"Can't continue with update. Please close all @Quorvane modules before.",
                           "Database update has been successfully completed"}));
    EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "new data");
    EXPECT_EQ(env_.currentUpdate(), "upd-8");
}

// Where no file can be made beside the data file, it is written in place;
// a write cut short says plainly that the file is damaged, naming it, and
// Continue writes it again from the update that was kept.
TEST_F(FormsTest, ACutInPlaceWriteSaysTheDataFileIsDamagedAndContinueWritesItAgain) {
    env_.createVendorKey();
    const std::string data(200 * 1024, 'n');
    WriteBytes(env_.work() / "qorb.upd", data);
    WriteBytes(env_.system() / "morvatel.dll", "old data");
    session_.NewUpdContent = "upd-10\r\n";
    test::SmallDisk disk(env_.system(), 1024 * 1024);
    if (!disk.refuseNewFiles()) {
        GTEST_SKIP() << "no small disk of its own here to refuse new files";
    }
    // The update has 200 KB, so the write in place begins and is cut at 64 KB.
    disk.limitFileSize(64 * 1024);
    test::Soon([&] {
        copyForm_.dxButton2->click();
        EXPECT_TRUE(copyForm_.isVisible());
        EXPECT_FALSE(env_.currentUpdate().has_value());
        EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
        EXPECT_EQ(dialogs_.errors.size(), 1);
        // The text may carry zero width spaces as break points, and one inside "morvatel.dll"
        // would keep the search below from finding the name.
        const QString told = dialogs_.errors.join('\n').remove(QChar(0x200B));
        EXPECT_TRUE(told.contains("The data file ") && told.contains("morvatel.dll") &&
                    told.contains(" is damaged"))
            << told.toStdString();
        EXPECT_EQ(ReadBytes(env_.work() / "qorb.upd"), data);
        // Ends the limit, so the second click can write all 200 KB from the qorb.upd that was
        // kept.
        disk.makeRoom();
        copyForm_.dxButton2->click();
    });
    EXPECT_EQ(copyForm_.exec(), QDialog::Accepted);

    EXPECT_EQ(dialogs_.messages, QStringList{"Database update has been successfully completed"});
    EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), data);
    EXPECT_EQ(env_.currentUpdate(), "upd-10");
}

TEST_F(FormsTest, AMissingVendorKeyShowsTheErrorAndNoSuccess) {
    WriteBytes(env_.work() / "qorb.upd", "new data");
    session_.NewUpdContent = "upd-9\r\n";
    test::Soon([&] {
        copyForm_.dxButton2->click();
        EXPECT_TRUE(copyForm_.isVisible());
        copyForm_.dxButton1->click();
    });
    EXPECT_EQ(copyForm_.exec(), QDialog::Rejected);

    EXPECT_TRUE(dialogs_.messages.isEmpty());
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors.front().startsWith(
        "The new data file is installed, but the update could not be recorded"))
        << dialogs_.errors.front().toStdString();
    EXPECT_FALSE(env_.registry().keyExists(platform::Hive::LocalMachine, "SOFTWARE\\Tellarin"));
    // The data file was replaced before the registry write failed.
    EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "new data");
}

// A registry store that refuses the write after the data file is in place:
// the box says the data file is installed and the record is not, and
// "Continue" then records it.
TEST_F(FormsTest, ARefusedRecordSaysTheDataFileIsInstalledAndContinueRecordsIt) {
    env_.createVendorKey();
    WriteBytes(env_.work() / "qorb.upd", "new data");
    session_.NewUpdContent = "upd-11\r\n";
    const char* store = std::getenv("QUORVANE_REGISTRY_DIR");
    if (store == nullptr) {
        GTEST_SKIP() << "the registry here is the system's";
    }
    test::WriteDenied denied{std::filesystem::path(store)};
    if (!denied.active()) {
        GTEST_SKIP() << "no write of the registry store can be refused here";
    }
    test::Soon([&] {
        copyForm_.dxButton2->click();
        EXPECT_TRUE(copyForm_.isVisible());
        denied.release();
        copyForm_.dxButton2->click();
    });
    EXPECT_EQ(copyForm_.exec(), QDialog::Accepted);

    ASSERT_EQ(dialogs_.errors.size(), 1);
    const QString error = QString(dialogs_.errors.front()).remove(QChar(0x200B));
    EXPECT_TRUE(
        error.startsWith("The new data file is installed, but the update could not be "
                         "recorded"))
        << error.toStdString();
    EXPECT_EQ(dialogs_.messages, QStringList{"Database update has been successfully completed"});
    EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "new data");
    EXPECT_EQ(env_.currentUpdate(), "upd-11");
}

}  // namespace
}  // namespace quorvane::update
