// The main window on Linux: GTK 3 and WebKitGTK. The only translation unit of the host that
// sees their headers.
//
// WebKitGTK cannot answer http requests in-process, so the private origin is a registered
// custom scheme ("vhms://app") answered from the catalogue.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "app_icon.hpp"
#include "new_window.hpp"
#include "window.hpp"

namespace vhms::host {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are set up, so start-up time covers nearly all of it.
const Clock::time_point process_start = Clock::now();

// VHMS_DESKTOP_SELFTEST makes the host report what it shows, for the smoke test and the
// benchmark: "1" also closes the window once the start page has loaded, "stay" leaves it open.
// Unset, nothing differs.
enum class SelfTest { off, report_and_close, report };

SelfTest self_test_mode() {
    const char* value = std::getenv("VHMS_DESKTOP_SELFTEST");
    if (!value) return SelfTest::off;
    const std::string_view v = value;
    return v == "1" ? SelfTest::report_and_close : v == "stay" ? SelfTest::report : SelfTest::off;
}

// VHMS_DESKTOP_AUTOMATION=1 lets a WebDriver client (WebKitWebDriver) drive the window, for the
// end-to-end tests; unset, the web view refuses automation as it does by default.
bool automation_mode() {
    const char* value = std::getenv("VHMS_DESKTOP_AUTOMATION");
    return value && std::string_view(value) == "1";
}

struct Host {
    const AppContext* context = nullptr;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    std::string failure;
    bool loaded = false;
    SelfTest self_test = SelfTest::off;
};

// ---------------------------------------------------------------- serving the private origin

void finish(WebKitURISchemeRequest* request, catalogue::Response response) {
    // The body moves into the GBytes that WebKit reads from: no copy of a large bundle.
    auto* body = new std::string(std::move(response.body));
    GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                               [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body->size()));
    webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
        if (name == "Content-Type") webkit_uri_scheme_response_set_content_type(answer, value.c_str());
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, answer);
    g_object_unref(answer);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void answer_request(WebKitURISchemeRequest* request, gpointer data) {
    const Host& host = *static_cast<const Host*>(data);
    const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    const std::string_view origin = catalogue::kHostOrigin;
    if (uri.substr(0, origin.size()) != origin ||
        (uri.size() > origin.size() && uri[origin.size()] != '/' && uri[origin.size()] != '?')) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method && std::string_view(method) != "GET" && std::string_view(method) != "HEAD") {
        catalogue::Response refused;
        refused.status = 405;
        refused.headers = {{"Access-Control-Allow-Origin", std::string(catalogue::kHostOrigin)},
                           {"Content-Type", "text/plain; charset=utf-8"}};
        refused.body = "Method Not Allowed";
        finish(request, std::move(refused));
        return;
    }
    const std::string_view path = uri.substr(origin.size());
    finish(request, catalogue::respond(*host.context->catalogue, path.empty() ? "/" : path, host.context->serve()));
}

// ---------------------------------------------------------------- self-test report

void report(const std::string& line) {
    std::printf("selftest: %s\n", line.c_str());
    std::fflush(stdout);
}

std::string child_processes() {
    std::string pids;
    const std::string self = std::to_string(getpid());
    DIR* proc = opendir("/proc");
    if (!proc) return pids;
    while (const dirent* item = readdir(proc)) {
        const std::string name = item->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: comm may hold spaces, so read after the last ')'.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && std::to_string(ppid) == self)
            pids += (pids.empty() ? "" : ",") + name;
    }
    closedir(proc);
    return pids;
}

void close_window(Host& host) {
    if (host.window) gtk_window_close(GTK_WINDOW(host.window));
}

constexpr const char* kPageProbe = R"js(
for (let i = 0; i < 200 && !document.getElementById("root")?.firstElementChild; i++)
  await new Promise((resolve) => setTimeout(resolve, 25));
const previous = localStorage.getItem("vhms_selftest");
localStorage.setItem("vhms_selftest", "kept");
window.open("/about", "_blank");
window.open("https://velmora-hospital.example/", "_blank");
return [document.title, String(document.getElementById("root")?.childElementCount ?? -1), previous ?? "",
        globalThis.vhmsDesktop?.backendUrl ?? ""].join("\n");
)js";

void page_probed(GObject* view, GAsyncResult* result, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value) {
        gchar* text = jsc_value_to_string(value);
        const std::string probe = text;
        g_free(text);
        g_object_unref(value);
        const std::size_t a = probe.find('\n'), b = probe.find('\n', a + 1), c = probe.find('\n', b + 1);
        report("page-title=" + probe.substr(0, a));
        report("root-children=" + probe.substr(a + 1, b - a - 1));
        report("stored-before=" + probe.substr(b + 1, c - b - 1));
        report("page-backend=" + probe.substr(c + 1));
    } else {
        report(std::string("probe-failed=") + (error ? error->message : "?"));
        if (error) g_error_free(error);
    }
    report("children=" + child_processes());
    if (host.self_test == SelfTest::report_and_close) {
        report("closing");
        close_window(host);
    }
}

void report_start(Host& host) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - process_start).count();
    const auto epoch_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
    report("load-finished uri=" + std::string(webkit_web_view_get_uri(host.view)) + " ms=" + std::to_string(ms) +
           " epoch-ms=" + std::to_string(epoch_ms));
    GtkWindow* window = GTK_WINDOW(host.window);
    report("title=" + std::string(gtk_window_get_title(window)));
    int width = 0, height = 0, x = 0, y = 0;
    gtk_window_get_size(window, &width, &height);
    gtk_window_get_position(window, &x, &y);
    report("size=" + std::to_string(width) + "x" + std::to_string(height));
    GdkRectangle screen{};
    GdkDisplay* display = gtk_widget_get_display(host.window);
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(host.window)))
        gdk_monitor_get_geometry(monitor, &screen);
    report("position=" + std::to_string(x) + "," + std::to_string(y) + " screen=" + std::to_string(screen.width) +
           "x" + std::to_string(screen.height));
    report("resizable=" + std::string(gtk_window_get_resizable(window) ? "yes" : "no"));
    int windows = 0;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next)
        if (gtk_widget_get_visible(GTK_WIDGET(item->data))) ++windows;
    g_list_free(toplevels);
    report("windows=" + std::to_string(windows));
    webkit_web_view_call_async_javascript_function(host.view, kPageProbe, -1, nullptr, nullptr, nullptr, nullptr,
                                                   page_probed, &host);
}

// ---------------------------------------------------------------- window and web view

void fail(Host& host, std::string why) {
    if (host.failure.empty()) host.failure = std::move(why);
    close_window(host);
}

void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    if (event != WEBKIT_LOAD_FINISHED || host.loaded) return;
    host.loaded = true;
    if (host.self_test != SelfTest::off) report_start(host);
}

gboolean load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    // Until the start page is up the web view has not really started; later failures are the
    // page's business and WebKit shows its own error page.
    if (!host.loaded && !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
        fail(host, std::string("the start page did not load (") + uri + "): " + error->message);
    return FALSE;
}

void web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    Host& host = *static_cast<Host*>(data);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    fail(host, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "the web process exceeded its memory limit"
                                                                  : "the web process crashed");
}

gboolean close_on_signal(gpointer data) {
    close_window(*static_cast<Host*>(data));
    return G_SOURCE_CONTINUE;
}

void set_icons(GtkWindow* window) {
    GList* icons = nullptr;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        cairo_surface_t* surface = draw_app_icon(size);
        icons = g_list_append(icons, gdk_pixbuf_get_from_surface(surface, 0, 0, size, size));
        cairo_surface_destroy(surface);
    }
    gtk_window_set_icon_list(window, icons);
    g_list_free_full(icons, g_object_unref);
}

// ---------------------------------------------------------------- new windows

void show_new_window(WebKitWebView* view, gpointer) { gtk_widget_show_all(gtk_widget_get_toplevel(GTK_WIDGET(view))); }

void close_new_window(WebKitWebView* view, gpointer) { gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view))); }

// "Public Website" and every link or script that asks for a new window: the application's own
// pages in a second window that shares the sign-in, web addresses in the system's browser.
GtkWidget* create_new_window(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
    const Host& host = *static_cast<const Host*>(data);
    const char* requested = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string uri = requested ? requested : "";
    switch (new_window_for(uri, catalogue::kHostOrigin)) {
        case NewWindow::system_browser: {
            if (host.self_test != SelfTest::off) {
                report("open-external uri=" + uri);
                return nullptr;
            }
            GError* error = nullptr;
            if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
                std::fprintf(stderr, "vhms-desktop: cannot open %s: %s\n", uri.c_str(), error ? error->message : "?");
                if (error) g_error_free(error);
            }
            return nullptr;
        }
        case NewWindow::refused:
            return nullptr;
        case NewWindow::app_window:
            if (host.self_test != SelfTest::off) report("new-window uri=" + uri);
            break;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), std::string(host.context->window.title).c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), host.context->window.width, host.context->window.height);
    set_icons(GTK_WINDOW(window));
    GtkWidget* second = webkit_web_view_new_with_related_view(view);
    g_signal_connect(second, "create", G_CALLBACK(create_new_window), data);
    g_signal_connect(second, "ready-to-show", G_CALLBACK(show_new_window), nullptr);
    g_signal_connect(second, "close", G_CALLBACK(close_new_window), nullptr);
    gtk_container_add(GTK_CONTAINER(window), second);
    return second;
}

// ---------------------------------------------------------------- automation (tests only)

WebKitWebView* automation_view(WebKitAutomationSession*, gpointer data) { return static_cast<Host*>(data)->view; }

void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    const Host& host = *static_cast<const Host*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, std::string(host.context->identity.package_name).c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(automation_view), data);
}

WebKitWebContext* make_web_context(const AppContext& context, Host& host) {
    // A data directory of our own keeps Web Storage (the sign-in, workstation settings) across
    // restarts and apart from any other WebKit program of the user.
    gchar* data_dir = g_build_filename(g_get_user_data_dir(), "vhms", nullptr);
    gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), "vhms", nullptr);
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
    g_free(data_dir);
    g_free(cache_dir);
    WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);

    // WebKitGTK 2.50 already treats the scheme this way; saying so keeps the pages a secure
    // context (Web Crypto) and the service's CORS answers valid whatever a later version defaults to.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
    webkit_security_manager_register_uri_scheme_as_secure(security, context.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, context.scheme.c_str());
    webkit_web_context_register_uri_scheme(web, context.scheme.c_str(), answer_request, &host, nullptr);
    if (automation_mode()) {
        webkit_web_context_set_automation_allowed(web, TRUE);
        g_signal_connect(web, "automation-started", G_CALLBACK(automation_started), &host);
    }
    return web;
}

}  // namespace

std::string run_main_window(const AppContext& context) {
    Host host;
    host.context = &context;
    host.self_test = self_test_mode();

    // The identifier names the window to the desktop (Wayland app id, X11 class), which finds
    // the icon and name through the .desktop file of the same name.
    const std::string identifier(context.identity.identifier);
    g_set_prgname(identifier.c_str());
    g_set_application_name(std::string(context.identity.product_name).c_str());
    if (!gtk_init_check(nullptr, nullptr)) return "cannot open the display";
    gdk_set_program_class(identifier.c_str());

    WebKitWebContext* web = make_web_context(context, host);

    host.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(host.window);
    gtk_widget_set_name(host.window, std::string(context.window.label).c_str());
    gtk_window_set_title(window, std::string(context.window.title).c_str());
    gtk_window_set_default_size(window, context.window.width, context.window.height);
    gtk_window_set_position(window, context.window.centred ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    gtk_window_set_resizable(window, context.window.resizable);
    set_icons(window);
    g_signal_connect(host.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    // Not connected on purpose: "notify::title" (the title stays fixed). WebKitGTK binds no zoom
    // keys of its own, so zoom hot keys stay off without further work.
    // The configured backend address reaches the pages as a script of the host's own, which
    // runs before theirs; the page policy does not apply to it.
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    if (!context.page_script.empty()) {
        WebKitUserScript* script = webkit_user_script_new(
            context.page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
            nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }
    // A second window made for the page (a related view) shares the same scripts.
    host.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web, "user-content-manager", content,
                                             "is-controlled-by-automation", automation_mode() ? TRUE : FALSE, nullptr));
    g_object_unref(content);
    g_signal_connect(host.view, "create", G_CALLBACK(create_new_window), &host);
    if (host.self_test != SelfTest::off)
        webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(host.view), TRUE);
    g_signal_connect(host.view, "load-changed", G_CALLBACK(load_changed), &host);
    g_signal_connect(host.view, "load-failed", G_CALLBACK(load_failed), &host);
    g_signal_connect(host.view, "web-process-terminated", G_CALLBACK(web_process_terminated), &host);
    gtk_container_add(GTK_CONTAINER(host.window), GTK_WIDGET(host.view));

    const guint sources[] = {g_unix_signal_add(SIGTERM, close_on_signal, &host),
                             g_unix_signal_add(SIGINT, close_on_signal, &host),
                             g_unix_signal_add(SIGHUP, close_on_signal, &host)};

    gtk_widget_show_all(host.window);
    gtk_widget_grab_focus(GTK_WIDGET(host.view));
    webkit_web_view_load_uri(host.view, context.start_url.c_str());
    gtk_main();

    for (guint source : sources) g_source_remove(source);
    host.window = nullptr;  // destroyed with its web view
    g_object_unref(web);
    if (host.self_test != SelfTest::off) report("closed");
    return host.failure;
}

}  // namespace vhms::host
