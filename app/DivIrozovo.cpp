// The launcher's entry point.
#include "DivIrozovoMain.h"

int main()
{
    try {
        Application->Initialize();
        Application->CreateForm(fDivIrozovoMain);
        Application->Run();
    } catch (const std::exception& E) {
        // A failure of the start-up itself (or of the message loop) is shown
        // like any other error, but the program cannot go on: it fails.
        Application->ShowException(E);
        return 1;
    } catch (...) {
        Application->ShowException(Exception("Unknown error"));
        return 1;
    }
    return 0;
}
