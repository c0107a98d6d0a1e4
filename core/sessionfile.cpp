/*
 * Turns a session into bytes and back: three header lines (format version, time of saving, window
 * count), then for each window a heading with its flag and three lengths, followed by the texts
 * themselves. Reading passes one Reader through the helpers, each taking up where the last one
 * stopped, so they must run in the order of writing. The first mismatch ends the reading with an
 * error, and no partial session is returned.
 */
#include "core/sessionfile.h"

#include <QList>

#include <charconv>
#include <optional>

namespace SessionFile {

namespace {

const QByteArray Magic = "KVSESSION ";

IoError damaged(const char *what)
{
    return IoError(IoError::Kind::Damaged,
                   QStringLiteral("the session file is damaged (%1)").arg(QLatin1String(what)));
}

// Reads the bytes from a position on, line by line and by counted stretches;
// nothing when the bytes end first.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    std::optional<QByteArray> line()
    {
        // A last line without its line feed counts as missing, and the position then stays where
        // it was.
        const qsizetype end = m_bytes.indexOf('\n', m_at);
        if (end < 0)
            return std::nullopt;
        QByteArray found = m_bytes.mid(m_at, end - m_at);
        m_at = end + 1;
        return found;
    }

    std::optional<QByteArray> take(qint64 count)
    {
        // Checked first because mid() would quietly return a shorter piece when too few bytes are
        // left.
        if (count > remaining())
            return std::nullopt;
        QByteArray found = m_bytes.mid(m_at, count);
        m_at += count;
        return found;
    }

    qint64 remaining() const { return m_bytes.size() - m_at; }

private:
    // Only a reference: the array must outlive the reader.
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

// A plain decimal number: digits only, no sign, not too long to hold.
std::optional<qint64> number(const QByteArray &text)
{
    // Eighteen digits are at most 999999999999999999, which fits qint64, so the cast below cannot
    // turn negative.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    quint64 value = 0; // unsigned: no sign is taken
    const auto [stop, error] = std::from_chars(text.begin(), text.end(), value);
    // A number followed by anything else is refused: "12x" stops at the "x", before the end.
    if (error != std::errc() || stop != text.end())
        return std::nullopt;
    return qint64(value);
}

// The number of the next line, "NAME NUMBER"; damaged as `missing` when
// there is no line, as `what` when it is not that line.
IoResult<qint64> field(Reader &reader, const QByteArray &name, const char *missing,
                       const char *what)
{
    const std::optional<QByteArray> line = reader.line();
    if (!line)
        return damaged(missing);
    // The space is part of the match, so a longer word that merely begins with the name is
    // refused.
    if (!line->startsWith(name + ' '))
        return damaged(what);
    const std::optional<qint64> value = number(line->mid(name.size() + 1));
    if (!value)
        return damaged(what);
    return *value;
}

// One window: its heading and its texts.
IoResult<Window> readWindow(Reader &reader)
{
    const std::optional<QByteArray> heading = reader.line();
    if (!heading)
        return damaged("window cut short");
    // A doubled space yields an empty part and so more than four, which is refused.
    const QList<QByteArray> sizes = heading->split(' ');
    if (sizes.size() != 4 || (sizes[0] != "0" && sizes[0] != "1"))
        return damaged("window heading");
    std::optional<qint64> lengths[3];
    for (int t = 0; t < 3; ++t) {
        lengths[t] = number(sizes[t + 1]);
        if (!lengths[t])
            return damaged("window heading");
    }
    // The texts are taken by length, so they may hold line feeds. Each take runs only if the one
    // before it succeeded, and one test below covers all four.
    std::optional<QByteArray> caption = reader.take(*lengths[0]);
    std::optional<QByteArray> message = caption ? reader.take(*lengths[1]) : std::nullopt;
    std::optional<QByteArray> time = message ? reader.take(*lengths[2]) : std::nullopt;
    const std::optional<QByteArray> end = time ? reader.take(1) : std::nullopt;
    if (!end)
        return damaged("window cut short");
    // Lengths that do not add up to the texts usually show here, where the closing line feed is
    // expected.
    if (*end != "\n")
        return damaged("window texts");
    return Window{std::move(*caption), std::move(*message), std::move(*time), sizes[0] == "1"};
}

} // namespace

QByteArray write(const Session &session)
{
    QByteArray out = Magic + QByteArray::number(Version) + '\n';
    out += "saved " + QByteArray::number(session.savedAtUtcSecond) + '\n';
    out += "windows " + QByteArray::number(qsizetype(session.windows.size())) + '\n';
    for (const Window &window : session.windows) {
        // An armed window with the texts "Hi", "Tea" and "10:00" becomes the line "1 2 3 5" and
        // then "HiTea10:00".
        out += QByteArray::number(window.armed ? 1 : 0) + ' ' +
               QByteArray::number(window.caption.size()) + ' ' +
               QByteArray::number(window.message.size()) + ' ' +
               QByteArray::number(window.time.size()) + '\n';
        out += window.caption + window.message + window.time + '\n';
    }
    return out;
}

IoResult<Session> read(const QByteArray &bytes)
{
    Reader reader(bytes);
    const std::optional<QByteArray> head = reader.line();
    if (!head)
        return damaged("no first line");
    if (!head->startsWith(Magic))
        return damaged("not a session file");
    const auto version = number(head->mid(Magic.size()));
    if (!version || *version < 1)
        return damaged("no version");
    // Tested before the other fields are read, so a newer layout is reported as Newer and not as
    // Damaged.
    if (*version > Version) {
        return IoError(IoError::Kind::Newer,
                       QStringLiteral("the session file is of a newer version (%1) than this "
                                      "program reads (%2)")
                           .arg(*version)
                           .arg(Version));
    }

    Session session;
    const IoResult<qint64> savedAt = field(reader, "saved", "no time of saving", "time of saving");
    if (!savedAt)
        return savedAt.error();
    session.savedAtUtcSecond = *savedAt;
    const IoResult<qint64> count = field(reader, "windows", "no window count", "window count");
    if (!count)
        return count.error();
    // Every window takes two lines at least: a count beyond that is no count.
    if (*count > reader.remaining() / 2)
        return damaged("window count");
    // Together with the test above, this bounds the count before memory is reserved for it.
    if (*count > MaxWindows)
        return damaged("more windows than a session keeps");
    session.windows.reserve(std::size_t(*count));
    for (qint64 i = 0; i < *count; ++i) {
        IoResult<Window> window = readWindow(reader);
        if (!window)
            return window.error();
        session.windows.push_back(std::move(*window));
    }
    // Leftover bytes mean that the count and the content disagree, so the whole session is
    // refused.
    if (reader.remaining() != 0)
        return damaged("bytes after the last window");
    return session;
}

} // namespace SessionFile
