#include "registryfile.h"

#include <algorithm>

#include <QList>
#include <QString>

namespace {

constexpr char Header[] = "REGEDIT4";
constexpr char VersionFiveHeader[] = "Windows Registry Editor Version 5.00";
// Hex data is wrapped before this column, as the registry's own export does.
constexpr qsizetype HexLineWidth = 78;

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Only ASCII letters fold: a byte-wise fold of any other range could make two
// different UTF-8 names equal.
bool sameText(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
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

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One to eight hex digits, nothing else.
std::optional<quint32> parseHexNumber(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    quint32 number = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        number = number * 16 + quint32(digit);
    }
    return number;
}

// A quoted text starting at *pos; on success *pos is just past the closing quote.
bool readQuoted(QByteArrayView line, qsizetype *pos, QByteArray *out)
{
    if (*pos >= line.size() || line[*pos] != '"')
        return false;
    out->clear();
    const char *data = line.data();
    const qsizetype size = line.size();
    for (qsizetype i = *pos + 1; i < size;) {
        // Plain characters go over in one piece: a value may be megabytes long.
        qsizetype end = i;
        while (end < size && data[end] != '"' && data[end] != '\\')
            ++end;
        out->append(data + i, end - i);
        if (end >= size)
            return false;
        if (data[end] == '"') {
            *pos = end + 1;
            return true;
        }
        if (end + 1 >= size || (data[end + 1] != '\\' && data[end + 1] != '"'))
            return false;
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
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((*number >> (8 * i)) & 0xFF);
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
QByteArray unicodeTextAsUtf8(const RegistryValue &value)
{
    const auto type = quint32(value.type);
    const bool text = value.type == RegistryType::String ||
                      value.type == RegistryType::ExpandString || type == 7;
    if (!text || value.data.size() % 2 != 0)
        return value.data;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(value.data.constData()),
                              value.data.size() / 2)
        .toUtf8();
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

void appendHexData(QByteArray *line, const QByteArray &bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    line->reserve(line->size() + bytes.size() * 3 + bytes.size() / 20 * 5);
    qsizetype column = line->size() - (line->lastIndexOf('\n') + 1);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const bool last = i + 1 == bytes.size();
        const qsizetype width = last ? 2 : 3;
        if (i > 0 && column + width > HexLineWidth) {
            line->append("\\\n  ");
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

QByteArray valueLine(const RegistryFile::Value &value)
{
    QByteArray line = value.name.isEmpty() ? QByteArray("@") : quoted(value.name);
    line.append('=');
    if (!value.readable) {
        line.append(value.rawData);
        return line;
    }
    const RegistryValue &v = value.value;
    if (v.type == RegistryType::String && fitsQuoted(v.data)) {
        line.append(quoted(v.data.chopped(1)));
    } else if (v.type == RegistryType::DWord && v.data.size() == 4) {
        quint32 number = 0;
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | quint8(v.data[i]);
        line.append("dword:");
        line.append(QByteArray::number(number, 16).rightJustified(8, '0'));
    } else if (v.type == RegistryType::Binary) {
        line.append("hex:");
        appendHexData(&line, v.data);
    } else {
        line.append("hex(");
        line.append(QByteArray::number(quint32(v.type), 16));
        line.append("):");
        appendHexData(&line, v.data);
    }
    return line;
}

bool storableName(QByteArrayView name)
{
    return !name.contains('\n') && !name.contains('\r') && !name.contains('\0');
}

} // namespace

std::optional<RegistryFile> RegistryFile::parse(const QByteArray &text, ParseError *error)
{
    const auto fail = [&](qsizetype lineIndex, QByteArrayView line) {
        if (error)
            *error = ParseError{int(lineIndex + 1), line.toByteArray()};
        return std::nullopt;
    };

    // The registry editor's own export is UTF-16LE; read as UTF-8 like the rest.
    QByteArray decoded;
    QByteArrayView body = text;
    if (body.startsWith("\xFF\xFE")) {
        if (body.size() % 2 != 0)
            return fail(0, body.first(std::min<qsizetype>(body.size(), 80)));
        decoded = QString::fromUtf16(reinterpret_cast<const char16_t *>(body.data() + 2),
                                     (body.size() - 2) / 2)
                      .toUtf8();
        body = decoded;
    } else if (body.startsWith("\xEF\xBB\xBF")) { // the mark some editors put first
        body = body.sliced(3);
    }
    // A file just created empty is an empty registry, not a damaged one.
    if (body.trimmed().isEmpty())
        return RegistryFile();

    // A line ends at LF, CR LF or a CR alone; the last one needs no end.
    QList<QByteArrayView> lines;
    for (qsizetype start = 0; start < body.size();) {
        qsizetype end = start;
        while (end < body.size() && body[end] != '\n' && body[end] != '\r')
            ++end;
        lines.append(body.sliced(start, end - start));
        if (end + 1 < body.size() && body[end] == '\r' && body[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    const QByteArrayView header = lines.front().trimmed();
    const bool unicodeExport = header == VersionFiveHeader;
    if (header != Header && !unicodeExport)
        return fail(0, lines.front());

    RegistryFile file;
    Key *current = nullptr;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype first = i;
        const QByteArrayView line = lines[i].trimmed();
        // A text file holds no zero byte.
        if (line.contains('\0'))
            return fail(i, lines[i]);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            if (line.size() < 3 || !line.endsWith(']'))
                return fail(i, lines[i]);
            const QByteArray path = line.sliced(1, line.size() - 2).toByteArray();
            current = file.findKey(path);
            if (!current)
                current = &file.m_keys.emplace_back(Key{path, {}});
            continue;
        }
        if (!current)
            return fail(i, lines[i]);

        Value value;
        qsizetype pos = 1;
        if (line.startsWith('"')) {
            pos = 0;
            if (!readQuoted(line, &pos, &value.name))
                return fail(i, lines[i]);
        } else if (!line.startsWith('@')) {
            return fail(i, lines[i]);
        }
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        if (pos >= line.size() || line[pos] != '=')
            return fail(i, lines[i]);
        const QByteArrayView data = line.sliced(pos + 1).trimmed();

        QByteArray raw = data.toByteArray();
        QByteArray joined = raw;
        if (startsWithText(data, "hex")) {
            while (joined.endsWith('\\')) {
                if (++i >= lines.size() || lines[i].contains('\0'))
                    return fail(first, lines[first]); // cut off in the middle of the data
                joined.chop(1);
                joined.append(lines[i].trimmed());
                raw.append('\n');
                raw.append(lines[i]);
            }
        }
        if (const auto parsed = parseData(joined)) {
            value.value = *parsed;
            if (unicodeExport && startsWithText(joined, "hex"))
                value.value.data = unicodeTextAsUtf8(value.value);
        } else {
            value.readable = false;
            value.rawData = raw;
        }
        auto &values = current->values;
        const auto same = std::find_if(values.begin(), values.end(), [&](const Value &v) {
            return sameText(v.name, value.name);
        });
        if (same != values.end())
            *same = std::move(value);
        else
            values.push_back(std::move(value));
    }
    return file;
}

QByteArray RegistryFile::serialize() const
{
    QByteArray out(Header);
    out.append("\n\n");
    for (const Key &key : m_keys) {
        out.append('[');
        out.append(key.path);
        out.append("]\n");
        for (const Value &value : key.values) {
            out.append(valueLine(value));
            out.append('\n');
        }
        out.append('\n');
    }
    return out;
}

bool RegistryFile::keyExists(const QByteArray &path) const
{
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const Key &key) {
        return sameText(key.path, path) || isBelow(key.path, path);
    });
}

bool RegistryFile::createKey(const QByteArray &path)
{
    if (path.isEmpty() || path != path.trimmed() || !storableName(path))
        return false;
    const QList<QByteArray> parts = path.split('\\');
    if (std::any_of(parts.begin(), parts.end(), [](const QByteArray &p) { return p.isEmpty(); }))
        return false;

    // Every key above it is listed too (the root itself is never listed), as
    // the registry's own export does; each new key goes after its parent's
    // last listed descendant, so the file stays in tree order.
    QByteArray prefix = parts.front();
    for (qsizetype depth = 1; depth <= parts.size(); ++depth) {
        if (depth > 1)
            prefix += '\\' + parts[depth - 1];
        if ((depth == 1 && parts.size() > 1) || findKey(prefix))
            continue;
        const qsizetype cut = prefix.lastIndexOf('\\');
        auto at = m_keys.end();
        if (cut > 0) {
            const QByteArray parent = prefix.left(cut);
            for (auto it = m_keys.begin(); it != m_keys.end(); ++it) {
                if (sameText(it->path, parent) || isBelow(it->path, parent))
                    at = it + 1;
            }
        }
        m_keys.insert(at, Key{prefix, {}});
    }
    return true;
}

RegistryLookup RegistryFile::lookup(const QByteArray &keyPath, const QByteArray &name,
                                    RegistryValue *value) const
{
    const Key *key = findKey(keyPath);
    if (!key)
        return RegistryLookup::Missing;
    for (const Value &v : key->values) {
        if (!sameText(v.name, name))
            continue;
        if (!v.readable)
            return RegistryLookup::Unreadable;
        if (value)
            *value = v.value;
        return RegistryLookup::Found;
    }
    return RegistryLookup::Missing;
}

bool RegistryFile::setValue(const QByteArray &keyPath, const QByteArray &name,
                            const RegistryValue &value)
{
    if (!storableName(name))
        return false;
    Key *key = findKey(keyPath);
    // A key known only through a key below it gets its own listing now.
    if (!key && keyExists(keyPath) && createKey(keyPath))
        key = findKey(keyPath);
    if (!key)
        return false;
    for (Value &v : key->values) {
        if (sameText(v.name, name)) {
            v.value = value;
            v.readable = true;
            v.rawData.clear();
            return true;
        }
    }
    key->values.push_back(Value{name, value, {}, true});
    return true;
}

RegistryFile::Key *RegistryFile::findKey(const QByteArray &path)
{
    for (Key &key : m_keys) {
        if (sameText(key.path, path))
            return &key;
    }
    return nullptr;
}

const RegistryFile::Key *RegistryFile::findKey(const QByteArray &path) const
{
    return const_cast<RegistryFile *>(this)->findKey(path);
}
