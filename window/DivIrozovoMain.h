// The launcher's one window: the series title, a button per book, Info, and a
// link to write to the author.
#pragma once

#include "vcl/vcl.h"

class TfDivIrozovoMain : public TForm {
public:
    TfDivIrozovoMain();

    TLabel* lblemailAuthor;
    TBitBtn* btnOpenZorpwell;
    TBitBtn* btnInfo;
    TLabel* Label1;
    TBitBtn* btnOpenFumbleton;
    TLabel* Label2;
    TLabel* Label3;

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void lblemailAuthorClick(TObject* Sender);
    void btnOpenZorpwellClick(TObject* Sender);
    void btnInfoClick(TObject* Sender);
    void btnOpenFumbletonClick(TObject* Sender);

private:
    void InitForm();
    void RestoreWindowPosition();
    void SaveWindowPosition();

    bool FPositionRestored = false;
};

extern TfDivIrozovoMain* fDivIrozovoMain;
