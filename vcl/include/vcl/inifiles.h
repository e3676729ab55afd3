// Settings files in the Windows profile (INI) format.
#pragma once

#include <memory>
#include <string>

// One settings file, for one operation: the object opens the file when first
// asked and keeps it, and what it wrote, until it is released. A write that
// the file cannot take fails at once; what the system holds back reaches the
// file when the object is released, all of it together.
class TIniFile {
public:
    explicit TIniFile(std::string FileName);
    // Writes what is held back; throws EIniFileException "Unable to write to
    // <file>" when that fails (not while another exception is under way: the
    // held writes are then dropped).
    ~TIniFile() noexcept(false);
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return FFileName; }

    // The value's text, or Default when the file, section or key is missing.
    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const;
    // The value read as a whole number (decimal, or hexadecimal after $, x or
    // 0x), or Default when it is missing or not such a number.
    int ReadInteger(const std::string& Section, const std::string& Ident, int Default) const;

    // Throws EIniFileException "Unable to write to <file>" when the write fails.
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value);
    void WriteInteger(const std::string& Section, const std::string& Ident, int Value);

private:
    // What the platform keeps for the operation, such as a lock held from the
    // first write until the object is released and the writes held back.
    struct Impl;

    std::string FFileName;
    std::unique_ptr<Impl> FImpl;
};
