#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// Bounds on a property list that may be handed to libplist, whose parser and free recurse once
// per level of nesting and copy every shared object out: a file beyond them would exhaust the
// stack or the memory.
struct PlistLimits {
    int maxDepth { 100 };
    qint64 maxObjects { 200000 };
};

// Checks a binary or XML property list against the limits without building its tree. Answers
// why the data is unfit (too deep, too many objects, not well-formed), or nothing when it may be
// parsed.
std::optional<QString> plistLimitProblem(const QByteArray& data, const PlistLimits& limits = {});

}
