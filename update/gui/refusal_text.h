#pragma once

#include "update/core/bounds.h"
#include "update/core/signature.h"

#include <QString>
#include <QStringList>

// The updater's words for an update it refused, and for the files it left
// out of one.
namespace quorvane::update {

// An archive whose signature does not hold: the reason, and that nothing
// was installed.
QString SignatureRefusalText(const SignatureError& error);
// A bound the site's answer or the archive passed.
QString BoundRefusalText(const BoundError& error);
// Entries left out because Windows or Qt would load or run them.
QString RefusedNamesText(const QStringList& names);

}  // namespace quorvane::update
