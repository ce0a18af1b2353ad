/*
 * Formats a date by walking the pattern once. Quoted text and non-letters are copied as they are.
 * Each run of one ASCII letter goes to field() with the run's length, which picks the value and
 * zero-pads it to that length. The date is converted to local time first, and an invalid date
 * gives an empty string.
 */
#include "platform/media/DateFormatter.h"

#include <QLocale>

namespace platform {
namespace {

QString padded(int value, qsizetype width)
{
    // The width is a minimum, never a cut: padded(7, 3) gives "007", padded(2024, 2) gives "2024".
    return QStringLiteral("%1").arg(value, int(width), 10, QLatin1Char('0'));
}

// One run of the same pattern letter, such as "yyyy" or "hh".
QString field(QChar letter, qsizetype count, const QDateTime& local)
{
    const QDate date = local.date();
    const QTime time = local.time();
    switch (letter.unicode()) {
    case 'y':
        // Only a run of exactly two is cut to two digits (2007 gives "07"). "y" gives "2007" and
        // "yyyyy" gives "02007".
        return count == 2 ? padded(date.year() % 100, 2) : padded(date.year(), count);
    case 'M':
        return padded(date.month(), count);
    case 'd':
        return padded(date.day(), count);
    case 'H':
        return padded(time.hour(), count);
    case 'h': {
        // Midnight and noon both show 12: 00:30 gives "12", 13:05 gives "1".
        const int hour = time.hour() % 12;
        return padded(hour == 0 ? 12 : hour, count);
    }
    case 'm':
        return padded(time.minute(), count);
    case 's':
        return padded(time.second(), count);
    case 'a':
        return time.hour() < 12 ? QLocale().amText() : QLocale().pmText();
    default:
        // Letters without a meaning are copied as the whole run, so "EEE" stays "EEE".
        return QString(count, letter);
    }
}

}

QString DateFormatter::stringFromDate(const QDateTime& date) const
{
    if (!date.isValid())
        return {};
    const QDateTime local = date.toLocalTime();
    QString out;
    qsizetype i = 0;
    while (i < mPattern.size()) {
        const QChar c = mPattern.at(i);
        if (c == QLatin1Char('\'')) {
            // A doubled quote outside quoted text is one literal quote.
            if (i + 1 < mPattern.size() && mPattern.at(i + 1) == QLatin1Char('\'')) {
                out += c;
                i += 2;
                continue;
            }
            // Quoted text up to the closing quote; '' inside it is one quote.
            ++i;
            // An unclosed quote makes the rest of the pattern literal, since the loop simply
            // reaches the end.
            while (i < mPattern.size()) {
                if (mPattern.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < mPattern.size() && mPattern.at(i + 1) == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += mPattern.at(i++);
            }
            continue;
        }
        // Non-ASCII letters are copied one by one and are never counted as runs.
        if (!c.isLetter() || c.unicode() > 0x7f) {
            out += c;
            ++i;
            continue;
        }
        // In "yyyy-MM" the run is 4 for y; '-' is copied, then M gets a run of 2.
        qsizetype run = 1;
        while (i + run < mPattern.size() && mPattern.at(i + run) == c)
            ++run;
        out += field(c, run, local);
        i += run;
    }
    return out;
}

}
