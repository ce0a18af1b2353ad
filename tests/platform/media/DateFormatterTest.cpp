/*
 * Tests that DateFormatter applies Unicode date patterns in the process's local time zone. The
 * zone is fixed to Tokyo (UTC+9) through TZ and the default locale to en_US, and both are restored
 * at the end.
 */
#include "platform/media/DateFormatter.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <ctime>

namespace {

TEST(DateFormatter, FormatsUnicodePatternsInTheLocalTimeZone)
{
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");  // UTC+9, no daylight saving
    // tzset makes the C library reread TZ; without it, the old zone could stay in use.
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    const auto utc = [](int day, int hour, int minute, int second) {
        return QDateTime(QDate(2012, 3, day), QTime(hour, minute, second), QTimeZone::utc());
    };
    const struct {
        QDateTime date;
        const char* pattern;
        const char* expected;
    } cases[] = {
        { utc(5, 6, 4, 9), "yyyy-MM-dd_hh-mm-ss", "2012-03-05_03-04-09" },   // 15:04:09 local
        { utc(4, 18, 4, 9), "yyyy-MM-dd_hh-mm-ss", "2012-03-05_03-04-09" },  // 03:04:09 local
        { utc(4, 15, 30, 0), "yyyy-MM-dd_hh-mm-ss", "2012-03-05_12-30-00" }, // 00:30 local
        { utc(5, 3, 0, 0), "hh h HH H a", "12 12 12 12 PM" },
        { utc(5, 6, 4, 9), "HH:mm a, yy/M/d h:m:s", "15:04 PM, 12/3/5 3:4:9" },
        { utc(5, 6, 4, 9), "'Saved at' h 'o''clock' ''", "Saved at 3 o'clock '" },
    };
    // At 00:30 local, hh shows 12. 03:00 UTC is noon local, so every hour field reads 12 with PM.
    // A doubled quote gives a lone apostrophe, and quoted text is copied as it stands.
    for (const auto& c : cases) {
        platform::DateFormatter formatter;
        formatter.setDateFormat(QString::fromUtf8(c.pattern));
        EXPECT_EQ(formatter.stringFromDate(c.date), QString::fromUtf8(c.expected)) << c.pattern;
    }

    QLocale::setDefault(QLocale::system());
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
}

}
