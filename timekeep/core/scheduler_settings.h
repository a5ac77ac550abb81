#pragma once

#include "timekeep/core/minute_tick.h"
#include "timekeep/core/run_options.h"
#include "timekeep/core/secure_mail_settings.h"
#include "timekeep/core/unreadable_file.h"

#include <array>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace quorvane::timekeep {

// The scheduler's settings as the settings dialog and the main window's two
// server boxes show them; settings.set is their stored copy. The other parts
// read the settings from here while the program runs.
class SchedulerSettings {
public:
    enum class Box { RunStartup, Email, Login, Pause, Directory, Server, Get };

    bool checked(Box box) const { return boxes_[static_cast<int>(box)]; }
    // A change of state counts as a click on the box whether the user or the
    // program makes it: onBoxClicked runs (the logon registration hangs on
    // RunStartup). Setting the state a box already has does nothing.
    void setChecked(Box box, bool checked);
    std::function<void(Box, bool checked)> onBoxClicked;

    std::string userName;
    std::string smtpServer;
    std::string senderAddress;
    std::string popServer;
    std::string password;  // plain text; settings.set holds it scrambled
    std::string lastProjectDir;
    std::string reportDir;
    // Stored in a file of its own (LoadSecureMailSettings).
    SecureMailSettings secureMail;
    // Stored in a file of their own too (LoadRunOptions).
    RunOptions runOptions;

    // The pause field holds what was typed; its arrows hold a number, which
    // is what the tick uses.
    const std::string& pauseText() const { return pauseText_; }
    long long pausePosition() const { return pausePosition_; }
    // Typed text: the position follows when the text is a whole number.
    void setPauseText(std::string text);
    // Arrows: 1 ... 500; the text follows.
    void setPausePosition(long long position);

    // Enabled states of the dialog's controls, which follow the boxes.
    bool mailControlsEnabled() const { return checked(Box::Email); }
    bool popControlsEnabled() const { return checked(Box::Email) && checked(Box::Login); }
    bool pauseControlsEnabled() const { return checked(Box::Pause); }
    bool reportDirEnabled() const { return checked(Box::Directory); }

    TickSettings tickSettings(bool onDemandRequested) const;

private:
    std::array<bool, 7> boxes_{};
    std::string pauseText_ = "3";
    long long pausePosition_ = 3;
};

// A value that cannot stay on its one line of settings.set.
class SettingsValueError : public ReasonedError {
public:
    using ReasonedError::ReasonedError;
};

// The 1-based position of the first character of the password that its
// stored (scrambled) form would turn into a line break; 0 when it can be stored.
std::size_t UnstorablePasswordPosition(const std::string& password);

// Reads settings.set into the settings. A missing or unreadable file changes
// nothing; one that is there but cannot be read is returned, and must not be
// saved over. A short file is applied line by line as far as it goes (see
// the .cpp).
std::optional<UnreadableFile> LoadSettings(SchedulerSettings& settings,
                                           const std::filesystem::path& path);

// Writes all sixteen lines, the password scrambled. A value that would not
// read back as its own line throws SettingsValueError and nothing is written;
// a failed write throws FileError.
void SaveSettings(const SchedulerSettings& settings, const std::filesystem::path& path);

}  // namespace quorvane::timekeep
