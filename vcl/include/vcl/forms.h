// Forms, the application object that runs them, and the screen.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "vcl/buttons.h"
#include "vcl/classes.h"
#include "vcl/controls.h"
#include "vcl/graphics.h"
#include "vcl/sysutils.h"

// An opaque native window handle, as the desktop shell takes it for an owner.
using THandle = std::uintptr_t;

// A top-level window with a fixed set of controls. Left, Top, Width and Height
// are the outer frame's, in screen pixels.
class TForm : public TObject {
public:
    TForm();
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    std::string Caption;
    TColor Color = clCream;
    TFont Font;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int Value);
    void SetTop(int Value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    // Controls in creation order; the form owns them.
    template <class T>
    T* Add(const std::string& Name)
    {
        auto control = std::make_unique<T>();
        control->Name = Name;
        T* raw = control.get();
        Controls.push_back(std::move(control));
        return raw;
    }
    const std::vector<std::unique_ptr<TControl>>& GetControls() const { return Controls; }

    // The control that has the focus when the form is first shown.
    TControl* ActiveControl = nullptr;

    // Scales the layout to the screen's density, then runs OnCreate. The
    // native window is built when the form is first shown, from the properties
    // as OnCreate left them.
    void Load();
    // Shows the window as whoever started the program asked (normal, maximised
    // or minimised); showing does not move it.
    void Show();
    // Closing the main form ends the application's message loop.
    void Close();
    // Runs OnDestroy; the application calls it after the loop has ended, the
    // backend when the session or the display ends first. Only the first call
    // runs it: one that comes while OnDestroy runs (the session ending while
    // its error box is open) must not save a second time.
    void DoDestroy();
    THandle Handle() const;

    struct Impl;
    Impl& Native() const { return *impl; }

private:
    std::vector<std::unique_ptr<TControl>> Controls;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool Destroying = false;  // DoDestroy has begun
    std::unique_ptr<Impl> impl;
};

class TApplication : public TObject {
public:
    // Opens the connection to the desktop; throws Exception when there is none.
    void Initialize();

    // Creates the form; the first one created becomes the main form.
    template <class T>
    void CreateForm(T*& Reference)
    {
        auto form = std::make_unique<T>();
        Reference = form.get();
        AdoptForm(std::move(form));
    }

    // Shows the main form and dispatches messages until it is closed, then
    // destroys it (running its OnDestroy). A failure to show the form, or of
    // the loop itself, is thrown to the caller; the form is destroyed first
    // when it had been shown.
    void Run();
    void Terminate();

    // The executable's full path as it was when Initialize ran.
    std::string ExeName() const;
    // The executable's name, cut at its first '.', capitalised.
    std::string Title() const;
    // The hidden application window, owner of shell requests.
    THandle Handle() const;
    TForm* MainForm() const { return FMainForm.get(); }

    // Shows an exception in the standard error box. When the box cannot be
    // shown, the error goes to standard error as one line instead; it never
    // throws.
    void ShowException(const std::exception& E) noexcept;
    // Runs a handler, showing whatever it throws; used for every event.
    template <class F>
    void Guard(F&& Handler) noexcept
    {
        try {
            Handler();
        } catch (const std::exception& E) {
            ShowException(E);
        } catch (...) {
            ShowException(Exception("Unknown error"));
        }
    }

private:
    void AdoptForm(std::unique_ptr<TForm> Form);
    void DestroyMainForm();
    std::unique_ptr<TForm> FMainForm;
    std::string FExeName;
    bool Terminated = false;
};

class TScreen {
public:
    // Size of the primary display in pixels.
    int Width() const;
    int Height() const;
    int PixelsPerInch() const;
    // The desktop's monitors, the primary one first, in screen pixels.
    int MonitorCount() const;
    TRect MonitorBounds(int Index) const;
};

extern TApplication* Application;
extern TScreen* Screen;
