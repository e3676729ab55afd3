// The Windows profile (INI) format on raw bytes: what a lookup reads and what
// a write of one key turns the file into, as the Windows profile functions do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vcl::core {

// The longest value text a reader takes (the program reads through a buffer of
// 2048 characters including the terminating NUL).
constexpr std::size_t IniValueLimit = 2047;

// A file's bytes as the codec reads them: a string, or a file read through a
// small window (vcl/posix), so that a huge file is never held whole.
class IniBytes {
public:
    virtual ~IniBytes() = default;
    virtual std::size_t Size() const = 0;
    // The byte at I, which is below Size().
    virtual unsigned char At(std::size_t I) const = 0;
    // Where the first byte B in [Begin, End) is, or End.
    virtual std::size_t Find(unsigned char B, std::size_t Begin, std::size_t End) const = 0;
};

// True for bytes the profile functions treat as UTF-16LE: they start with
// FF FE. Such a file is read and written in its own 16-bit characters. Names
// and values are 8-bit text whose bytes stand for the Latin-1 characters; a
// character beyond Latin-1 reads as '?' but matches no '?' of a name or value.
// Every edit is made in UTF-16LE before a last odd byte, and the BOM, that
// byte and every other character stay. Anything else, FE FF or FF FE further
// on included, is 8-bit bytes.
bool IniIsUtf16(const std::string& Bytes);
bool IniIsUtf16(const IniBytes& Bytes);

// The value of Key in the first section named Section (names match without
// regard to ASCII case), trimmed and unquoted, or nullopt when the section or
// key is missing. Not truncated to IniValueLimit.
std::optional<std::string> IniLookup(const std::string& Bytes, const std::string& Section,
                                     const std::string& Key);
// The same, the value cut to its first Limit characters.
std::optional<std::string> IniLookup(const IniBytes& Bytes, const std::string& Section,
                                     const std::string& Key, std::size_t Limit);

// One change to a file's bytes: Removed bytes at Offset replaced by Inserted.
struct IniSplice {
    std::size_t Offset = 0;
    std::size_t Removed = 0;
    std::string Inserted;
    // Makes the change to Bytes, which must be the bytes it was worked out on.
    void ApplyTo(std::string& Bytes) const { Bytes.replace(Offset, Removed, Inserted); }
};

// The change that setting Key in Section to Value makes to Bytes: the first
// matching key's value is replaced in place; a missing key is inserted at the
// end of its section; a missing section is appended at the end of the file.
// Every other byte stays. Nullopt when the file holds that value already.
std::optional<IniSplice> IniAssignment(const std::string& Bytes, const std::string& Section,
                                       const std::string& Key, const std::string& Value);
std::optional<IniSplice> IniAssignment(const IniBytes& Bytes, const std::string& Section,
                                       const std::string& Key, const std::string& Value);

}  // namespace vcl::core
