#include "timekeep/core/scheduler_settings.h"

#include "shared/line_list.h"
#include "shared/scrambler.h"
#include "timekeep/core/whole_number.h"

namespace quorvane::timekeep {
namespace {

using Box = SchedulerSettings::Box;

// These limits bind the arrows only; a typed or loaded number is taken as it is, so "0" gives
// position 0.
constexpr long long kPauseMin = 1;
constexpr long long kPauseMax = 500;

const char* Flag(bool checked) {
    return checked ? "1" : "0";
}

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

std::size_t UnstorablePasswordPosition(const std::string& password) {
    return FirstLineBreakWhenScrambled(password, ScrambleKey());
}

void SchedulerSettings::setChecked(Box box, bool checked) {
    bool& state = boxes_[static_cast<int>(box)];
    if (state == checked) {
        return;
    }
    // Stored before the callback, so a handler that asks checked() sees the new state.
    state = checked;
    if (onBoxClicked) {
        onBoxClicked(box, checked);
    }
}

void SchedulerSettings::setPauseText(std::string text) {
    // Parsed before the text is moved away. Text such as "abc" is kept for display while the
    // position stays at the last number, for example 3.
    if (const auto number = ParseWholeNumber(text)) {
        pausePosition_ = *number;
    }
    pauseText_ = std::move(text);
}

void SchedulerSettings::setPausePosition(long long position) {
    // A position of 0 becomes 1 and 600 becomes 500; the text is then rewritten from the clamped
    // value.
    pausePosition_ = position < kPauseMin ? kPauseMin : position > kPauseMax ? kPauseMax : position;
    pauseText_ = std::to_string(pausePosition_);
}

TickSettings SchedulerSettings::tickSettings(bool onDemandRequested) const {
    TickSettings tick;
    tick.pauseEnabled = checked(Box::Pause);
    tick.pauseMinutes = pausePosition_;
    tick.emailReports = checked(Box::Email);
    tick.saveReportsToDirectory = checked(Box::Directory);
    tick.serverCheck = checked(Box::Server);
    tick.onDemandRequested = onDemandRequested;
    tick.restartEndedModules = runOptions.restartEndedModules;
    tick.catchUpMissedRuns = runOptions.catchUpMissedRuns;
    return tick;
}

// Line by line: 0 constant, 1 run at logon, 2 e-mail, 3 log in first, 4 user,
// 5 SMTP server, 6 sender, 7 POP3 server, 8 scrambled password, 9 last
// project folder, 10 pause, 11 pause minutes, 12 copy reports, 13 report
// folder, 14 server check, 15 get completed data.
std::optional<UnreadableFile> LoadSettings(SchedulerSettings& settings,
                                           const std::filesystem::path& path) {
    std::optional<UnreadableFile> unreadable;
    const std::optional<LineList> loaded = LoadLinesUnlessUnreadable(path, unreadable);
    if (!loaded) {
        return unreadable;
    }
    const LineList& lines = *loaded;
    auto has = [&](std::size_t line) { return line < lines.size(); };
    auto box = [&](std::size_t line) { return lines[line] == "1"; };

    // Lines 1 to 8: a file that ends among them stops everything there.
    const Box firstBoxes[] = {Box::RunStartup, Box::Email, Box::Login};
    for (std::size_t line = 1; line <= 3; ++line) {
        if (!has(line)) {
            return std::nullopt;
        }
        settings.setChecked(firstBoxes[line - 1], box(line));
    }
    std::string* texts[] = {&settings.userName, &settings.smtpServer, &settings.senderAddress,
                            &settings.popServer};
    for (std::size_t line = 4; line <= 7; ++line) {
        if (!has(line)) {
            return std::nullopt;
        }
        *texts[line - 4] = lines[line];
    }
    if (!has(8)) {
        return std::nullopt;
    }
    settings.password = UnscrambleText(lines[8]);

    if (has(9)) {
        settings.lastProjectDir = lines[9];
    }
    settings.setChecked(Box::Pause, has(10) && box(10));
    // Tested first because setPauseText would keep a non-number as text beside the old position;
    // "0" brings both to the same value.
    if (has(11) && ParseWholeNumber(lines[11])) {
        settings.setPauseText(lines[11]);
    } else {
        settings.setPauseText("0");
    }
    if (has(12) && has(13)) {
        settings.setChecked(Box::Directory, box(12));
        settings.reportDir = lines[13];
    } else {
        settings.setChecked(Box::Directory, false);
    }
    // Unlike the boxes above, these two keep their state when their lines are missing.
    if (has(14)) {
        settings.setChecked(Box::Server, box(14));
        if (has(15)) {
            settings.setChecked(Box::Get, box(15));
        }
    }
    return std::nullopt;
}

void SaveSettings(const SchedulerSettings& settings, const std::filesystem::path& path) {
    using B = SchedulerSettings::Box;
    const LineList lines{
        "0",
        Flag(settings.checked(B::RunStartup)),
        Flag(settings.checked(B::Email)),
        Flag(settings.checked(B::Login)),
        settings.userName,
        settings.smtpServer,
        settings.senderAddress,
        settings.popServer,
        ScrambleText(settings.password),
        settings.lastProjectDir,
        Flag(settings.checked(B::Pause)),
        settings.pauseText(),
        Flag(settings.checked(B::Directory)),
        settings.reportDir,
        Flag(settings.checked(B::Server)),
        Flag(settings.checked(B::Get)),
    };
    // A line break inside a value would shift every later line.
    if (const std::size_t position = UnstorablePasswordPosition(settings.password)) {
        throw SettingsValueError(Reason{ReasonKind::SettingsPassword, {std::to_string(position)}});
    }
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (HoldsLineBreak(lines[line])) {
            throw SettingsValueError(Reason{ReasonKind::SettingsLineBreak, {std::to_string(line)}});
        }
    }
    // It holds a password, scrambled with a key anyone may know.
    SaveLines(path, lines, NewFileAccess::OwnerOnly);
}

}  // namespace quorvane::timekeep
