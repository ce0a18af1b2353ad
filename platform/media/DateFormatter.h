#pragma once

#include <QDateTime>
#include <QString>

namespace platform {

// Formats dates with a Unicode (LDML) date pattern in the local time zone. Letters understood:
// y (yyyy four digits, yy the last two), M and MM (month), d and dd, H and HH (0-23), h and hh
// (12-hour clock, 1-12, with no AM/PM of its own), m and mm, s and ss, a (the default locale's AM/PM).
// Text between single quotes is literal ('' is a quote); any other letter is copied as it stands.
class DateFormatter {
public:
    void setDateFormat(const QString& pattern) { mPattern = pattern; }
    const QString& dateFormat() const { return mPattern; }
    QString stringFromDate(const QDateTime& date) const;

private:
    QString mPattern;
};

}
