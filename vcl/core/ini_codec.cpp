// The profile format on raw bytes. Reading and writing share one line scanner
// so that a write always edits the very line a read would take.
#include "core/ini_codec.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace vcl::core {

namespace {

// CR counts as a blank so that CR LF, CR CR LF and a lone CR at the end of
// the file all end a line's text the same way.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\r'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view A, std::string_view B)
{
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (LowerAscii(A[i]) != LowerAscii(B[i])) return false;
    return true;
}

// Positions [Begin, End) with blanks removed at both ends.
void Trim(const std::string& Bytes, std::size_t& Begin, std::size_t& End)
{
    while (Begin < End && IsBlank(Bytes[Begin])) ++Begin;
    while (End > Begin && IsBlank(Bytes[End - 1])) --End;
}

// The first C in [Begin, End), or End.
std::size_t FindIn(const std::string& Bytes, char C, std::size_t Begin, std::size_t End)
{
    for (std::size_t i = Begin; i < End; ++i)
        if (Bytes[i] == C) return i;
    return End;
}

enum class LineKind { Blank, Comment, Header, Key, Other };

// One line of the file: everything up to its LF.
struct Line {
    std::size_t Next = 0;   // first byte of the following line
    bool HasBreak = false;  // ended by LF (the last line may not be)
    LineKind Kind = LineKind::Blank;
    std::size_t NameBegin = 0;  // section or key name, trimmed
    std::size_t NameEnd = 0;
    std::size_t ValueBegin = 0;  // key value, trimmed, quotes still on
    std::size_t ValueEnd = 0;
};

Line ReadLine(const std::string& Bytes, std::size_t Start)
{
    Line line;
    const std::size_t lf = Bytes.find('\n', Start);
    const std::size_t end = lf == std::string::npos ? Bytes.size() : lf;
    line.HasBreak = lf != std::string::npos;
    line.Next = line.HasBreak ? lf + 1 : end;

    std::size_t begin = Start;
    std::size_t textEnd = end;
    Trim(Bytes, begin, textEnd);
    if (begin == textEnd) return line;

    if (Bytes[begin] == ';') {
        line.Kind = LineKind::Comment;
    } else if (Bytes[begin] == '[') {
        line.Kind = LineKind::Header;
        line.NameBegin = begin + 1;
        line.NameEnd = FindIn(Bytes, ']', begin + 1, textEnd);
        Trim(Bytes, line.NameBegin, line.NameEnd);
    } else {
        const std::size_t eq = FindIn(Bytes, '=', begin, textEnd);
        if (eq == textEnd) {
            line.Kind = LineKind::Other;
            return line;
        }
        line.Kind = LineKind::Key;
        line.NameBegin = begin;
        line.NameEnd = eq;
        Trim(Bytes, line.NameBegin, line.NameEnd);
        line.ValueBegin = eq + 1;
        line.ValueEnd = textEnd;
        Trim(Bytes, line.ValueBegin, line.ValueEnd);
    }
    return line;
}

std::string_view Name(const std::string& Bytes, const Line& L)
{
    return std::string_view(Bytes).substr(L.NameBegin, L.NameEnd - L.NameBegin);
}

// What the scan of the first section named Section found.
struct Place {
    bool SectionFound = false;
    bool KeyFound = false;
    Line KeyLine;              // when KeyFound
    std::size_t InsertAt = 0;  // after the section's last non-blank line
    bool InsertNeedsBreak = false;
};

Place Find(const std::string& Bytes, const std::string& Section, const std::string& Key)
{
    Place place;
    std::size_t pos = 0;
    // Lines before the first header belong to no section and are skipped.
    while (pos < Bytes.size()) {
        const Line line = ReadLine(Bytes, pos);
        pos = line.Next;
        if (line.Kind == LineKind::Header && SameName(Name(Bytes, line), Section)) {
            place.SectionFound = true;
            place.InsertAt = line.Next;
            place.InsertNeedsBreak = !line.HasBreak;
            break;
        }
    }
    if (!place.SectionFound) return place;

    while (pos < Bytes.size()) {
        const Line line = ReadLine(Bytes, pos);
        pos = line.Next;
        if (line.Kind == LineKind::Header) break;
        if (line.Kind == LineKind::Key && SameName(Name(Bytes, line), Key)) {
            place.KeyFound = true;
            place.KeyLine = line;
            return place;
        }
        if (line.Kind != LineKind::Blank) {
            place.InsertAt = line.Next;
            place.InsertNeedsBreak = !line.HasBreak;
        }
    }
    return place;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

std::string Unquoted(const std::string& Bytes, const Line& L)
{
    std::size_t begin = L.ValueBegin;
    std::size_t end = L.ValueEnd;
    if (end - begin >= 2 && IsQuote(Bytes[begin]) && Bytes[end - 1] == Bytes[begin]) {
        ++begin;
        --end;
    }
    return Bytes.substr(begin, end - begin);
}

// A UTF-16LE file as the profile functions see it: one character a byte, in
// an 8-bit code page. The Latin-1 range maps to itself, so that an 8-bit value
// written into the file reads back as it was; every other character is '?',
// which no name of the program holds. Each byte stands for the two at
// 2 + 2 * its offset, so an edit found here is made on the file's own
// characters. A last odd byte is no character.
std::string Narrowed(const std::string& Bytes)
{
    std::string narrow;
    narrow.reserve(Bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < Bytes.size(); i += 2) {
        const unsigned unit = static_cast<unsigned char>(Bytes[i]) |
                              static_cast<unsigned>(static_cast<unsigned char>(Bytes[i + 1])) << 8;
        narrow += unit <= 0xFF ? static_cast<char>(unit) : '?';
    }
    return narrow;
}

std::string Widened(const std::string& Text)
{
    std::string wide;
    wide.reserve(Text.size() * 2);
    for (const char c : Text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

std::optional<std::string> Lookup(const std::string& Bytes, const std::string& Section,
                                  const std::string& Key)
{
    const Place place = Find(Bytes, Section, Key);
    if (!place.KeyFound) return std::nullopt;
    return Unquoted(Bytes, place.KeyLine);
}

std::optional<IniSplice> Assignment(const std::string& Bytes, const std::string& Section,
                                    const std::string& Key, const std::string& Value)
{
    const Place place = Find(Bytes, Section, Key);
    if (!place.SectionFound) {
        std::string added = "[" + Section + "]\r\n" + Key + "=" + Value + "\r\n";
        if (!Bytes.empty() && Bytes.back() != '\n') added = "\r\n" + added;
        return IniSplice{Bytes.size(), 0, std::move(added)};
    }
    if (place.KeyFound) {
        // The value as read decides equality, so a quoted equal value stays too.
        if (Unquoted(Bytes, place.KeyLine) == Value) return std::nullopt;
        const Line& line = place.KeyLine;
        return IniSplice{line.ValueBegin, line.ValueEnd - line.ValueBegin, Value};
    }
    std::string added = Key + "=" + Value + "\r\n";
    if (place.InsertNeedsBreak) added = "\r\n" + added;
    return IniSplice{place.InsertAt, 0, std::move(added)};
}

}  // namespace

bool IniIsUtf16(const std::string& Bytes)
{
    return Bytes.size() >= 2 && Bytes[0] == '\xFF' && Bytes[1] == '\xFE';
}

std::optional<std::string> IniLookup(const std::string& Bytes, const std::string& Section,
                                     const std::string& Key)
{
    if (IniIsUtf16(Bytes)) return Lookup(Narrowed(Bytes), Section, Key);
    return Lookup(Bytes, Section, Key);
}

std::optional<IniSplice> IniAssignment(const std::string& Bytes, const std::string& Section,
                                       const std::string& Key, const std::string& Value)
{
    if (!IniIsUtf16(Bytes)) return Assignment(Bytes, Section, Key, Value);
    std::optional<IniSplice> change = Assignment(Narrowed(Bytes), Section, Key, Value);
    if (!change) return std::nullopt;
    return IniSplice{2 + 2 * change->Offset, 2 * change->Removed, Widened(change->Inserted)};
}

std::string IniAssign(const std::string& Bytes, const std::string& Section, const std::string& Key,
                      const std::string& Value)
{
    const std::optional<IniSplice> change = IniAssignment(Bytes, Section, Key, Value);
    if (!change) return Bytes;
    std::string out = Bytes;
    out.replace(change->Offset, change->Removed, change->Inserted);
    return out;
}

}  // namespace vcl::core
