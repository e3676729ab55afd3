// Exceptions and the few file-name helpers the program uses.
#pragma once

#include <stdexcept>
#include <string>

// Base of every error the program raises; its message is what the error box shows.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Msg) : std::runtime_error(Msg) {}
    std::string Message() const { return what(); }
};

// Raised when a settings file cannot be written.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// The path with its extension (from the last '.' not followed by a path
// delimiter) replaced by Extension, or Extension appended when there is none.
std::string ChangeFileExt(const std::string& FileName, const std::string& Extension);

// A string resource of the executable, by its identifier; empty when missing.
std::string LoadStr(int Ident);
