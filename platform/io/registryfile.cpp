#include "io/registryfile.h"

#include "io/ansitext.h"

#include <algorithm>
#include <cstring>
#include <limits>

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
// a CR alone, and the last one needs no end.
class LineReader
{
public:
    explicit LineReader(QByteArrayView text) : m_text(text) {}

    bool next(QByteArrayView *line)
    {
        const qsizetype size = m_text.size();
        if (m_pos >= size)
            return false;
        const char *data = m_text.data();
        qsizetype end = m_pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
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
    QByteArrayView m_text;
    qsizetype m_pos = 0;
    qsizetype m_index = -1;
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

// The name a value line starts with: a quoted name, or "@" for the unnamed
// value (appended to *name, when given, as its bytes); *pos goes past it.
bool readValueName(QByteArrayView line, qsizetype *pos, QByteArray *name)
{
    if (line.startsWith('@')) {
        *pos = 1;
        return true;
    }
    *pos = 0;
    return readQuoted(line, pos, name);
}

// A value line (trimmed) taken apart: its name and the data after "=",
// trimmed. False when the line is no value line.
bool splitValueLine(QByteArrayView line, QByteArray *name, QByteArrayView *data)
{
    qsizetype pos = 0;
    if (!readValueName(line, &pos, name))
        return false;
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
bool skipContinuedData(LineReader &lines, QByteArrayView data, const char *firstZero,
                       QByteArrayView *last)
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
        *last = line;
        const QByteArrayView part = trim(line);
        const qsizetype backslashes = trailingBackslashes(part);
        open = backslashes == part.size() ? open - 1 + backslashes : backslashes;
    }
    return true;
}

// Goes through the lines of a text after its header line as the grammar reads
// them: onKey(path) for each "[path]" line and onValue(lines, trimmed) for
// each value line, `lines` from its start to the end of the last line that
// continues its data, `trimmed` its first line trimmed. False at the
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
            onKey(trimmed.sliced(1, trimmed.size() - 2));
            inKey = true;
            continue;
        }
        QByteArrayView data;
        if (!inKey || !splitValueLine(trimmed, nullptr, &data))
            return fail();
        const QByteArrayView first = line;
        QByteArrayView last = line;
        if (!skipContinuedData(lines, data, firstZero, &last))
            return fail(); // cut off in the middle of the data
        onValue(QByteArrayView(first.data(), last.data() + last.size()), trimmed);
    }
    return true;
}

// A value line's name (trimmed line, one parse() took), unescaped only when
// it holds an escape; `storage` keeps such a name.
QByteArrayView valueName(QByteArrayView line, QByteArray *storage)
{
    if (const std::optional<QByteArrayView> plain = plainName(line))
        return *plain;
    QByteArrayView data;
    storage->clear();
    splitValueLine(line, storage, &data);
    return *storage;
}

// A hash of a text that ignores ASCII case, as names compare.
size_t foldedHash(QByteArrayView text, size_t seed)
{
    size_t hash = seed ^ 0xcbf29ce484222325ULL;
    for (const char c : text)
        hash = (hash ^ quint8(asciiLower(c))) * 0x100000001b3ULL;
    return hash;
}

// Indexes by hash, for the parse to find a key or value named before; the
// caller tells whether an index with the same hash is the one looked for.
// Open addressing, kept at most three quarters full.
class IndexTable
{
public:
    template <typename Same> qint32 find(size_t hash, Same &&same) const
    {
        if (m_slots.empty())
            return -1;
        const quint32 tag = tagOf(hash);
        for (size_t at = tag & m_mask;; at = (at + 1) & m_mask) {
            const Slot &slot = m_slots[at];
            if (slot.index < 0 || (slot.tag == tag && same(slot.index)))
                return slot.index;
        }
    }
    void insert(size_t hash, qint32 index)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3) {
            std::vector<Slot> old(std::max<size_t>(1024, m_slots.size() * 2));
            old.swap(m_slots);
            m_mask = m_slots.size() - 1;
            for (const Slot &moved : old) {
                if (moved.index >= 0)
                    place(moved);
            }
        }
        place(Slot{index, tagOf(hash)});
        ++m_count;
    }

private:
    struct Slot
    {
        qint32 index = -1;
        quint32 tag = 0;
    };
    static quint32 tagOf(size_t hash) { return quint32(hash ^ (quint64(hash) >> 32)); }
    void place(const Slot &slot)
    {
        size_t at = slot.tag & m_mask;
        while (m_slots[at].index >= 0)
            at = (at + 1) & m_mask;
        m_slots[at] = slot;
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};

// A value line already in the written form, to be copied as it stands: a
// quoted or unnamed name, "=" right after it, and a quoted text or a dword of
// eight lower-case digits. (Quoted texts escape only \\ and \", so any that
// parses is written the same way.)
bool inWrittenForm(QByteArrayView line)
{
    qsizetype pos = 0;
    if (!readValueName(line, &pos, nullptr) || pos >= line.size() || line[pos] != '=')
        return false;
    const QByteArrayView data = line.sliced(pos + 1);
    if (data.startsWith('"')) {
        qsizetype end = 0;
        return readQuoted(data, &end, nullptr) && end == data.size();
    }
    if (!data.startsWith("dword:") || data.size() != 14)
        return false;
    return std::all_of(data.begin() + 6, data.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// How many lines and key lines a text has, about: room for the index is made
// once, as lists grown step by step would hold up to twice their room.
void countLines(QByteArrayView text, qsizetype *lines, qsizetype *keys)
{
    const char *at = text.data();
    const char *const end = at + text.size();
    const char lineEnd = std::memchr(at, '\n', size_t(text.size())) ? '\n' : '\r';
    while (const void *found = std::memchr(at, lineEnd, size_t(end - at))) {
        at = static_cast<const char *>(found) + 1;
        ++*lines;
        if (at < end && *at == '[')
            ++*keys;
    }
}

} // namespace

RegistryFile::RegistryFile() : m_text(QByteArray(Header) + "\n\n")
{
}

std::optional<RegistryFile> RegistryFile::parse(const QByteArray &text, ParseError *error)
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
    }
    body = file.m_text;
    if (body.startsWith("\xEF\xBB\xBF")) // the mark some editors put first
        body = body.sliced(3);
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

    // One pass checks the grammar and builds the index of the listings as
    // they stand; repeated keys and values are merged when the text is
    // first written.
    const char *base = file.m_text.constData();
    std::vector<KeyEntry> &keys = file.m_keys;
    std::vector<ValueEntry> &values = file.m_values;
    qsizetype lineCount = 0;
    qsizetype keyCount = 0;
    countLines(body, &lineCount, &keyCount);
    keys.reserve(std::size_t(keyCount));
    values.reserve(std::size_t(std::max<qsizetype>(0, lineCount - keyCount)));
    bool tooLarge = false;
    const auto onKey = [&](QByteArrayView path) {
        keys.push_back(KeyEntry{path.data() - base, qint32(path.size())});
    };
    const auto onValue = [&](QByteArrayView valueLines, QByteArrayView) {
        if (valueLines.size() > std::numeric_limits<qint32>::max()) {
            tooLarge = true;
            return;
        }
        const auto index = qint32(values.size());
        values.push_back(ValueEntry{valueLines.data() - base, qint32(valueLines.size())});
        KeyEntry &owner = keys.back();
        if (owner.lastValue >= 0)
            values[owner.lastValue].next = index;
        else
            owner.firstValue = index;
        owner.lastValue = index;
    };
    qsizetype badIndex = 0;
    QByteArrayView badLine;
    if (!walkLines(body, onKey, onValue, &badIndex, &badLine))
        return fail(badIndex, badLine);
    if (tooLarge) // a value of over two gigabytes: not one this model holds
        return fail(0, line);
    file.m_normalized = false;
    return file;
}

QByteArrayView RegistryFile::pathOf(const KeyEntry &key) const
{
    return QByteArrayView(m_text).sliced(key.pathStart, key.pathSize);
}

QByteArrayView RegistryFile::linesOf(const ValueEntry &value) const
{
    return QByteArrayView(m_text).sliced(value.start, value.size);
}

RegistryFile::Value RegistryFile::readValue(const ValueEntry &where) const
{
    Value value;
    QByteArrayView data;
    // The lines parse() took in, found again by the same rule: up to the end
    // of the text, as an empty last line ends nowhere else.
    LineReader reader(QByteArrayView(m_text).sliced(where.start));
    QByteArrayView first;
    reader.next(&first);
    splitValueLine(trim(first), &value.name, &data); // parse() checked it
    // Continued hex data is joined for reading and kept as it stood for
    // writing back when it cannot be read.
    QByteArray joined;
    QByteArray raw;
    const bool continued = startsWithText(data, "hex") && data.endsWith('\\');
    if (continued) {
        QByteArrayView next;
        raw = joined = data.toByteArray();
        while (joined.endsWith('\\') && reader.next(&next)) {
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

qint32 RegistryFile::findKey(QByteArrayView path) const
{
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (sameText(pathOf(m_keys[i]), path))
            return qint32(i);
    }
    return -1;
}

qint32 RegistryFile::findValue(const KeyEntry &key, QByteArrayView name) const
{
    QByteArray storage;
    for (qint32 i = key.firstValue; i >= 0; i = m_values[i].next) {
        if (sameText(valueName(trim(linesOf(m_values[i])), &storage), name))
            return i;
    }
    return -1;
}

qint64 RegistryFile::blockEnd(qsizetype index) const
{
    return std::size_t(index + 1) < m_keys.size() ? m_keys[index + 1].pathStart - 1 : m_text.size();
}

void RegistryFile::normalize() const
{
    if (m_normalized)
        return;
    mergeListings();
    // Keys in their order, each value line in the written form: most lines
    // are copied as they stand. The index follows the lines to their places.
    QByteArray out;
    out.reserve(m_text.size() + m_text.size() / 16 + 64);
    out.append(Header);
    out.append("\n\n");
    for (KeyEntry &key : m_keys) {
        out.append('[');
        const qint64 pathStart = out.size();
        out.append(pathOf(key));
        out.append("]\n");
        key.pathStart = pathStart;
        for (qint32 i = key.firstValue; i >= 0; i = m_values[i].next) {
            ValueEntry &value = m_values[i];
            const QByteArrayView lines = trim(linesOf(value));
            const qint64 start = out.size();
            if (!lines.contains('\n') && !lines.contains('\r') && inWrittenForm(lines))
                out.append(lines);
            else
                out.append(valueLine(readValue(value)));
            value.start = start;
            value.size = qint32(out.size() - start);
            out.append('\n');
        }
        out.append('\n');
    }
    m_text = std::move(out);
    m_unicodeExport = false;
    m_normalized = true;
}

void RegistryFile::mergeListings() const
{
    // Repeated keys merge, the first listing giving the place.
    IndexTable keyTable;
    std::vector<KeyEntry> keys;
    keys.reserve(m_keys.size());
    for (const KeyEntry &listing : m_keys) {
        const QByteArrayView path = pathOf(listing);
        const size_t hash = foldedHash(path, 0);
        const qint32 same =
            keyTable.find(hash, [&](qint32 i) { return sameText(pathOf(keys[i]), path); });
        if (same < 0) {
            keyTable.insert(hash, qint32(keys.size()));
            keys.push_back(listing);
            continue;
        }
        KeyEntry &key = keys[same];
        if (listing.firstValue < 0)
            continue;
        if (key.lastValue >= 0)
            m_values[key.lastValue].next = listing.firstValue;
        else
            key.firstValue = listing.firstValue;
        key.lastValue = listing.lastValue;
    }
    m_keys = std::move(keys);

    // A value named again takes the place of the first and the data of the
    // last; the later line leaves the key's list. Most keys hold a value or
    // two, looked through in turn; a long list is looked up by hash.
    constexpr int LookedThrough = 16;
    QByteArray storage;
    QByteArray otherStorage;
    const auto nameOf = [this](qint32 i, QByteArray *s) {
        return valueName(trim(linesOf(m_values[i])), s);
    };
    for (KeyEntry &key : m_keys) {
        int count = 0;
        for (qint32 i = key.firstValue; i >= 0 && count <= LookedThrough; i = m_values[i].next)
            ++count;
        if (count < 2)
            continue;
        IndexTable names;
        qint32 previous = -1;
        for (qint32 i = key.firstValue; i >= 0; i = m_values[i].next) {
            const QByteArrayView name = nameOf(i, &storage);
            const size_t hash = foldedHash(name, 0);
            const auto sameName = [&](qint32 j) {
                return sameText(nameOf(j, &otherStorage), name);
            };
            qint32 same = -1;
            if (count <= LookedThrough) {
                for (qint32 j = key.firstValue; j != i && same < 0; j = m_values[j].next) {
                    if (sameName(j))
                        same = j;
                }
            } else {
                same = names.find(hash, sameName);
            }
            if (same < 0) {
                if (count > LookedThrough)
                    names.insert(hash, i);
                previous = i;
                continue;
            }
            m_values[same].start = m_values[i].start;
            m_values[same].size = m_values[i].size;
            m_values[previous].next = m_values[i].next;
            if (key.lastValue == i)
                key.lastValue = previous;
            i = previous;
        }
    }
}

void RegistryFile::splice(qint64 at, qint64 removed, const QByteArray &inserted)
{
    m_text.replace(at, removed, inserted);
    const qint64 shift = inserted.size() - removed;
    for (KeyEntry &key : m_keys) {
        if (key.pathStart > at)
            key.pathStart += shift;
    }
    for (ValueEntry &value : m_values) {
        if (value.start > at)
            value.start += shift;
    }
}

std::vector<RegistryFile::Key> RegistryFile::keys() const
{
    normalize();
    std::vector<Key> keys;
    keys.reserve(m_keys.size());
    for (const KeyEntry &entry : m_keys) {
        Key key{pathOf(entry).toByteArray(), {}};
        for (qint32 i = entry.firstValue; i >= 0; i = m_values[i].next)
            key.values.push_back(readValue(m_values[i]));
        keys.push_back(std::move(key));
    }
    return keys;
}

QByteArray RegistryFile::serialize() const
{
    normalize();
    return m_text;
}

bool RegistryFile::keyExists(const QByteArray &path) const
{
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const KeyEntry &key) {
        const QByteArrayView listed = pathOf(key);
        return sameText(listed, path) || isBelow(listed, path);
    });
}

bool RegistryFile::createKey(const QByteArray &path)
{
    if (path.isEmpty() || path != path.trimmed() || !storableName(path))
        return false;
    const QList<QByteArray> parts = path.split('\\');
    if (std::any_of(parts.begin(), parts.end(), [](const QByteArray &p) { return p.isEmpty(); }))
        return false;
    normalize();

    // Every key above it is listed too (the root itself is never listed), as
    // the registry's own export does; each new key goes after its parent's
    // last listed descendant, so the file stays in tree order.
    QByteArray prefix = parts.front();
    for (qsizetype depth = 1; depth <= parts.size(); ++depth) {
        if (depth > 1)
            prefix += '\\' + parts[depth - 1];
        if ((depth == 1 && parts.size() > 1) || findKey(prefix) >= 0)
            continue;
        const qsizetype cut = prefix.lastIndexOf('\\');
        qsizetype at = qsizetype(m_keys.size());
        if (cut > 0) {
            const QByteArrayView parent = QByteArrayView(prefix).first(cut);
            for (std::size_t i = 0; i < m_keys.size(); ++i) {
                const QByteArrayView listed = pathOf(m_keys[i]);
                if (sameText(listed, parent) || isBelow(listed, parent))
                    at = qsizetype(i) + 1;
            }
        }
        const qint64 textAt =
            at < qsizetype(m_keys.size()) ? m_keys[at].pathStart - 1 : m_text.size();
        splice(textAt, 0, '[' + prefix + "]\n\n");
        m_keys.insert(m_keys.begin() + at, KeyEntry{textAt + 1, qint32(prefix.size())});
    }
    return true;
}

RegistryLookup RegistryFile::lookup(const QByteArray &keyPath, const QByteArray &name,
                                    RegistryValue *value) const
{
    // Until the text is written a key may be listed, and a value named, more
    // than once: the last one named counts.
    const ValueEntry *found = nullptr;
    QByteArray storage;
    for (const KeyEntry &key : m_keys) {
        if (!sameText(pathOf(key), keyPath))
            continue;
        for (qint32 i = key.firstValue; i >= 0; i = m_values[i].next) {
            if (sameText(valueName(trim(linesOf(m_values[i])), &storage), name))
                found = &m_values[i];
        }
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

bool RegistryFile::setValue(const QByteArray &keyPath, const QByteArray &name,
                            const RegistryValue &value)
{
    if (!storableName(name))
        return false;
    normalize();
    qint32 key = findKey(keyPath);
    // A key known only through a key below it gets its own listing now.
    if (key < 0 && keyExists(keyPath) && createKey(keyPath))
        key = findKey(keyPath);
    if (key < 0)
        return false;
    const QByteArray line = valueLine(Value{name, value, {}, true});
    const qint32 existing = findValue(m_keys[key], name);
    if (existing >= 0) {
        ValueEntry &entry = m_values[existing];
        splice(entry.start, entry.size, line);
        entry.size = qint32(line.size());
        return true;
    }
    // At the end of the key's lines, before the blank line that closes them.
    const qint64 at = blockEnd(key) - 1;
    splice(at, 0, line + '\n');
    const auto index = qint32(m_values.size());
    m_values.push_back(ValueEntry{at, qint32(line.size())});
    KeyEntry &owner = m_keys[key];
    if (owner.lastValue >= 0)
        m_values[owner.lastValue].next = index;
    else
        owner.firstValue = index;
    owner.lastValue = index;
    return true;
}
