"""The program's message boxes as a user meets them."""

from .layout import ERROR_TITLE, message_box_clipboard


def save_error_text(ini_path):
    """What the error box of a failed save says."""
    return f"Unable to write to {ini_path}."


def close_into_error_box(run, window, ini_path, user, clipboard):
    """Closes the program's window normally and expects its error box, whose
    text (copied with Ctrl+C) names the settings file; dismisses the box
    through the window manager's close and returns the program's exit code."""
    window.close()
    box = run.window(ERROR_TITLE)
    user.key("ctrl+c", to=box)
    clipboard.wait_for(message_box_clipboard(ERROR_TITLE, save_error_text(ini_path), ("OK",)),
                       "Ctrl+C in the error box")
    box.close()
    return run.wait_exit(what="after the error box")
