/*
 * Builds the launcher's main form and answers its events. The constructor lays out the window and
 * its controls, and Bind ties each control's event to a member handler. OnCreate then runs
 * InitForm, which changes the window's font and restores the stored position. OnDestroy saves the
 * position only once that restore has run, as the FPositionRestored flag tells. The two book
 * buttons and the author link pass a file or a mailto target to the shell, and Info joins two
 * string resources into one message dialog.
 */
#include "DivIrozovoMain.h"

#include <iterator>
#include <string>

#include "DivIrozovoConst.h"
#include "WindowPlacement.h"
#include "books.h"
#include "texts.h"

TfDivIrozovoMain* fDivIrozovoMain = nullptr;

namespace {

using Handler = void (TfDivIrozovoMain::*)(TObject*);

// The lambda holds the raw Form pointer, so the event must not fire after that form is gone.
TNotifyEvent Bind(TfDivIrozovoMain* Form, Handler Method)
{
    return [Form, Method](TObject* Sender) { (Form->*Method)(Sender); };
}

// Only name, height and charset are set, and the rest keep TFont's defaults, so any colour or
// style must be set after this font is assigned.
TFont LabelFont(const char* Name, int Height, TFontCharset Charset)
{
    TFont font;
    font.Name = Name;
    font.Height = Height;
    font.Charset = Charset;
    return font;
}

void Place(TControl* Control, int Left, int Top, int Width, int Height, const char* Caption)
{
    Control->Left = Left;
    Control->Top = Top;
    Control->Width = Width;
    Control->Height = Height;
    Control->Caption = Caption;
}

}  // namespace

// The window's layout, at 96 dots per inch, in the order the controls are
// created; its texts are those of resources/texts.tsv.
TfDivIrozovoMain::TfDivIrozovoMain()
{
    Caption = Texts::Caption;
    SetBounds(312, 273, 386, 190);
    Color = clCream;
    Font.Name = "MS Sans Serif";
    Font.Height = -11;
    Font.Color = clWindowText;
    OnCreate = Bind(this, &TfDivIrozovoMain::FormCreate);
    OnDestroy = Bind(this, &TfDivIrozovoMain::FormDestroy);

    lblemailAuthor = Add<TLabel>("lblemailAuthor");
    Place(lblemailAuthor, 143, 123, 92, 13, Texts::lblemailAuthor);
    lblemailAuthor->Font = LabelFont("MS Sans Serif", -11, TFontCharset::Default);
    // These lines come after the LabelFont assignment, because that assignment replaces the whole
    // font, colour and style included.
    lblemailAuthor->Font.Color = clBlack;
    lblemailAuthor->Font.Style.Bold = true;
    lblemailAuthor->Font.Style.Underline = true;
    lblemailAuthor->OnClick = Bind(this, &TfDivIrozovoMain::lblemailAuthorClick);

    btnOpenZorpwell = Add<TBitBtn>("btnOpenZorpwell");
    Place(btnOpenZorpwell, 49, 38, 280, 25, Texts::btnOpenZorpwell);
    // The tab order is this button 0, btnInfo 1, btnOpenFumbleton 2, so Tab reaches Info before
    // the second book although Info sits lower (top 116 against 78).
    btnOpenZorpwell->TabOrder = 0;
    btnOpenZorpwell->OnClick = Bind(this, &TfDivIrozovoMain::btnOpenZorpwellClick);

    btnInfo = Add<TBitBtn>("btnInfo");
    Place(btnInfo, 290, 116, 75, 25, Texts::btnInfo);
    btnInfo->Glyph = "INFOGLYPH";
    // The INFOGLYPH bitmap holds two images side by side, and this count splits it.
    btnInfo->NumGlyphs = 2;
    btnInfo->TabOrder = 1;
    btnInfo->OnClick = Bind(this, &TfDivIrozovoMain::btnInfoClick);

    Label1 = Add<TLabel>("Label1");
    Place(Label1, 48, 7, 283, 26, Texts::Label1);
    Label1->Font = LabelFont("Book Antiqua", -21, TFontCharset::Ansi);

    btnOpenFumbleton = Add<TBitBtn>("btnOpenFumbleton");
    Place(btnOpenFumbleton, 49, 78, 280, 25, Texts::btnOpenFumbleton);
    btnOpenFumbleton->TabOrder = 2;
    btnOpenFumbleton->OnClick = Bind(this, &TfDivIrozovoMain::btnOpenFumbletonClick);

    Label2 = Add<TLabel>("Label2");
    // Label2 (6 to 48) and Label3 (330 to 372) flank btnOpenFumbleton, which spans 49 to 329.
    Place(Label2, 6, 81, 42, 18, Texts::Label2);
    Label2->Font = LabelFont("Comic Sans MS", -13, TFontCharset::Ansi);

    Label3 = Add<TLabel>("Label3");
    Place(Label3, 330, 81, 42, 18, Texts::Label3);
    Label3->Font = LabelFont("Comic Sans MS", -13, TFontCharset::Ansi);

    // Focus starts on the first book's button, which also has TabOrder 0.
    ActiveControl = btnOpenZorpwell;
}

void TfDivIrozovoMain::FormCreate(TObject*) { InitForm(); }

void TfDivIrozovoMain::FormDestroy(TObject*) { SaveWindowPosition(); }

void TfDivIrozovoMain::InitForm()
{
    // The buttons take the window's font and follow; the labels keep their own.
    Font.Name = "Arial";
    // This runs after the constructor, so a stored position replaces the SetBounds design bounds.
    RestoreWindowPosition();
}

void TfDivIrozovoMain::RestoreWindowPosition()
{
    ::RestoreWindowPosition(*this);
    // The flag is set only after the restore returns: if the restore throws, it stays false and
    // nothing is saved.
    FPositionRestored = true;
}

// A window destroyed before its position was restored (the display lost while
// it was being made) stands at its design position: saving that would lose
// the position stored.
void TfDivIrozovoMain::SaveWindowPosition()
{
    if (FPositionRestored) ::SaveWindowPosition(*this);
}

// Each click handler indexes BookFiles with 0 or 1, and this check proves both indexes valid at
// compile time.
static_assert(std::size(BookFiles) == 2, "the window has a button for each of two books");

// The shell's answer is not looked at: a missing book or reader shows nothing.
void TfDivIrozovoMain::btnOpenZorpwellClick(TObject*)
{
    ShellExecute(Application->Handle(), "open", BookFiles[0], nullptr, nullptr, SW_SHOWNORMAL);
}

void TfDivIrozovoMain::btnOpenFumbletonClick(TObject*)
{
    ShellExecute(Application->Handle(), "open", BookFiles[1], nullptr, nullptr, SW_SHOWNORMAL);
}

void TfDivIrozovoMain::lblemailAuthorClick(TObject*)
{
    const std::string target = std::string("mailto:") + AuthorMailAddress;
    ShellExecute(Application->Handle(), "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TfDivIrozovoMain::btnInfoClick(TObject*)
{
    // The strings are joined with nothing between them, so any break must already be in the
    // resources.
    const std::string message = LoadStr(SeriesText) + LoadStr(ReadingTipsText);
    MessageDlg(message, mtInformation, mbOK, 0);
}
