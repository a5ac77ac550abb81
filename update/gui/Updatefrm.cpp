#include "update/gui/Updatefrm.h"

#include "gui_common/accessibility.h"
#include "gui_common/blocking_call.h"
#include "gui_common/html_cell_delegate.h"
#include "gui_common/reason_text.h"
#include "gui_common/text.h"
#include "gui_common/window_fit.h"
#include "gui_common/window_keys.h"
#include "platform/file_replace.h"
#include "platform/folders.h"
#include "platform/http_client.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"
#include "shared/suite_setting.h"
#include "update/core/download.h"
#include "update/core/unpack.h"
#include "update/core/update_list.h"
#include "update/core/update_paths.h"
#include "update/gui/Copyfrm.h"
#include "update/gui/gauge_text.h"
#include "update/gui/refusal_text.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace quorvane::update {
namespace {

// The gauge's line is renewed at most this often while bytes arrive, and
// this often while none do, so its speed falls during a stall.
constexpr int kGaugeRefreshMs = 500;

// Font and palette are changed on copies and set back on the label, since a widget takes a new
// style only through its setters.
QLabel* MakeLabel(const QString& text, QWidget* parent, bool bold, bool italic = false,
                  bool red = false) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(bold);
    font.setItalic(italic);
    label->setFont(font);
    if (red) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
    }
    return label;
}

// A row is as tall as its designed height, or as its wrapped description
// needs: a fixed height would show one line of a longer one.
void FitRowHeights(QTableWidget& grid) {
    const int designed = grid.verticalHeader()->defaultSectionSize();
    grid.resizeRowsToContents();
    for (int row = 0; row < grid.rowCount(); ++row) {
        grid.setRowHeight(row, std::max(designed, grid.rowHeight(row)));
    }
}

// Row 0 of the list is the grid's header, which keeps its translated
// captions. Only a type the list marked up is drawn as markup; every other
// cell shows the file's text as it is.
void FillGrid(QTableWidget& grid, const std::vector<GridRow>& rows) {
    grid.setRowCount(static_cast<int>(rows.size()) - 1);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(gui::ToShownQString(rows[row][column]));
            if (column == 0 && IsMarkedUpType(rows[row][column])) {
                item->setData(gui::kCellMarkupRole, true);
                // A screen reader says the type, not its markup.
                item->setData(Qt::AccessibleTextRole, gui::PlainText(item->text()));
            }
            grid.setItem(static_cast<int>(row) - 1, column, item);
        }
    }
    FitRowHeights(grid);
}

// The type column and the rows are as designed at the default font and grow
// with a larger one, so the longest marked type, in bold, keeps to one line.
QSize TypeCellSize(const QFont& font, QSize designed) {
    const QString widest = gui::ToQString(MarkUpType("NEW VERSION"));
    const QSizeF needed = gui::CellTextSize(widest, true, font, QWIDGETSIZE_MAX);
    return designed.expandedTo(QSize(static_cast<int>(std::ceil(needed.width())) + 1,
                                     static_cast<int>(std::ceil(needed.height())) + 1));
}

}  // namespace

QString BreakableText(const QString& text) {
    // A message box wraps only where a line may break; a long name without
    // one would run past the screen's edge and be cut.
    constexpr int kLongestRun = 24;
    const QChar zeroWidthSpace(0x200B);
    QString result;
    int run = 0;
    for (const QChar ch : text) {
        // The run counts characters since the last space or inserted break. A 50-character name
        // without spaces gets a break before its 25th and its 49th character, and no visible
        // character is added.
        if (run == kLongestRun) {
            result += zeroWidthSpace;
            run = 0;
        }
        result += ch;
        run = ch.isSpace() ? 0 : run + 1;
    }
    return result;
}

// The text is translated in TUpdateForm's context, also when the completion dialog asks for it, so
// both windows share one translation.
QString AdministratorRightsText(const std::filesystem::path& path) {
    return TUpdateForm::tr(
               "The updater needs administrator rights: writing %1 was refused. "
               "Nothing was installed. Close it and start it again with \"Run as "
               "administrator\".")
        .arg(BreakableText(gui::PathQString(path)));
}

TUpdateForm::TUpdateForm(UpdateSession& session, gui::UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      session_(session),
      dialogs_(dialogs) {
    setWindowTitle(tr("Database update - new data available"));

    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setFixedHeight(20);
    ProgressBar->setAlignment(Qt::AlignCenter);
    ProgressBar->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid gray; background: white; color: black; }"
                       "QProgressBar::chunk { background-color: rgb(0, 64, 128); }"));
    GaugeLbl = new QLabel(this);
    GaugeLbl->setTextFormat(Qt::PlainText);
    gaugeTimer_ = new QTimer(this);
    gaugeTimer_->setInterval(kGaugeRefreshMs);
    connect(gaugeTimer_, &QTimer::timeout, this, [this] {
        const GaugeReading reading = gauge_.reading();
        // A whole archive keeps the speed it came at while the list follows.
        if (reading.total <= 0 || reading.bytes < reading.total) {
            gauge_.update(reading.bytes, DownloadGauge::Clock::now());
            showGauge();
        }
    });

    Label2 = MakeLabel(tr("There are several types of updates:"), this, true);
    Label1 = MakeLabel(tr("Usual (current)"), this, false);
    Label3 = MakeLabel(tr("- can be downloaded using this tool"), this, false);
    Label4 = MakeLabel(tr("Critical"), this, true, true, true);
    Label5 = MakeLabel(tr("- requires software to be downloaded from the website and installed "
                          "over current version"),
                       this, false);
    Label6 = MakeLabel(tr("New version"), this, true, false, true);
    Label7 = MakeLabel(tr("- new version with new featers. Should be downloaded from the website "
                          "and installed over current version "),
                       this, false);
    Label8 = MakeLabel(tr("Current version date is"), this, true);
    DateLabel = MakeLabel(QString(), this, true);
    DateLabel->setTextFormat(Qt::PlainText);  // lastupd.dat's text, never markup
    for (QLabel* label : {Label5, Label7}) {
        label->setWordWrap(true);
    }

    UpdateSg = new QTableWidget(static_cast<int>(kInitialRowCount) - 1, 3, this);
    UpdateSg->setHorizontalHeaderLabels({tr("Type"), tr("Date"), tr("Description")});
    const QSize typeCell = TypeCellSize(UpdateSg->font(), QSize(90, 21));
    UpdateSg->setColumnWidth(0, typeCell.width());
    // The list's dates are "dd.mm.yyyy": the column keeps one whole.
    const QSizeF dateText =
        gui::CellTextSize(QStringLiteral("00.00.0000"), false, UpdateSg->font(), QWIDGETSIZE_MAX);
    UpdateSg->setColumnWidth(1, std::max(107, static_cast<int>(std::ceil(dateText.width())) + 1));
    UpdateSg->setColumnWidth(2, 357);
    UpdateSg->verticalHeader()->setVisible(false);
    UpdateSg->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    UpdateSg->verticalHeader()->setDefaultSectionSize(typeCell.height());
    UpdateSg->horizontalHeader()->setMinimumSectionSize(1);
    for (int column = 0; column < 3; ++column) {
        // A header's text is never cut either.
        UpdateSg->setColumnWidth(column,
                                 std::max(UpdateSg->columnWidth(column),
                                          UpdateSg->horizontalHeader()->sectionSizeHint(column)));
    }
    UpdateSg->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    UpdateSg->setWordWrap(true);
    UpdateSg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UpdateSg->setSelectionMode(QAbstractItemView::NoSelection);
    // Keys move through the list, so a screen reader reads it row by row.
    UpdateSg->setFocusPolicy(Qt::StrongFocus);
    UpdateSg->setTabKeyNavigation(false);
    UpdateSg->setItemDelegate(new gui::HtmlCellDelegate(UpdateSg));

    dxButton2 = new QPushButton(tr("&Update"), this);
    dxButton1 = new QPushButton(tr("&Cancel"), this);

    auto* legend = new QGridLayout;
    legend->setColumnStretch(1, 1);
    legend->addWidget(Label1, 0, 0, Qt::AlignTop);
    legend->addWidget(Label3, 0, 1, Qt::AlignTop);
    legend->addWidget(Label4, 1, 0, Qt::AlignTop);
    legend->addWidget(Label5, 1, 1, Qt::AlignTop);
    legend->addWidget(Label6, 2, 0, Qt::AlignTop);
    legend->addWidget(Label7, 2, 1, Qt::AlignTop);
    auto* date = new QHBoxLayout;
    date->addWidget(Label8);
    date->addWidget(DateLabel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(dxButton2);
    buttons->addWidget(dxButton1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar);
    layout->addWidget(GaugeLbl);
    layout->addWidget(Label2);
    layout->addLayout(legend);
    layout->addLayout(date);
    layout->addWidget(UpdateSg, 1);
    layout->addLayout(buttons);

    gui::EnterPressesFocusedButtons(this);
    dxButton2->setDefault(true);
    connect(dxButton2, &QPushButton::clicked, this, &TUpdateForm::dxButton2Click);
    connect(dxButton1, &QPushButton::clicked, this, &TUpdateForm::dxButton1Click);
    ProgressBar->setAccessibleName(tr("Download progress"));
    UpdateSg->setAccessibleName(tr("Available updates"));
    gui::ExposeWindows();
    gui::NameControls(*this);
    // The list scrolls when the screen is small: the window keeps to it.
    gui::FitToScreen(*this, QSize(580, 534));
}

// Qt sends a show event again when a hidden or minimised window comes back; shown_ keeps the files
// from being read a second time.
void TUpdateForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TUpdateForm::FormShow() {
    // Both files belong to other programs of the suite: whatever is missing
    // or unreadable simply leaves the window as it is, without a message.
    try {
        // The date is set before the update list is read, so a missing list still leaves the date
        // on show. An empty lastupd.dat arrives here as EmptyFileError and is swallowed like the
        // rest.
        DateLabel->setText(gui::ToQString(InstalledDateText(LoadLines(ToOsPath(LastUpdPath())))));
        FillGrid(*UpdateSg, BuildUpdateGrid(LoadLines(ToOsPath(NewUpdPath()))));
    } catch (...) {
    }
}

void TUpdateForm::dxButton1Click() {
    close();
}

void TUpdateForm::dxButton2Click() {
    if (downloading_) {
        return;
    }
    const std::string workingDir = platform::CurrentDir();
    std::error_code holdError;
    // The hold lives until this function returns, so it also covers the completion dialog run by
    // exec() below. In a narrower scope it would let a second updater into the folder during the
    // install.
    const auto hold = os::HoldFile(ToOsPath(JoinPath(workingDir, kUpdateHoldName)), holdError);
    if (!hold && holdError == std::errc::device_or_resource_busy) {
        dialogs_.showMessage(
            this, tr("Another copy of the updater is updating in %1. Let it finish; nothing "
                     "was changed here.")
                      .arg(BreakableText(gui::ToQString(workingDir))));
        return;
    }
    // A folder that refuses the hold refuses the download too, which says
    // so in its own words.
    downloading_ = true;
    // Reset for each attempt: a flag left set by an earlier run would cancel the new download as
    // well.
    cancelDownload_ = false;
    dxButton2->setEnabled(false);
    // closeRequested_ is tested between the steps because the close may be asked for just as the
    // download completes, too late to cancel it; the unpack is then not started.
    const bool unpacked = fetchUpdate() && !closeRequested_ && unpackUpdate();
    // Must be cleared before close() below, or closeEvent would refuse once more and the window
    // would stay open.
    downloading_ = false;
    dxButton2->setEnabled(true);

    if (closeRequested_) {
        close();
        return;
    }
    // The step that failed has already told the user why, or was cancelled; the window stays open
    // for another try.
    if (!unpacked) {
        return;
    }
    // The result of the dialog is not looked at: the main window closes whether the install was
    // completed or cancelled.
    if (copyForm_ != nullptr) {
        copyForm_->exec();
    }
    close();
}

bool TUpdateForm::fetchUpdate() {
    std::string siteUrl;
    try {
        siteUrl = UpdateSiteUrl();
    } catch (const SettingError& error) {
        // A misconfigured site is worth naming; the server is not at fault.
        dialogs_.showError(this, gui::ReasonText(error));
        return false;
    }
    try {
        const std::string workingDir = platform::CurrentDir();
        session_.NewUpdContent.clear();
        DownloadedUpdate downloaded;
        // The worker posts only when the gauge would move or its line is
        // due again, so a large archive does not flood the window with
        // updates. Both callbacks run on the worker's thread.
        struct Posted {
            std::int64_t total = 0;
            int percent = -1;
            DownloadGauge::Clock::time_point at;
            std::int64_t last = -1;
        };
        auto posted = std::make_shared<Posted>();
        gauge_ = DownloadGauge();
        GaugeLbl->clear();
        gaugeTimer_->start();
        const auto stopGauge = qScopeGuard([this, posted] {
            gaugeTimer_->stop();
            // The last bytes may have come too soon after a post to be shown.
            if (posted->last >= 0 && posted->last != gauge_.reading().bytes) {
                httpWork(posted->last);
            }
        });
        gui::RunBlocking([&](gui::BlockingCall& call) {
            DownloadCallbacks callbacks;
            callbacks.archiveLength = [&call, posted, this](std::int64_t total) {
                posted->total = total;
                posted->percent = -1;
                call.post([this, total] { httpLength(total); });
            };
            callbacks.archiveProgress = [&call, posted, this](std::int64_t bytes) {
                const int percent = GaugePercent(bytes, posted->total);
                const auto now = DownloadGauge::Clock::now();
                posted->last = bytes;
                if (percent != posted->percent ||
                    now - posted->at >= std::chrono::milliseconds(kGaugeRefreshMs)) {
                    posted->percent = percent;
                    posted->at = now;
                    call.post([this, bytes] { httpWork(bytes); });
                }
            };
            callbacks.cancel = &cancelDownload_;
            downloaded = DownloadUpdate(siteUrl, workingDir, callbacks, downloadLimits_);
            // Nothing is unpacked before the vendor's signature holds.
            CheckUpdateSignature(workingDir, downloaded);
        });
        session_.NewUpdContent = std::move(downloaded.list);
        return true;
    } catch (const SignatureError& error) {
        dialogs_.showError(this, SignatureRefusalText(error));
        return false;
    } catch (const BoundError& error) {
        dialogs_.showError(this, BoundRefusalText(error));
        return false;
    } catch (const platform::HttpCancelled&) {
        return false;  // the user asked for it: nothing to tell
    } catch (const platform::AccessDeniedError& error) {
        dialogs_.showError(this, AdministratorRightsText(error.path()));
        return false;
    } catch (const FileError& error) {
        // A full disk or a read-only folder is no fault of the server.
        dialogs_.showError(this, BreakableText(gui::ReasonText(error)));
        return false;
    } catch (...) {
        dialogs_.showMessage(this, tr("Can't connect to server"));
        return false;
    }
}

bool TUpdateForm::unpackUpdate() {
    UnpackResult result;
    const std::string workingDir = platform::CurrentDir();
    try {
        gui::RunBlocking([&](gui::BlockingCall&) { result = UnpackUpdate(workingDir); });
    } catch (const BoundError& error) {
        dialogs_.showError(this, BoundRefusalText(error));
        return false;
    } catch (const platform::AccessDeniedError& error) {
        dialogs_.showError(this, AdministratorRightsText(error.path()));
        return false;
    } catch (const std::exception& error) {
        dialogs_.showError(this, BreakableText(gui::ReasonText(error)));
        return false;
    }
    if (!result.refused.empty()) {
        QStringList names;
        for (const std::string& name : result.refused) {
            names << BreakableText(gui::ToShownQString(name));
        }
        dialogs_.showMessage(this, RefusedNamesText(names));
    }
    if (!result.unwritten.empty()) {
        // The data file is there; what the others lack is told by name.
        QStringList lines;
        for (const UnwrittenEntry& entry : result.unwritten) {
            lines << BreakableText(gui::ToQString(entry.name) + " (" + gui::ReasonText(entry.why) +
                                   ")");
        }
        dialogs_.showMessage(
            this, tr("These files of the update could not be written to %1 and were left out; "
                     "the update goes on without them:\n\n%2")
                      .arg(BreakableText(gui::ToQString(workingDir)), lines.join('\n')));
    }
    return true;
}

void TUpdateForm::httpWork(std::int64_t workCount) {
    gauge_.update(workCount, DownloadGauge::Clock::now());
    showGauge();
}

void TUpdateForm::httpLength(std::int64_t total) {
    gauge_.setTotal(total);
    showGauge();
}

void TUpdateForm::showGauge() {
    const GaugeReading reading = gauge_.reading();
    ProgressBar->setValue(reading.percent);
    const QString text = GaugeText(reading);
    if (GaugeLbl->text() != text) {
        GaugeLbl->setText(text);
    }
}

// A running download or unpack is told to end; the window closes once it
// has (a download stops at once, an unpack runs to its end).
void TUpdateForm::closeEvent(QCloseEvent* event) {
    // Both flags are needed: cancelDownload_ ends the transfer, and closeRequested_ tells
    // dxButton2Click to close the window afterwards. Closing at once would let the window go while
    // the worker still uses its members.
    if (downloading_) {
        closeRequested_ = true;
        cancelDownload_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace quorvane::update
