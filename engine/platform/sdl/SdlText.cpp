/*
 * Turns one label into a straight-alpha RGBA picture. The constructor builds the font map and the
 * context that later calls share; if either fails, `context_` stays null and `rasterize` returns
 * false with an empty image. Otherwise `rasterize` takes font, size and box from `layoutText`, has
 * Pango break the text into lines, measures them, fixes the picture's size, draws with cairo and
 * converts the pixels. The small deleter types free the C objects of a call on each of its return
 * paths.
 */
#include "engine/platform/sdl/SdlText.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"

namespace sprig {
namespace {

std::string lower(std::string s) {
    // The cast to unsigned char matters: `tolower` is undefined for negative values, which the
    // bytes of a UTF-8 family name can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct LayoutIterFree {
    void operator()(PangoLayoutIter* i) const { pango_layout_iter_free(i); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// The font the label names, at `pixelSize` pixels to the em. The game's families are Apple's: "Helvetica
// Neue" has no stand-in of its own in fontconfig, plain Helvetica has a metric-compatible one.
std::unique_ptr<PangoFontDescription, FontDescriptionFree> describeFont(const FontQuery& q, float pixelSize) {
    std::string families = q.family;
    // Pango reads the family as a comma-separated list in order of preference, so the named font
    // still wins where it is installed. The test is on the prefix, in any letter case.
    if (lower(q.family).rfind("helvetica neue", 0) == 0) families += ",Helvetica";
    std::unique_ptr<PangoFontDescription, FontDescriptionFree> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), families.c_str());
    pango_font_description_set_weight(description.get(), q.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description.get(), q.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units, so no screen resolution enters: 20 pixels become 20 *
    // PANGO_SCALE.
    pango_font_description_set_absolute_size(description.get(), pixelSize * PANGO_SCALE);
    return description;
}

// One laid-out line: where its baseline sits and how wide it is, in pixels.
struct LineBox {
    // Borrowed from the layout, which must outlive this box and stay unchanged while it is in use.
    PangoLayoutLine* line;
    double baseline;
    double width;
    double originX;  // the line's logical left edge relative to where Pango draws it from
};

// cairo's premultiplied native-endian ARGB to the engine's straight RGBA.
void copyUnpremultiplied(cairo_surface_t* surface, Image& out) {
    // Pending drawing must reach the memory before it is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < out.height; ++y) {
        // The stride is in bytes and may exceed width * 4, so each row is found from it before the
        // cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < out.width; ++x) {
            const std::uint32_t argb = row[x];
            const unsigned a = argb >> 24;
            std::uint8_t* p = out.pixel(x, y);
            p[3] = static_cast<std::uint8_t>(a);
            // Skipping clear pixels avoids a division by zero and leaves their colour bytes as the
            // caller set them.
            if (a == 0) continue;
            // Divides by alpha, rounding to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 =
            // 128. The cap keeps a channel larger than its alpha from wrapping round in 8 bits.
            const auto straight = [a](unsigned c) { return static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a)); };
            p[0] = straight((argb >> 16) & 0xFF);
            p[1] = straight((argb >> 8) & 0xFF);
            p[2] = straight(argb & 0xFF);
        }
    }
}

}  // namespace

SdlText::SdlText() {
    fontMap_ = pango_cairo_font_map_new();
    if (!fontMap_) {
        log("TEXTURE: Pango has no fonts (fontconfig cannot start); labels will be empty");
        return;
    }
    context_ = pango_font_map_create_context(fontMap_);
    if (!context_) {
        log("TEXTURE: Pango cannot start; labels will be empty");
        return;
    }
    // Grey antialiasing: the picture is tinted and scaled later, where coloured fringes would show.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // Unhinted metrics keep advances fractional, so spacing is not rounded to whole pixels at each
    // glyph.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
}

SdlText::~SdlText() {
    // Either pointer may be null after a failed start, and g_object_unref does not accept null.
    if (context_) g_object_unref(context_);
    if (fontMap_) g_object_unref(fontMap_);
}

bool SdlText::rasterize(const TextRequest& request, Image& out) {
    out = Image{};
    // Reset ahead of the first return, so a call that fails early does not report the previous
    // label's count.
    lastMissingGlyphs_ = 0;
    if (!context_) return false;
    const TextLayout shared = layoutText(request);
    const std::string& text = shared.text;

    std::unique_ptr<PangoLayout, GObjectUnref> layout(pango_layout_new(context_));
    // The layout keeps its own copy of the description, so the temporary may die at the end of
    // this statement.
    pango_layout_set_font_description(layout.get(), describeFont(shared.font, shared.pixelSize).get());
    const int boxW = shared.boxWidth;
    const int boxH = shared.boxHeight;
    if (boxW > 0) {
        // Without a width Pango breaks only at the text's own line ends. With one it wraps between
        // words, and inside a word only when that word alone is too wide.
        pango_layout_set_width(layout.get(), boxW * PANGO_SCALE);
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));

    lastMissingGlyphs_ = pango_layout_get_unknown_glyphs_count(layout.get());
    if (lastMissingGlyphs_ > 0) {
        log("TEXTURE: no installed font draws %d of the characters in \"%s\"", lastMissingGlyphs_, text.c_str());
    }

    // Each line is placed by the label's own alignment, whatever the direction of its script: a name in
    // Arabic on a left-aligned plate starts at the plate's left edge, as a Latin one does.
    std::vector<LineBox> lines;
    double contentW = 0;
    {
        std::unique_ptr<PangoLayoutIter, LayoutIterFree> iter(pango_layout_get_iter(layout.get()));
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
            PangoRectangle logical;
            pango_layout_line_get_extents(line, nullptr, &logical);
            const double width = static_cast<double>(logical.width) / PANGO_SCALE;
            // The iterator's baseline is measured from the top of the whole layout, not of the
            // line, so one `top` offset serves every line below.
            lines.push_back({line, static_cast<double>(pango_layout_iter_get_baseline(iter.get())) / PANGO_SCALE,
                             width, static_cast<double>(logical.x) / PANGO_SCALE});
            contentW = std::max(contentW, width);
        } while (pango_layout_iter_next_line(iter.get()));
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double contentH = static_cast<double>(logical.height) / PANGO_SCALE;

    // A box side of zero or less means the picture takes its size from the text on that side.
    out.width = boxW > 0 ? boxW : wholePixels(contentW);
    out.height = boxH > 0 ? boxH : wholePixels(contentH);
    if (!textPictureFits(out.width, out.height)) {
        out = Image{};
        return false;
    }

    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height));
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
    // `cairo_create` hands back a context in an error state rather than null, also when the
    // surface itself failed, so this one check covers both.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        log("TEXTURE: cannot draw a label of %dx%d pixels (%s)", out.width, out.height,
            cairo_status_to_string(cairo_status(cr.get())));
        out = Image{};
        return false;
    }
    // Plain glyphs take the label's colour; colour glyphs (emoji) keep their own.
    cairo_set_source_rgb(cr.get(), request.color.r / 255.0, request.color.g / 255.0, request.color.b / 255.0);
    const double top = alignedStart(shared.vAlign, out.height, contentH);
    for (const LineBox& line : lines) {
        const double x = alignedStart(shared.hAlign, out.width, line.width);
        // Taking off `originX` puts the logical edge at `x`: with x = 10 and an origin of -2,
        // drawing starts at 12 and the edge lands on 10.
        cairo_move_to(cr.get(), x - line.originX, top + line.baseline);
        pango_cairo_show_layout_line(cr.get(), line.line);
    }
    // Must come before the copy, which writes into this buffer and relies on zeros where it skips
    // clear pixels.
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    copyUnpremultiplied(surface.get(), out);
    inkClearPixels(out, request.color);
    return true;
}

}  // namespace sprig
