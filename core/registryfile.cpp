#include "core/registryfile.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QtEndian>

namespace {

constexpr char Header[] = "REGEDIT4";
constexpr char Utf16Mark[] = "\xFF\xFE";
constexpr char Utf8Mark[] = "\xEF\xBB\xBF";
constexpr char VersionFiveHeader[] = "Windows Registry Editor Version 5.00";
// Hex data is wrapped before this column, as the registry's own export does.
constexpr qsizetype HexLineWidth = 78;

// Qt folds only ASCII letters here: a byte-wise fold of any other range could
// make two different UTF-8 names equal.
bool sameText(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool startsWithText(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && sameText(text.first(prefix.size()), prefix);
}

bool isBelow(QByteArrayView path, QByteArrayView parent)
{
    return path.size() > parent.size() && path[parent.size()] == '\\' &&
           sameText(path.first(parent.size()), parent);
}

// One to eight hex digits, nothing else.
std::optional<quint32> parseHexNumber(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    quint32 number = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number, 16);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

// A quoted text starting at *pos, appended to *out (when given); on success
// *pos is just past the closing quote.
bool readQuoted(QByteArrayView line, qsizetype *pos, QByteArray *out)
{
    if (*pos >= line.size() || line[*pos] != '"')
        return false;
    const char *data = line.data();
    const qsizetype size = line.size();
    for (qsizetype i = *pos + 1; i < size;) {
        // Plain characters go over in one piece: a value may be megabytes long.
        qsizetype end = i;
        while (end < size && data[end] != '"' && data[end] != '\\')
            ++end;
        if (out)
            out->append(data + i, end - i);
        if (end >= size)
            return false;
        if (data[end] == '"') {
            *pos = end + 1;
            return true;
        }
        if (end + 1 >= size || (data[end + 1] != '\\' && data[end + 1] != '"'))
            return false;
        if (out)
            out->append(data[end + 1]);
        i = end + 2;
    }
    return false;
}

QByteArray quoted(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out.append('"');
    for (char c : bytes) {
        if (c == '\\' || c == '"')
            out.append('\\');
        out.append(c);
    }
    out.append('"');
    return out;
}

// Comma-separated bytes of one or two hex digits; spaces around them are allowed.
std::optional<QByteArray> parseHexBytes(QByteArrayView list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    bytes.reserve(list.size() / 3 + 1);
    qsizetype start = 0;
    while (start <= list.size()) {
        qsizetype end = list.indexOf(',', start);
        if (end < 0)
            end = list.size();
        const QByteArrayView token = list.sliced(start, end - start).trimmed();
        if (token.isEmpty() || token.size() > 2)
            return std::nullopt;
        const auto number = parseHexNumber(token);
        if (!number)
            return std::nullopt;
        bytes.append(char(*number));
        start = end + 1;
    }
    return bytes;
}

// The data after "=", continuation lines already joined.
std::optional<RegistryValue> parseData(QByteArrayView data)
{
    if (data.startsWith('"')) {
        qsizetype pos = 0;
        QByteArray text;
        text.reserve(data.size()); // room for the zero too: no second copy of a long text
        if (!readQuoted(data, &pos, &text) || pos != data.size())
            return std::nullopt;
        // The registry keeps a string with its terminating zero.
        text.append('\0');
        return RegistryValue{RegistryType::String, text};
    }
    if (startsWithText(data, "dword:")) {
        const auto number = parseHexNumber(data.sliced(6));
        if (!number)
            return std::nullopt;
        QByteArray bytes(4, Qt::Uninitialized);
        qToLittleEndian(*number, bytes.data());
        return RegistryValue{RegistryType::DWord, bytes};
    }
    if (startsWithText(data, "hex:")) {
        const auto bytes = parseHexBytes(data.sliced(4));
        if (!bytes)
            return std::nullopt;
        return RegistryValue{RegistryType::Binary, *bytes};
    }
    if (startsWithText(data, "hex(")) {
        const qsizetype close = data.indexOf("):");
        if (close < 0)
            return std::nullopt;
        const auto type = parseHexNumber(data.sliced(4, close - 4));
        const auto bytes = parseHexBytes(data.sliced(close + 2));
        if (!type || !bytes)
            return std::nullopt;
        return RegistryValue{RegistryType(*type), *bytes};
    }
    return std::nullopt;
}

// In the version 5.00 export, texts in hex form (strings, expandable strings,
// lists of strings) are UTF-16LE; everything else is raw bytes.
bool isUnicodeText(const RegistryValue &value)
{
    return value.type == RegistryType::String || value.type == RegistryType::ExpandString ||
           quint32(value.type) == 7;
}

// The UTF-16LE text in some bytes; an odd last byte is left out. A byte order
// mark in them is text like any other character (QString::fromUtf16 would drop
// a leading one, and the bytes written back would lose it).
QString fromUtf16Bytes(QByteArrayView bytes)
{
    QStringDecoder decode(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless |
                                                       QStringDecoder::Flag::ConvertInitialBom);
    return decode(bytes.first(bytes.size() & ~qsizetype(1)));
}

QByteArray utf16Bytes(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QByteArray unicodeTextAsUtf8(const RegistryValue &value)
{
    if (!isUnicodeText(value) || value.data.size() % 2 != 0)
        return value.data;
    return fromUtf16Bytes(value.data).toUtf8();
}

// A string value is written as a quoted text only when the text form gives
// back the same bytes: one terminating zero, no other zero, no line break.
bool fitsQuoted(const QByteArray &data)
{
    if (data.isEmpty() || data.back() != '\0')
        return false;
    const QByteArrayView text = QByteArrayView(data).chopped(1);
    return !text.contains('\0') && !text.contains('\n') && !text.contains('\r');
}

bool storableName(QByteArrayView name)
{
    return !name.contains('\n') && !name.contains('\r') && !name.contains('\0');
}

void appendHexData(QByteArray *line, const QByteArray &bytes, QByteArrayView lineEnd)
{
    static constexpr char Digits[] = "0123456789abcdef";
    qsizetype column = line->size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const bool last = i + 1 == bytes.size();
        const qsizetype width = last ? 2 : 3;
        if (i > 0 && column + width > HexLineWidth) {
            line->append('\\');
            line->append(lineEnd);
            line->append("  ");
            column = 2;
        }
        const auto byte = quint8(bytes[i]);
        line->append(Digits[byte >> 4]);
        line->append(Digits[byte & 0x0F]);
        if (!last)
            line->append(',');
        column += width;
    }
}

// A value's lines in the form the program writes, with their line end.
QByteArray valueLines(const QByteArray &name, const RegistryValue &value, QByteArrayView lineEnd,
                      bool unicodeExport)
{
    QByteArray line = name.isEmpty() ? QByteArray("@") : quoted(name);
    line.append('=');
    if (value.type == RegistryType::String && fitsQuoted(value.data)) {
        line.append(quoted(value.data.chopped(1)));
    } else if (value.type == RegistryType::DWord && value.data.size() == 4) {
        const auto number = qFromLittleEndian<quint32>(value.data.constData());
        line.append("dword:");
        line.append(QByteArray::number(number, 16).rightJustified(8, '0'));
    } else {
        if (value.type == RegistryType::Binary) {
            line.append("hex:");
        } else {
            line.append("hex(");
            line.append(QByteArray::number(quint32(value.type), 16));
            line.append("):");
        }
        const bool wide = unicodeExport && isUnicodeText(value);
        appendHexData(&line, wide ? utf16Bytes(QString::fromUtf8(value.data)) : value.data,
                      lineEnd);
    }
    line.append(lineEnd);
    return line;
}

// The length of the line end that closes some bytes: 2 for CR LF, 1 for a
// LF or a CR alone, 0 for none.
qsizetype lineEndSize(QByteArrayView bytes)
{
    if (bytes.endsWith("\r\n"))
        return 2;
    return bytes.endsWith('\n') || bytes.endsWith('\r') ? 1 : 0;
}

// The lines of a text: a line ends at LF, CR LF or a CR alone, and the last
// one needs no end. Each comes without its end and, in *whole, with it.
class LineReader
{
public:
    explicit LineReader(QByteArrayView text) : m_text(text) {}

    bool next(QByteArrayView *line, QByteArrayView *whole = nullptr)
    {
        const qsizetype size = m_text.size();
        if (m_pos >= size)
            return false;
        const char *data = m_text.data();
        qsizetype end = m_pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        qsizetype next = end < size ? end + 1 : end;
        if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n')
            ++next;
        *line = m_text.sliced(m_pos, end - m_pos);
        if (whole)
            *whole = m_text.sliced(m_pos, next - m_pos);
        m_pos = next;
        ++m_index;
        return true;
    }
    // The line last read, counted from 0.
    qsizetype index() const { return m_index; }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
    qsizetype m_index = -1;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// As QByteArrayView::trimmed(), inline: the parse trims every line of a
// file of hundreds of thousands.
QByteArrayView trim(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

QByteArrayView firstLine(QByteArrayView bytes)
{
    LineReader lines(bytes);
    QByteArrayView line;
    lines.next(&line);
    return line;
}

// A value line (trimmed) taken apart: its name (appended to *name, when
// given; "@" is the unnamed value) and the data after "=", trimmed. False
// when the line is no value line.
bool splitValueLine(QByteArrayView line, QByteArray *name, QByteArrayView *data)
{
    qsizetype pos = 0;
    if (line.startsWith('@'))
        pos = 1;
    else if (!readQuoted(line, &pos, name))
        return false;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    if (pos >= line.size() || line[pos] != '=')
        return false;
    *data = trim(line.sliced(pos + 1));
    return true;
}

// Only hex data goes on over the next line, when its line ends in "\".
bool continues(QByteArrayView data)
{
    return startsWithText(data, "hex") && data.endsWith('\\');
}

} // namespace

RegistryFile::RegistryFile() : m_text(QByteArray(Header) + "\n\n")
{
    m_entries.push_back(Entry{Kind::Other, -1, 0, qint32(sizeof(Header) - 1 + 1)});
    m_entries.push_back(Entry{Kind::Other, -1, qint32(sizeof(Header) - 1 + 1), 1});
}

IoResult<RegistryFile> RegistryFile::parse(const QByteArray &text)
{
    const auto fail = [](qsizetype lineIndex, QByteArrayView line) {
        IoError error(IoError::Kind::Damaged);
        error.line = int(lineIndex + 1);
        error.text = line.first(std::min(line.size(), ErrorTextLimit)).toByteArray();
        return error;
    };
    if (text.size() > MaxFileBytes)
        return fail(-1, {});

    RegistryFile file;
    file.m_entries.clear();
    if (text.startsWith(Utf16Mark)) {
        // The registry editor's own export: read as UTF-8 like the rest, and
        // taken only when that gives back every character.
        const QByteArrayView body = QByteArrayView(text).sliced(2);
        const QString decoded = fromUtf16Bytes(body);
        file.m_text = decoded.toUtf8();
        if (body.size() % 2 != 0 || QString::fromUtf8(file.m_text) != decoded)
            return fail(0, firstLine(file.m_text));
        file.m_utf16 = true;
    } else {
        file.m_text = text; // shared, not copied
    }
    const QByteArrayView content = file.m_text;
    const qsizetype mark = content.startsWith(Utf8Mark) ? 3 : 0;
    // A file just created empty is an empty registry, not a damaged one.
    if (trim(content.sliced(mark)).isEmpty())
        return RegistryFile();

    LineReader lines(content);
    QByteArrayView line;
    QByteArrayView whole;
    lines.next(&line, &whole);
    const QByteArrayView header = trim(line.sliced(mark));
    file.m_unicodeExport = header == VersionFiveHeader;
    if (header != Header && !file.m_unicodeExport)
        return fail(0, line);
    if (whole.size() > line.size())
        file.m_lineEnd = whole.sliced(line.size()).toByteArray();

    // Room for every line and the few a save adds, made once: a list grown
    // step by step holds up to twice its room, and more while it moves.
    const char lineEnd = content.contains('\n') ? '\n' : '\r';
    file.m_entries.reserve(std::size_t(content.count(lineEnd)) + 16);
    const char *base = content.data();
    const auto add = [&](Kind kind, const char *from, const char *to) {
        file.m_entries.push_back(Entry{kind, -1, qint32(from - base), qint32(to - from)});
    };
    add(Kind::Other, whole.data(), whole.data() + whole.size());
    bool inKey = false;
    while (lines.next(&line, &whole)) {
        // A text file holds no zero byte.
        if (line.contains('\0'))
            return fail(lines.index(), line);
        const QByteArrayView trimmed = trim(line);
        if (trimmed.isEmpty() || trimmed.front() == ';') {
            add(Kind::Other, whole.data(), whole.data() + whole.size());
            continue;
        }
        if (trimmed.front() == '[') {
            if (trimmed.size() < 3 || trimmed.back() != ']')
                return fail(lines.index(), line);
            add(Kind::Key, whole.data(), whole.data() + whole.size());
            inKey = true;
            continue;
        }
        QByteArrayView data;
        if (!inKey || !splitValueLine(trimmed, nullptr, &data))
            return fail(lines.index(), line);
        const char *from = whole.data();
        bool open = continues(data);
        while (open) {
            // Cut off in the middle of the data.
            if (!lines.next(&line, &whole) || line.contains('\0'))
                return fail(lines.index(), line);
            open = trim(line).endsWith('\\');
        }
        add(Kind::Value, from, whole.data() + whole.size());
    }
    return file;
}

void RegistryFile::write(const std::function<void(QByteArrayView)> &sink) const
{
    // Every piece is whole lines, so each goes over to UTF-16 on its own.
    const auto put = [&](QByteArrayView piece) {
        if (m_utf16)
            sink(utf16Bytes(QString::fromUtf8(piece)));
        else
            sink(piece);
    };
    if (m_utf16)
        sink(Utf16Mark);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const QByteArrayView bytes = bytesOf(m_entries[i]);
        put(bytes);
        // A last line without its end gains one when a line is added after it.
        if (i + 1 < m_entries.size() && lineEndSize(bytes) == 0)
            put(m_lineEnd);
    }
}

QByteArrayView RegistryFile::bytesOf(const Entry &entry) const
{
    if (entry.owned >= 0)
        return m_owned[std::size_t(entry.owned)];
    return QByteArrayView(m_text).sliced(entry.start, entry.size);
}

QByteArrayView RegistryFile::pathOf(const Entry &entry) const
{
    const QByteArrayView line = trim(firstLine(bytesOf(entry)));
    return line.sliced(1, line.size() - 2);
}

QByteArray RegistryFile::nameOf(const Entry &entry) const
{
    QByteArray name;
    QByteArrayView data;
    splitValueLine(trim(firstLine(bytesOf(entry))), &name, &data); // parse() checked it
    return name;
}

IoResult<RegistryValue> RegistryFile::readValue(const Entry &entry) const
{
    LineReader lines(bytesOf(entry));
    QByteArrayView line;
    lines.next(&line);
    QByteArrayView data;
    splitValueLine(trim(line), nullptr, &data);
    // Continued hex data is joined, each line's "\" dropped.
    QByteArray joined;
    if (continues(data)) {
        joined = data.chopped(1).toByteArray();
        while (lines.next(&line)) {
            joined.append(trim(line));
            if (!joined.endsWith('\\'))
                break;
            joined.chop(1);
        }
        data = joined;
    }
    std::optional<RegistryValue> value = parseData(data);
    if (!value)
        return IoError{IoError::Kind::Unreadable};
    if (m_unicodeExport && startsWithText(data, "hex"))
        value->data = unicodeTextAsUtf8(*value);
    return std::move(*value);
}

qsizetype RegistryFile::blockEnd(qsizetype index) const
{
    const auto size = qsizetype(m_entries.size());
    for (qsizetype i = index + 1; i < size; ++i) {
        if (m_entries[std::size_t(i)].kind == Kind::Key)
            return i;
    }
    return size;
}

qsizetype RegistryFile::lastListing(QByteArrayView path) const
{
    for (auto i = qsizetype(m_entries.size()) - 1; i >= 0; --i) {
        const Entry &entry = m_entries[std::size_t(i)];
        if (entry.kind == Kind::Key && sameText(pathOf(entry), path))
            return i;
    }
    return -1;
}

qsizetype RegistryFile::findValue(QByteArrayView keyPath, QByteArrayView name) const
{
    qsizetype found = -1;
    bool inKey = false;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        if (entry.kind == Kind::Key)
            inKey = sameText(pathOf(entry), keyPath);
        else if (inKey && entry.kind == Kind::Value && sameText(nameOf(entry), name))
            found = qsizetype(i);
    }
    return found;
}

bool RegistryFile::keyExists(const QByteArray &path) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &entry) {
        if (entry.kind != Kind::Key)
            return false;
        const QByteArrayView listed = pathOf(entry);
        return sameText(listed, path) || isBelow(listed, path);
    });
}

IoResult<void> RegistryFile::createKey(const QByteArray &path)
{
    if (path.isEmpty() || path != path.trimmed() || !storableName(path))
        return IoError{IoError::Kind::Refused};
    const QList<QByteArray> parts = path.split('\\');
    if (std::any_of(parts.begin(), parts.end(), [](const QByteArray &p) { return p.isEmpty(); }))
        return IoError{IoError::Kind::Refused};

    // Every key above it is listed too (the root itself is never listed), as
    // the registry's own export does; each new key goes after its parent's
    // last listed descendant, so the file stays in tree order.
    QByteArray prefix = parts.front();
    for (qsizetype depth = 1; depth <= parts.size(); ++depth) {
        if (depth > 1)
            prefix += '\\' + parts[depth - 1];
        if ((depth == 1 && parts.size() > 1) || lastListing(prefix) >= 0)
            continue;
        const qsizetype cut = prefix.lastIndexOf('\\');
        auto at = qsizetype(m_entries.size());
        if (cut > 0) {
            const QByteArrayView parent = QByteArrayView(prefix).first(cut);
            for (std::size_t i = 0; i < m_entries.size(); ++i) {
                const Entry &entry = m_entries[i];
                if (entry.kind != Kind::Key)
                    continue;
                const QByteArrayView listed = pathOf(entry);
                if (sameText(listed, parent) || isBelow(listed, parent))
                    at = blockEnd(qsizetype(i));
            }
        }
        insertKey(at, prefix);
    }
    return {};
}

// A key line with a blank line before and after it, as keys are set apart.
void RegistryFile::insertKey(qsizetype at, const QByteArray &path)
{
    if (at > 0 && !trim(bytesOf(m_entries[std::size_t(at - 1)])).isEmpty())
        insert(at++, Kind::Other, m_lineEnd);
    insert(at++, Kind::Key, '[' + path + ']' + m_lineEnd);
    insert(at, Kind::Other, m_lineEnd);
}

void RegistryFile::insert(qsizetype at, Kind kind, QByteArray bytes)
{
    m_owned.push_back(std::move(bytes));
    m_entries.insert(m_entries.begin() + at, Entry{kind, qint32(m_owned.size() - 1), 0, 0});
}

void RegistryFile::replace(qsizetype at, QByteArray bytes)
{
    Entry &entry = m_entries[std::size_t(at)];
    if (entry.owned >= 0) {
        m_owned[std::size_t(entry.owned)] = std::move(bytes);
        return;
    }
    m_owned.push_back(std::move(bytes));
    entry.owned = qint32(m_owned.size() - 1);
}

IoResult<RegistryValue> RegistryFile::lookup(const QByteArray &keyPath,
                                             const QByteArray &name) const
{
    const qsizetype found = findValue(keyPath, name);
    if (found < 0)
        return IoError{IoError::Kind::Missing};
    return readValue(m_entries[std::size_t(found)]);
}

IoResult<void> RegistryFile::setValue(const QByteArray &keyPath, const QByteArray &name,
                                      const RegistryValue &value)
{
    if (!storableName(name))
        return IoError{IoError::Kind::Refused};
    qsizetype key = lastListing(keyPath);
    // A key known only through a key below it gets its own listing now.
    if (key < 0 && keyExists(keyPath) && createKey(keyPath))
        key = lastListing(keyPath);
    if (key < 0)
        return IoError{IoError::Kind::Missing};
    QByteArray lines = valueLines(name, value, m_lineEnd, m_unicodeExport);
    const qsizetype existing = findValue(keyPath, name);
    if (existing >= 0) {
        const Entry &entry = m_entries[std::size_t(existing)];
        const IoResult<RegistryValue> old = readValue(entry);
        if (old && *old == value)
            return {}; // its lines stay as they are
        // In its place, with the line end it had (none on a last line).
        const QByteArrayView bytes = bytesOf(entry);
        lines.chop(m_lineEnd.size());
        lines.append(bytes.last(lineEndSize(bytes)));
        replace(existing, std::move(lines));
        return {};
    }
    // After the last value of the key's last listing, or its key line.
    qsizetype at = key + 1;
    const qsizetype end = blockEnd(key);
    for (qsizetype i = at; i < end; ++i) {
        if (m_entries[std::size_t(i)].kind == Kind::Value)
            at = i + 1;
    }
    insert(at, Kind::Value, std::move(lines));
    return {};
}
