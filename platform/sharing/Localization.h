#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace platform {

// Texts of the application's localisation table, :/bundle/Localizable.json: one object per
// language ("ja", "ja-JP", ...) mapping the English text to its translation. The English text
// is the key and the fall-back.
QString localizedString(const QString& english);

// The lookup itself: the first preferred language that the table has (its exact form, else its
// base language) or English, whichever comes first, decides.
QString localizedString(const QString& english, const QJsonObject& table, const QStringList& languages);

// `format` with each "%@" replaced by the next of `values`, in order.
QString fillFormat(const QString& format, const QStringList& values);

}
