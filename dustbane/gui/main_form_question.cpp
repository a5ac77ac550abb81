#include "dustbane/gui/main_form.h"

#include "dustbane/core/delete_question.h"
#include "dustbane/core/sweep.h"
#include "gui_common/reason_text.h"
#include "gui_common/text.h"
#include "gui_common/user_dialogs.h"
#include "shared/os_calls.h"

#include <algorithm>
#include <climits>
#include <filesystem>

namespace quorvane::dustbane {

// The deletes cannot be undone, so one key on the window (Start may have
// the focus) must not start them unasked.
bool TMainForm::AskBeforeDeleting(const Sweep& sweep) {
    const std::filesystem::path folder = os::CurrentFolder();
    if (sweep.FileCount() == 0 || !AsksBeforeDeleting(folder)) {
        return true;
    }
    constexpr std::uint64_t kMiB = 1048576;
    gui::Question question;
    question.text =
        tr("Delete %n files, %1 MB, from the modules' folders? They cannot be restored.", nullptr,
           static_cast<int>(std::min<std::uint64_t>(sweep.FileCount(), INT_MAX)))
            .arg(sweep.TotalSize() / kMiB);
    question.yes = tr("&Delete");
    question.no = tr("&Cancel");
    question.checkBox = tr("Don't &ask again");
    question.escapeSaysNo = true;
    const gui::Answer answer = dialogs_.ask(this, question);
    if (answer.yes && answer.checked) {
        try {
            StopAskingBeforeDeleting(folder);
        } catch (const FileError& error) {
            // The sweep goes on; only the choice is not kept.
            dialogs_.showError(this, tr("The choice not to be asked again could not be kept: %1")
                                         .arg(gui::ReasonText(error)));
        }
    }
    return answer.yes;
}

}  // namespace quorvane::dustbane
