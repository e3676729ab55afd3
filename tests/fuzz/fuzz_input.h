// Splitting a fuzz input into the names and value of one settings access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzinput {

// Names the program and the fuzzer use; all read back as written.
inline const char* const Sections[] = {"Metrics", "metrics", "Other", "", "a b"};
inline const char* const Keys[] = {"Left", "TOP", "A", "", "k e"};

struct Access {
    std::string Section, Key, Value, Bytes;
};

// Byte 0 picks the names; the value runs to the first LF (CR and LF never
// occur in it); the rest is the file.
inline Access Split(const std::uint8_t* Data, std::size_t Size)
{
    Access access;
    if (Size == 0) return access;
    access.Section = Sections[Data[0] % 5];
    access.Key = Keys[(Data[0] / 5) % 5];
    const std::string rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    const std::size_t lf = rest.find('\n');
    access.Value = rest.substr(0, lf);
    for (char& c : access.Value)
        if (c == '\r') c = ' ';
    access.Bytes = lf == std::string::npos ? std::string() : rest.substr(lf + 1);
    return access;
}

}  // namespace fuzzinput
