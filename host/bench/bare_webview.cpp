// vhms-bare-webview URL: a plain WebKitGTK window of the host's size showing URL, nothing else.
// The yardstick for the host's memory use. Prints "load-finished" once, runs until SIGTERM.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>

namespace {

void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    static bool reported = false;
    if (event != WEBKIT_LOAD_FINISHED || reported) return;
    reported = true;
    std::puts("load-finished");
    std::fflush(stdout);
}

gboolean quit(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !gtk_init_check(nullptr, nullptr)) {
        std::fputs("usage: vhms-bare-webview URL (with a display)\n", stderr);
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_unix_signal_add(SIGTERM, quit, nullptr);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_main();
    return 0;
}
