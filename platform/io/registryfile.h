#pragma once

// The registry export text, as a model that can be changed and written back
// without losing anything it holds:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\KVNE\KVNE]
//   "Splash"="1"                  string; the file holds it without the zero
//   "X"=dword:00000001            number, 32 bits
//   "B"=hex:01,02                 raw bytes
//   "E"=hex(2):41,00              any other type: its number and the raw bytes
//   @="..."                       the key's unnamed value
//
// Quoted names and texts escape only \\ and \". Texts are bytes; nothing here
// decodes them. Long hex data may go on over several lines ending in "\".
// Lines starting with ";" are comments and are not kept.
//
// A value line whose name is readable but whose data is not (a quote never
// closed, a bad hex digit) does not spoil the file: the value exists, its data
// cannot be fetched, and its lines are written back as they were found.
// Anything else that is not this grammar makes the whole text unparseable.
//
// Also read, as files a user may have: an empty file (an empty registry),
// lines ending in LF, CR LF or CR alone, a last line without a line end, and
// the registry editor's version 5.00 export ("Windows Registry Editor Version
// 5.00", in UTF-16LE with its byte-order mark or in UTF-8), whose string data
// in hex form is UTF-16LE and is read as UTF-8 bytes like every other text.
// What is written is always the REGEDIT4 form.
//
// Key paths and value names compare without regard to ASCII case, as the
// registry does; a key exists when it or any key below it is listed.
//
// A file may be huge (a value of a hundred megabytes, millions of keys). The
// model is the text itself and an index of where each key and value is in it:
// a value's data is read only when it is looked up. Parsing checks the
// grammar in one pass and lists where each key and value line is; the first
// change (or listing, or writing) merges repeated keys and values and
// rewrites the text once in the form that is written, and from then on each
// change edits that text in place, so that writing the model back costs no
// more than the bytes it writes.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>
#include <vector>

// The registry's value types that the program names; any other type number is
// kept as it is.
enum class RegistryType : quint32
{
    None = 0,
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY
    DWord = 4,        // REG_DWORD, little-endian
};

struct RegistryValue
{
    RegistryType type = RegistryType::None;
    QByteArray data;

    bool operator==(const RegistryValue &) const = default;
};

// What looking up a value found.
enum class RegistryLookup
{
    Missing,    // no such key or value
    Found,      // the value and its data
    Unreadable, // the value exists but its data cannot be fetched
};

class RegistryFile
{
public:
    struct Value
    {
        QByteArray name; // empty for the key's unnamed value
        RegistryValue value;
        QByteArray rawData; // the text after "=" when it could not be read
        bool readable = true;

        bool operator==(const Value &) const = default;
    };

    struct Key
    {
        QByteArray path; // full path, root included
        std::vector<Value> values;

        bool operator==(const Key &) const = default;
    };

    // Where a text stopped being the grammar: its line number (from 1) and
    // the line as it stands in the text (its first ErrorTextLimit bytes).
    static constexpr qsizetype ErrorTextLimit = 1024;
    struct ParseError
    {
        int line = 0;
        QByteArray text;
    };

    RegistryFile();
    static std::optional<RegistryFile> parse(const QByteArray &text, ParseError *error = nullptr);
    QByteArray serialize() const;

    // Every key with its values, as a list (built on each call).
    std::vector<Key> keys() const;

    bool keyExists(const QByteArray &path) const;
    // Adds the key and every missing key above it; false when the path is not
    // one a key can have (an empty part, a line break).
    bool createKey(const QByteArray &path);

    RegistryLookup lookup(const QByteArray &keyPath, const QByteArray &name,
                          RegistryValue *value) const;
    // Sets a value of an existing key, replacing a value of the same name in
    // its place; false when the key does not exist or the name cannot be stored.
    bool setValue(const QByteArray &keyPath, const QByteArray &name, const RegistryValue &value);

    bool operator==(const RegistryFile &other) const { return keys() == other.keys(); }

private:
    // A key: where its path is in the text, and its values in order.
    struct KeyEntry
    {
        qint64 pathStart;
        qint32 pathSize;
        qint32 firstValue = -1;
        qint32 lastValue = -1;
    };
    // A value: its lines in the text (the first line's start to the last
    // line's end), and the next value of its key.
    struct ValueEntry
    {
        qint64 start;
        qint32 size;
        qint32 next = -1;
    };

    QByteArrayView pathOf(const KeyEntry &key) const;
    QByteArrayView linesOf(const ValueEntry &value) const;
    Value readValue(const ValueEntry &value) const;
    qint32 findKey(QByteArrayView path) const;
    qint32 findValue(const KeyEntry &key, QByteArrayView name) const;
    // Where the text of key `index` ends: the next key's line, or the end.
    qint64 blockEnd(qsizetype index) const;
    // Rewrites the text in the written form, once.
    void normalize() const;
    void mergeListings() const;
    // Replaces `removed` bytes at `at` with `inserted`; the index follows.
    void splice(qint64 at, qint64 removed, const QByteArray &inserted);

    // The text (the written form once normalized) and its index; mutable, as
    // serialize() normalizes.
    mutable QByteArray m_text;
    mutable bool m_normalized = true;
    mutable bool m_unicodeExport = false; // hex texts are UTF-16LE
    mutable std::vector<KeyEntry> m_keys;
    mutable std::vector<ValueEntry> m_values;
};
