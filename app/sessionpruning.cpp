#include "app/sessionpruning.h"

#include "app/sessiondiscard.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

void SessionPruning::removeOutdated(const QString &folder, const QString &clientId,
                                    const QString &keptKey)
{
    const QString prefix = QStringLiteral("session-") + clientId + QLatin1Char('_');
    // The rest of the name is Qt's key of one save, so a client whose id
    // starts like this one's ("abc_1" beside "abc") is not taken for it.
    static const QRegularExpression saveKey(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,20})_([0-9]{1,6})")));
    const QString kept = QStringLiteral("session-") + keptKey;

    std::vector<std::pair<std::pair<qulonglong, qulonglong>, QString>> older;
    const QStringList names =
        QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (name == kept)
            continue;
        const QRegularExpressionMatch match = saveKey.match(name.mid(prefix.size()));
        if (!match.hasMatch())
            continue;
        older.push_back({{match.captured(1).toULongLong(), match.captured(2).toULongLong()}, name});
    }
    if (older.size() <= 1)
        return;
    std::sort(older.begin(), older.end());
    older.pop_back(); // the newest save before this one
    for (const auto &file : older) {
        const QString path = folder + QLatin1Char('/') + file.second;
        QFile::remove(path);
        QFile::remove(SessionDiscard::scriptPath(path));
    }
}
