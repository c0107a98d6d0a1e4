#include "core/reminderfile.h"

#include "core/ansitext.h"
#include "core/textfile.h"

namespace {

// The time field is ten characters long: no part of it takes more than its
// last four characters from the text it is given.
constexpr qsizetype PartKept = 4;
constexpr qsizetype PieceBytes = 64 * 1024;

// A text that the time field takes as it takes `text`: the hours, the
// minutes and the rest (everything after the second separator), each cut to
// its last characters.
QString significantPart(const QString &text, QChar separator)
{
    const QStringView whole = text;
    const qsizetype first = whole.indexOf(separator);
    QString kept;
    if (first < 0)
        return kept.append(whole.right(PartKept));
    kept.append(whole.first(first).right(PartKept)).append(separator);
    const qsizetype second = whole.indexOf(separator, first + 1);
    if (second < 0)
        return kept.append(whole.sliced(first + 1).right(PartKept));
    return kept.append(whole.sliced(first + 1, second - first - 1).right(PartKept))
        .append(separator)
        .append(whole.sliced(second + 1).right(PartKept));
}

} // namespace

void readReminderFile(const QString &path, QByteArray &message, QByteArray &time)
{
    TextFile file(path, TextFile::Mode::Read, MaxReminderFileBytes);
    message = file.readLine();
    time = file.readLine();
    file.close();
}

void writeReminderFile(const QString &path, const QByteArray &message, const QByteArray &time)
{
    // Line by line: a message of megabytes is not copied into one array with
    // the rest first. A file the user may write in a folder that takes no new
    // file is written in place.
    TextFile file(path, TextFile::Mode::ReplaceOrRewrite);
    file.write(message);
    file.write("\r\n");
    file.write(time);
    file.write("\r\n");
    file.close();
}

QString timeTextForField(const AnsiText &time, QChar separator)
{
    if (time.bytes().size() <= PieceBytes)
        return time.display();
    QString kept;
    for (qsizetype at = 0; at < time.bytes().size();)
        kept = significantPart(kept + time.piece(&at, PieceBytes), separator);
    return kept;
}
