#pragma once

// The reminder file: two lines of bytes, the message and then the reminder
// time text. Written as message CR LF time CR LF and nothing more; read by the
// classic text-file line rules (see TextFile), so CR-only and CR LF files read
// alike, a lone LF stays inside its line, 0x1A ends the file, missing lines
// read empty and lines after the second are ignored. No byte is converted.

#include <QByteArray>
#include <QString>

class AnsiText;

// The largest reminder file that is opened, 128 MiB. The message field keeps a
// message whole however long it is, and saves it back byte for byte, so the
// bound must not refuse what the program itself wrote: no typed or pasted
// message comes near it, and a hand-made file of a hundred megabytes still
// opens. A larger file is no reminder (a disk image, a log, a file picked by
// mistake): reading it would only take memory, up to what ends the program and
// every armed reminder with it. It is refused before it is read, as a file
// that may not be read is ("File access denied").
constexpr qint64 MaxReminderFileBytes = 128 * 1024 * 1024;

// Reads a reminder file straight into the transfer slots: opens it (it must
// exist), reads line 1 into `message`, then line 2 into `time`, and closes it.
// Each slot is written as soon as its line is read whole, so on an
// EInOutError a file that could not be opened leaves both slots unchanged, and
// a failure later leaves in them what was read before it.
// A file of more than MaxReminderFileBytes is refused with 5 and read no
// further.
void readReminderFile(const QString &path, QByteArray &message, QByteArray &time);

// What the time field is given for the time line of a file: the line as it
// shows, or for a long line a short text that the field takes as it would
// take the whole line (each of its parts keeps only its last characters), so
// a huge line is never decoded whole.
QString timeTextForField(const AnsiText &time, QChar separator);

// Writes a reminder file, replacing an existing one without asking. The old
// file is never damaged: on an EInOutError it is left exactly as it was, and
// no temporary file is left behind. Only where the folder refuses a new file
// while the file itself may be written is it written over in place; then a
// failure while writing leaves it as far as it was written.
void writeReminderFile(const QString &path, const QByteArray &message, const QByteArray &time);
