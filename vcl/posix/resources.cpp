// Look-ups in the resource tables compiled into a Linux executable.
#include "embedded_resources.h"

#include <string>

#include "vcl/sysutils.h"

namespace vcl::embedded {

const NamedResource* FindNamedResource(const std::string& Name)
{
    for (const auto* r = NamedResources; r->Data; ++r)
        if (Name == r->Name) return r;
    return nullptr;
}

}  // namespace vcl::embedded

std::string LoadStr(int Ident)
{
    for (const auto* r = vcl::embedded::StringResources; r->Data; ++r)
        if (r->Ident == Ident) return std::string(reinterpret_cast<const char*>(r->Data), r->Size);
    return {};
}
