// Settings files in the Windows profile (INI) format.
#pragma once

#include <string>

// One settings file; every read and write goes to the file itself, nothing is
// cached between calls.
class TIniFile {
public:
    explicit TIniFile(std::string FileName);
    ~TIniFile();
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
    std::string FFileName;
    // A lock the platform may hold from the first write until the object is
    // released, so that one object's writes reach the file together.
    int FWriteLock = -1;
};
