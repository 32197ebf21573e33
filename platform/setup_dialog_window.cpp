// The only file that uses GTK.
#include "platform/setup_dialog_window.h"

#include "platform/setup_dialog_ui.h"
#include "platform/x11_session.h"

#include <gtk/gtk.h>

#include <string>

namespace ostrel {

namespace {

// Compact controls, close to the 8-point dialog the layout was drawn for.
constexpr char kStyle[] = "* { font-size: 8pt; }\n"
                          "button, combobox button { min-height: 0; padding: 1px 4px; }\n"
                          "check, radio { min-width: 12px; min-height: 12px; margin: 0 4px 0 0; }\n"
                          "checkbutton, radiobutton { padding: 0; min-height: 0; }\n";

// Shared with the signal handlers through a pointer passed as user data: the loop they stop and
// whether Go! ended it. It lives on runSetupDialog's stack, which outlasts the loop run.
struct DialogRun {
    GMainLoop* loop = nullptr;
    bool go = false;
};

// go is set before the loop quits, so runSetupDialog reads it only after g_main_loop_run has
// returned.
void finish(DialogRun& run, bool go) {
    run.go = go;
    g_main_loop_quit(run.loop);
}

// GTK_TOGGLE_BUTTON serves the check and radio buttons too, since they derive from
// GtkToggleButton.
GtkToggleButton* toggle(GtkBuilder* builder, const char* id) {
    return GTK_TOGGLE_BUTTON(gtk_builder_get_object(builder, id));
}

// GTK returns a copy that must be g_free'd, or null when nothing is selected, which gives an empty
// string.
std::string activeText(GtkBuilder* builder, const char* id) {
    gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(gtk_builder_get_object(builder, id)));
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

} // namespace

SetupDialogEnd runSetupDialog(SetupDialogChoices& choices, std::string& problem) {
    // Comes before gtk_init_check, because Xlib must be told before anything opens a display
    // connection.
    enableX11Threads();
    // GTK would switch the whole process to the user's locale, and the scene readers expect
    // numbers written with a decimal point.
    gtk_disable_setlocale();
    // Returns false instead of exiting the process when no display can be opened.
    if (!gtk_init_check(nullptr, nullptr)) {
        problem = displayProblem();
        return SetupDialogEnd::NoDisplay;
    }
    // GTK's own way out when the display goes away says nothing.
    endProcessOnLostDisplay();

    // -1 means the UI string is null-terminated; the builder keeps its objects alive until it is
    // unreffed at the end.
    GtkBuilder* builder = gtk_builder_new_from_string(kSetupDialogUi, -1);
    GtkWindow* window = GTK_WINDOW(gtk_builder_get_object(builder, "dialog"));
    GtkCssProvider* style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(style, kStyle, -1, nullptr);
    // Applied to the whole screen, above the theme. The screen keeps its own reference, so the
    // provider can be unreffed at once.
    gtk_style_context_add_provider_for_screen(gtk_window_get_screen(window), GTK_STYLE_PROVIDER(style),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(style);

    gtk_toggle_button_set_active(toggle(builder, choices.bits16 ? "bpp16" : "bpp32"), TRUE);
    gtk_toggle_button_set_active(toggle(builder, "fullscreen"), choices.fullscreen);
    gtk_toggle_button_set_active(toggle(builder, "bilinear"), choices.bilinear);
    gtk_toggle_button_set_active(toggle(builder, "mipMapping"), choices.mipMapping);
    gtk_toggle_button_set_active(toggle(builder, "sixteenBit"), choices.sixteenBit);
    gtk_toggle_button_set_active(toggle(builder, "stereo"), choices.stereo);
    gtk_toggle_button_set_active(toggle(builder, "noSound"), choices.noSound);

    DialogRun run;
    run.loop = g_main_loop_new(nullptr, FALSE);
    // The swapped connection passes &run as the handler's only used argument; unary + turns each
    // lambda without captures into a plain function pointer for G_CALLBACK.
    g_signal_connect_swapped(gtk_builder_get_object(builder, "go"), "clicked",
                             G_CALLBACK(+[](DialogRun* r) { finish(*r, true); }), &run);
    g_signal_connect_swapped(gtk_builder_get_object(builder, "exit"), "clicked",
                             G_CALLBACK(+[](DialogRun* r) { finish(*r, false); }), &run);
    // Returning TRUE stops GTK from destroying the window on the close box; it is destroyed once,
    // after the loop.
    g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, DialogRun* r) -> gboolean {
                         finish(*r, false);
                         return TRUE;
                     }),
                     &run);
    // Keys other than Escape return FALSE, so GTK still handles them, Return included.
    g_signal_connect(window, "key-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, DialogRun* r) -> gboolean {
                         if (key->keyval != GDK_KEY_Escape)
                             return FALSE;
                         finish(*r, false);
                         return TRUE;
                     }),
                     &run);

    gtk_widget_show(GTK_WIDGET(window));
    // No control has the focus at first, so Return goes to the default button, Go!.
    gtk_window_set_focus(window, nullptr);
    gtk_window_present(window);
    // Dispatches events here until a handler calls finish.
    g_main_loop_run(run.loop);

    // Values are read back only after Go!, so Exit leaves choices as they were passed in.
    if (run.go) {
        choices.resolution = activeText(builder, "resolution");
        choices.sampleRate = activeText(builder, "sampleRate");
        choices.bits16 = gtk_toggle_button_get_active(toggle(builder, "bpp16"));
        choices.fullscreen = gtk_toggle_button_get_active(toggle(builder, "fullscreen"));
        choices.bilinear = gtk_toggle_button_get_active(toggle(builder, "bilinear"));
        choices.mipMapping = gtk_toggle_button_get_active(toggle(builder, "mipMapping"));
        choices.sixteenBit = gtk_toggle_button_get_active(toggle(builder, "sixteenBit"));
        choices.stereo = gtk_toggle_button_get_active(toggle(builder, "stereo"));
        choices.noSound = gtk_toggle_button_get_active(toggle(builder, "noSound"));
    }
    // The window goes before the builder's reference to it is dropped.
    gtk_widget_destroy(GTK_WIDGET(window));
    g_object_unref(builder);
    g_main_loop_unref(run.loop);
    // Let the window go from the screen before the show's own window appears.
    while (gtk_events_pending())
        gtk_main_iteration();
    // Sends any requests still buffered to the display before the caller opens its own window.
    gdk_display_flush(gdk_display_get_default());
    return run.go ? SetupDialogEnd::Go : SetupDialogEnd::Exit;
}

} // namespace ostrel
