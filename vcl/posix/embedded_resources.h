// Resources compiled into a Linux executable as byte arrays (see resources/).
#pragma once

#include <cstddef>

namespace vcl::embedded {

struct NamedResource {
    const char* Name;
    const unsigned char* Data;
    std::size_t Size;
};

struct StringResource {
    int Ident;
    const unsigned char* Data;
    std::size_t Size;
};

// Each table ends with an entry whose Data is null.
extern const NamedResource NamedResources[];
extern const StringResource StringResources[];

}  // namespace vcl::embedded
