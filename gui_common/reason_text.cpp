/*
 * Turns a Reason, which may hold further reasons, into one sentence in the user's language.
 * ReasonText collects the arguments and then the finished text of each inner reason in one list.
 * Pattern supplies the English sentence for the kind, QCoreApplication::translate looks it up, and
 * Fill puts the list in place of %1 to %9. The numbers therefore run on from the arguments to the
 * inner reasons: after one argument, the first inner reason is %2. A pattern and the code that
 * builds its Reason must agree on that order.
 */
#include "gui_common/reason_text.h"

#include "gui_common/text.h"

#include <QCoreApplication>

namespace quorvane::gui {
namespace {

// The English texts are the core's own (EnglishPattern), marked here so
// that they are translated.
const char* Pattern(ReasonKind kind) {
    // QT_TRANSLATE_NOOP only marks a literal for the translation tools; the lookup happens in
    // ReasonText, under the same context "Reason". The English text is the lookup key, so a
    // changed word here shows in English until the translation has the new text too. There is no
    // default label, so a compiler that checks enum switches can report a kind without a case.
    switch (kind) {
        case ReasonKind::FileNamed:
            // The second text leads: "a.txt" and "Cannot read file" give: Cannot read file:
            // "a.txt".
            return QT_TRANSLATE_NOOP("Reason", "%2: \"%1\"");
        case ReasonKind::FileOpen:
            return QT_TRANSLATE_NOOP("Reason", "Cannot open file (%1)");
        case ReasonKind::FileIsFolder:
            // Without a placeholder, texts the reason carries are ignored.
            return QT_TRANSLATE_NOOP("Reason", "Cannot open file (it is a folder)");
        case ReasonKind::FileOpenForWriting:
            return QT_TRANSLATE_NOOP("Reason", "Cannot open file for writing (%1)");
        case ReasonKind::FileRead:
            // Kept apart from the next kind because Fill leaves a marker without a text as it
            // stands: with the cause missing, the user would read "(%1)".
            return QT_TRANSLATE_NOOP("Reason", "Cannot read file");
        case ReasonKind::FileReadBecause:
            return QT_TRANSLATE_NOOP("Reason", "Cannot read file (%1)");
        case ReasonKind::FileOtherNamed:
            return QT_TRANSLATE_NOOP("Reason", "%2 \"%1\"");
        case ReasonKind::FileCreate:
            return QT_TRANSLATE_NOOP("Reason", "Cannot create file (%1)");
        case ReasonKind::FileWrite:
            return QT_TRANSLATE_NOOP("Reason", "Cannot write file (%1)");
        case ReasonKind::FileReplace:
            return QT_TRANSLATE_NOOP("Reason", "Cannot replace file (%1)");
        case ReasonKind::FileReplaceBy:
            return QT_TRANSLATE_NOOP("Reason", "Cannot replace file by \"%1\" (%2)");
        case ReasonKind::FileDelete:
            return QT_TRANSLATE_NOOP("Reason", "Cannot delete file (%1)");
        case ReasonKind::FileCopy:
            return QT_TRANSLATE_NOOP("Reason", "Cannot copy file (%1)");
        case ReasonKind::FileCreateBeside:
            return QT_TRANSLATE_NOOP("Reason", "Cannot create a file beside (%1)");
        case ReasonKind::FileRemoveAfterMove:
            return QT_TRANSLATE_NOOP("Reason", "Cannot remove file after moving it (%1)");
        case ReasonKind::DiskRoomUnknown:
            return QT_TRANSLATE_NOOP("Reason", "Cannot tell the room on its disk (%1)");
        case ReasonKind::NoRoomOnDisk:
            // The bytes needed come first, the free ones second. "4096" and "1024" give "4096
            // bytes needed, 1024 free"; swapped, the sentence would still read well but be wrong.
            return QT_TRANSLATE_NOOP(
                "Reason", "Not enough room on the disk to write it (%1 bytes needed, %2 free)");
        case ReasonKind::FolderEnter:
            return QT_TRANSLATE_NOOP("Reason", "Cannot change to folder (%1)");
        case ReasonKind::FileHeld:
            return QT_TRANSLATE_NOOP(
                "Reason", "It could not be read at start and is not saved while the program runs");
        case ReasonKind::HttpStatus:
            // The variants with a remark in brackets are full patterns of their own, since the
            // lookup needs the complete sentence. A remark appended afterwards would need a
            // translation of its own.
            return QT_TRANSLATE_NOOP("Reason", "HTTP error: %1");
        case ReasonKind::HttpStatusNoContent:
            return QT_TRANSLATE_NOOP("Reason", "HTTP error: %1 (no content)");
        case ReasonKind::HttpStatusNoPage:
            return QT_TRANSLATE_NOOP("Reason", "HTTP error: %1 (no page to follow)");
        case ReasonKind::HttpReadTimeout:
            // The unit stands in the pattern, so the argument is a bare number: "30000" gives "no
            // data for 30000 ms".
            return QT_TRANSLATE_NOOP("Reason", "Read timed out: no data for %1 ms");
        case ReasonKind::HttpDeadline:
            return QT_TRANSLATE_NOOP("Reason", "Timed out: the request took longer than %1 ms");
        case ReasonKind::HttpUnwritten:
            return QT_TRANSLATE_NOOP("Reason", "Cannot write the downloaded data to the file");
        case ReasonKind::HttpFailed:
            return QT_TRANSLATE_NOOP("Reason", "HTTP request failed: %1");
        case ReasonKind::HttpCancelled:
            return QT_TRANSLATE_NOOP("Reason", "The transfer was cancelled");
        case ReasonKind::HttpAnswerRefused:
            return QT_TRANSLATE_NOOP("Reason", "The answer was not the one asked for");
        case ReasonKind::HttpTooLong:
            return QT_TRANSLATE_NOOP("Reason", "The answer is longer than %1 bytes");
        case ReasonKind::MailRefused:
            // Three texts in reading order: "SMTP", "DATA" and "554 no" give "SMTP DATA refused:
            // 554 no".
            return QT_TRANSLATE_NOOP("Reason", "%1 %2 refused: %3");
        case ReasonKind::MailStep:
            return QT_TRANSLATE_NOOP("Reason", "%1 %2: %3");
        case ReasonKind::MailMessageStep:
            return QT_TRANSLATE_NOOP("Reason", "SMTP message: %1");
        case ReasonKind::MailTooManyLines:
            return QT_TRANSLATE_NOOP("Reason", "SMTP %1: a reply of more than %2 lines");
        case ReasonKind::MailListingTooLong:
            return QT_TRANSLATE_NOOP("Reason", "POP3 LIST: a listing of more than %1 lines");
        case ReasonKind::Minutes:
            // This and the next two give a fragment, not a sentence. MailExchangeLimit,
            // MailReplyTimeout and MailSecureCutOff have no unit of their own, so such a fragment
            // can fill their %1 as an inner reason: "2" becomes "2 min", then "Cut off: the
            // exchange took longer than 2 min". The unit is thus translated as well.
            return QT_TRANSLATE_NOOP("Reason", "%1 min");
        case ReasonKind::Seconds:
            return QT_TRANSLATE_NOOP("Reason", "%1 s");
        case ReasonKind::Milliseconds:
            return QT_TRANSLATE_NOOP("Reason", "%1 ms");
        case ReasonKind::MailExchangeLimit:
            return QT_TRANSLATE_NOOP("Reason", "Cut off: the exchange took longer than %1");
        case ReasonKind::MailReplyTimeout:
            return QT_TRANSLATE_NOOP("Reason", "Timed out waiting for the server (%1)");
        case ReasonKind::MailLineTooLong:
            return QT_TRANSLATE_NOOP("Reason", "A reply line longer than %1 bytes");
        case ReasonKind::MailNoConnection:
            return QT_TRANSLATE_NOOP("Reason", "Cannot create a network connection");
        case ReasonKind::MailConnect:
            // "host", "25" and "refused" give "Cannot connect to host:25: refused".
            return QT_TRANSLATE_NOOP("Reason", "Cannot connect to %1:%2: %3");
        case ReasonKind::MailConnectionLost:
            return QT_TRANSLATE_NOOP("Reason", "Connection lost while sending: %1");
        case ReasonKind::MailServerClosed:
            return QT_TRANSLATE_NOOP("Reason", "The server closed the connection");
        case ReasonKind::MailControlCharacter:
            return QT_TRANSLATE_NOOP("Reason", "%1 contains a control character");
        case ReasonKind::MailNotHost:
            return QT_TRANSLATE_NOOP("Reason",
                                     "The SMTP server \"%1\" is not a host name or address");
        case ReasonKind::MailLoginNeedsTls:
            return QT_TRANSLATE_NOOP(
                "Reason",
                "A log-in needs STARTTLS or SSL/TLS; the password is never sent in the clear");
        case ReasonKind::MailNoRecipient:
            return QT_TRANSLATE_NOOP("Reason",
                                     "SMTP RCPT TO refused: the message has no recipient");
        case ReasonKind::MailSecureCutOff:
            return QT_TRANSLATE_NOOP("Reason",
                                     "SMTP failed: cut off: the exchange took longer than %1");
        case ReasonKind::MailNoStartTls:
            // This pattern and the three after it start in lower case, so that they read on after
            // a colon, as in the %1 of "SMTP failed: %1".
            return QT_TRANSLATE_NOOP("Reason",
                                     "the server does not offer STARTTLS; nothing was sent: %1");
        case ReasonKind::MailCertificate:
            return QT_TRANSLATE_NOOP("Reason", "the server's certificate failed verification: %1");
        case ReasonKind::MailRootsUnreadable:
            return QT_TRANSLATE_NOOP("Reason", "the trusted certificates could not be read: %1");
        case ReasonKind::MailLoginRefused:
            return QT_TRANSLATE_NOOP("Reason", "the server refused the log-in: %1");
        case ReasonKind::MailSecureFailed:
            return QT_TRANSLATE_NOOP("Reason", "SMTP failed: %1");
        case ReasonKind::RegistryOpenKey:
            return QT_TRANSLATE_NOOP("Reason", "Cannot open registry key %1 (%2)");
        case ReasonKind::RegistryCreateKey:
            return QT_TRANSLATE_NOOP("Reason", "Cannot create registry key %1 (%2)");
        case ReasonKind::RegistryReadValue:
            // For the kinds about a value, the value's name is %1 and the key moves to %2; for
            // those about a key alone, the key is %1. Arguments cannot be carried over from one
            // group to the other unchanged.
            return QT_TRANSLATE_NOOP("Reason", "Cannot read value \"%1\" of registry key %2 (%3)");
        case ReasonKind::RegistryWriteValue:
            return QT_TRANSLATE_NOOP("Reason", "Cannot write value \"%1\" of registry key %2 (%3)");
        case ReasonKind::RegistryDeleteValue:
            return QT_TRANSLATE_NOOP("Reason",
                                     "Cannot delete value \"%1\" of registry key %2 (%3)");
        case ReasonKind::RegistryNotString:
            return QT_TRANSLATE_NOOP("Reason", "Value \"%1\" of registry key %2 is not a string");
        case ReasonKind::RegistryNoKey:
            return QT_TRANSLATE_NOOP("Reason", "Registry key %1 does not exist");
        case ReasonKind::RegistryNoKeyIn:
            return QT_TRANSLATE_NOOP("Reason", "Registry key \"%1\" does not exist in %2");
        case ReasonKind::RegistryLockOpen:
            return QT_TRANSLATE_NOOP("Reason", "Cannot open the registry lock file %1 (%2)");
        case ReasonKind::RegistryLock:
            return QT_TRANSLATE_NOOP("Reason", "Cannot lock the registry store %1 (%2)");
        case ReasonKind::RegistryRead:
            return QT_TRANSLATE_NOOP("Reason", "Cannot read the registry store file %1 (%2)");
        case ReasonKind::RegistryReadPlain:
            // For a failure without a known cause: the pattern above would show its "(%2)"
            // literally.
            return QT_TRANSLATE_NOOP("Reason", "Cannot read the registry store file %1");
        case ReasonKind::RegistryDamaged:
            return QT_TRANSLATE_NOOP("Reason", "The registry store file %1 is damaged (%2)");
        case ReasonKind::RegistryFolder:
            return QT_TRANSLATE_NOOP("Reason", "Cannot create the registry store folder %1 (%2)");
        case ReasonKind::RegistryWrite:
            return QT_TRANSLATE_NOOP("Reason", "Cannot write the registry store file %1 (%2)");
        case ReasonKind::RegistryNoFolder:
            // The compiler joins the adjacent literals into one lookup key. The space before each
            // inner closing quote is part of it; without it two words would run together and the
            // translation would no longer match.
            return QT_TRANSLATE_NOOP("Reason",
                                     "No folder for the registry store: set QUORVANE_REGISTRY_DIR, "
                                     "XDG_CONFIG_HOME or HOME");
        case ReasonKind::SettingSite:
            return QT_TRANSLATE_NOOP("Reason",
                                     "The update site (QUORVANE_UPDATE_SITE; on Windows "
                                     "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tellarin UpdateSite) must "
                                     "start with http:// or https://: \"%1\"");
        case ReasonKind::ProxyPort:
            // The faulty part comes first, then the whole setting: "80x" and "proxy:80x".
            return QT_TRANSLATE_NOOP("Reason", "The proxy port \"%1\" in \"%2\" is not an integer");
        case ReasonKind::SettingsPassword:
            return QT_TRANSLATE_NOOP("Reason",
                                     "The password cannot be stored: its character %1 would break "
                                     "the settings file; choose another character");
        case ReasonKind::SettingsLineBreak:
            return QT_TRANSLATE_NOOP(
                "Reason", "Line %1 of the settings holds a line break and cannot be stored");
        case ReasonKind::SecureMailPassword:
            return QT_TRANSLATE_NOOP("Reason",
                                     "The password of the mail server log-in holds a character "
                                     "that cannot be stored. Please choose a password without it.");
        case ReasonKind::RulesNoSize:
            return QT_TRANSLATE_NOOP("Reason", "The rules file has no size line: \"%1\"");
        case ReasonKind::RulesNoUsableSize:
            return QT_TRANSLATE_NOOP("Reason", "The rules file gives no usable size: \"%1\"");
        case ReasonKind::RulesColumns:
            // Found, expected, then the quoted text: "5", "7" and "a;b" give: has 5 columns
            // instead of 7: "a;b".
            return QT_TRANSLATE_NOOP("Reason",
                                     "The rules file has %1 columns instead of %2: \"%3\"");
        case ReasonKind::RulesKeptAside:
            // The suffix belongs to the pattern, so the argument is the name without it:
            // "rules.txt" is shown as "rules.txt.bad", after the cause in %2.
            return QT_TRANSLATE_NOOP("Reason", "%2; kept as \"%1.bad\"");
        case ReasonKind::NoSuiteFolder:
            return QT_TRANSLATE_NOOP(
                "Reason",
                "Nothing was cleaned: the cleaner looks for the suite's modules in the folder "
                "above its working directory, and %1 has none. Start the cleaner from its own "
                "folder inside the suite folder.");
        case ReasonKind::ProgramFileUnknown:
            return QT_TRANSLATE_NOOP("Reason", "Cannot find the program file (%1)");
        case ReasonKind::CurrentFolderUnknown:
            return QT_TRANSLATE_NOOP("Reason", "Cannot read the current folder (%1)");
        case ReasonKind::SystemFolderUnknown:
            return QT_TRANSLATE_NOOP("Reason", "Cannot find the system directory (%1)");
        case ReasonKind::AppDataFolderUnknown:
            return QT_TRANSLATE_NOOP("Reason", "Cannot find the all-users application data folder");
        case ReasonKind::LastDirLineBreak:
            return QT_TRANSLATE_NOOP("Reason", "The last project folder holds a line break");
        case ReasonKind::ScrambleKeyLength:
            return QT_TRANSLATE_NOOP("Reason",
                                     "QUORVANE_SCRAMBLE_KEY must be exactly 16 printable ASCII "
                                     "characters (it has %1 bytes)");
        case ReasonKind::ScrambleKeyUnprintable:
            return QT_TRANSLATE_NOOP("Reason",
                                     "QUORVANE_SCRAMBLE_KEY must be exactly 16 printable ASCII "
                                     "characters (it has %1 bytes, not all printable)");
        case ReasonKind::OutOfMemory:
            return QT_TRANSLATE_NOOP("Reason", "Out of memory");
        case ReasonKind::ZipOpen:
            return QT_TRANSLATE_NOOP("Reason", "Cannot open the archive \"%1\": %2");
        case ReasonKind::ZipEntryRead:
            return QT_TRANSLATE_NOOP("Reason", "Cannot read the entry \"%1\": %2");
        case ReasonKind::ZipEntryDamaged:
            return QT_TRANSLATE_NOOP("Reason", "The entry \"%1\" is damaged: %2");
        case ReasonKind::ZipEntryTooLong:
            return QT_TRANSLATE_NOOP("Reason", "The entry \"%1\" is longer than it says");
        // ReasonText returns before it asks for the pattern of a Text reason. Both labels stand
        // here to keep the switch complete.
        case ReasonKind::Text:
        case ReasonKind::Count:
            break;
    }
    // A kind without a sentence shows its first text as it is.
    return "%1";
}

// One pass, so that a %1 inside a path or a server's reply is left alone.
QString Fill(const QString& pattern, const QStringList& texts) {
    // With the pattern %2: "%1" and the texts "a%2.txt" and "Cannot read file", the result is:
    // Cannot read file: "a%2.txt". Chained QString::arg calls would also replace the %2 inside the
    // file name.
    QString filled;
    for (qsizetype at = 0; at < pattern.size(); ++at) {
        // At the last character the mark is a null QChar, so nothing is read past the end and a
        // final percent sign is copied.
        const QChar mark = at + 1 < pattern.size() ? pattern[at + 1] : QChar();
        // '1' gives 0 and '3' gives 2. Other characters can give a negative or a large index, so
        // the range tests on mark must come before texts[index] is used.
        const qsizetype index = mark.unicode() - '1';
        if (pattern[at] == QLatin1Char('%') && mark >= QLatin1Char('1') &&
            mark <= QLatin1Char('9') && index < texts.size()) {
            filled += texts[index];
            // Steps over the digit; the loop's own step then passes to what follows. Only one
            // digit counts: "%12" is the first text followed by "2".
            ++at;
        } else {
            // A marker beyond the list also ends here: the percent sign is copied now, the digit
            // in the next round.
            filled += pattern[at];
        }
    }
    return filled;
}

}  // namespace

QString ReasonText(const Reason& reason) {
    QStringList texts;
    for (const std::string& arg : reason.args) {
        // ToQString expects code page 1251; an argument in another encoding would show wrong
        // letters.
        texts << ToQString(arg);
    }
    for (const Reason& inner : reason.within) {
        // Each inner reason is translated and filled by itself before it goes in. An outer
        // FileNamed with "a.txt" and an inner FileOpen with "denied" make the list "a.txt",
        // "Cannot open file (denied)", and the result: Cannot open file (denied): "a.txt".
        texts << ReasonText(inner);
    }
    if (reason.kind == ReasonKind::Text) {
        // Passed on without translation or filling, so percent signs in it stay. value(0) gives an
        // empty string when the list is empty, where an index would be out of range.
        return texts.value(0);
    }
    // Translation has to come before filling: the key is the pattern with its markers, and a
    // filled sentence would match no entry. The lookup is made on every call, so a translator
    // counts from the moment it is installed.
    return Fill(QCoreApplication::translate("Reason", Pattern(reason.kind)), texts);
}

QString ReasonText(const std::exception& error) {
    // The reference keeps the thrown object's real type for ReasonOf; a handler that catches
    // std::exception by value would already have lost it.
    return ReasonText(ReasonOf(error));
}

}  // namespace quorvane::gui
