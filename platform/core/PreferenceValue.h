#pragma once

#include <QString>
#include <variant>

namespace platform {

// One value of the preferences: a string, a boolean, an integer or a real. Values written by this
// program are 32-bit integers and 32-bit floats; a file written by someone else may hold wider
// numbers, which are kept as they are so that the conversions below can tell whether they fit.
class PreferenceValue {
public:
    enum class Kind { String, Boolean, Integer, Real };

    explicit PreferenceValue(QString string) : mValue(std::move(string)) { }
    explicit PreferenceValue(bool boolean) : mValue(boolean) { }
    explicit PreferenceValue(qint32 integer) : mValue(qint64(integer)) { }
    explicit PreferenceValue(float real) : mValue(double(real)) { }
    // No silent widening or narrowing (double, long, const char* ...): say which kind is meant.
    template<typename T>
    PreferenceValue(T) = delete;

    static PreferenceValue fromInteger(qint64 integer);
    static PreferenceValue fromReal(double real);

    Kind kind() const { return Kind(mValue.index()); }
    // The string, or an empty one for any other kind.
    QString string() const;
    // The boolean, or false for any other kind.
    bool boolean() const;
    // The number as stored, or 0 for any other kind.
    qint64 integer() const;
    double real() const;

    template<typename T>
    struct Conversion {
        T value {};
        bool exact = false;
    };
    // A number converted to a 32-bit integer or float, and whether the conversion lost nothing
    // (2.5 as an integer is not exact, nor is a real that no float holds exactly). A string or a
    // boolean converts to 0, not exact.
    Conversion<qint32> toInt32() const;
    Conversion<float> toFloat() const;

    bool operator==(const PreferenceValue&) const = default;

private:
    struct Wide { };
    PreferenceValue(Wide, std::variant<QString, bool, qint64, double> value) : mValue(std::move(value)) { }

    // The order matches Kind.
    std::variant<QString, bool, qint64, double> mValue;
};

}
