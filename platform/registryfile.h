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
// A file may be huge (a value of a hundred megabytes, millions of keys) and
// the start reads only four values: parsing checks the grammar in one pass
// over the bytes and, for the one key a reader names beforehand, notes where
// the values it will look up are; nothing is kept for any other line. A
// value's data is read only when it is looked up; a look at anything not
// named beforehand goes through the text again. The whole model is built only
// when it is changed, written or listed.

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

    // What a reader is about to look up: values of one key, by name.
    struct Interest
    {
        QByteArray keyPath; // full path, root included; empty: none
        std::vector<QByteArray> names;
    };

    static std::optional<RegistryFile> parse(const QByteArray &text, ParseError *error = nullptr,
                                             const Interest &interest = {});
    QByteArray serialize() const;

    const std::vector<Key> &keys() const;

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
    // Where a value's first line is; the lines that continue its data follow.
    struct ValueLines
    {
        qsizetype start;
        qsizetype firstLineSize;
    };

    // Builds the whole model from the parsed text, once.
    void materialize() const;
    Value readValue(const ValueLines &lines) const;
    QByteArrayView firstLine(const ValueLines &lines) const; // trimmed
    QByteArrayView body() const;
    // The answer from what parse() noted of the interest, when it has one.
    std::optional<bool> interestKeyExists(QByteArrayView path) const;
    const std::optional<ValueLines> *interestValue(QByteArrayView keyPath,
                                                   QByteArrayView name) const;

    Key *findKey(const QByteArray &path);
    const Key *findKey(const QByteArray &path) const;

    // Either the parsed text with what was noted of it, or the model built
    // from it; building the model lets the text go.
    mutable QByteArray m_text;
    qsizetype m_bodyStart = 0; // past a byte-order mark
    bool m_unicodeExport = false;
    Interest m_interest;
    // How much of the interest's key path exists: all of it when the key is
    // listed or a key below it is; else its longest existing ancestor; -1
    // when none does.
    qsizetype m_interestExists = -1;
    // The last value line of each name of the interest, if any.
    std::vector<std::optional<ValueLines>> m_interestValues;
    mutable bool m_materialized = true;
    mutable std::vector<Key> m_keys;
};
