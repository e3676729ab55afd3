// The profile format on a file's bytes. Reading and writing share one line
// scanner so that a write always edits the very line a read would take.
#include "core/ini_codec.h"

#include <cstddef>
#include <string>

namespace vcl::core {

namespace {

// The characters of a file, read in place. The line scanner below works on
// either kind, so that a UTF-16LE file is read and written in its own
// characters, never as bytes. Names and values are 8-bit text; a character is
// compared with one byte of it as Latin-1, which is also how a byte goes into
// a UTF-16LE file.

// An 8-bit file: a character per byte.
class ByteChars {
public:
    explicit ByteChars(const IniBytes& Bytes) : FBytes(Bytes) {}
    std::size_t size() const { return FBytes.Size(); }
    unsigned operator[](std::size_t I) const { return FBytes.At(I); }
    // The first Ch in [Begin, End), or End.
    std::size_t FindIn(unsigned Ch, std::size_t Begin, std::size_t End) const
    {
        return FBytes.Find(static_cast<unsigned char>(Ch), Begin, End);
    }
    std::size_t FindLf(std::size_t Start) const
    {
        const std::size_t at = FindIn('\n', Start, size());
        return at == size() ? std::string::npos : at;
    }
    // Where character I starts in the file.
    std::size_t ByteAt(std::size_t I) const { return I; }
    std::string Encoded(const std::string& Text) const { return Text; }
    std::string Text(std::size_t Begin, std::size_t End) const
    {
        std::string text;
        text.reserve(End - Begin);
        for (std::size_t i = Begin; i < End; ++i) text += static_cast<char>(FBytes.At(i));
        return text;
    }

private:
    const IniBytes& FBytes;
};

// A UTF-16LE file: the 16-bit units after the BOM. A last odd byte is no
// character, so every edit lands before it. A unit beyond Latin-1 reads as
// '?' (the reader's text is 8-bit) but matches no byte of a name or value.
class Utf16Chars {
public:
    explicit Utf16Chars(const IniBytes& Bytes) : FBytes(Bytes), FSize((Bytes.Size() - 2) / 2) {}
    std::size_t size() const { return FSize; }
    unsigned operator[](std::size_t I) const
    {
        return FBytes.At(2 + 2 * I) | static_cast<unsigned>(FBytes.At(3 + 2 * I)) << 8;
    }
    std::size_t FindIn(unsigned Ch, std::size_t Begin, std::size_t End) const
    {
        for (std::size_t i = Begin; i < End; ++i)
            if ((*this)[i] == Ch) return i;
        return End;
    }
    std::size_t FindLf(std::size_t Start) const
    {
        const std::size_t at = FindIn('\n', Start, FSize);
        return at == FSize ? std::string::npos : at;
    }
    std::size_t ByteAt(std::size_t I) const { return 2 + 2 * I; }
    std::string Encoded(const std::string& Text) const
    {
        std::string wide;
        wide.reserve(2 * Text.size());
        for (const char c : Text) {
            wide += c;
            wide += '\0';
        }
        return wide;
    }
    std::string Text(std::size_t Begin, std::size_t End) const
    {
        std::string text;
        text.reserve(End - Begin);
        for (std::size_t i = Begin; i < End; ++i) {
            const unsigned unit = (*this)[i];
            text += unit <= 0xFF ? static_cast<char>(unit) : '?';
        }
        return text;
    }

private:
    const IniBytes& FBytes;
    std::size_t FSize;
};

// A string's bytes.
class StringBytes : public IniBytes {
public:
    explicit StringBytes(const std::string& Bytes) : FBytes(Bytes) {}
    std::size_t Size() const override { return FBytes.size(); }
    unsigned char At(std::size_t I) const override { return static_cast<unsigned char>(FBytes[I]); }
    std::size_t Find(unsigned char B, std::size_t Begin, std::size_t End) const override
    {
        const std::size_t at = FBytes.find(static_cast<char>(B), Begin);
        return at == std::string::npos || at > End ? End : at;
    }

private:
    const std::string& FBytes;
};

unsigned Latin1(char c) { return static_cast<unsigned char>(c); }

// CR counts as a blank so that CR LF, CR CR LF and a lone CR at the end of
// the file all end a line's text the same way.
bool IsBlank(unsigned c) { return c == ' ' || c == '\t' || c == '\v' || c == '\r'; }

unsigned LowerAscii(unsigned c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Characters [Begin, End) spell Text, or spell it but for ASCII case.
template <class Chars>
bool Spells(const Chars& C, std::size_t Begin, std::size_t End, const std::string& Text,
            bool IgnoreCase)
{
    if (End - Begin != Text.size()) return false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const unsigned a = C[Begin + i];
        const unsigned b = Latin1(Text[i]);
        if (IgnoreCase ? LowerAscii(a) != LowerAscii(b) : a != b) return false;
    }
    return true;
}

// Positions [Begin, End) with blanks removed at both ends.
template <class Chars>
void Trim(const Chars& C, std::size_t& Begin, std::size_t& End)
{
    while (Begin < End && IsBlank(C[Begin])) ++Begin;
    while (End > Begin && IsBlank(C[End - 1])) --End;
}

// The first Ch in [Begin, End), or End.
template <class Chars>
std::size_t FindIn(const Chars& C, unsigned Ch, std::size_t Begin, std::size_t End)
{
    return C.FindIn(Ch, Begin, End);
}

enum class LineKind { Blank, Comment, Header, Key, Other };

// One line of the file: everything up to its LF.
struct Line {
    std::size_t Next = 0;   // first character of the following line
    bool HasBreak = false;  // ended by LF (the last line may not be)
    LineKind Kind = LineKind::Blank;
    std::size_t NameBegin = 0;  // section or key name, trimmed
    std::size_t NameEnd = 0;
    std::size_t ValueBegin = 0;  // key value, trimmed, quotes still on
    std::size_t ValueEnd = 0;
};

template <class Chars>
Line ReadLine(const Chars& C, std::size_t Start)
{
    Line line;
    const std::size_t lf = C.FindLf(Start);
    const std::size_t end = lf == std::string::npos ? C.size() : lf;
    line.HasBreak = lf != std::string::npos;
    line.Next = line.HasBreak ? lf + 1 : end;

    std::size_t begin = Start;
    std::size_t textEnd = end;
    Trim(C, begin, textEnd);
    if (begin == textEnd) return line;

    if (C[begin] == ';') {
        line.Kind = LineKind::Comment;
    } else if (C[begin] == '[') {
        line.Kind = LineKind::Header;
        line.NameBegin = begin + 1;
        line.NameEnd = FindIn(C, ']', begin + 1, textEnd);
        Trim(C, line.NameBegin, line.NameEnd);
    } else {
        const std::size_t eq = FindIn(C, '=', begin, textEnd);
        if (eq == textEnd) {
            line.Kind = LineKind::Other;
            return line;
        }
        line.Kind = LineKind::Key;
        line.NameBegin = begin;
        line.NameEnd = eq;
        Trim(C, line.NameBegin, line.NameEnd);
        line.ValueBegin = eq + 1;
        line.ValueEnd = textEnd;
        Trim(C, line.ValueBegin, line.ValueEnd);
    }
    return line;
}

template <class Chars>
bool HasName(const Chars& C, const Line& L, const std::string& Name)
{
    return Spells(C, L.NameBegin, L.NameEnd, Name, true);
}

// What the scan of the first section named Section found.
struct Place {
    bool SectionFound = false;
    bool KeyFound = false;
    Line KeyLine;              // when KeyFound
    std::size_t InsertAt = 0;  // after the section's last non-blank line
    bool InsertNeedsBreak = false;
};

template <class Chars>
Place Find(const Chars& C, const std::string& Section, const std::string& Key)
{
    Place place;
    std::size_t pos = 0;
    // Lines before the first header belong to no section and are skipped.
    while (pos < C.size()) {
        const Line line = ReadLine(C, pos);
        pos = line.Next;
        if (line.Kind == LineKind::Header && HasName(C, line, Section)) {
            place.SectionFound = true;
            place.InsertAt = line.Next;
            place.InsertNeedsBreak = !line.HasBreak;
            break;
        }
    }
    if (!place.SectionFound) return place;

    while (pos < C.size()) {
        const Line line = ReadLine(C, pos);
        pos = line.Next;
        if (line.Kind == LineKind::Header) break;
        if (line.Kind == LineKind::Key && HasName(C, line, Key)) {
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

bool IsQuote(unsigned c) { return c == '"' || c == '\''; }

// The key line's value without one outer pair of matching quotes.
template <class Chars>
void Unquote(const Chars& C, const Line& L, std::size_t& Begin, std::size_t& End)
{
    Begin = L.ValueBegin;
    End = L.ValueEnd;
    if (End - Begin >= 2 && IsQuote(C[Begin]) && C[End - 1] == C[Begin]) {
        ++Begin;
        --End;
    }
}

template <class Chars>
std::optional<std::string> Lookup(const Chars& C, const std::string& Section,
                                  const std::string& Key, std::size_t Limit)
{
    const Place place = Find(C, Section, Key);
    if (!place.KeyFound) return std::nullopt;
    std::size_t begin = 0;
    std::size_t end = 0;
    Unquote(C, place.KeyLine, begin, end);
    return C.Text(begin, end - begin > Limit ? begin + Limit : end);
}

// The change in characters: Removed at Offset replaced by the 8-bit text
// Inserted, then put in the file's own bytes.
template <class Chars>
IniSplice Splice(const Chars& C, std::size_t Offset, std::size_t Removed,
                 const std::string& Inserted)
{
    const std::size_t at = C.ByteAt(Offset);
    return IniSplice{at, C.ByteAt(Offset + Removed) - at, C.Encoded(Inserted)};
}

template <class Chars>
std::optional<IniSplice> Assignment(const Chars& C, const std::string& Section,
                                    const std::string& Key, const std::string& Value)
{
    const Place place = Find(C, Section, Key);
    if (!place.SectionFound) {
        std::string added = "[" + Section + "]\r\n" + Key + "=" + Value + "\r\n";
        if (C.size() > 0 && C[C.size() - 1] != '\n') added = "\r\n" + added;
        return Splice(C, C.size(), 0, added);
    }
    if (place.KeyFound) {
        // The value as read decides equality, so a quoted equal value stays too.
        std::size_t begin = 0;
        std::size_t end = 0;
        Unquote(C, place.KeyLine, begin, end);
        if (Spells(C, begin, end, Value, false)) return std::nullopt;
        const Line& line = place.KeyLine;
        return Splice(C, line.ValueBegin, line.ValueEnd - line.ValueBegin, Value);
    }
    std::string added = Key + "=" + Value + "\r\n";
    if (place.InsertNeedsBreak) added = "\r\n" + added;
    return Splice(C, place.InsertAt, 0, added);
}

}  // namespace

bool IniIsUtf16(const IniBytes& Bytes)
{
    return Bytes.Size() >= 2 && Bytes.At(0) == 0xFF && Bytes.At(1) == 0xFE;
}

bool IniIsUtf16(const std::string& Bytes) { return IniIsUtf16(StringBytes(Bytes)); }

std::optional<std::string> IniLookup(const IniBytes& Bytes, const std::string& Section,
                                     const std::string& Key, std::size_t Limit)
{
    if (IniIsUtf16(Bytes)) return Lookup(Utf16Chars(Bytes), Section, Key, Limit);
    return Lookup(ByteChars(Bytes), Section, Key, Limit);
}

std::optional<std::string> IniLookup(const std::string& Bytes, const std::string& Section,
                                     const std::string& Key)
{
    return IniLookup(StringBytes(Bytes), Section, Key, std::string::npos);
}

std::optional<IniSplice> IniAssignment(const IniBytes& Bytes, const std::string& Section,
                                       const std::string& Key, const std::string& Value)
{
    if (IniIsUtf16(Bytes)) return Assignment(Utf16Chars(Bytes), Section, Key, Value);
    return Assignment(ByteChars(Bytes), Section, Key, Value);
}

std::optional<IniSplice> IniAssignment(const std::string& Bytes, const std::string& Section,
                                       const std::string& Key, const std::string& Value)
{
    return IniAssignment(StringBytes(Bytes), Section, Key, Value);
}

}  // namespace vcl::core
