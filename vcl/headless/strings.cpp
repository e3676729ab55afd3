// String resources on the headless desktop: the program's own texts,
// compiled in as the Linux build has them.
#include <string>

#include "embedded_resources.h"
#include "vcl/sysutils.h"

std::string LoadStr(int Ident)
{
    for (const auto* r = vcl::embedded::StringResources; r->Data; ++r)
        if (r->Ident == Ident) return std::string(reinterpret_cast<const char*>(r->Data), r->Size);
    return {};
}
