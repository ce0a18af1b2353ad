/*
 * Decides whether property-list data stays within PlistLimits' depth and object count without
 * building a tree. Data starting with "bplist00" is walked through its trailer and offset table
 * with an explicit stack, following container member references; any other input goes to a
 * streaming XML reader that counts elements and nesting. Both answer a short reason for the first
 * bound crossed or the first broken structure met, or nothing.
 */
#include "platform/core/PlistLimits.h"

#include <QXmlStreamReader>
#include <vector>

namespace platform {
namespace {

QString tooDeep(const PlistLimits& limits)
{
    return QStringLiteral("nested deeper than %1 levels").arg(limits.maxDepth);
}

QString tooMany(const PlistLimits& limits)
{
    return QStringLiteral("more than %1 objects").arg(limits.maxObjects);
}

// A binary property list ("bplist00"): a table of object offsets and a 32-byte trailer at the end.
// Containers (arrays, sets, dictionaries) refer to their members by index into that table.
class BinaryPlist {
public:
    // Keeps a raw pointer into data, so the QByteArray must outlive this object.
    explicit BinaryPlist(const QByteArray& data)
        : mData(reinterpret_cast<const unsigned char*>(data.constData()))
        , mSize(quint64(data.size()))
    {
    }

    // Depth-first with an explicit stack, so deep nesting does not recurse here. Every member
    // reference counts as one more object, even when it points at an object already visited, so
    // shared objects count once per reference. A top dictionary with 3 entries gives 6 references,
    // so visited reaches 7.
    std::optional<QString> check(const PlistLimits& limits)
    {
        if (!readTrailer())
            return QStringLiteral("a binary property list with a broken trailer");
        struct Visit {
            quint64 object;
            int depth;
        };
        std::vector<Visit> stack { { mTopObject, 1 } };
        qint64 visited = 1;
        while (!stack.empty()) {
            const Visit visit = stack.back();
            stack.pop_back();
            // The top object is depth 1; with maxDepth 100, an object reached at depth 101 fails,
            // even a leaf.
            if (visit.depth > limits.maxDepth)
                return tooDeep(limits);
            quint64 first = 0;
            quint64 count = 0;
            if (!members(visit.object, &first, &count))
                return QStringLiteral("a binary property list with a broken object");
            for (quint64 i = 0; i < count; ++i) {
                if (++visited > limits.maxObjects)
                    return tooMany(limits);
                // members() has already checked that all count references lie before the offset
                // table.
                const quint64 member = readUnsigned(first + i * mRefSize, mRefSize);
                if (member >= mObjectCount)
                    return QStringLiteral("a binary property list with a broken reference");
                stack.push_back({ member, visit.depth + 1 });
            }
        }
        return std::nullopt;
    }

private:
    static constexpr quint64 kHeader = 8;
    static constexpr quint64 kTrailer = 32;

    // Reads width bytes as a big-endian number; callers check the bounds first.
    quint64 readUnsigned(quint64 at, unsigned width) const
    {
        quint64 value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = (value << 8) | mData[at + i];
        return value;
    }

    bool readTrailer()
    {
        // The data must hold at least the 8-byte header and the 32-byte trailer, 40 bytes in all.
        if (mSize < kHeader + kTrailer)
            return false;
        const quint64 trailer = mSize - kTrailer;
        // Trailer layout: byte 6 is the offset size, byte 7 the reference size, then three 8-byte
        // big-endian fields give the object count, the top object and where the offset table
        // starts.
        mOffsetSize = mData[trailer + 6];
        mRefSize = mData[trailer + 7];
        mObjectCount = readUnsigned(trailer + 8, 8);
        mTopObject = readUnsigned(trailer + 16, 8);
        mOffsetTable = readUnsigned(trailer + 24, 8);
        if (mOffsetSize < 1 || mOffsetSize > 8 || mRefSize < 1 || mRefSize > 8)
            return false;
        if (mObjectCount == 0 || mTopObject >= mObjectCount || mOffsetTable < kHeader || mOffsetTable > trailer)
            return false;
        // The table of mObjectCount entries must fit between its start and the trailer; dividing
        // keeps count times size from overflowing. For a table at 100, a trailer at 140 and 2-byte
        // offsets, at most 20 objects fit.
        return mObjectCount <= (trailer - mOffsetTable) / mOffsetSize;
    }

    // Where a container's member references start and how many there are; no members for any
    // other object. False when the object lies outside the data.
    bool members(quint64 object, quint64* first, quint64* count) const
    {
        // Objects lie between the header and the offset table, so an offset outside that range is
        // broken.
        const quint64 at = readUnsigned(mOffsetTable + object * mOffsetSize, mOffsetSize);
        if (at < kHeader || at >= mOffsetTable)
            return false;
        const unsigned marker = mData[at];
        // The high nibble gives the type: 0xA array, 0xC set, 0xD dictionary. The low nibble gives
        // the length, and 0xF means the length follows.
        const unsigned type = marker >> 4;
        const bool dictionary = type == 0xD;
        if (type != 0xA && type != 0xC && !dictionary) {
            *count = 0;
            return true;
        }
        quint64 length = marker & 0xF;
        quint64 next = at + 1;
        if (length == 0xF) {
            // The length follows as an integer object: marker 0x1n, then 2^n bytes.
            if (next >= mOffsetTable || (mData[next] >> 4) != 0x1 || (mData[next] & 0xF) > 3)
                return false;
            // The integer's low nibble n gives 1, 2, 4 or 8 bytes; n above 3 is rejected above. A
            // marker of 0x11 means a 2-byte length.
            const unsigned width = 1u << (mData[next] & 0xF);
            if (next + 1 + width > mOffsetTable)
                return false;
            length = readUnsigned(next + 1, width);
            next += 1 + width;
        }
        // A dictionary stores all its key references and then all its value references, so it has
        // twice length references.
        const quint64 references = dictionary ? 2 * length : length;
        // Bounding length first keeps 2 * length from overflowing; the references must then fit
        // between next and the offset table.
        if (length > mOffsetTable || references > (mOffsetTable - next) / mRefSize)
            return false;
        *first = next;
        *count = references;
        return true;
    }

    const unsigned char* mData;
    quint64 mSize;
    unsigned mOffsetSize { 0 };
    unsigned mRefSize { 0 };
    quint64 mObjectCount { 0 };
    quint64 mTopObject { 0 };
    quint64 mOffsetTable { 0 };
};

// Counts start tags and nesting while streaming, so even well-formed XML that is not a property
// list passes when it stays within the bounds.
std::optional<QString> checkXml(const QByteArray& data, const PlistLimits& limits)
{
    QXmlStreamReader reader(data);
    int depth = 0;
    qint64 elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // The <plist> element itself is one level more than the objects it holds.
            if (++depth > limits.maxDepth + 1)
                return tooDeep(limits);
            // Each dictionary entry takes two elements, a <key> and its value, so the element
            // bound is twice the object bound.
            if (++elements > 2 * limits.maxObjects)
                return tooMany(limits);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // A malformed document ends the loop early with an error, and the reader's message is quoted
    // in the answer.
    if (reader.hasError())
        return QStringLiteral("not well-formed XML (%1)").arg(reader.errorString());
    return std::nullopt;
}

}

std::optional<QString> plistLimitProblem(const QByteArray& data, const PlistLimits& limits)
{
    // Only the "bplist00" form is walked as binary; every other input is checked as XML.
    if (data.startsWith("bplist00"))
        return BinaryPlist(data).check(limits);
    return checkXml(data, limits);
}

}
