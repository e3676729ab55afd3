// Resources compiled into a Linux executable as byte arrays (see resources/).
#pragma once

#include <cstddef>
#include <string>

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

// The named resource Name, or null when there is none. (String resources are
// read by LoadStr.)
const NamedResource* FindNamedResource(const std::string& Name);

}  // namespace vcl::embedded
