// What a write of one key may do to a settings file, checked from the bytes
// before and after: change that key's line, insert one line at the end of its
// section, or append the section, and leave every other byte as it was.
// Shared by the unit tests and the fuzz targets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "core/ini_codec.h"

namespace inicheck {

// A UTF-16LE file's characters, one byte each, as a reader takes them: the
// Latin-1 range as itself, any other character as '?'. The BOM and a last odd
// byte are no characters. Other bytes are returned as they are.
inline std::string ReadableText(const std::string& Bytes)
{
    if (!vcl::core::IniIsUtf16(Bytes)) return Bytes;
    std::string text;
    for (std::size_t i = 2; i + 1 < Bytes.size(); i += 2) {
        const unsigned unit =
            static_cast<unsigned char>(Bytes[i]) + 256u * static_cast<unsigned char>(Bytes[i + 1]);
        text += unit < 256 ? static_cast<char>(unit) : '?';
    }
    return text;
}

inline bool Blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\r'; }

inline std::string Trimmed(const std::string& S)
{
    std::size_t b = 0;
    std::size_t e = S.size();
    while (b < e && Blank(S[b])) ++b;
    while (e > b && Blank(S[e - 1])) --e;
    return S.substr(b, e - b);
}

inline bool SameNoCase(const std::string& A, const std::string& B)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// True when a value written as is reads back as is: no line break, no blanks
// at its ends, no outer pair of quotes.
inline bool ReadsBackAsIs(const std::string& Value)
{
    if (Value.find('\n') != std::string::npos || Value.find('\r') != std::string::npos)
        return false;
    if (Trimmed(Value) != Value) return false;
    const bool quoted =
        Value.size() >= 2 && (Value[0] == '"' || Value[0] == '\'') && Value.back() == Value[0];
    return !quoted;
}

inline std::size_t CommonPrefix(const std::string& A, const std::string& B)
{
    std::size_t n = 0;
    while (n < A.size() && n < B.size() && A[n] == B[n]) ++n;
    return n;
}

// The key line's text up to and including its first '=', or nullopt when the
// line is not a key line of Key.
inline std::optional<std::string> KeyPart(const std::string& Line, const std::string& Key)
{
    const std::string text = Trimmed(Line);
    if (text.empty() || text[0] == ';' || text[0] == '[') return std::nullopt;
    const std::size_t eq = Line.find('=');
    if (eq == std::string::npos || !SameNoCase(Trimmed(Line.substr(0, eq)), Key))
        return std::nullopt;
    return Line.substr(0, eq + 1);
}

// The one line of Before that changed: same key part, nothing else outside it.
inline bool IsLineReplaced(const std::string& Before, const std::string& After,
                           const std::string& Key)
{
    const std::size_t p = CommonPrefix(Before, After);
    const std::size_t lineStart = p == 0 ? 0 : Before.rfind('\n', p - 1) + 1;
    const std::size_t lf = Before.find('\n', lineStart);
    const std::size_t lineEnd = lf == std::string::npos ? Before.size() : lf;
    const std::string rest = Before.substr(lineEnd);
    if (After.size() < lineStart + rest.size()) return false;
    if (After.compare(After.size() - rest.size(), rest.size(), rest) != 0) return false;
    const std::string oldLine = Before.substr(lineStart, lineEnd - lineStart);
    const std::string newLine = After.substr(lineStart, After.size() - rest.size() - lineStart);
    if (newLine.find('\n') != std::string::npos) return false;
    // The CR of a CR LF belongs to the line break, which stays.
    const std::size_t lastText = oldLine.find_last_not_of('\r');
    const std::string crs = lastText == std::string::npos ? oldLine : oldLine.substr(lastText + 1);
    if (newLine.size() < crs.size() ||
        newLine.compare(newLine.size() - crs.size(), crs.size(), crs) != 0)
        return false;
    const std::optional<std::string> oldKey = KeyPart(oldLine, Key);
    return oldKey && KeyPart(newLine, Key) == oldKey;
}

// Only blank lines stand between Pos and the next header (or the end).
inline bool AtSectionEnd(const std::string& Bytes, std::size_t Pos)
{
    while (Pos < Bytes.size()) {
        const std::size_t lf = Bytes.find('\n', Pos);
        const std::size_t end = lf == std::string::npos ? Bytes.size() : lf;
        const std::string text = Trimmed(Bytes.substr(Pos, end - Pos));
        if (!text.empty()) return text[0] == '[';
        Pos = end + 1;
    }
    return true;
}

// Key=Value inserted at a line start of Before at the end of a section, with
// CR LF first when Before's last line had no break.
inline bool IsLineInserted(const std::string& Before, const std::string& After,
                           const std::string& Key, const std::string& Value)
{
    const std::string line = Key + "=" + Value + "\r\n";
    const bool lastLineOpen = !Before.empty() && Before.back() != '\n';
    const std::string added = lastLineOpen ? "\r\n" + line : line;
    if (After.size() != Before.size() + line.size() && After.size() != Before.size() + added.size())
        return false;
    const std::size_t p = CommonPrefix(Before, After);
    for (std::size_t k = p >= added.size() ? p - added.size() : 0; k <= p; ++k) {
        const bool atEnd = k == Before.size();
        const std::string& insert = atEnd ? added : line;
        if (!atEnd && (k == 0 || Before[k - 1] != '\n')) continue;
        if (After.size() == Before.size() + insert.size() &&
            After.compare(0, k, Before, 0, k) == 0 &&
            After.compare(k, insert.size(), insert) == 0 &&
            After.compare(k + insert.size(), std::string::npos, Before, k) == 0 &&
            AtSectionEnd(Before, k))
            return true;
    }
    return false;
}

inline bool IsSectionAppended(const std::string& Before, const std::string& After,
                              const std::string& Section, const std::string& Key,
                              const std::string& Value)
{
    const bool lastLineOpen = !Before.empty() && Before.back() != '\n';
    return After == Before + (lastLineOpen ? "\r\n" : "") + "[" + Section + "]\r\n" + Key + "=" +
                        Value + "\r\n";
}

// Empty when After is what writing Value to Key in Section may make of Before;
// otherwise what is wrong.
inline std::string CheckWrite(const std::string& Before, const std::string& After,
                              const std::string& Section, const std::string& Key,
                              const std::string& Value)
{
    const std::optional<std::string> old = vcl::core::IniLookup(Before, Section, Key);
    if (old == Value) return After == Before ? "" : "an equal value changed the file";
    if (ReadsBackAsIs(Value) && vcl::core::IniLookup(After, Section, Key) != Value)
        return "the value written does not read back";
    if (old && After == Before) return "";  // the raw text was Value already (quoted)
    if (old) return IsLineReplaced(Before, After, Key) ? "" : "more than the key's line changed";
    if (IsLineInserted(Before, After, Key, Value) ||
        IsSectionAppended(Before, After, Section, Key, Value))
        return "";
    return "not one line inserted at a section's end nor the section appended";
}

}  // namespace inicheck
