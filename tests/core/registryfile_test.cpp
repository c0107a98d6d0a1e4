// The settings file's text: the registry export format, the model's round
// trip written back line for line, its keys.

#include "core/registryfile.h"
#include "registrycases.h"

#include <gtest/gtest.h>

#include <string>

using namespace RegistryCases;

namespace {

// Bytes are spelled in stored order, so a dword expectation is written low byte first: 0x102a is
// "2a100000".
QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// The path as listed in most of the texts below. Lookups with other spellings, such as a
// lower-case k, must reach the same key.
const QByteArray Key = "HKEY_CURRENT_USER\\K";

// A text as the registry editor's version 5.00 export stores it: UTF-16LE
// after a byte-order mark.
QByteArray utf16(const char *text)
{
    const QString string = QString::fromUtf8(text);
    // size() counts 16-bit units, hence the times two for bytes. The units are copied in the
    // host's own order, which has to be little-endian to agree with the FF FE mark in front.
    return QByteArray("\xFF\xFE") +
           QByteArray(reinterpret_cast<const char *>(string.utf16()), string.size() * 2);
}

// A header and one comment line: a text of exactly `size` bytes.
QByteArray commentedText(qsizetype size)
{
    // These are ten bytes, so `size` must be at least 10. The comment line is left without a line
    // end, which the parser has to take as well.
    QByteArray text = "REGEDIT4\n;";
    text.append(QByteArray(size - text.size(), 'x'));
    return text;
}

} // namespace

// ---- the text format ------------------------------------------------------

TEST(RegistryFileFormat, AcceptsOnlyWholeExportTexts)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        bool parses;
    };
    // A broken line structure refuses the whole text, while poor data behind a well-formed `"V"=`
    // does not. Text without a header passes only when it holds nothing but blanks and line ends.
    // Rows with zero bytes go through raw() or give a length, because a QByteArray made from a
    // plain literal stops at the first zero. In the lone surrogate row the six bytes are D800, a
    // quote and a line feed, each low byte first.
    const Case cases[] = {
        {"header only", "REGEDIT4\n", true},
        {"windows line ends", "REGEDIT4\r\n\r\n[K]\r\n\"V\"=\"x\"\r\n", true},
        {"comments and blank lines", "REGEDIT4\n; note\n\n[K]\n; more\n\"V\"=\"x\"\n\n", true},
        {"byte order mark", "\xEF\xBB\xBFREGEDIT4\n[K]\n", true},
        {"empty file", "", true},
        {"only blank lines", "\n \r\n", true},
        {"no header", "[K]\n\"V\"=\"x\"\n", false},
        {"version 5.00 header", "Windows Registry Editor Version 5.00\n\n[K]\n", true},
        {"another version", "Windows Registry Editor Version 6.00\n\n[K]\n", false},
        {"value before any key", "REGEDIT4\n\"V\"=\"x\"\n", false},
        {"stray line in a key", "REGEDIT4\n[K]\nV=x\n", false},
        {"value name never closed", "REGEDIT4\n[K]\n\"V=\"x\"\n", false},
        {"value without '='", "REGEDIT4\n[K]\n\"V\" \"x\"\n", false},
        {"key without ']'", "REGEDIT4\n[K\n", false},
        {"last line without a line end", "REGEDIT4\n[K]\n\"V\"=dword:0000", true},
        {"carriage returns alone", "REGEDIT4\r\r[K]\r\"V\"=\"x\"\r", true},
        {"cut inside continued hex data", "REGEDIT4\n[K]\n\"V\"=hex:01,\\\n", false},
        {"zero byte", raw("REGEDIT4\n[K]\n\"V\"=\"a\0b\"\n"), false},
        {"UTF-16 cut in half a character", utf16("REGEDIT4\n[K]\n\"V\"=\"a") + QByteArray(1, '\0'),
         false},
        {"UTF-16 with a lone surrogate half",
         utf16("REGEDIT4\n[K]\n\"V\"=\"") + QByteArray("\x00\xD8\"\0\n\0", 6), false},
        {"as large as the bound", commentedText(RegistryFile::MaxFileBytes), true},
        {"larger than the bound", commentedText(RegistryFile::MaxFileBytes + 1), false},
    };
    // The last two rows differ by a single byte, so the bound itself is pinned as inclusive:
    // MaxFileBytes is taken and MaxFileBytes + 1 is not.
    for (const Case &c : cases)
        EXPECT_EQ(bool(RegistryFile::parse(c.text)), c.parses) << c.name;
}

TEST(RegistryFileFormat, ReadsEachDataForm)
{
    // `value` is compared only in rows that are Found; unreadable and missing rows leave it empty.
    struct Case
    {
        const char *name;
        QByteArray line;
        Lookup lookup;
        RegistryValue value;
    };
    using T = RegistryType;
    const auto found = Lookup::Found;
    const auto unreadable = Lookup::Unreadable;
    // Three outcomes are kept apart: data that reads, a listed name whose data does not, and a
    // name that is not listed. Quoted text gains a closing zero, so "abc" becomes four bytes. A
    // dword is a number and is stored low byte first: 0000102a gives 2a 10 00 00, and the short FF
    // is filled up to ff 00 00 00. Hex data is taken as it stands, so hex(4): with nothing after
    // it is a dword of no bytes. The number in brackets is itself hex: b is type 11.
    const Case cases[] = {
        {"text gains its zero", "\"V\"=\"abc\"", found, {T::String, raw("abc\0")}},
        {"escaped backslash and quote", R"("V"="a\\b\"c")", found, {T::String, raw("a\\b\"c\0")}},
        {"empty text", "\"V\"=\"\"", found, {T::String, raw("\0")}},
        {"bytes that are not UTF-8", "\"V\"=\"\xE9t\xE9\"", found, {T::String, raw("\xE9t\xE9\0")}},
        {"dword is little-endian", "\"V\"=dword:0000102a", found, {T::DWord, hexBytes("2a100000")}},
        {"short upper-case dword", "\"V\"=DWORD:FF", found, {T::DWord, hexBytes("ff000000")}},
        {"binary", "\"V\"=hex:01,ff", found, {T::Binary, hexBytes("01ff")}},
        {"empty binary", "\"V\"=hex:", found, {T::Binary, {}}},
        {"expandable text", "\"V\"=hex(2):41,00", found, {T::ExpandString, hexBytes("4100")}},
        {"type number in hex",
         "\"V\"=hex(b):01,00,00,00,00,00,00,00",
         found,
         {RegistryType(11), hexBytes("0100000000000000")}},
        {"empty dword", "\"V\"=hex(4):", found, {T::DWord, {}}},
        {"continued hex data",
         "\"V\"=hex:01,\\\n  02,\\\n  03",
         found,
         {T::Binary, hexBytes("010203")}},
        {"spaces around '='", "\"V\" = \"x\"", found, {T::String, raw("x\0")}},
        {"name in another case", "\"v\"=\"x\"", found, {T::String, raw("x\0")}},
        {"text never closed", "\"V\"=\"abc", unreadable, {}},
        {"unknown escape", R"("V"="a\q")", unreadable, {}},
        {"text after the closing quote", "\"V\"=\"a\" b", unreadable, {}},
        {"dword too long", "\"V\"=dword:123456789", unreadable, {}},
        {"dword without digits", "\"V\"=dword:", unreadable, {}},
        {"bad hex digit", "\"V\"=hex:0g", unreadable, {}},
        {"missing byte", "\"V\"=hex:01,,02", unreadable, {}},
        {"three-digit byte", "\"V\"=hex:123", unreadable, {}},
        {"deletion mark", "\"V\"=-", unreadable, {}},
        {"bare word", "\"V\"=yes", unreadable, {}},
        {"other name", "\"W\"=\"x\"", Lookup::Missing, {}},
    };
    for (const Case &c : cases) {
        // Each line stands alone under the key, so a result can come from no other listing.
        const auto file =
            RegistryFile::parse("REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n" + c.line + "\n");
        // Rows with unreadable data must parse too. Bad data costs only its own value, and the
        // rest of the settings file stays usable.
        ASSERT_TRUE(file) << c.name;
        const IoResult<RegistryValue> looked = file->lookup(Key, "V");
        EXPECT_EQ(lookupOf(looked), c.lookup) << c.name;
        if (c.lookup == found) {
            const RegistryValue value = valueOf(looked);
            // Type and data are compared apart, as a number and as hex, so a failure prints both
            // legibly even when the data holds zero bytes.
            EXPECT_EQ(int(value.type), int(c.value.type)) << c.name;
            EXPECT_EQ(value.data.toHex(), c.value.data.toHex()) << c.name;
        }
    }
}

// The empty name stands for the unnamed value in the model, and `@` stands for it in the text. The
// conversion has to hold in both directions.
TEST(RegistryFileFormat, UnnamedValueIsTheAtSign)
{
    const auto file = RegistryFile::parse("REGEDIT4\n[HKEY_CURRENT_USER\\K]\n@=\"x\"\n");
    ASSERT_TRUE(file);
    EXPECT_EQ(valueOf(file->lookup(Key, "")), (RegistryValue{RegistryType::String, raw("x\0")}));
    // The line feed in front ties the match to the start of a line, so a form such as `""="x"` or
    // an `@` inside other text would not pass.
    EXPECT_NE(textOf(*file).indexOf("\n@=\"x\"\n"), -1);
}

// Key paths and value names compare without regard to case, and the listings of one key act as
// one. "A"="1" and the later "a"="2" are therefore the same value, which reads as 2, and B is
// found although only the second listing has it.
TEST(RegistryFileFormat, DuplicateKeysAndValuesMergeLaterWinning)
{
    const auto file = RegistryFile::parse("REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"A\"=\"1\"\n"
                                          "[HKEY_CURRENT_USER\\k]\n\"a\"=\"2\"\n\"B\"=\"3\"\n");
    ASSERT_TRUE(file);
    EXPECT_EQ(valueOf(file->lookup(Key, "A")).data, raw("2\0"));
    EXPECT_EQ(valueOf(file->lookup("HKEY_CURRENT_USER\\k", "b")).data, raw("3\0"));
}

TEST(RegistryFileFormat, ValuesReadTheSameAfterTheFileIsWrittenBack)
{
    // A lookup reads the value that counts among the lines of every listing
    // of its key. The text written back is the text read, and reading it
    // again gives every value as before.
    using Probe = std::pair<QByteArray, QByteArray>;
    const QByteArray K = Key;
    // Each probe is a key and a value name that the text does list, readable or not. In the
    // key-like row the backslash after `01,` draws the bracketed line into H's data, so no key X
    // begins there and V still belongs to K. That is why V is probed under K.
    const struct
    {
        const char *name;
        QByteArray text;
        std::vector<Probe> probes;
    } cases[] = {
        {"a key listed twice, a name repeated",
         "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"A\"=\"1\"\n\"B\"=hex:01\n"
         "[HKEY_CURRENT_USER\\k]\n\"a\"=\"2\"\n[HKEY_CURRENT_USER\\K]\n\"A\"=dword:3\n",
         {{K, "A"}, {K, "B"}}},
        {"continued data holding a key-like line",
         "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"H\"=hex:01,\\\r\n[HKEY_CURRENT_USER\\X]\r\n"
         "\"V\"=\"x\"\r\n",
         {{K, "H"}, {K, "V"}}},
        {"backslashes eaten by empty lines",
         "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"H\"=hex:02\\\\\\\n\n\n\"V\"=\"y\"\n",
         {{K, "H"}, {K, "V"}}},
        {"unreadable continued data whose last line is the file's empty last line",
         "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"v\"\n\"H\"=hex:0g,\\\n\n",
         {{K, "V"}, {K, "H"}}},
        {"carriage returns alone, comments and unreadable data",
         "REGEDIT4\r[HKEY_CURRENT_USER\\K]\r; note\r\"U\"=\"open\r@=hex:zz\r\"V\"=\"v\"\r",
         {{K, "U"}, {K, ""}, {K, "V"}}},
        {"the registry editor's version 5.00 in UTF-16",
         utf16("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n"
               "\"E\"=hex(2):41,00,42,00,00,00\r\n\"V\"=\"caf\u00e9\"\r\n"),
         {{K, "E"}, {K, "V"}}},
        {"names with escapes, blanks before the equals sign, and the unnamed value",
         "REGEDIT4\n[HKEY_CURRENT_USER\\K\\Deep]\n\"Q\\\"d\"=\"1\"\n\"B\\\\s\" \t=\"2\"\n@=\"3\"\n"
         "[HKEY_CURRENT_USER\\Ka]\n\"Q\\\"d\"=\"other key\"\n",
         {{"HKEY_CURRENT_USER\\K\\Deep", "Q\"d"},
          {"HKEY_CURRENT_USER\\K\\Deep", "B\\s"},
          {"HKEY_CURRENT_USER\\K\\Deep", ""},
          {"HKEY_CURRENT_USER\\Ka", "Q\"d"}}},
    };
    for (const auto &c : cases) {
        const auto model = RegistryFile::parse(c.text);
        ASSERT_TRUE(model) << c.name;
        const QByteArray written = textOf(*model);
        // Nothing was set, so even odd spacing, repeated listings, unreadable data and the UTF-16
        // mark must come back unchanged.
        EXPECT_EQ(written, c.text) << c.name << ": written back";
        const auto again = RegistryFile::parse(written);
        ASSERT_TRUE(again) << c.name << ": read again";
        for (const auto &[key, name] : c.probes) {
            EXPECT_TRUE(model->keyExists(key)) << c.name << ": " << key.data();
            const IoResult<RegistryValue> first = model->lookup(key, name);
            const IoResult<RegistryValue> second = again->lookup(key, name);
            // Unreadable is allowed here, as some rows hold bad data on purpose. Missing would
            // mean that the line had been lost or put under another key.
            EXPECT_NE(lookupOf(first), Lookup::Missing) << c.name << ": " << name.data();
            // The outcome is compared as well as the value, so data that was unreadable has to
            // stay unreadable and must not turn into an empty or repaired value.
            EXPECT_EQ(lookupOf(second), lookupOf(first)) << c.name << ": " << name.data();
            EXPECT_EQ(valueOf(second), valueOf(first)) << c.name << ": " << name.data();
            // An unlisted name has to stay missing, which shows that bad or continued lines do not
            // answer for names they do not carry.
            EXPECT_EQ(lookupOf(model->lookup(key, "Missing")), Lookup::Missing) << c.name;
        }
    }
}

// ---- round trip -----------------------------------------------------------

TEST(RegistryFileRoundTrip, WritesAParsedFileBackByteForByte)
{
    // Foreign roots and keys, every data form, a long wrapped hex value, bytes
    // that are not UTF-8 and a value whose data cannot be read.
    const QByteArray original = fixture("roundtrip.reg");
    const auto file = RegistryFile::parse(original);
    ASSERT_TRUE(file);
    // The whole text is compared, so rewrapped hex, changed letter case or bytes converted to
    // UTF-8 would all fail here.
    EXPECT_EQ(textOf(*file), original);
}

TEST(RegistryFileRoundTrip, EveryValueComesBackAsSet)
{
    // Data that a quoted text cannot carry must take the hex form.
    struct Case
    {
        const char *name;
        RegistryValue value;
        const char *form; // how the value line starts
    };
    using T = RegistryType;
    // The form follows from what a reader would make of it. Quoted text gains a zero when read, so
    // "abc" without one has to be hex(1), or it would come back a byte longer. A line break inside
    // quotes would split the value's line. `dword:` always reads as four bytes, so 78 56 34 12 can
    // be written as dword:12345678, but three bytes need hex(4).
    const Case cases[] = {
        {"plain text", {T::String, raw("C:\\a \"b\"\0")}, "\"V\"=\""},
        {"text without its zero", {T::String, "abc"}, "\"V\"=hex(1):"},
        {"text with a zero inside", {T::String, raw("a\0b\0")}, "\"V\"=hex(1):"},
        {"text with a line break", {T::String, raw("a\nb\0")}, "\"V\"=hex(1):"},
        {"text with a carriage return", {T::String, raw("a\rb\0")}, "\"V\"=hex(1):"},
        {"string with no data", {T::String, {}}, "\"V\"=hex(1):"},
        {"dword", {T::DWord, hexBytes("78563412")}, "\"V\"=dword:12345678"},
        {"dword of three bytes", {T::DWord, hexBytes("010203")}, "\"V\"=hex(4):"},
        {"empty binary", {T::Binary, {}}, "\"V\"=hex:"},
        {"expandable text", {T::ExpandString, raw("%A%\0")}, "\"V\"=hex(2):"},
        {"unknown type", {RegistryType(0x1234), hexBytes("ff")}, "\"V\"=hex(1234):ff"},
    };
    for (const Case &c : cases) {
        RegistryFile model;
        // The key has to come first, since setValue refuses a key that does not exist.
        ASSERT_TRUE(model.createKey(Key));
        ASSERT_TRUE(model.setValue(Key, "V", c.value));
        const QByteArray text = textOf(model);
        // Only the start of the line is matched, and the line feed in front keeps the match from
        // beginning inside another line.
        EXPECT_NE(text.indexOf(QByteArray("\n") + c.form), -1) << c.name << ":\n" << text.data();
        const auto back = RegistryFile::parse(text);
        ASSERT_TRUE(back) << c.name;
        // The form alone proves little. The value has to return with the same type and the same
        // bytes, including a missing or an inner zero.
        EXPECT_EQ(valueOf(back->lookup(Key, "V")), c.value) << c.name;
    }
}

TEST(RegistryFileRoundTrip, ChangesTouchOnlyTheirOwnLines)
{
    // Each change replaces the lines of the value that counts, or adds lines
    // in the file's own line end; every other line keeps its bytes: the
    // comment, the spaced "=", the upper-case DWORD, the continued hex data.
    const QByteArray original =
        "REGEDIT4\r\n; a comment\r\n[HKEY_CURRENT_USER\\A]\r\n\"X\" = \"1\"\r\n"
        "\"H\"=hex:01,\\\r\n  02\r\n[HKEY_CURRENT_USER\\B]\r\n\"Y\"=DWORD:2\r\n"
        "[HKEY_CURRENT_USER\\a]\r\n\"x\"=\"3\"\r\n[HKEY_CURRENT_USER\\C]\r\n";
    auto file = RegistryFile::parse(original);
    ASSERT_TRUE(file);
    const RegistryValue longer{RegistryType::String, raw("a longer text than before\0")};
    const RegistryValue shorter{RegistryType::String, raw("s\0")};
    // Key A is listed twice, with "X" = "1" first and "x"="3" in the later listing. The later one
    // counts, so that line is replaced and the first stays as it was.
    ASSERT_TRUE(file->setValue("HKEY_CURRENT_USER\\A", "x", longer));
    ASSERT_TRUE(file->setValue("HKEY_CURRENT_USER\\B", "New", shorter));
    // The new key belongs behind the last listing of its parent, which is the lower-case `a`
    // block, and so in front of C.
    ASSERT_TRUE(file->createKey("HKEY_CURRENT_USER\\A\\Sub"));
    ASSERT_TRUE(file->setValue("HKEY_CURRENT_USER\\A\\Sub", "S", longer));
    // The value shrinks after lines were added below it. The Sub block has to survive this,
    // although the text in front of it changes length. The name is now written as given in this
    // call, with a capital X.
    ASSERT_TRUE(file->setValue("HKEY_CURRENT_USER\\A", "X", shorter));
    // C has no values yet and is the last key of the file, so there is no value line to go behind.
    ASSERT_TRUE(file->setValue("HKEY_CURRENT_USER\\C", "Z", {RegistryType::Binary, "\x7f"}));
    ASSERT_TRUE(file->createKey("HKEY_CURRENT_USER\\D"));
    // Set to what they hold: their lines stay.
    ASSERT_TRUE(
        file->setValue("HKEY_CURRENT_USER\\b", "y", {RegistryType::DWord, hexBytes("02000000")}));
    // H stands only in the first listing of A, while the value that counts for X is in the last
    // one. The comparison is by data: 01 02 is already there, so the line stays wrapped.
    ASSERT_TRUE(
        file->setValue("HKEY_CURRENT_USER\\A", "H", {RegistryType::Binary, hexBytes("0102")}));

    const QByteArray written = textOf(*file);
    // An added key is set off by one empty line before and one after it. Where two added blocks or
    // an old key follow, the empty line is shared and not doubled. Keys that were in the file
    // without empty lines between them get none.
    EXPECT_EQ(written, QByteArray("REGEDIT4\r\n; a comment\r\n[HKEY_CURRENT_USER\\A]\r\n"
                                  "\"X\" = \"1\"\r\n\"H\"=hex:01,\\\r\n  02\r\n"
                                  "[HKEY_CURRENT_USER\\B]\r\n\"Y\"=DWORD:2\r\n\"New\"=\"s\"\r\n"
                                  "[HKEY_CURRENT_USER\\a]\r\n\"X\"=\"s\"\r\n\r\n"
                                  "[HKEY_CURRENT_USER\\A\\Sub]\r\n"
                                  "\"S\"=\"a longer text than before\"\r\n\r\n"
                                  "[HKEY_CURRENT_USER\\C]\r\n\"Z\"=hex:7f\r\n\r\n"
                                  "[HKEY_CURRENT_USER\\D]\r\n\r\n"));
    const auto back = RegistryFile::parse(written);
    ASSERT_TRUE(back);
    // Both the edited model and one read from its text are asked, so edits must be visible to
    // lookups at once and not only after the file is read again.
    const RegistryFile *models[] = {&*file, &*back};
    for (const RegistryFile *model : models) {
        EXPECT_EQ(valueOf(model->lookup("HKEY_CURRENT_USER\\a\\sub", "s")), longer);
        EXPECT_EQ(valueOf(model->lookup("HKEY_CURRENT_USER\\A", "x")), shorter);
        EXPECT_EQ(valueOf(model->lookup("HKEY_CURRENT_USER\\A", "H")),
                  (RegistryValue{RegistryType::Binary, hexBytes("0102")}));
    }
}

TEST(RegistryFileRoundTrip, AddedLinesFollowTheFilesLineEndsAndEncoding)
{
    // A key and a value added to each kind of file, and a value of the file
    // changed: what is added takes the file's own form.
    const struct
    {
        const char *name;
        QByteArray text;
        QByteArray expected;
    } cases[] = {
        {"line feeds", "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"old\"\n",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"new\"\n\"W\"=\"w\"\n"
         "\n[HKEY_CURRENT_USER\\N]\n\n"},
        {"carriage returns alone", "REGEDIT4\r\r[HKEY_CURRENT_USER\\K]\r\"V\"=\"old\"\r",
         "REGEDIT4\r\r[HKEY_CURRENT_USER\\K]\r\"V\"=\"new\"\r\"W\"=\"w\"\r"
         "\r[HKEY_CURRENT_USER\\N]\r\r"},
        {"no line end after the last line", "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"old\"",
         "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"new\"\r\n\"W\"=\"w\"\r\n"
         "\r\n[HKEY_CURRENT_USER\\N]\r\n\r\n"},
        {"byte order mark of UTF-8",
         "\xEF\xBB\xBFREGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"old\"\n\n",
         "\xEF\xBB\xBFREGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"new\"\n\"W\"=\"w\"\n\n"
         "[HKEY_CURRENT_USER\\N]\n\n"},
        {"the registry editor's UTF-16",
         utf16("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n"
               "\"V\"=\"old\"\r\n\r\n"),
         utf16("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n"
               "\"V\"=\"new\"\r\n\"W\"=\"w\"\r\n\r\n[HKEY_CURRENT_USER\\N]\r\n\r\n")},
    };
    for (const auto &c : cases) {
        // One row has no line end after its last line. The replaced V line then gains CR LF, the
        // line end of the lines above, because W has to start on a line of its own.
        auto file = RegistryFile::parse(c.text);
        ASSERT_TRUE(file) << c.name;
        ASSERT_TRUE(file->setValue(Key, "V", {RegistryType::String, raw("new\0")})) << c.name;
        // W follows the last value of the key and not the empty line behind it. This shows in the
        // rows whose text ends in an empty line, where W stands in front of that line.
        ASSERT_TRUE(file->setValue(Key, "W", {RegistryType::String, raw("w\0")})) << c.name;
        // N is added at the end with an empty line before it. If the file already ends in one,
        // that line serves and no second is written.
        ASSERT_TRUE(file->createKey("HKEY_CURRENT_USER\\N")) << c.name;
        EXPECT_EQ(textOf(*file), c.expected) << c.name;
    }
}

TEST(RegistryFileRoundTrip, HexTextsOfTheRegistryEditorsExportStayUtf16)
{
    // Read as UTF-8 like every text; written back in the file's own form.
    auto file = RegistryFile::parse(
        utf16("Windows Registry Editor Version "
              "5.00\r\n[HKEY_CURRENT_USER\\K]\r\n\"E\"=hex(2):41,00,00,00\r\n"));
    ASSERT_TRUE(file);
    // The model holds text as UTF-8, here C3 A9 and one zero. In this kind of file the hex bytes
    // are UTF-16, so the same text is written as e9,00 and 00,00. Under a REGEDIT4 header the hex
    // bytes are the data itself.
    const RegistryValue text{RegistryType::ExpandString, raw("\xC3\xA9\0")};
    ASSERT_TRUE(file->setValue(Key, "E", text));
    EXPECT_EQ(textOf(*file),
              utf16("Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\K]\r\n"
                    "\"E\"=hex(2):e9,00,00,00\r\n"));
    EXPECT_EQ(valueOf(RegistryFile::parse(textOf(*file))->lookup(Key, "E")), text);
}

TEST(RegistryFileRoundTrip, AByteOrderMarkInsideAUtf16TextIsText)
{
    const auto wide = [](const char16_t *text) {
        return QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char *>(text),
                          qsizetype(std::char_traits<char16_t>::length(text)) * 2);
    };
    // A second mark before the header: the header is not the first text, as
    // with two marks of UTF-8, and the file is not taken (so never rewritten
    // without the mark).
    EXPECT_FALSE(RegistryFile::parse(wide(u"\uFEFFWindows Registry Editor Version 5.00\r\n")));
    EXPECT_FALSE(RegistryFile::parse("\xEF\xBB\xBF\xEF\xBB\xBFREGEDIT4\n"));

    // A text value that begins with the mark reads with it.
    const auto file = RegistryFile::parse(
        wide(u"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\K]\r\n"
             u"\"E\"=hex(2):ff,fe,41,00,00,00\r\n"));
    ASSERT_TRUE(file);
    // ff,fe is the character U+FEFF, 41,00 is A and 00,00 the closing zero, which gives EF BB BF
    // 41 00 in UTF-8. The literal is split before the A because \xBFA would be read as one escape.
    EXPECT_EQ(valueOf(file->lookup(Key, "E")),
              (RegistryValue{RegistryType::ExpandString, raw("\xEF\xBB\xBF"
                                                             "A\0")}));
}

TEST(RegistryFileRoundTrip, LongHexDataWrapsAndReadsBack)
{
    QByteArray data;
    // The conversion to char keeps the low eight bits. As 7 and 256 share no factor, all 256 byte
    // values occur in the data.
    for (int i = 0; i < 1000; ++i)
        data.append(char(i * 7));
    RegistryFile model;
    ASSERT_TRUE(model.createKey(Key));
    ASSERT_TRUE(model.setValue(Key, "V", {RegistryType::Binary, data}));
    const QByteArray text = textOf(model);
    // The length counts everything in front of the line feed, so the backslash that continues a
    // line has to fit into the 80 as well.
    for (const QByteArray &line : text.split('\n'))
        EXPECT_LE(line.size(), 80) << line.data();
    const auto back = RegistryFile::parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(valueOf(back->lookup(Key, "V")).data, data);
}

// ---- keys -----------------------------------------------------------------

TEST(RegistryFileKeys, NewKeysListTheirParentsAndKeepTreeOrder)
{
    auto file = RegistryFile::parse("REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\n"
                                    "[HKEY_CURRENT_USER\\A\\X]\n\n[HKEY_CURRENT_USER\\Z]\n\n");
    ASSERT_TRUE(file);
    // B goes behind X, the child that is already there, and not into alphabetical order. It still
    // has to come before Z, which is outside A.
    ASSERT_TRUE(file->createKey("HKEY_CURRENT_USER\\A\\B"));
    // N is not in the file either, so it gets a listing of its own in front of N\M.
    ASSERT_TRUE(file->createKey("HKEY_CURRENT_USER\\N\\M"));
    QList<QByteArray> paths;
    for (const QByteArray &line : textOf(*file).split('\n')) {
        // Taking two from the length drops both brackets. This relies on the line feed being the
        // whole line end; a carriage return would leave the closing bracket in the path.
        if (line.startsWith('['))
            paths.append(line.mid(1, line.size() - 2));
    }
    EXPECT_EQ(paths, (QList<QByteArray>{"HKEY_CURRENT_USER\\A", "HKEY_CURRENT_USER\\A\\X",
                                        "HKEY_CURRENT_USER\\A\\B", "HKEY_CURRENT_USER\\Z",
                                        "HKEY_CURRENT_USER\\N", "HKEY_CURRENT_USER\\N\\M"}));
}

TEST(RegistryFileKeys, AKeyWithListedChildrenExistsAndTakesValues)
{
    auto file = RegistryFile::parse("REGEDIT4\n[HKEY_CURRENT_USER\\A\\B]\n");
    ASSERT_TRUE(file);
    // A has no line of its own and exists only through A\B, and the lower-case spelling has to
    // find it too.
    EXPECT_TRUE(file->keyExists("HKEY_CURRENT_USER\\a"));
    EXPECT_TRUE(file->keyExists("HKEY_CURRENT_USER\\A\\b"));
    EXPECT_FALSE(file->keyExists("HKEY_CURRENT_USER\\A\\B\\C"));
    EXPECT_FALSE(file->keyExists("HKEY_CURRENT_USER\\A\\"));
    // AB begins with the same characters as A, so a parent may be matched only where a backslash
    // follows it.
    EXPECT_FALSE(file->keyExists("HKEY_CURRENT_USER\\AB"));

    // The file has no listing of A to put the value under, yet the call has to succeed, since
    // keyExists reports the key.
    EXPECT_TRUE(file->setValue("HKEY_CURRENT_USER\\A", "V", {RegistryType::String, "x"}));
    EXPECT_EQ(lookupOf(file->lookup("HKEY_CURRENT_USER\\A", "V")), Lookup::Found);
}

TEST(RegistryFileKeys, RefusesPathsAndNamesTheFileCannotHold)
{
    RegistryFile file;
    // Refused are the empty path, an empty part between two backslashes, a backslash at the end, a
    // line break, which would split the bracketed line, and a blank in front.
    for (const QByteArray &path :
         {QByteArray(""), QByteArray("HKEY_CURRENT_USER\\\\A"),
          QByteArray("HKEY_CURRENT_USER\\A\\"), QByteArray("HKEY_CURRENT_USER\\A\nB"),
          QByteArray(" HKEY_CURRENT_USER\\A")})
        EXPECT_FALSE(file.createKey(path)) << path.data();
    // Compared with a fresh model, so a refused path may not leave even a parent key behind.
    EXPECT_EQ(textOf(file), textOf(RegistryFile())) << "no key added";
    // With the key in place, the next refusal can only come from the line break in the name.
    ASSERT_TRUE(file.createKey(Key));
    EXPECT_FALSE(file.setValue(Key, "two\nlines", {RegistryType::String, "x"}));
    // Setting a value does not create its key; callers have to use createKey first.
    EXPECT_FALSE(file.setValue("HKEY_CURRENT_USER\\Missing", "V", {RegistryType::String, "x"}));
}
