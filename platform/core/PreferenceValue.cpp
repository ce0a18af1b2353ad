/*
 * Implements the accessors and 32-bit conversions of PreferenceValue. fromInteger and fromReal
 * store wide numbers unchanged through the private Wide constructor, and the conversions report
 * whether a number fits.
 */
#include "platform/core/PreferenceValue.h"

#include <cmath>
#include <limits>

namespace platform {

PreferenceValue PreferenceValue::fromInteger(qint64 integer)
{
    return PreferenceValue(Wide {}, integer);
}

PreferenceValue PreferenceValue::fromReal(double real)
{
    return PreferenceValue(Wide {}, real);
}

QString PreferenceValue::string() const
{
    const QString* s = std::get_if<QString>(&mValue);
    return s ? *s : QString();
}

bool PreferenceValue::boolean() const
{
    const bool* b = std::get_if<bool>(&mValue);
    return b && *b;
}

qint64 PreferenceValue::integer() const
{
    const qint64* i = std::get_if<qint64>(&mValue);
    return i ? *i : 0;
}

double PreferenceValue::real() const
{
    const double* d = std::get_if<double>(&mValue);
    return d ? *d : 0.0;
}

PreferenceValue::Conversion<qint32> PreferenceValue::toInt32() const
{
    constexpr qint64 lowest = std::numeric_limits<qint32>::min();
    constexpr qint64 highest = std::numeric_limits<qint32>::max();
    if (const qint64* i = std::get_if<qint64>(&mValue))
        return { qint32(quint32(quint64(*i))), *i >= lowest && *i <= highest };
    if (const double* d = std::get_if<double>(&mValue)) {
        // NaN and out-of-range doubles answer 0 before any cast, since casting them to qint32 is
        // undefined. 2.5 truncates to 2, which is not exact.
        if (std::isnan(*d) || *d < double(lowest) || *d > double(highest))
            return { 0, false };
        const double whole = std::trunc(*d);
        return { qint32(whole), whole == *d };
    }
    return { 0, false };
}

PreferenceValue::Conversion<float> PreferenceValue::toFloat() const
{
    if (const qint64* i = std::get_if<qint64>(&mValue)) {
        const float f = float(*i);
        // 2^63 rounds up to a float that no qint64 reaches, so compare within range only.
        const bool exact = f < 0x1p63f && f >= -0x1p63f && qint64(f) == *i;
        return { f, exact };
    }
    if (const double* d = std::get_if<double>(&mValue)) {
        // A finite double beyond the largest float answers 0, not exact; infinities pass and stay
        // infinite, which counts as exact.
        if (std::isfinite(*d) && std::fabs(*d) > double(std::numeric_limits<float>::max()))
            return { 0.0f, false };
        const float f = float(*d);
        // NaN counts as exact, since it converts to NaN although NaN never compares equal to
        // itself.
        return { f, std::isnan(*d) || double(f) == *d };
    }
    return { 0.0f, false };
}

}
