#pragma once

// The registry export text, as an ordered list of its lines that can be
// changed and written back without touching what was not changed:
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
// Lines starting with ";" are comments.
//
// A value line whose name is readable but whose data is not (a quote never
// closed, a bad hex digit) does not spoil the file: the value exists, its data
// cannot be fetched. Anything else that is not this grammar makes the whole
// text unparseable.
//
// Also read, as files a user may have: an empty file (an empty registry),
// lines ending in LF, CR LF or CR alone, a last line without a line end, and
// the registry editor's version 5.00 export ("Windows Registry Editor Version
// 5.00", in UTF-16LE with its byte-order mark or in UTF-8), whose string data
// in hex form is UTF-16LE and is read as UTF-8 bytes like every other text.
//
// What the program did not change is written back byte for byte: every line
// it did not set keeps its bytes (comments, blanks, spacing, the case of hex
// digits, line ends), and the lines it adds take the file's own line end and
// encoding. A value set to what it already holds keeps its line. A UTF-16 text
// is kept line for line only when it decodes without loss; one that does not
// (a lone surrogate) counts as unparseable, so it is never rewritten.
//
// Key paths and value names compare without regard to ASCII case, as the
// registry does; a key exists when it or any key below it is listed. A key
// listed twice is one key, and of a value named twice the last one counts.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <functional>
#include <limits>
#include <vector>

#include "core/ioresult.h"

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

class RegistryFile
{
public:
    // The largest text the model takes, as read and as written. The program's
    // own values take a few hundred bytes; this leaves room for any key tree
    // a user keeps beside them while a start reads it in a blink. A larger
    // file is not taken at all (never half read, never rewritten).
    static constexpr qsizetype MaxFileBytes = 16 * 1024 * 1024;

    // Where a text stopped being the grammar (Damaged): its line number
    // (from 1) and the line as it stands in the text (its first
    // ErrorTextLimit bytes).
    static constexpr qsizetype ErrorTextLimit = 1024;

    RegistryFile();
    static IoResult<RegistryFile> parse(const QByteArray &text);
    // The text, handed over piece by piece, so that a large file is written
    // without a second copy of it.
    void write(const std::function<void(QByteArrayView)> &sink) const;

    bool keyExists(const QByteArray &path) const;
    // Adds the key and every missing key above it; Refused when the path is
    // not one a key can have (an empty part, a line break).
    IoResult<void> createKey(const QByteArray &path);

    // The value: Missing when there is no such key or value, Unreadable when
    // the value exists but its data cannot be fetched.
    IoResult<RegistryValue> lookup(const QByteArray &keyPath, const QByteArray &name) const;
    // Sets a value of an existing key, replacing the lines of a value of the
    // same name in their place; Missing when the key does not exist, Refused
    // when the name cannot be stored.
    IoResult<void> setValue(const QByteArray &keyPath, const QByteArray &name,
                            const RegistryValue &value);

private:
    enum class Kind : quint8
    {
        Other, // the header, a blank line, a comment
        Key,
        Value, // its first line and the lines its data goes on over
    };
    // Lines of the text, with their line ends: a span of the text as read, or
    // bytes of their own once the program wrote them.
    struct Entry
    {
        Kind kind = Kind::Other;
        qint32 owned = -1; // index in m_owned, or -1
        qint32 start = 0;
        qint32 size = 0;
    };
    static_assert(MaxFileBytes * 3 / 2 < std::numeric_limits<qint32>::max());

    QByteArrayView bytesOf(const Entry &entry) const;
    QByteArrayView pathOf(const Entry &entry) const;
    QByteArray nameOf(const Entry &entry) const;
    // The value an entry holds, or Unreadable.
    IoResult<RegistryValue> readValue(const Entry &entry) const;
    // The index of the next key line after `index`, or the end.
    qsizetype blockEnd(qsizetype index) const;
    qsizetype lastListing(QByteArrayView path) const;
    // The entry of the value that counts, or -1.
    qsizetype findValue(QByteArrayView keyPath, QByteArrayView name) const;
    void insertKey(qsizetype at, const QByteArray &path);
    void insert(qsizetype at, Kind kind, QByteArray bytes);
    void replace(qsizetype at, QByteArray bytes);

    QByteArray m_text;               // as read; UTF-8 when the file is UTF-16
    std::vector<Entry> m_entries;    // in the order of the file
    std::vector<QByteArray> m_owned; // lines the program wrote
    QByteArray m_lineEnd = "\n";     // the file's own, for the lines added
    bool m_utf16 = false;            // written back as UTF-16LE with its mark
    bool m_unicodeExport = false;    // version 5.00: hex texts are UTF-16LE
};
