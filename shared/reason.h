#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Why something failed, as a kind and its arguments (paths, the system's or
// a server's own words, numbers), so that a window can say it in the user's
// language while the log and other tools keep the English text made here.
namespace quorvane {

// Each kind with its English text; %1, %2, ... are its arguments, then the
// texts of the reasons within it.
#define QUORVANE_REASONS(X)                                                                       \
    X(Text, "%1")                                                                                 \
    X(FileNamed, "%2: \"%1\"")                                                                    \
    X(FileOpen, "Cannot open file (%1)")                                                          \
    X(FileIsFolder, "Cannot open file (it is a folder)")                                          \
    X(FileOpenForWriting, "Cannot open file for writing (%1)")                                    \
    X(FileRead, "Cannot read file")                                                               \
    X(FileReadBecause, "Cannot read file (%1)")                                                   \
    X(FileOtherNamed, "%2 \"%1\"")                                                                \
    X(FileCreate, "Cannot create file (%1)")                                                      \
    X(FileWrite, "Cannot write file (%1)")                                                        \
    X(FileReplace, "Cannot replace file (%1)")                                                    \
    X(FileReplaceBy, "Cannot replace file by \"%1\" (%2)")                                        \
    X(FileDelete, "Cannot delete file (%1)")                                                      \
    X(FileCopy, "Cannot copy file (%1)")                                                          \
    X(FileCreateBeside, "Cannot create a file beside (%1)")                                       \
    X(FileRemoveAfterMove, "Cannot remove file after moving it (%1)")                             \
    X(DiskRoomUnknown, "Cannot tell the room on its disk (%1)")                                   \
    X(NoRoomOnDisk, "Not enough room on the disk to write it (%1 bytes needed, %2 free)")         \
    X(FolderEnter, "Cannot change to folder (%1)")                                                \
    X(FileHeld, "It could not be read at start and is not saved while the program runs")          \
    X(HttpStatus, "HTTP error: %1")                                                               \
    X(HttpStatusNoContent, "HTTP error: %1 (no content)")                                         \
    X(HttpStatusNoPage, "HTTP error: %1 (no page to follow)")                                     \
    X(HttpReadTimeout, "Read timed out: no data for %1 ms")                                       \
    X(HttpDeadline, "Timed out: the request took longer than %1 ms")                              \
    X(HttpUnwritten, "Cannot write the downloaded data to the file")                              \
    X(HttpFailed, "HTTP request failed: %1")                                                      \
    X(HttpCancelled, "The transfer was cancelled")                                                \
    X(HttpAnswerRefused, "The answer was not the one asked for")                                  \
    X(HttpTooLong, "The answer is longer than %1 bytes")                                          \
    X(MailRefused, "%1 %2 refused: %3")                                                           \
    X(MailStep, "%1 %2: %3")                                                                      \
    X(MailMessageStep, "SMTP message: %1")                                                        \
    X(MailTooManyLines, "SMTP %1: a reply of more than %2 lines")                                 \
    X(MailListingTooLong, "POP3 LIST: a listing of more than %1 lines")                           \
    X(Minutes, "%1 min")                                                                          \
    X(Seconds, "%1 s")                                                                            \
    X(Milliseconds, "%1 ms")                                                                      \
    X(MailExchangeLimit, "Cut off: the exchange took longer than %1")                             \
    X(MailReplyTimeout, "Timed out waiting for the server (%1)")                                  \
    X(MailLineTooLong, "A reply line longer than %1 bytes")                                       \
    X(MailNoConnection, "Cannot create a network connection")                                     \
    X(MailConnect, "Cannot connect to %1:%2: %3")                                                 \
    X(MailConnectionLost, "Connection lost while sending: %1")                                    \
    X(MailServerClosed, "The server closed the connection")                                       \
    X(MailControlCharacter, "%1 contains a control character")                                    \
    X(MailNotHost, "The SMTP server \"%1\" is not a host name or address")                        \
    X(MailLoginNeedsTls,                                                                          \
      "A log-in needs STARTTLS or SSL/TLS; the password is never sent in the clear")              \
    X(MailNoRecipient, "SMTP RCPT TO refused: the message has no recipient")                      \
    X(MailSecureCutOff, "SMTP failed: cut off: the exchange took longer than %1")                 \
    X(MailNoStartTls, "the server does not offer STARTTLS; nothing was sent: %1")                 \
    X(MailCertificate, "the server's certificate failed verification: %1")                        \
    X(MailRootsUnreadable, "the trusted certificates could not be read: %1")                      \
    X(MailLoginRefused, "the server refused the log-in: %1")                                      \
    X(MailSecureFailed, "SMTP failed: %1")                                                        \
    X(RegistryOpenKey, "Cannot open registry key %1 (%2)")                                        \
    X(RegistryCreateKey, "Cannot create registry key %1 (%2)")                                    \
    X(RegistryReadValue, "Cannot read value \"%1\" of registry key %2 (%3)")                      \
    X(RegistryWriteValue, "Cannot write value \"%1\" of registry key %2 (%3)")                    \
    X(RegistryDeleteValue, "Cannot delete value \"%1\" of registry key %2 (%3)")                  \
    X(RegistryNotString, "Value \"%1\" of registry key %2 is not a string")                       \
    X(RegistryNoKey, "Registry key %1 does not exist")                                            \
    X(RegistryNoKeyIn, "Registry key \"%1\" does not exist in %2")                                \
    X(RegistryLockOpen, "Cannot open the registry lock file %1 (%2)")                             \
    X(RegistryLock, "Cannot lock the registry store %1 (%2)")                                     \
    X(RegistryRead, "Cannot read the registry store file %1 (%2)")                                \
    X(RegistryReadPlain, "Cannot read the registry store file %1")                                \
    X(RegistryDamaged, "The registry store file %1 is damaged (%2)")                              \
    X(RegistryFolder, "Cannot create the registry store folder %1 (%2)")                          \
    X(RegistryWrite, "Cannot write the registry store file %1 (%2)")                              \
    X(RegistryNoFolder,                                                                           \
      "No folder for the registry store: set QUORVANE_REGISTRY_DIR, XDG_CONFIG_HOME or HOME")     \
    X(SettingSite,                                                                                \
      "The update site (QUORVANE_UPDATE_SITE; on Windows HKEY_LOCAL_MACHINE\\SOFTWARE\\Tellarin " \
      "UpdateSite) must start with http:// or https://: \"%1\"")                                  \
    X(ProxyPort, "The proxy port \"%1\" in \"%2\" is not an integer")                             \
    X(SettingsPassword,                                                                           \
      "The password cannot be stored: its character %1 would break the settings file; choose "    \
      "another character")                                                                        \
    X(SettingsLineBreak, "Line %1 of the settings holds a line break and cannot be stored")       \
    X(SecureMailPassword,                                                                         \
      "The password of the mail server log-in holds a character that cannot be stored. Please "   \
      "choose a password without it.")                                                            \
    X(RulesNoSize, "The rules file has no size line: \"%1\"")                                     \
    X(RulesNoUsableSize, "The rules file gives no usable size: \"%1\"")                           \
    X(RulesColumns, "The rules file has %1 columns instead of %2: \"%3\"")                        \
    X(RulesKeptAside, "%2; kept as \"%1.bad\"")                                                   \
    X(NoSuiteFolder,                                                                              \
      "Nothing was cleaned: the cleaner looks for the suite's modules in the folder above its "   \
      "working directory, and %1 has none. Start the cleaner from its own folder inside the "     \
      "suite folder.")                                                                            \
    X(ProgramFileUnknown, "Cannot find the program file (%1)")                                    \
    X(CurrentFolderUnknown, "Cannot read the current folder (%1)")                                \
    X(SystemFolderUnknown, "Cannot find the system directory (%1)")                               \
    X(AppDataFolderUnknown, "Cannot find the all-users application data folder")                  \
    X(LastDirLineBreak, "The last project folder holds a line break")                             \
    X(ScrambleKeyLength,                                                                          \
      "QUORVANE_SCRAMBLE_KEY must be exactly 16 printable ASCII characters (it has %1 "           \
      "bytes)")                                                                                   \
    X(ScrambleKeyUnprintable,                                                                     \
      "QUORVANE_SCRAMBLE_KEY must be exactly 16 printable ASCII characters (it has %1 "           \
      "bytes, not all printable)")                                                                \
    X(OutOfMemory, "Out of memory")                                                               \
    X(ZipOpen, "Cannot open the archive \"%1\": %2")                                              \
    X(ZipEntryRead, "Cannot read the entry \"%1\": %2")                                           \
    X(ZipEntryDamaged, "The entry \"%1\" is damaged: %2")                                         \
    X(ZipEntryTooLong, "The entry \"%1\" is longer than it says")

enum class ReasonKind {
#define QUORVANE_REASON_KIND(kind, english) kind,
    QUORVANE_REASONS(QUORVANE_REASON_KIND)
#undef QUORVANE_REASON_KIND
        Count
};

struct Reason {
    Reason() = default;
    explicit Reason(ReasonKind kind, std::vector<std::string> args = {},
                    std::vector<Reason> within = {})
        : kind(kind), args(std::move(args)), within(std::move(within)) {}

    ReasonKind kind = ReasonKind::Text;
    std::vector<std::string> args;
    std::vector<Reason> within;
};

// The kind's English text with its arguments unfilled.
const char* EnglishPattern(ReasonKind kind);
// Fills a pattern's %1 ... %9 from texts in order; a mark without a text
// stays as it stands.
std::string FillPattern(const std::string& pattern, const std::vector<std::string>& texts);
std::string EnglishText(const Reason& reason);

// Kept by an exception beside its English what().
class Reasoned {
public:
    explicit Reasoned(Reason reason) : why_(std::move(reason)) {}
    virtual ~Reasoned() = default;
    const Reason& why() const { return why_; }

private:
    Reason why_;
};

// The reason an exception carries, or its what() as a plain text.
Reason ReasonOf(const std::exception& error);

// A runtime error whose what() is its reason's English text.
class ReasonedError : public std::runtime_error, public Reasoned {
public:
    explicit ReasonedError(Reason reason)
        : std::runtime_error(EnglishText(reason)), Reasoned(std::move(reason)) {}
    explicit ReasonedError(const std::string& what)
        : std::runtime_error(what), Reasoned(Reason(ReasonKind::Text, {what})) {}
};

}  // namespace quorvane
