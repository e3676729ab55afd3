// The running executable: its path and its string resources.
#include <unistd.h>

#include <string>
#include <vector>

#include "core/backend.h"
#include "embedded_resources.h"
#include "vcl/sysutils.h"

std::string vcl::backend::ExecutablePath()
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) throw Exception("Cannot find the program's own path");
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

const char* vcl::backend::PathDelimiters() { return "/"; }

std::string LoadStr(int Ident)
{
    for (const auto* r = vcl::embedded::StringResources; r->Data; ++r)
        if (r->Ident == Ident) return std::string(reinterpret_cast<const char*>(r->Data), r->Size);
    return {};
}
