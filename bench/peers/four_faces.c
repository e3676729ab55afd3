/* The four-face floor: raw Xlib and Xft drawing the launcher's texts in its fonts, and nothing
 * else a toolkit would do. It opens the faces through the user's font configuration with the
 * launcher's font rules added (the program's own file, given as an argument), asks fontconfig
 * for them the way FLTK does (family, weight, slant, pixel size), and places each text where the
 * launcher's layer places it. The scene comes from bench/floor_scene.py, which reads it out of
 * the program's sources; the button faces are filled so that the texts blend over the same
 * colour. Fonts opened, then map, first Expose, draw, sync.
 *
 *   four_faces [-m] FONTS.CONF SCENE
 *     -m   ask weight "medium" for regular faces, as FLTK 1.3 does (default: regular)
 *
 * Scene lines (tab-separated):
 *   window WIDTH HEIGHT RRGGBB
 *   label FAMILY BOLD PIXELS LEFT TOP UNDERLINE TEXT
 *   button FAMILY BOLD PIXELS LEFT TOP WIDTH HEIGHT GLYPH_WIDTH FACE_RRGGBB TEXT
 */
#define _DEFAULT_SOURCE
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_ITEMS 32
#define MAX_FACES 8

struct item {
    int button, bold, pixels, left, top, width, height, glyph, underline;
    unsigned long face;
    char family[64], text[128];
    XftFont* font;
};

static struct item items[MAX_ITEMS];
static int nitems;
static int win_w = 386, win_h = 190;
static unsigned long win_rgb = 0xfffbf0;

static struct {
    char family[64];
    int bold, pixels;
    XftFont* font;
} faces[MAX_FACES];
static int nfaces;

static void read_scene(const char* path)
{
    FILE* f = fopen(path, "r");
    if (!f) {
        perror(path);
        exit(2);
    }
    char line[512];
    while (fgets(line, sizeof line, f) && nitems < MAX_ITEMS) {
        line[strcspn(line, "\n")] = 0;
        struct item* it = &items[nitems];
        memset(it, 0, sizeof *it);
        if (sscanf(line, "window\t%d\t%d\t%lx", &win_w, &win_h, &win_rgb) == 3) continue;
        if (sscanf(line, "label\t%63[^\t]\t%d\t%d\t%d\t%d\t%d\t%127[^\n]", it->family, &it->bold,
                   &it->pixels, &it->left, &it->top, &it->underline, it->text) == 7) {
            nitems++;
        } else if (sscanf(line, "button\t%63[^\t]\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%lx\t%127[^\n]",
                          it->family, &it->bold, &it->pixels, &it->left, &it->top, &it->width,
                          &it->height, &it->glyph, &it->face, it->text) == 10) {
            it->button = 1;
            nitems++;
        }
    }
    fclose(f);
}

/* One open per family, weight and size, as FLTK keeps its fonts. */
static XftFont* face(Display* d, int screen, const struct item* it, int weight_regular)
{
    for (int i = 0; i < nfaces; i++)
        if (!strcmp(faces[i].family, it->family) && faces[i].bold == it->bold &&
            faces[i].pixels == it->pixels)
            return faces[i].font;
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, (const FcChar8*)it->family);
    FcPatternAddInteger(p, FC_WEIGHT, it->bold ? FC_WEIGHT_BOLD : weight_regular);
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddDouble(p, FC_PIXEL_SIZE, it->pixels);
    FcResult result;
    FcPattern* match = XftFontMatch(d, screen, p, &result);
    FcPatternDestroy(p);
    XftFont* font = match ? XftFontOpenPattern(d, match) : NULL;
    if (!font) {
        fprintf(stderr, "four_faces: no font for %s\n", it->family);
        exit(1);
    }
    if (nfaces < MAX_FACES) {
        strcpy(faces[nfaces].family, it->family);
        faces[nfaces].bold = it->bold;
        faces[nfaces].pixels = it->pixels;
        faces[nfaces++].font = font;
    }
    return font;
}

static int text_width(Display* d, XftFont* font, const char* text)
{
    XGlyphInfo g;
    XftTextExtentsUtf8(d, font, (const FcChar8*)text, (int)strlen(text), &g);
    return g.xOff;
}

static void draw(Display* d, Window w, XftDraw* draw, XftColor* black, GC gc)
{
    for (int i = 0; i < nitems; i++) {
        struct item* it = &items[i];
        XftFont* f = it->font;
        const int height = f->ascent + f->descent;
        const int width = text_width(d, f, it->text);
        int x = it->left, baseline = it->top + f->ascent;
        if (it->button) {
            /* FLTK's up box: a two-pixel frame around a flat face. */
            XSetForeground(d, gc, it->face);
            XFillRectangle(d, w, gc, it->left + 2, it->top + 2, it->width - 4, it->height - 4);
            const int glyph = it->glyph ? it->glyph + 4 : 0;
            x = it->left + (it->width - glyph - width) / 2 + glyph;
            baseline = it->top + (it->height - height) / 2 + f->ascent;
        }
        XftDrawStringUtf8(draw, black, f, x, baseline, (const FcChar8*)it->text,
                          (int)strlen(it->text));
        if (it->underline) {
            XSetForeground(d, gc, 0);
            XDrawLine(d, w, gc, x, baseline + 1, x + width - 1, baseline + 1);
        }
    }
}

int main(int argc, char** argv)
{
    int weight_regular = FC_WEIGHT_REGULAR, a = 1;
    if (argc > 1 && !strcmp(argv[1], "-m")) {
        weight_regular = FC_WEIGHT_MEDIUM;
        a++;
    }
    if (argc - a != 2) {
        fprintf(stderr, "usage: four_faces [-m] FONTS.CONF SCENE\n");
        return 2;
    }
    read_scene(argv[a + 1]);
    Display* d = XOpenDisplay(0);
    if (!d) return 1;
    int s = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, s), 0, 0, win_w, win_h, 0, 0, win_rgb);
    /* The launcher's font rules join the user's configuration, as the launcher adds them. */
    char* rules = realpath(argv[a], NULL); /* fontconfig takes a relative name as its own */
    if (!rules || !FcConfigParseAndLoad(FcConfigGetCurrent(), (const FcChar8*)rules, FcTrue)) {
        fprintf(stderr, "four_faces: cannot load %s\n", argv[a]);
        return 2;
    }
    free(rules);
    for (int i = 0; i < nitems; i++) items[i].font = face(d, s, &items[i], weight_regular);
    XftDraw* xd = XftDrawCreate(d, w, DefaultVisual(d, s), DefaultColormap(d, s));
    XftColor black;
    XRenderColor rc = {0, 0, 0, 0xffff};
    XftColorAllocValue(d, DefaultVisual(d, s), DefaultColormap(d, s), &rc, &black);
    GC gc = XCreateGC(d, w, 0, NULL);
    /* Mapped with its fonts open, as a toolkit shows a window it has laid out: the first damage
     * the bench sees is then the painting, not a bare background long before it. */
    XSelectInput(d, w, ExposureMask);
    XMapWindow(d, w);
    for (XEvent e;;) {
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            draw(d, w, xd, &black, gc);
            XSync(d, False);
        }
    }
}
