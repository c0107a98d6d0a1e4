#include "reminderfile.h"

#include "io/textfile.h"

QByteArray formatReminderFile(const QByteArray &message, const QByteArray &time)
{
    QByteArray bytes;
    bytes.reserve(message.size() + time.size() + 4);
    bytes.append(message).append("\r\n").append(time).append("\r\n");
    return bytes;
}

void readReminderFile(const QString &path, QByteArray &message, QByteArray &time)
{
    TextFile file(path, TextFile::Mode::Read);
    message = file.readLine();
    time = file.readLine();
    file.close();
}

void writeReminderFile(const QString &path, const QByteArray &message, const QByteArray &time)
{
    // Line by line, as formatReminderFile() lays them out: a message of
    // megabytes is not copied into one array with the rest first. A file the
    // user may write in a folder that takes no new file is written in place.
    TextFile file(path, TextFile::Mode::ReplaceOrRewrite);
    file.write(message);
    file.write("\r\n");
    file.write(time);
    file.write("\r\n");
    file.close();
}
