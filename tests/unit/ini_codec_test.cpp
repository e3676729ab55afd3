// The profile format on bytes: the table of observed files, read and written,
// plus the cases where the program had to choose.
#include "core/ini_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ini_assign.h"
#include "ini_edit_check.h"
#include "tsv.h"

namespace {

using initest::IniAssign;
using vcl::core::IniLookup;
using Row = std::map<std::string, std::string>;
using namespace std::string_literals;

// "<DEF>" in the table: the key is missing and the reader gets its default.
std::optional<std::string> Expected(const std::string& Cell)
{
    if (Cell == "<DEF>") return std::nullopt;
    return testdata::Unescape(Cell);
}

const std::vector<Row>& Cases()
{
    static const std::vector<Row> rows = testdata::ReadTable("ini_cases.tsv");
    return rows;
}

TEST(IniCodec, TableHasCases) { ASSERT_FALSE(Cases().empty()); }

// read = observed (the Windows functions give this), windows (what Windows
// gives where Wine differs) or chosen (the program's choice, Windows unknown).
TEST(IniCodec, ReadsTheTable)
{
    for (const Row& row : Cases()) {
        SCOPED_TRACE(row.at("name"));
        const std::string& read = row.at("read");
        EXPECT_TRUE(read == "observed" || read == "windows" || read == "chosen") << read;
        const std::string bytes = testdata::Unescape(row.at("input"));
        EXPECT_EQ(IniLookup(bytes, "Metrics", "Left"), Expected(row.at("left")));
        EXPECT_EQ(IniLookup(bytes, "Metrics", "Top"), Expected(row.at("top")));
    }
}

// write = exact (Windows writes exactly "after"), likely (Windows is expected
// to), windows (Windows writes "after", Wine rewrites the whole file) or edit (only the edit rule
// is known: one line changed or inserted, or the section appended, every other byte kept). A
// UTF-16LE file follows the rule in its characters.
TEST(IniCodec, WritesTheTable)
{
    for (const Row& row : Cases()) {
        SCOPED_TRACE(row.at("name"));
        const std::string before = testdata::Unescape(row.at("input"));
        const std::string middle = IniAssign(before, "Metrics", "Left", "-5");
        const std::string after = IniAssign(middle, "Metrics", "Top", "7");
        EXPECT_EQ(inicheck::CheckWrite(before, middle, "Metrics", "Left", "-5"), "");
        EXPECT_EQ(inicheck::CheckWrite(middle, after, "Metrics", "Top", "7"), "");
        const std::string& write = row.at("write");
        if (write == "exact" || write == "likely" || write == "windows") {
            EXPECT_EQ(after, testdata::Unescape(row.at("after")));
        } else {
            EXPECT_EQ(write, "edit");
        }
        // Every other value of the file reads as before.
        EXPECT_EQ(IniLookup(after, "Other", "A"), IniLookup(before, "Other", "A"));
    }
}

// Writing back the value just read leaves every file as it was.
TEST(IniCodec, EqualValueKeepsTheBytes)
{
    for (const Row& row : Cases()) {
        SCOPED_TRACE(row.at("name"));
        const std::string bytes = testdata::Unescape(row.at("input"));
        for (const char* key : {"Left", "Top"}) {
            const std::optional<std::string> value = IniLookup(bytes, "Metrics", key);
            if (value) {
                EXPECT_EQ(IniAssign(bytes, "Metrics", key, *value), bytes) << key;
            }
        }
    }
}

TEST(IniCodec, LongLinesAndNames)
{
    const std::string digits(70000, '1');
    const std::string zeros = std::string(2997, '0') + "319";
    const std::string comment = ";" + std::string(70000, 'C');
    const std::string section = "[" + std::string(70000, 'S') + "]";
    const struct {
        std::string Name, Input;
        std::optional<std::string> Left, Top;
        std::string After;
    } cases[] = {
        // Windows keeps the length modulo 65536 here; the program reads it all
        // (and the number rule rejects it either way).
        {"long value", "[Metrics]\r\nLeft=" + digits + "\r\nTop=2\r\n", digits, "2",
         "[Metrics]\r\nLeft=-5\r\nTop=7\r\n"},
        {"leading zeros", "[Metrics]\r\nLeft=" + zeros + "\r\nTop=2\r\n", zeros, "2",
         "[Metrics]\r\nLeft=-5\r\nTop=7\r\n"},
        {"long comment", comment + "\r\n[Metrics]\r\nLeft=1\r\n", "1", std::nullopt,
         comment + "\r\n[Metrics]\r\nLeft=-5\r\nTop=7\r\n"},
        {"long section name", section + "\r\nA=1\r\n[Metrics]\r\nLeft=1\r\n", "1", std::nullopt,
         section + "\r\nA=1\r\n[Metrics]\r\nLeft=-5\r\nTop=7\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IniLookup(c.Input, "Metrics", "Left"), c.Left);
        EXPECT_EQ(IniLookup(c.Input, "Metrics", "Top"), c.Top);
        EXPECT_EQ(IniAssign(IniAssign(c.Input, "Metrics", "Left", "-5"), "Metrics", "Top", "7"),
                  c.After);
    }
    const std::string longName(100000, 'k');
    const std::string longSection(100000, 's');
    const std::string file = "[" + longSection + "]\r\n" + longName + "=v\r\n";
    EXPECT_EQ(IniLookup(file, longSection, longName), "v");
    EXPECT_EQ(IniLookup(IniAssign(file, longSection, longName, digits), longSection, longName),
              digits);
}

// How names match: ASCII case ignored, the whole name, blanks at the ends
// trimmed, blanks inside kept.
TEST(IniCodec, NameMatching)
{
    const struct {
        std::string Bytes, Section, Key;
        std::optional<std::string> Expected;
    } cases[] = {
        {"[metrics]\r\nLEFT=1\r\n", "METRICS", "left", "1"},
        {"[Metrics]\r\nLeft=1\r\n", "Metric", "Left", std::nullopt},
        {"[Metrics]\r\nLeft=1\r\n", "Metrics2", "Left", std::nullopt},
        {"[Metrics]\r\nLeft=1\r\n", "Metrics", "Lef", std::nullopt},
        {"[Metrics]\r\nLeft=1\r\n", "Metrics", "Left2", std::nullopt},
        {"[ Met rics ]\r\nLeft=1\r\n", "Met rics", "Left", "1"},
        {"[\xC9t\xE9]\r\nLeft=1\r\n", "\xC9t\xE9", "Left", "1"},
        {"[\xC9t\xE9]\r\nLeft=1\r\n", "\xE9t\xE9", "Left", std::nullopt},  // not ASCII
        {"Left=1\r\n", "", "Left", std::nullopt},  // lines before any header
        {"[]\r\nLeft=1\r\n", "", "Left", "1"},
        {"[Metrics]\r\n=319\r\n", "Metrics", "", "319"},
        {"[Metrics]\r\n\t Left \v=1\r\n", "Metrics", "Left", "1"},
        {"[Metrics]\r\nLeft=1\r\n[Other]\r\nTop=2\r\n", "Metrics", "Top", std::nullopt},
        {"[Metrics]\nLeft=1\n[Other]\n[metrics]\nTop=2\n", "Metrics", "Top", std::nullopt},
        {"  [Metrics]  \r\nLeft=1\r\n", "Metrics", "Left", "1"},
        {"[Metrics]=5\r\nLeft=1\r\n", "Metrics", "Left", "1"},
        {"[Metrics]\r\n[Left=1\r\n", "Metrics", "Left", std::nullopt},  // a header, not a key
        {"[Metrics]\r\n;Left=1\r\nLeft=2\r\n", "Metrics", "Left", "2"},
        {"[Metrics]\r\n  ;Left=1\r\n", "Metrics", "Left", std::nullopt},
        {"[Metrics]\r\n#Left=1\r\n", "Metrics", "#Left", "1"},  // '#' is no comment
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Bytes));
        EXPECT_EQ(IniLookup(c.Bytes, c.Section, c.Key), c.Expected);
    }
}

// Where the write rule leaves the bytes open, the program's choices, pinned
// down: the value is replaced between its first and last non-blank character,
// new lines end with CR LF and go after the section's last non-blank line.
TEST(IniCodec, WriteChoices)
{
    const struct {
        std::string Name, Before, Key, Value, After;
    } cases[] = {
        {"blanks around the value stay", "[Metrics]\r\n  Left  =  319  \r\nTop=2\r\n", "Left", "-5",
         "[Metrics]\r\n  Left  =  -5  \r\nTop=2\r\n"},
        {"LF-only line keeps its LF", "[Metrics]\nLeft=1\nTop=2\n", "Left", "-5",
         "[Metrics]\nLeft=-5\nTop=2\n"},
        {"CR CR LF kept", "[Metrics]\r\r\nLeft=1\r\r\n", "Left", "-5",
         "[Metrics]\r\r\nLeft=-5\r\r\n"},
        {"inserted line ends with CR LF", "[Metrics]\nLeft=1\n", "Top", "7",
         "[Metrics]\nLeft=1\nTop=7\r\n"},
        {"blank lines stay before the next header", "[Metrics]\r\nA=1\r\n\r\n[Other]\r\n", "Top",
         "7", "[Metrics]\r\nA=1\r\nTop=7\r\n\r\n[Other]\r\n"},
        {"blank lines at the end stay after it", "[Metrics]\r\nA=1\r\n\r\n\r\n", "Top", "7",
         "[Metrics]\r\nA=1\r\nTop=7\r\n\r\n\r\n"},
        {"last line without a break", "[Metrics]\r\nLeft=1", "Top", "7",
         "[Metrics]\r\nLeft=1\r\nTop=7\r\n"},
        {"header alone without a break", "[Metrics]", "Top", "7", "[Metrics]\r\nTop=7\r\n"},
        {"lone CR at the end is no break", "[Other]\r\nA=1\r", "Top", "7",
         "[Other]\r\nA=1\r\r\n[Metrics]\r\nTop=7\r\n"},
        {"section appended after a last line without a break", "[Other]\r\nA=1", "Top", "7",
         "[Other]\r\nA=1\r\n[Metrics]\r\nTop=7\r\n"},
        {"empty value gets the new one", "[Metrics]\r\nLeft=   \r\n", "Left", "-5",
         "[Metrics]\r\nLeft=-5   \r\n"},
        {"quoted value replaced with its quotes", "[Metrics]\r\nLeft=  \"319\"  \r\n", "Left", "-5",
         "[Metrics]\r\nLeft=  -5  \r\n"},
        {"quoted equal value stays", "[Metrics]\r\nLeft=\"-5\"\r\n", "Left", "-5",
         "[Metrics]\r\nLeft=\"-5\"\r\n"},
        {"a line without '=' is no key", "[Metrics]\r\nLeft\r\n", "Left", "-5",
         "[Metrics]\r\nLeft\r\nLeft=-5\r\n"},
        {"NUL is an ordinary byte",
         "[Metrics]\r\nLeft=3\0"
         "19\r\n"s,
         "Left", "-5", "[Metrics]\r\nLeft=-5\r\n"},
        {"header without ']' ends at the line end", "[Metrics\r\nLeft=1\r\n", "Left", "-5",
         "[Metrics\r\nLeft=-5\r\n"},
        {"header name ends at the first ']'", "[Metrics]]\r\nLeft=1\r\n", "Left", "-5",
         "[Metrics]]\r\nLeft=-5\r\n"},
        {"BOM on its own line stays", "\xEF\xBB\xBF\r\n[Metrics]\r\nLeft=1\r\n", "Top", "7",
         "\xEF\xBB\xBF\r\n[Metrics]\r\nLeft=1\r\nTop=7\r\n"},
        {"BOM glued to a header: no header", "\xEF\xBB\xBF[Metrics]\r\nLeft=1\r\n", "Top", "7",
         "\xEF\xBB\xBF[Metrics]\r\nLeft=1\r\n[Metrics]\r\nTop=7\r\n"},
        {"values are written as given", "[Metrics]\r\nLeft=1\r\n", "Left", " a=b ; c ",
         "[Metrics]\r\nLeft= a=b ; c \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string after = IniAssign(c.Before, "Metrics", c.Key, c.Value);
        EXPECT_EQ(after, c.After);
        EXPECT_EQ(inicheck::CheckWrite(c.Before, after, "Metrics", c.Key, c.Value), "");
    }
}

TEST(IniCodec, Utf16)
{
    const struct {
        std::string Bytes;
        bool Utf16;
    } cases[] = {
        {"", false},
        {"\xFF", false},
        {"\xFF\xFE", true},
        {std::string("\xFF\xFE[\0M\0]\0", 8), true},
        {"\xFE\xFF", false},  // big-endian: Windows reads it as ANSI bytes
        {"\xEF\xBB\xBF[Metrics]", false},
        {"[Metrics]\xFF\xFE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Bytes));
        EXPECT_EQ(vcl::core::IniIsUtf16(c.Bytes), c.Utf16);
    }
}

// A UTF-16LE file is read and written in its characters, never as bytes.
TEST(IniCodec, Utf16EditsCharacters)
{
    const auto wide = [](const std::string& Text) {
        std::string bytes = "\xFF\xFE";
        for (const char c : Text) bytes += std::string{c, '\0'};
        return bytes;
    };
    const std::string bom = "\xFF\xFE";       // U+FEFF after the first two bytes
    const std::string gurmukhi = "\x5B\x0A";  // U+0A5B, its bytes '[' and LF
    // Read as bytes, these would seem to hold [Metrics] and Left=1; as UTF-16
    // they are other characters, and 23 bytes leave one odd byte at the end.
    const std::string tricky = "\xFF\xFE\r\n[Metrics]\r\nLeft=1\r\n";
    EXPECT_EQ(IniLookup(tricky, "Metrics", "Left"), std::nullopt);
    EXPECT_EQ(IniAssign(tricky, "Metrics", "Left", "2"),
              tricky.substr(0, 22) + wide("\r\n[Metrics]\r\nLeft=2\r\n").substr(2) + "\n");

    const struct {
        std::string Name, Before, Key, Value, After;
    } cases[] = {
        {"value replaced in place", wide("[Metrics]\r\nLeft=1\r\nTop=2\r\n"), "Left", "-123",
         wide("[Metrics]\r\nLeft=-123\r\nTop=2\r\n")},
        {"key inserted at the end of its section", wide("[Metrics]\nLeft=1\n[B]\nC=D"), "Top", "7",
         wide("[Metrics]\nLeft=1\nTop=7\r\n[B]\nC=D")},
        {"an odd last byte stays last", wide("[Metrics]\r\nLeft=1") + "X", "Top", "7",
         wide("[Metrics]\r\nLeft=1\r\nTop=7\r\n") + "X"},
        {"names match without regard to case", wide("[mETRICS]\r\nleft = 1 \r\n"), "Left", "5",
         wide("[mETRICS]\r\nleft = 5 \r\n")},
        {"8-bit text goes in as Latin-1", wide("[Metrics]\r\n"), "Name", "caf\xE9",
         wide("[Metrics]\r\nName=caf\xE9\r\n")},
        {"the BOM and an odd byte alone", "\xFF\xFEX", "Top", "7",
         wide("[Metrics]\r\nTop=7\r\n") + "X"},
        {"an odd last LF is no line break", wide("[Metrics]") + "\n", "Top", "7",
         wide("[Metrics]\r\nTop=7\r\n") + "\n"},
        {"a BOM further on is a character",
         wide("[Metrics]\r\n") + bom + wide("Left=1\r\n").substr(2), "Left", "-5",
         wide("[Metrics]\r\n") + bom + wide("Left=1\r\nLeft=-5\r\n").substr(2)},
        // U+0A5B reads as '?', yet a '?' of a name or value is another character.
        {"a name's '?' is no other character",
         wide("[Metrics]\r\n") + gurmukhi + wide("=1\r\n").substr(2), "?", "2",
         wide("[Metrics]\r\n") + gurmukhi + wide("=1\r\n?=2\r\n").substr(2)},
        {"a value's '?' is written over another character",
         wide("[Metrics]\r\nLeft=") + gurmukhi + wide("\r\n").substr(2), "Left", "?",
         wide("[Metrics]\r\nLeft=?\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IniAssign(c.Before, "Metrics", c.Key, c.Value), c.After);
        EXPECT_EQ(IniLookup(c.After, "Metrics", c.Key), c.Value);
    }

    // Characters beyond Latin-1 read as '?' and are kept unit for unit.
    const std::string other = std::string("\xFF\xFE[\0M\0]\0\n\0N\0=\0\xAC\x20\x5B\x0A\n\0", 20);
    EXPECT_EQ(IniLookup(other, "M", "N"), "??");
    EXPECT_EQ(IniAssign(other, "M", "Top", "7"), other + std::string("T\0o\0p\0=\0"
                                                                     "7\0\r\0\n\0",
                                                                     14));
}

// The checker itself must reject what a broken writer would do.
TEST(IniEditCheck, RejectsBadEdits)
{
    const std::string before = "[Metrics]\r\nLeft=1\r\n; note\r\n[Other]\r\nA=1\r\n";
    const struct {
        std::string Name, After, Key, Value;
    } bad[] = {
        {"other line changed too", "[Metrics]\r\nLeft=-5\r\n; Note\r\n[Other]\r\nA=1\r\n", "Left",
         "-5"},
        {"line break changed", "[Metrics]\r\nLeft=-5\n; note\r\n[Other]\r\nA=1\r\n", "Left", "-5"},
        {"key respelled", "[Metrics]\r\nLEFT=-5\r\n; note\r\n[Other]\r\nA=1\r\n", "Left", "-5"},
        {"value not written", before, "Left", "-5"},
        {"inserted at the end of the file",
         "[Metrics]\r\nLeft=1\r\n; note\r\n[Other]\r\nA=1\r\nTop=7\r\n", "Top", "7"},
        {"inserted before the comment",
         "[Metrics]\r\nLeft=1\r\nTop=7\r\n; note\r\n[Other]\r\nA=1\r\n", "Top", "7"},
        {"normalised file", "[Metrics]\r\nLeft=1\r\nTop=7\r\n[Other]\r\nA=1\r\n", "Top", "7"},
        {"section appended though present", before + "[Metrics]\r\nTop=7\r\n", "Top", "7"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.Name);
        EXPECT_NE(inicheck::CheckWrite(before, c.After, "Metrics", c.Key, c.Value), "");
    }
    EXPECT_NE(inicheck::CheckWrite("[Other]\r\nA=1", "[Other]\r\nA=1[Metrics]\r\nTop=7\r\n",
                                   "Metrics", "Top", "7"),
              "");  // glued onto the last line
    EXPECT_EQ(
        inicheck::CheckWrite(before, "[Metrics]\r\nLeft=1\r\n; note\r\nTop=7\r\n[Other]\r\nA=1\r\n",
                             "Metrics", "Top", "7"),
        "");
}

// In a UTF-16LE file the checker holds the rules to characters, none lost.
TEST(IniEditCheck, RejectsBadUtf16Edits)
{
    const auto wide = [](const std::string& Text) {
        std::string bytes;
        for (const char c : Text) bytes += std::string{c, '\0'};
        return bytes;
    };
    const std::string euro = "\xAC\x20";  // U+20AC, read as '?'
    const std::string before =
        "\xFF\xFE" + wide("[Metrics]\r\nLeft=1\r\n;") + euro + wide("\r\n") + "X";
    const std::string good =
        "\xFF\xFE" + wide("[Metrics]\r\nLeft=-5\r\n;") + euro + wide("\r\n") + "X";
    ASSERT_EQ(inicheck::CheckWrite(before, good, "Metrics", "Left", "-5"), "");
    const struct {
        std::string Name, After, Value;
    } bad[] = {
        {"BOM dropped", good.substr(2), "-5"},
        {"odd byte dropped", good.substr(0, good.size() - 1), "-5"},
        {"odd byte moved", good.substr(0, good.size() - 3) + "X" + good.substr(good.size() - 3, 2),
         "-5"},
        {"character beyond Latin-1 made '?'",
         "\xFF\xFE" + wide("[Metrics]\r\nLeft=-5\r\n;?\r\n") + "X", "-5"},
        {"'?' written as another character",
         "\xFF\xFE" + wide("[Metrics]\r\nLeft=") + euro + wide("5\r\n;") + euro + wide("\r\n") +
             "X",
         "?5"},
        {"edited as bytes", before + "\r\n[Metrics]\r\nLeft=-5\r\n", "-5"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.Name);
        EXPECT_NE(inicheck::CheckWrite(before, c.After, "Metrics", "Left", c.Value), "");
    }
}

}  // namespace
