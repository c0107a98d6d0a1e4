#include "reminderfile.h"

#include "textfile.h"

namespace {

void readTwoLines(TextFile &file, QByteArray &message, QByteArray &time)
{
    message = file.readLine();
    time = file.readLine();
}

} // namespace

ReminderFileContent readReminderLines(const QByteArray &data)
{
    TextFile file = TextFile::fromBytes(data);
    ReminderFileContent content;
    readTwoLines(file, content.message, content.time);
    return content;
}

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
    readTwoLines(file, message, time);
    file.close();
}

ReminderFileContent readReminderFile(const QString &path)
{
    ReminderFileContent content;
    readReminderFile(path, content.message, content.time);
    return content;
}

void writeReminderFile(const QString &path, const QByteArray &message, const QByteArray &time)
{
    TextFile file(path, TextFile::Mode::Replace);
    file.write(formatReminderFile(message, time));
    file.close();
}
