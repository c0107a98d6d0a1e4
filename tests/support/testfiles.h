#pragma once

// Small file helpers for tests that write and inspect real files.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace TestFiles {

// Writes the bytes as the whole file (the test fails if it cannot).
void put(const QString &path, const QByteArray &bytes);
// The whole file, or "<unreadable>".
QByteArray contents(const QString &path);
// Every name in a folder, hidden ones included: a temporary file left behind
// shows up here.
QStringList entries(const QString &folder);

// The classic I/O error code an operation raised; 0 when it raised none.
int codeOf(const std::function<void()> &operation);

} // namespace TestFiles
