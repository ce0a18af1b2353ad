/*
 * Keeps preferences in a binary property list through libplist. Each read and each synchronize
 * loads the file afresh through load(), which checks plistLimitProblem before parsing and moves a
 * damaged file aside. value() answers from pending writes first and then from the file; setValue
 * only records in mPending; synchronize merges the pending entries into the freshly loaded
 * dictionary, writes it atomically and clears them only on success. mMutex serialises these calls
 * per store, and fromNode and toNode translate between plist nodes and PreferenceValue.
 */
#include "platform/core/Preferences.h"

#include "platform/core/AppHome.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/PlistLimits.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace platform {
namespace {

// Deleters that free libplist nodes, libplist's binary buffers and malloc'd strings with their
// matching calls on every path.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct BinFree {
    void operator()(char* bytes) const { plist_to_bin_free(bytes); }
};

struct MallocFree {
    void operator()(char* text) const { std::free(text); }
};

// The file's dictionary: an empty one when there is no file, something other than a file stands
// in its place, or it was damaged and moved aside; nothing when the file is there but cannot be
// read or moved, so that nobody writes over it.
std::optional<PlistPtr> load(const QString& path)
{
    if (!QFileInfo::exists(path))
        return PlistPtr(plist_new_dict());
    if (files::isNotRegularFile(path)) {
        logLine(QStringLiteral("Preferences file %1 is not a regular file; it is not read.").arg(path));
        return PlistPtr(plist_new_dict());
    }
    const std::optional<QByteArray> data = files::readAll(path);
    if (!data) {
        logLine(QStringLiteral("Preferences file %1 cannot be read; it is left as it is.").arg(path));
        return std::nullopt;
    }
    // The limits come first: libplist must never see a file that it cannot parse or free safely.
    std::optional<QString> problem = plistLimitProblem(*data);
    plist_t parsed = nullptr;
    // plist_from_memory takes a uint32_t length, so empty data and larger files are not parsed;
    // they fall through as damaged. A zero-byte file is moved aside as "not a property list
    // holding a dictionary".
    if (!problem && data->size() > 0 && quint64(data->size()) <= std::numeric_limits<uint32_t>::max())
        plist_from_memory(data->constData(), uint32_t(data->size()), &parsed);
    PlistPtr root(parsed);
    // A root of any other type, such as an array, is freed by root's destructor and treated as
    // damaged.
    if (root && plist_get_node_type(root.get()) == PLIST_DICT)
        return root;
    if (!problem)
        problem = QStringLiteral("not a property list holding a dictionary");

    QString asidePath;
    // When the damaged file cannot be moved, nothing is answered, so that neither reads nor a
    // later synchronize replace it.
    if (!files::setAside(path, &asidePath)) {
        logLine(QStringLiteral("Preferences file %1 is damaged and cannot be moved aside; it is left as it is.").arg(path));
        return std::nullopt;
    }
    logLine(QStringLiteral("Preferences file %1 is damaged (%2); it was moved to %3 and the preferences start empty.")
                .arg(path, *problem, asidePath));
    return PlistPtr(plist_new_dict());
}

std::optional<PreferenceValue> fromNode(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char* raw = nullptr;
        plist_get_string_val(node, &raw);
        const std::unique_ptr<char, MallocFree> text(raw);
        // A string node with no value reads as an empty string.
        return PreferenceValue(QString::fromUtf8(text ? text.get() : ""));
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return PreferenceValue(b != 0);
    }
    case PLIST_UINT: {
        // Negative integers are stored in two's complement.
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // The cast takes the bits back as signed: a stored 2^64 - 1 reads as -1.
        return PreferenceValue::fromInteger(qint64(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return PreferenceValue::fromReal(d);
    }
    // Dates, data, arrays and dictionaries read as missing; synchronize leaves them in the file
    // because it only touches pending keys.
    default:
        return std::nullopt;
    }
}

plist_t toNode(const PreferenceValue& value)
{
    switch (value.kind()) {
    case PreferenceValue::Kind::String:
        // The temporary UTF-8 array lives until the end of the full expression, long enough for
        // the call.
        return plist_new_string(value.string().toUtf8().constData());
    case PreferenceValue::Kind::Boolean:
        return plist_new_bool(value.boolean() ? 1 : 0);
    case PreferenceValue::Kind::Integer:
        // A negative integer goes out as its two's complement bits, which fromNode turns back into
        // the same value.
        return plist_new_uint(uint64_t(value.integer()));
    case PreferenceValue::Kind::Real:
        return plist_new_real(value.real());
    }
    return nullptr;
}

}

Preferences::Preferences(QString filePath)
    : mFilePath(std::move(filePath))
{
}

Preferences& Preferences::application()
{
    // The empty path makes filePath() work out the application path again at every call.
    static Preferences store { QString() };
    return store;
}

QString Preferences::applicationFilePath()
{
    return AppHome::preferencesPath() + QStringLiteral("/tavik.plist");
}

QString Preferences::filePath() const
{
    return mFilePath.isEmpty() ? applicationFilePath() : mFilePath;
}

std::optional<PreferenceValue> Preferences::value(const QString& key)
{
    QMutexLocker lock(&mMutex);
    // A pending entry is answered without reading the file; a pending removal (nothing) therefore
    // reads as missing.
    if (const auto pending = mPending.find(key); pending != mPending.end())
        return pending->second;
    // The file is loaded at every read not answered from pending, so changes by other writers are
    // seen.
    const std::optional<PlistPtr> root = load(filePath());
    if (!root)
        return std::nullopt;
    plist_t node = plist_dict_get_item(root->get(), key.toUtf8().constData());
    return node ? fromNode(node) : std::nullopt;
}

void Preferences::setValue(const QString& key, const std::optional<PreferenceValue>& value)
{
    QMutexLocker lock(&mMutex);
    mPending.insert_or_assign(key, value);
}

bool Preferences::synchronize()
{
    QMutexLocker lock(&mMutex);
    // With nothing pending, the file is neither read nor written, even when it is damaged.
    if (mPending.empty())
        return true;
    const QString path = filePath();
    const std::optional<PlistPtr> root = load(path);
    if (!root)
        return false;
    for (const auto& [key, value] : mPending) {
        const QByteArray utf8Key = key.toUtf8();
        // Each pending value replaces whatever is stored under its key. A removal touches the
        // dictionary only when the key is there.
        if (value)
            plist_dict_set_item(root->get(), utf8Key.constData(), toNode(*value));
        else if (plist_dict_get_item(root->get(), utf8Key.constData()))
            plist_dict_remove_item(root->get(), utf8Key.constData());
    }
    char* raw = nullptr;
    uint32_t length = 0;
    // When conversion fails, raw stays null and the write below counts as failed.
    plist_to_bin(root->get(), &raw, &length);
    const std::unique_ptr<char, BinFree> bytes(raw);
    // mkpath creates the preferences folder on the first write.
    const bool written = bytes && QDir().mkpath(QFileInfo(path).path())
        && files::writeAtomically(path, QByteArray(bytes.get(), qsizetype(length)));
    if (!written) {
        logLine(QStringLiteral("Preferences file %1 cannot be written.").arg(path));
        return false;
    }
    // Pending entries are kept on any failure, so the next synchronize tries them again.
    mPending.clear();
    return true;
}

}
