/* Prints the colour of the given pixels of a window as rrggbb, one word per pixel on one line:
 * what the screen shows there, read back from the X server as a screenshot would. Prints nothing
 * and fails while the window cannot be read (not yet mapped, or already gone). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

static int failed = 0;

static int noteError(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    failed = 1;
    return 0;
}

/* The 8-bit value of the channel a mask selects. */
static unsigned channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1ul) == 0)
        ++shift;
    const unsigned long max = mask >> shift;
    return (unsigned)(((pixel & mask) >> shift) * 255ul / max);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: sample_pixels WINDOW_ID X,Y...\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "sample_pixels: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(noteError);
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || failed) {
        XCloseDisplay(display);
        return 1;
    }
    /* One image of the whole window, so every pixel comes from the same presented frame. */
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                              AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == NULL || failed) {
        XCloseDisplay(display);
        return 1;
    }
    char line[4096];
    size_t used = 0;
    for (int i = 2; i < argc; ++i) {
        int x = -1, y = -1;
        if (sscanf(argv[i], "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x >= attributes.width ||
            y >= attributes.height) {
            fprintf(stderr, "sample_pixels: %s is not a point inside the %dx%d window\n", argv[i],
                    attributes.width, attributes.height);
            XDestroyImage(image);
            XCloseDisplay(display);
            return 2;
        }
        const unsigned long pixel = XGetPixel(image, x, y);
        used += (size_t)snprintf(line + used, sizeof line - used, "%s%02x%02x%02x", i > 2 ? " " : "",
                                 channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                 channel(pixel, image->blue_mask));
        if (used >= sizeof line)
            break;
    }
    printf("%s\n", line);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
