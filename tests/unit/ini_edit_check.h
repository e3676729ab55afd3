// What a write of one key may do to a settings file, checked from the bytes
// before and after: change that key's line, insert one line at the end of its
// section, or append the section, and leave every other character as it was.
// The rules are stated on a file's characters, none lost: the bytes of an
// 8-bit file, the 16-bit units of a UTF-16LE one. Shared by the unit tests and
// the fuzz targets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "core/ini_codec.h"

namespace inicheck {

using Chars = std::u16string;

// 8-bit text (a name or a value) as characters: its bytes as Latin-1. Never
// a file: text that starts with FF FE is still two characters.
inline Chars Widened(const std::string& Text)
{
    Chars chars;
    for (const char c : Text) chars += static_cast<char16_t>(static_cast<unsigned char>(c));
    return chars;
}

// A file's characters: each byte of an 8-bit file, or the units after the BOM
// of a UTF-16LE file (a last odd byte is no character).
inline Chars CharsOf(const std::string& Bytes)
{
    if (!vcl::core::IniIsUtf16(Bytes)) return Widened(Bytes);
    Chars chars;
    for (std::size_t i = 2; i + 1 < Bytes.size(); i += 2)
        chars += static_cast<char16_t>(static_cast<unsigned char>(Bytes[i]) |
                                       static_cast<unsigned char>(Bytes[i + 1]) << 8);
    return chars;
}

// What a reader takes from characters: Latin-1 as itself, any other as '?'.
inline std::string ReaderText(const Chars& C)
{
    std::string text;
    for (const char16_t c : C) text += c <= 0xFF ? static_cast<char>(c) : '?';
    return text;
}

inline bool Blank(char16_t c) { return c == ' ' || c == '\t' || c == '\v' || c == '\r'; }

inline Chars Trimmed(const Chars& S)
{
    std::size_t b = 0;
    std::size_t e = S.size();
    while (b < e && Blank(S[b])) ++b;
    while (e > b && Blank(S[e - 1])) --e;
    return S.substr(b, e - b);
}

inline bool SameNoCase(const Chars& A, const Chars& B)
{
    auto lower = [](char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : c; };
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(),
                      [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// The value of Key in the first section named Section, unquoted, as the
// reading rules state it line by line; nullopt when missing.
inline std::optional<Chars> Lookup(const Chars& File, const std::string& Section,
                                   const std::string& Key)
{
    bool inSection = false;
    std::size_t start = 0;
    while (start < File.size()) {
        std::size_t lf = File.find(u'\n', start);
        if (lf == Chars::npos) lf = File.size();
        const Chars text = Trimmed(File.substr(start, lf - start));
        start = lf + 1;
        if (text.empty()) continue;
        if (text[0] == '[') {
            if (inSection) return std::nullopt;  // only the first such section counts
            const std::size_t close = text.find(u']');
            inSection = SameNoCase(Trimmed(text.substr(1, close - 1)), Widened(Section));
            continue;
        }
        const std::size_t eq = text.find(u'=');
        if (!inSection || text[0] == ';' || eq == Chars::npos) continue;
        if (!SameNoCase(Trimmed(text.substr(0, eq)), Widened(Key))) continue;
        Chars value = Trimmed(text.substr(eq + 1));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

// True when a value written as is reads back as is: no line break, no blanks
// at its ends, no outer pair of quotes.
inline bool ReadsBackAsIs(const std::string& Value)
{
    if (Value.find('\n') != std::string::npos || Value.find('\r') != std::string::npos)
        return false;
    if (Trimmed(Widened(Value)) != Widened(Value)) return false;
    const bool quoted =
        Value.size() >= 2 && (Value[0] == '"' || Value[0] == '\'') && Value.back() == Value[0];
    return !quoted;
}

inline std::size_t CommonPrefix(const Chars& A, const Chars& B)
{
    std::size_t n = 0;
    while (n < A.size() && n < B.size() && A[n] == B[n]) ++n;
    return n;
}

// The key line's text up to and including its first '=', or nullopt when the
// line is not a key line of Key.
inline std::optional<Chars> KeyPart(const Chars& Line, const std::string& Key)
{
    const Chars text = Trimmed(Line);
    if (text.empty() || text[0] == ';' || text[0] == '[') return std::nullopt;
    const std::size_t eq = Line.find(u'=');
    if (eq == Chars::npos || !SameNoCase(Trimmed(Line.substr(0, eq)), Widened(Key)))
        return std::nullopt;
    return Line.substr(0, eq + 1);
}

// The one line of Before that changed: same key part, nothing else outside it.
inline bool IsLineReplaced(const Chars& Before, const Chars& After, const std::string& Key)
{
    const std::size_t p = CommonPrefix(Before, After);
    const std::size_t lineStart = p == 0 ? 0 : Before.rfind(u'\n', p - 1) + 1;
    const std::size_t lf = Before.find(u'\n', lineStart);
    const std::size_t lineEnd = lf == Chars::npos ? Before.size() : lf;
    const Chars rest = Before.substr(lineEnd);
    if (After.size() < lineStart + rest.size()) return false;
    if (After.compare(After.size() - rest.size(), rest.size(), rest) != 0) return false;
    const Chars oldLine = Before.substr(lineStart, lineEnd - lineStart);
    const Chars newLine = After.substr(lineStart, After.size() - rest.size() - lineStart);
    if (newLine.find(u'\n') != Chars::npos) return false;
    // The CR of a CR LF belongs to the line break, which stays.
    const std::size_t lastText = oldLine.find_last_not_of(u'\r');
    const Chars crs = lastText == Chars::npos ? oldLine : oldLine.substr(lastText + 1);
    if (newLine.size() < crs.size() ||
        newLine.compare(newLine.size() - crs.size(), crs.size(), crs) != 0)
        return false;
    const std::optional<Chars> oldKey = KeyPart(oldLine, Key);
    return oldKey && KeyPart(newLine, Key) == oldKey;
}

// Only blank lines stand between Pos and the next header (or the end).
inline bool AtSectionEnd(const Chars& File, std::size_t Pos)
{
    while (Pos < File.size()) {
        const std::size_t lf = File.find(u'\n', Pos);
        const std::size_t end = lf == Chars::npos ? File.size() : lf;
        const Chars text = Trimmed(File.substr(Pos, end - Pos));
        if (!text.empty()) return text[0] == '[';
        Pos = end + 1;
    }
    return true;
}

// Key=Value inserted at a line start of Before at the end of a section, with
// CR LF first when Before's last line had no break.
inline bool IsLineInserted(const Chars& Before, const Chars& After, const std::string& Key,
                           const std::string& Value)
{
    const Chars line = Widened(Key + "=" + Value + "\r\n");
    const bool lastLineOpen = !Before.empty() && Before.back() != '\n';
    const Chars added = lastLineOpen ? u"\r\n" + line : line;
    if (After.size() != Before.size() + line.size() && After.size() != Before.size() + added.size())
        return false;
    const std::size_t p = CommonPrefix(Before, After);
    for (std::size_t k = p >= added.size() ? p - added.size() : 0; k <= p; ++k) {
        const bool atEnd = k == Before.size();
        const Chars& insert = atEnd ? added : line;
        if (!atEnd && (k == 0 || Before[k - 1] != '\n')) continue;
        if (After.size() == Before.size() + insert.size() &&
            After.compare(0, k, Before, 0, k) == 0 &&
            After.compare(k, insert.size(), insert) == 0 &&
            After.compare(k + insert.size(), Chars::npos, Before, k) == 0 &&
            AtSectionEnd(Before, k))
            return true;
    }
    return false;
}

inline bool IsSectionAppended(const Chars& Before, const Chars& After, const std::string& Section,
                              const std::string& Key, const std::string& Value)
{
    const bool lastLineOpen = !Before.empty() && Before.back() != '\n';
    return After == Before + Widened((lastLineOpen ? "\r\n" : "") + ("[" + Section + "]\r\n") +
                                     Key + "=" + Value + "\r\n");
}

// Empty when the bytes After are what writing Value to Key in Section may
// make of the bytes Before; otherwise what is wrong. A UTF-16LE file keeps its
// BOM and a last odd byte, and what is written goes in as 8-bit characters.
inline std::string CheckWrite(const std::string& Before, const std::string& After,
                              const std::string& Section, const std::string& Key,
                              const std::string& Value)
{
    const bool utf16 = vcl::core::IniIsUtf16(Before);
    if (vcl::core::IniIsUtf16(After) != utf16) return "the file's encoding changed";
    if (utf16 && (After.size() % 2 != Before.size() % 2 ||
                  (Before.size() % 2 == 1 && After.back() != Before.back())))
        return "the last odd byte moved or changed";
    const Chars before = CharsOf(Before);
    const Chars after = CharsOf(After);
    const std::optional<Chars> old = Lookup(before, Section, Key);
    if (old == Widened(Value)) return After == Before ? "" : "an equal value changed the file";
    if (ReadsBackAsIs(Value) && (vcl::core::IniLookup(After, Section, Key) != Value ||
                                 Lookup(after, Section, Key) != Widened(Value)))
        return "the value written does not read back";
    if (old && After == Before) return "";  // the raw text was Value already (quoted)
    if (old) return IsLineReplaced(before, after, Key) ? "" : "more than the key's line changed";
    if (IsLineInserted(before, after, Key, Value) ||
        IsSectionAppended(before, after, Section, Key, Value))
        return "";
    return "not one line inserted at a section's end nor the section appended";
}

}  // namespace inicheck
