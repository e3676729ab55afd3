// A bare FLTK 1.3 window: a label and three buttons, the launcher's size. The first button
// starts xdg-open the way the launcher does (posix_spawnp, then a thread reaps the child).
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include "texts.h" /* resources/texts.tsv, made by bench/lib.sh */
extern char** environ;

static void open_book(Fl_Widget*, void*)
{
    char a0[] = "xdg-open", a1[] = FIRST_BOOK;
    char* argv[] = {a0, a1, nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0)
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

int main(int argc, char** argv)
{
    Fl_Window win(386, 190, TEXT_Caption);
    win.color(fl_rgb_color(255, 251, 240));
    Fl_Box title(48, 7, 283, 26, TEXT_Label1);
    Fl_Button b1(49, 38, 280, 25, TEXT_btnOpenZorpwell);
    Fl_Button b2(49, 78, 280, 25, TEXT_btnOpenFumbleton);
    Fl_Button b3(290, 116, 75, 25, TEXT_btnInfo);
    b1.callback(open_book);
    win.end();
    win.show(argc, argv);
    return Fl::run();
}
