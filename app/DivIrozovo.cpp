// The launcher's entry point.
#include <cstdio>

#include "DivIrozovoMain.h"

int main()
{
    try {
        Application->Initialize();
    } catch (const std::exception& E) {
        std::fprintf(stderr, "DivIrozovo: %s\n", E.what());
        return 1;
    }
    Application->CreateForm(fDivIrozovoMain);
    Application->Run();
    return 0;
}
