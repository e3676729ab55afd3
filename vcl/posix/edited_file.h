// A file's bytes with changes made to them, without the file being held in
// memory: the unchanged runs stay in the file, read through a small window,
// and only the changed text is kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/ini_codec.h"
#include "posix/safe_replace.h"

namespace vcl::posix {

class EditedFile : public vcl::core::IniBytes {
public:
    // No file: no bytes.
    EditedFile() = default;
    // The first Size bytes of the open file Fd, which must stay open as long
    // as this object reads it. A read that fails or ends early throws
    // ReplaceFailed.
    EditedFile(int Fd, std::size_t Size);

    std::size_t Size() const override { return FSize; }
    unsigned char At(std::size_t I) const override;
    std::size_t Find(unsigned char B, std::size_t Begin, std::size_t End) const override;

    // Makes Change, worked out on the bytes as they are now.
    void Apply(const vcl::core::IniSplice& Change);
    // True when the bytes are those of the file.
    bool Unchanged() const;
    // The bytes as runs of the file and new text, in order.
    const NewContent& Content() const { return FContent; }

private:
    const char* Window(std::size_t At, std::size_t& Available) const;

    int FFd = -1;
    std::size_t FSize = 0;
    std::size_t FFileSize = 0;
    NewContent FContent;
    // The last bytes read from the file.
    mutable std::vector<char> FWindow;
    mutable std::size_t FWindowStart = 0;
    mutable std::size_t FWindowLength = 0;
};

}  // namespace vcl::posix
