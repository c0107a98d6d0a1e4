#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace FlagNumber {

// The number a stored flag text stands for ("0x1F" and "$1F" are hex,
// " 12" and "-3" decimal), or nothing when the text is not a whole 32-bit
// number.
std::optional<qint32> parse(const QString &text);

} // namespace FlagNumber
