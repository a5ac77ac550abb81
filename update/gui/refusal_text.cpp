/*
 * Turns the errors that stop an update, and the list of files left out of one, into sentences for
 * the user. For an error, a switch picks a short reason, which is then set into a fixed sentence
 * saying that nothing was installed. The texts share the translation context "UpdateRefusal", and
 * lookup goes by context and source text, so rewording a string here also needs its translation
 * entry changed.
 */
#include "update/gui/refusal_text.h"

#include "gui_common/text.h"

#include <QCoreApplication>
#include <QLocale>

namespace quorvane::update {
namespace {

// Each reason is a clause, lower case and without a full stop, because SignatureRefusalText puts
// it after a colon in the middle of its own sentence.
QString SignatureReason(SignatureFault fault) {
    switch (fault) {
        case SignatureFault::Missing:
            return QCoreApplication::translate("UpdateRefusal",
                                               "the update site has no signature for the archive");
        case SignatureFault::Malformed:
            return QCoreApplication::translate(
                "UpdateRefusal", "the archive's signature file is damaged or of an unknown kind");
        case SignatureFault::OtherKey:
            return QCoreApplication::translate(
                "UpdateRefusal", "the archive was signed with a key other than the vendor's");
        case SignatureFault::WrongArchive:
            return QCoreApplication::translate(
                "UpdateRefusal", "the signature does not match the downloaded archive");
        case SignatureFault::WrongComment:
            return QCoreApplication::translate(
                "UpdateRefusal", "the signature's description of the update was altered");
        case SignatureFault::OtherUpdate:
            return QCoreApplication::translate(
                "UpdateRefusal", "the signature belongs to another update than the list names");
        case SignatureFault::TooLarge:
            return QCoreApplication::translate(
                "UpdateRefusal",
                "the archive is too large for the old kind of signature it carries");
    }
    // Reached only by a value outside the cases above; the refusal then shows with an empty
    // reason.
    return {};
}

// Uses the default locale and units of 1024, so in English 1536 reads "1.50 KiB".
QString Bytes(std::int64_t bytes) {
    return QLocale().formattedDataSize(bytes);
}

}  // namespace

QString SignatureRefusalText(const SignatureError& error) {
    return QCoreApplication::translate(
               "UpdateRefusal",
               "The downloaded update was not installed: %1. Its archive may have been changed on "
               "the way or on the site. The installed data is unchanged.")
        .arg(SignatureReason(error.fault()));
}

// What limit() means depends on the bound: a number of bytes in most cases, a ratio for
// EntryExpansion. A new bound needs its own case here, or the sentence goes out with no reason in
// it.
QString BoundRefusalText(const BoundError& error) {
    QString reason;
    switch (error.bound()) {
        case Bound::UpdateList:
            reason =
                QCoreApplication::translate("UpdateRefusal", "the update list is larger than %1")
                    .arg(Bytes(error.limit()));
            break;
        case Bound::Archive:
            reason = QCoreApplication::translate("UpdateRefusal", "the archive is larger than %1")
                         .arg(Bytes(error.limit()));
            break;
        case Bound::FreeRoom:
            // Two sizes appear here: the limit is the room still usable, and the reserve constant
            // is what must stay free on top of it.
            reason = QCoreApplication::translate(
                         "UpdateRefusal",
                         "the disk of the updater's folder has room for %1 more only, keeping "
                         "%2 free")
                         .arg(Bytes(error.limit()), Bytes(kFreeRoomReserveBytes));
            break;
        case Bound::AnnouncedSize:
            reason =
                QCoreApplication::translate(
                    "UpdateRefusal", "the site sent more than the %1 it announced for the archive")
                    .arg(Bytes(error.limit()));
            break;
        case Bound::EntryExpansion:
            // The only case that names a file, taken from subject(). The limit goes in as a plain
            // number, not through Bytes: a limit of 50 reads "more than 50 times".
            reason = QCoreApplication::translate(
                         "UpdateRefusal",
                         "the file %1 of the archive unpacks to more than %2 times its packed size")
                         .arg(gui::ToShownQString(error.subject()))
                         .arg(error.limit());
            break;
        case Bound::Unpacked:
            reason =
                QCoreApplication::translate("UpdateRefusal", "the archive unpacks to more than %1")
                    .arg(Bytes(error.limit()));
            break;
    }
    return QCoreApplication::translate("UpdateRefusal",
                                       "The update was refused: %1. Nothing was installed.")
        .arg(reason);
}

// Unlike the two refusals above, this text tells of an update that continues. Names go one to a
// line below a blank line; an empty list would leave the sentence with nothing under it.
QString RefusedNamesText(const QStringList& names) {
    return QCoreApplication::translate(
               "UpdateRefusal",
               "These files of the update were left out, as Windows or Qt could load or run them "
               "from the program's folder; the update goes on without them:\n\n%1")
        .arg(names.join('\n'));
}

}  // namespace quorvane::update
