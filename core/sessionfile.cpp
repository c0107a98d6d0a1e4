#include "core/sessionfile.h"

#include <QList>

#include <optional>

namespace SessionFile {

namespace {

const QByteArray Magic = "KVSESSION ";

[[noreturn]] void damaged(const char *what)
{
    throw ESessionFile(ESessionFile::Kind::Damaged,
                       QStringLiteral("the session file is damaged (%1)").arg(QLatin1String(what)));
}

// Reads the bytes from a position on, line by line and by counted stretches.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    QByteArray line(const char *what)
    {
        const qsizetype end = m_bytes.indexOf('\n', m_at);
        if (end < 0)
            damaged(what);
        QByteArray found = m_bytes.mid(m_at, end - m_at);
        m_at = end + 1;
        return found;
    }

    QByteArray take(qint64 count, const char *what)
    {
        if (count > remaining())
            damaged(what);
        QByteArray found = m_bytes.mid(m_at, count);
        m_at += count;
        return found;
    }

    qint64 remaining() const { return m_bytes.size() - m_at; }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

// A plain decimal number: digits only, no sign, not too long to hold.
std::optional<qint64> number(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

qint64 field(const QByteArray &line, const QByteArray &name, const char *what)
{
    if (!line.startsWith(name + ' '))
        damaged(what);
    const auto value = number(line.mid(name.size() + 1));
    if (!value)
        damaged(what);
    return *value;
}

} // namespace

QByteArray write(const Session &session)
{
    QByteArray out = Magic + QByteArray::number(Version) + '\n';
    out += "saved " + QByteArray::number(session.savedAtUtcSecond) + '\n';
    out += "windows " + QByteArray::number(qsizetype(session.windows.size())) + '\n';
    for (const Window &window : session.windows) {
        out += QByteArray::number(window.armed ? 1 : 0) + ' ' +
               QByteArray::number(window.caption.size()) + ' ' +
               QByteArray::number(window.message.size()) + ' ' +
               QByteArray::number(window.time.size()) + '\n';
        out += window.caption + window.message + window.time + '\n';
    }
    return out;
}

Session read(const QByteArray &bytes)
{
    Reader reader(bytes);
    const QByteArray head = reader.line("no first line");
    if (!head.startsWith(Magic))
        damaged("not a session file");
    const auto version = number(head.mid(Magic.size()));
    if (!version || *version < 1)
        damaged("no version");
    if (*version > Version) {
        throw ESessionFile(ESessionFile::Kind::Newer,
                           QStringLiteral("the session file is of a newer version (%1) than this "
                                          "program reads (%2)")
                               .arg(*version)
                               .arg(Version));
    }

    Session session;
    session.savedAtUtcSecond = field(reader.line("no time of saving"), "saved", "time of saving");
    const qint64 count = field(reader.line("no window count"), "windows", "window count");
    // Every window takes two lines at least: a count beyond that is no count.
    if (count > reader.remaining() / 2)
        damaged("window count");
    if (count > MaxWindows)
        damaged("more windows than a session keeps");
    session.windows.reserve(std::size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        const QList<QByteArray> sizes = reader.line("window cut short").split(' ');
        if (sizes.size() != 4 || (sizes[0] != "0" && sizes[0] != "1"))
            damaged("window heading");
        std::optional<qint64> lengths[3];
        for (int t = 0; t < 3; ++t) {
            lengths[t] = number(sizes[t + 1]);
            if (!lengths[t])
                damaged("window heading");
        }
        Window window;
        window.armed = sizes[0] == "1";
        window.caption = reader.take(*lengths[0], "window cut short");
        window.message = reader.take(*lengths[1], "window cut short");
        window.time = reader.take(*lengths[2], "window cut short");
        if (reader.take(1, "window cut short") != "\n")
            damaged("window texts");
        session.windows.push_back(std::move(window));
    }
    if (reader.remaining() != 0)
        damaged("bytes after the last window");
    return session;
}

} // namespace SessionFile
