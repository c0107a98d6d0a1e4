#pragma once

// File names as the system gives them: bytes, usually UTF-8 but not always. A
// name that is not valid UTF-8 must still reach the open call as the same
// bytes, so each byte of an invalid sequence is carried in a QString as the
// lone surrogate U+DC80..U+DCFF and turned back into that byte on the way out.
// Valid UTF-8 reads and writes as usual.

#include <QByteArray>
#include <QString>

namespace FileName {

QString fromBytes(const QByteArray &bytes);
QByteArray toBytes(const QString &name);

} // namespace FileName
