/* A bare GTK 3 window: a label and three buttons. */
#include <gtk/gtk.h>
#include "texts.h" /* resources/texts.tsv, made by bench/lib.sh */
int main(int argc, char** argv)
{
    /* gtk_init takes GTK's own options out of argc/argv and must run before any widget is made. */
    gtk_init(&argc, &argv);
    GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(win), TEXT_Caption);
    /* Only a default: the window still grows if the packed widgets need more room. */
    gtk_window_set_default_size(GTK_WINDOW(win), 386, 190);
    /* Without this handler, closing the window would leave gtk_main running and the process alive. */
    g_signal_connect(win, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_add(GTK_CONTAINER(win), box);
    /* FALSE, FALSE: each widget keeps its natural height and takes no spare space, with 6 px
       between them. */
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new(TEXT_Label1), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), gtk_button_new_with_label(TEXT_btnOpenZorpwell), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), gtk_button_new_with_label(TEXT_btnOpenFumbleton), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), gtk_button_new_with_label(TEXT_btnInfo), FALSE, FALSE, 0);
    gtk_widget_show_all(win);
    gtk_main();
    return 0;
}
