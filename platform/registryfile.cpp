#include "registryfile.h"

#include "ansitext.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <QHash>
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

// Where the first of two bytes comes in data[from, to), or `to`: eight bytes
// a step, as a file of millions of short lines is looked through byte by
// byte twice (for its line ends and its quotes).
qsizetype findEither(const char *data, qsizetype from, qsizetype to, char a, char b)
{
    constexpr quint64 Ones = 0x0101010101010101ULL;
    constexpr quint64 Highs = 0x8080808080808080ULL;
    const quint64 spreadA = Ones * quint8(a);
    const quint64 spreadB = Ones * quint8(b);
    for (; std::endian::native == std::endian::little && from + 8 <= to; from += 8) {
        quint64 word;
        std::memcpy(&word, data + from, sizeof word);
        const quint64 x = word ^ spreadA;
        const quint64 y = word ^ spreadB;
        // A byte of x or y is zero where the word holds a or b; the lowest
        // mark is exact (little-endian: the first byte in memory).
        const quint64 found = (((x - Ones) & ~x) | ((y - Ones) & ~y)) & Highs;
        if (found)
            return from + std::countr_zero(found) / 8;
    }
    for (; from < to; ++from) {
        if (data[from] == a || data[from] == b)
            return from;
    }
    return to;
}

// One to eight hex digits, nothing else.
std::optional<quint32> parseHexNumber(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    quint32 number = 0;
    for (char c : text) {
        const int digit = AnsiText::hexDigit(char32_t(quint8(c)));
        if (digit < 0)
            return std::nullopt;
        number = number * 16 + quint32(digit);
    }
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
        const qsizetype end = findEither(data, i, size, '"', '\\');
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

// The lines of a text, each without its line end: a line ends at LF, CR LF or
// a CR alone, and the last one needs no end. Line ends are found with memchr
// and each byte is looked at once, so a line of megabytes costs its bytes.
class LineReader
{
public:
    explicit LineReader(QByteArrayView text) : m_text(text) {}

    bool next(QByteArrayView *line)
    {
        const qsizetype size = m_text.size();
        if (m_pos >= size)
            return false;
        // Most lines are short: looked through here, as two memchr calls a
        // line would cost more; a long one goes on by memchr.
        const char *data = m_text.data();
        const qsizetype quick = std::min(size, m_pos + QuickLength);
        qsizetype end = findEither(data, m_pos, quick, '\n', '\r');
        if (end == quick && end < size)
            end = std::min(nextOf('\n', &m_nextLf), nextOf('\r', &m_nextCr));
        *line = m_text.sliced(m_pos, end - m_pos);
        m_pos = end + 1;
        if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n')
            ++m_pos;
        ++m_index;
        return true;
    }
    // The line last read, counted from 0.
    qsizetype index() const { return m_index; }

private:
    static constexpr qsizetype QuickLength = 128;

    qsizetype nextOf(char c, qsizetype *cached) const
    {
        if (*cached < m_pos) {
            const void *found = std::memchr(m_text.data() + m_pos, c, size_t(m_text.size() - m_pos));
            *cached = found ? static_cast<const char *>(found) - m_text.data() : m_text.size();
        }
        return *cached;
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    qsizetype m_index = -1;
    qsizetype m_nextLf = -1;
    qsizetype m_nextCr = -1;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// As QByteArrayView::trimmed(), inline: the parse trims every line of a
// file of millions.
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

// A value line (trimmed) taken apart: its name and the data after "=",
// trimmed. False when the line is no value line.
bool splitValueLine(QByteArrayView line, QByteArray *name, QByteArrayView *data)
{
    qsizetype pos = 1;
    if (line.startsWith('"')) {
        pos = 0;
        if (!readQuoted(line, &pos, name))
            return false;
    } else if (!line.startsWith('@')) {
        return false;
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    if (pos >= line.size() || line[pos] != '=')
        return false;
    *data = trim(line.sliced(pos + 1));
    return true;
}

// The name of a value line (trimmed, one parse() took) when it holds no
// escape; nothing when it does.
std::optional<QByteArrayView> plainName(QByteArrayView line)
{
    if (line.front() == '@')
        return QByteArrayView();
    qsizetype end = 1;
    while (line[end] != '"' && line[end] != '\\')
        ++end; // a value line's name is closed by a quote
    if (line[end] == '\\')
        return std::nullopt;
    return line.sliced(1, end - 1);
}

// Whether a value line (trimmed, one parse() took) is the value `name`, given
// the line's plainName(). The name is read out only when it holds an escape:
// a key of millions of values is looked through without building a name for
// each.
bool namesValue(QByteArrayView line, const std::optional<QByteArrayView> &plain,
                QByteArrayView name)
{
    if (plain)
        return sameText(*plain, name);
    QByteArray unescaped;
    QByteArrayView data;
    splitValueLine(line, &unescaped, &data);
    return sameText(unescaped, name);
}

qsizetype trailingBackslashes(QByteArrayView text)
{
    qsizetype count = 0;
    while (count < text.size() && text[text.size() - 1 - count] == '\\')
        ++count;
    return count;
}

// Hex data whose line ends in "\" goes on in the next line: reads past those
// lines. False when the text ends, or a line holding a zero byte comes,
// before the data does.
bool skipContinuedData(LineReader &lines, QByteArrayView data, const char *firstZero)
{
    if (!startsWithText(data, "hex"))
        return true;
    // The data read so far ends in this many backslashes; each line taken in
    // replaces the last of them with its own text.
    qsizetype open = trailingBackslashes(data);
    while (open > 0) {
        QByteArrayView line;
        if (!lines.next(&line) || line.data() + line.size() > firstZero)
            return false;
        const QByteArrayView part = trim(line);
        const qsizetype backslashes = trailingBackslashes(part);
        open = backslashes == part.size() ? open - 1 + backslashes : backslashes;
    }
    return true;
}

// Goes through the lines of a text after its header line as the grammar reads
// them: onKey(path, line) for each "[path]" line and onValue(line, trimmed)
// for each value line, the lines that continue its data skipped. False at the
// first line that is not the grammar, which *bad then tells. A text file holds
// no zero byte: the first one is found once, not looked for in every line.
template <typename OnKey, typename OnValue>
bool walkLines(QByteArrayView text, OnKey &&onKey, OnValue &&onValue, qsizetype *badIndex = nullptr,
               QByteArrayView *badLine = nullptr)
{
    const void *zero = std::memchr(text.data(), '\0', size_t(text.size()));
    const char *firstZero = zero ? static_cast<const char *>(zero) : text.data() + text.size();
    LineReader lines(text);
    QByteArrayView line;
    lines.next(&line); // the header
    bool inKey = false;
    const auto fail = [&] {
        if (badIndex)
            *badIndex = lines.index();
        if (badLine)
            *badLine = line;
        return false;
    };
    while (lines.next(&line)) {
        if (line.data() + line.size() > firstZero)
            return fail();
        const QByteArrayView trimmed = trim(line);
        if (trimmed.isEmpty() || trimmed.front() == ';')
            continue;
        if (trimmed.front() == '[') {
            if (trimmed.size() < 3 || trimmed.back() != ']')
                return fail();
            onKey(trimmed.sliced(1, trimmed.size() - 2), line);
            inKey = true;
            continue;
        }
        QByteArrayView data;
        if (!inKey || !splitValueLine(trimmed, nullptr, &data))
            return fail();
        const QByteArrayView first = line;
        if (!skipContinuedData(lines, data, firstZero))
            return fail(); // cut off in the middle of the data
        onValue(first, trimmed);
    }
    return true;
}

// How much of `key` exists because `listed` is listed: all of it when listed
// is the key or a key below it; else the longest ancestor of the key that
// listed is, or lies below; -1 for none.
qsizetype existingPart(QByteArrayView listed, QByteArrayView key)
{
    const qsizetype common = std::min(listed.size(), key.size());
    qsizetype same = 0;
    while (same < common && asciiLower(listed[same]) == asciiLower(key[same]))
        ++same;
    if (same == key.size() && (listed.size() == same || listed[same] == '\\'))
        return key.size();
    if (same == listed.size() && key[same] == '\\')
        return same; // an ancestor, listed itself
    const qsizetype cut = key.first(same).lastIndexOf('\\');
    return cut > 0 ? cut : -1;
}

// ASCII case folded, for looking names up as the registry compares them.
QByteArray folded(QByteArrayView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = asciiLower(text[i]);
    return out;
}

} // namespace

std::optional<RegistryFile> RegistryFile::parse(const QByteArray &text, ParseError *error,
                                                const Interest &interest)
{
    const auto fail = [&](qsizetype lineIndex, QByteArrayView line) {
        if (error)
            *error = ParseError{int(lineIndex + 1),
                                line.first(std::min(line.size(), ErrorTextLimit)).toByteArray()};
        return std::nullopt;
    };

    RegistryFile file;
    // The registry editor's own export is UTF-16LE; read as UTF-8 like the rest.
    QByteArrayView body = text;
    if (body.startsWith("\xFF\xFE")) {
        if (body.size() % 2 != 0)
            return fail(0, body.first(std::min<qsizetype>(body.size(), 80)));
        file.m_text = QString::fromUtf16(reinterpret_cast<const char16_t *>(body.data() + 2),
                                         (body.size() - 2) / 2)
                          .toUtf8();
    } else {
        file.m_text = text; // shared, not copied
        if (body.startsWith("\xEF\xBB\xBF")) // the mark some editors put first
            file.m_bodyStart = 3;
    }
    body = file.body();
    // A file just created empty is an empty registry, not a damaged one.
    if (trim(body).isEmpty())
        return RegistryFile();

    LineReader lines(body);
    QByteArrayView line;
    lines.next(&line);
    const QByteArrayView header = trim(line);
    file.m_unicodeExport = header == VersionFiveHeader;
    if (header != Header && !file.m_unicodeExport)
        return fail(0, line);

    // One pass checks the grammar and notes what the interest will look up.
    const QByteArrayView wanted = interest.keyPath;
    const char *base = file.m_text.constData();
    std::vector<std::optional<ValueLines>> found(interest.names.size());
    qsizetype exists = -1;
    bool inWanted = false;
    const auto onKey = [&](QByteArrayView path, QByteArrayView) {
        if (wanted.isEmpty())
            return;
        // Most keys differ from the wanted one early; only a key that shares
        // its start can say more of it.
        if (exists < wanted.size())
            exists = std::max(exists, existingPart(path, wanted));
        inWanted = sameText(path, wanted);
    };
    const auto onValue = [&](QByteArrayView first, QByteArrayView trimmed) {
        if (!inWanted)
            return;
        // A key of millions of values: the line's name is found once and
        // most names differ from every wanted one in length alone.
        const std::optional<QByteArrayView> plain = plainName(trimmed);
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (namesValue(trimmed, plain, interest.names[i]))
                found[i] = ValueLines{first.data() - base, first.size()};
        }
    };
    qsizetype badIndex = 0;
    QByteArrayView badLine;
    if (!walkLines(body, onKey, onValue, &badIndex, &badLine))
        return fail(badIndex, badLine);
    file.m_interest = interest;
    file.m_interestExists = exists;
    file.m_interestValues = std::move(found);
    file.m_materialized = false;
    return file;
}

QByteArrayView RegistryFile::body() const
{
    return QByteArrayView(m_text).sliced(m_bodyStart);
}

std::optional<bool> RegistryFile::interestKeyExists(QByteArrayView path) const
{
    // A key the interest's path holds: the whole path, or one of its ancestors.
    const QByteArrayView key = m_interest.keyPath;
    if (key.isEmpty() || path.isEmpty() || path.size() > key.size() ||
        !sameText(key.first(path.size()), path) ||
        (path.size() < key.size() && key[path.size()] != '\\'))
        return std::nullopt;
    return m_interestExists >= path.size();
}

const std::optional<RegistryFile::ValueLines> *
RegistryFile::interestValue(QByteArrayView keyPath, QByteArrayView name) const
{
    if (m_interest.keyPath.isEmpty() || !sameText(keyPath, m_interest.keyPath))
        return nullptr;
    for (std::size_t i = 0; i < m_interest.names.size(); ++i) {
        if (sameText(m_interest.names[i], name))
            return &m_interestValues[i];
    }
    return nullptr;
}

QByteArrayView RegistryFile::firstLine(const ValueLines &lines) const
{
    return QByteArrayView(m_text).sliced(lines.start, lines.firstLineSize).trimmed();
}

RegistryFile::Value RegistryFile::readValue(const ValueLines &where) const
{
    Value value;
    QByteArrayView data;
    splitValueLine(firstLine(where), &value.name, &data); // parse() checked it
    // Continued hex data is joined for reading and kept as it stood for
    // writing back when it cannot be read.
    QByteArray joined;
    QByteArray raw;
    const bool continued = startsWithText(data, "hex") && data.endsWith('\\');
    if (continued) {
        // The lines parse() took in, found again by the same rule: up to the
        // end of the text, as an empty last line ends nowhere else.
        LineReader lines(QByteArrayView(m_text).sliced(where.start));
        QByteArrayView next;
        lines.next(&next);
        raw = joined = data.toByteArray();
        while (joined.endsWith('\\') && lines.next(&next)) {
            joined.chop(1);
            joined.append(next.trimmed());
            raw.append('\n');
            raw.append(next);
        }
    }
    const QByteArrayView whole = continued ? QByteArrayView(joined) : data;
    if (auto parsed = parseData(whole)) {
        value.value = std::move(*parsed);
        if (m_unicodeExport && startsWithText(whole, "hex"))
            value.value.data = unicodeTextAsUtf8(value.value);
    } else {
        value.readable = false;
        value.rawData = continued ? raw : data.toByteArray();
    }
    return value;
}

void RegistryFile::materialize() const
{
    if (m_materialized)
        return;
    // Repeated keys merge, the first listing giving the place; a value named
    // again takes the place of the first and the data of the last.
    std::vector<Key> keys;
    QHash<QByteArray, std::size_t> keyAt;
    QHash<QByteArray, std::size_t> valueAt; // folded path, LF, folded name
    std::vector<Value> *values = nullptr;
    QByteArray pathKey;
    const char *base = m_text.constData();
    walkLines(
        body(),
        [&](QByteArrayView path, QByteArrayView) {
            pathKey = folded(path);
            auto known = keyAt.constFind(pathKey);
            if (known == keyAt.constEnd()) {
                known = keyAt.insert(pathKey, keys.size());
                keys.push_back(Key{path.toByteArray(), {}});
            }
            values = &keys[*known].values;
        },
        [&](QByteArrayView first, QByteArrayView) {
            Value value = readValue(ValueLines{first.data() - base, first.size()});
            const QByteArray valueKey = pathKey + '\n' + folded(value.name);
            const auto same = valueAt.constFind(valueKey);
            if (same != valueAt.constEnd()) {
                (*values)[*same] = std::move(value);
            } else {
                valueAt.insert(valueKey, values->size());
                values->push_back(std::move(value));
            }
        });
    m_keys = std::move(keys);
    m_materialized = true;
    m_text = QByteArray();
}

const std::vector<RegistryFile::Key> &RegistryFile::keys() const
{
    materialize();
    return m_keys;
}

QByteArray RegistryFile::serialize() const
{
    QByteArray out(Header);
    out.append("\n\n");
    for (const Key &key : keys()) {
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
    if (!m_materialized) {
        if (const std::optional<bool> known = interestKeyExists(path))
            return *known;
        bool exists = false;
        walkLines(
            body(),
            [&](QByteArrayView listed, QByteArrayView) {
                exists = exists || sameText(listed, path) || isBelow(listed, path);
            },
            [](QByteArrayView, QByteArrayView) {});
        return exists;
    }
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const Key &key) {
        return sameText(key.path, path) || isBelow(key.path, path);
    });
}

bool RegistryFile::createKey(const QByteArray &path)
{
    materialize();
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
    if (!m_materialized) {
        // The last value line of that name in any listing of the key; only
        // its data is read.
        std::optional<ValueLines> found;
        if (const std::optional<ValueLines> *noted = interestValue(keyPath, name)) {
            found = *noted;
        } else {
            const char *base = m_text.constData();
            bool inKey = false;
            walkLines(
                body(),
                [&](QByteArrayView listed, QByteArrayView) { inKey = sameText(listed, keyPath); },
                [&](QByteArrayView first, QByteArrayView trimmed) {
                    if (inKey && namesValue(trimmed, plainName(trimmed), name))
                        found = ValueLines{first.data() - base, first.size()};
                });
        }
        if (!found)
            return RegistryLookup::Missing;
        Value v = readValue(*found);
        if (!v.readable)
            return RegistryLookup::Unreadable;
        if (value)
            *value = std::move(v.value);
        return RegistryLookup::Found;
    }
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
    materialize();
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
