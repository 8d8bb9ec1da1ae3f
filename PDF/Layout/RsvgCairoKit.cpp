// The SVG kit on librsvg and cairo: the drawing parsed from memory and rendered onto a cairo PDF
// surface whose bytes stay in memory, its text set by Pango over a font configuration of the
// drawing's own. librsvg is opened by the first drawing: linked, it and what it stands on (cairo,
// Pango, GIO, libxml2, the X client libraries: some thirty libraries) would be loaded and started
// by every run of a program that installs the layout engine.
#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/SharedLibrary.h"
#include "FontSupport/LibFontConfig.h"
#include "PDF/Font/FontConfigFontProvider.h"
#include "PDF/Layout/Private/RsvgCairoKitFonts.h"
#include "PDF/Layout/SVGKit.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "RsvgCairoKit";
// CSS pixels are 1/96 inch, PDF units 1/72.
constexpr double kPointsPerPixel = 72.0 / 96.0;

[[noreturn]] void Fail(const char* condition, std::int32_t line, const char* function,
                       const std::string& message) {
    throw Common::Exception(condition, line, kFile, function, message.c_str());
}

// The kit's library, opened by the first conversion. Its interface is made of cairo, GObject and
// GLib, and it sets text with Pango: libraries it stands on, so their functions are found through
// it.
constexpr const char* kRsvgLibrary = "librsvg-2.so.2";

// Pango's font maps, of which the kit uses four functions. Pango's development headers are not
// among the build's packages, so the functions are typed here after their C declarations: a
// font map is a GObject known by its pointer only.
struct PangoFontMap;
using PangoCairoFontMapNewForFontType = PangoFontMap*(cairo_font_type_t);
using PangoCairoFontMapGetDefault = PangoFontMap*();
using PangoCairoFontMapSetDefault = void(PangoFontMap*);
using PangoFcFontMapSetConfig = void(PangoFontMap*, FcConfig*);

// The functions of librsvg, cairo, Pango, GObject and GLib that a conversion calls.
struct KitFunctions {
    decltype(&g_object_ref) object_ref;
    decltype(&g_object_unref) object_unref;
    decltype(&g_clear_error) clear_error;
    decltype(&cairo_pdf_surface_create_for_stream) pdf_surface_create_for_stream;
    decltype(&cairo_pdf_surface_set_size) pdf_surface_set_size;
    decltype(&cairo_surface_status) surface_status;
    decltype(&cairo_surface_show_page) surface_show_page;
    decltype(&cairo_surface_finish) surface_finish;
    decltype(&cairo_surface_destroy) surface_destroy;
    decltype(&cairo_create) create_context;
    decltype(&cairo_destroy) destroy_context;
    decltype(&rsvg_handle_new_from_data) new_from_data;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) get_intrinsic_size_in_pixels;
    decltype(&rsvg_handle_get_intrinsic_dimensions) get_intrinsic_dimensions;
    decltype(&rsvg_handle_render_document) render_document;
    PangoCairoFontMapNewForFontType* font_map_new_for_font_type;
    PangoCairoFontMapGetDefault* font_map_get_default;
    PangoCairoFontMapSetDefault* font_map_set_default;
    PangoFcFontMapSetConfig* font_map_set_config;
};

// The functions, found once; a library that cannot be loaded raises, and the next conversion tries
// again.
const KitFunctions& Kit() {
    static const KitFunctions functions = [] {
        static const SharedLibrary library(kRsvgLibrary);
        return KitFunctions{
            library.Function<decltype(g_object_ref)>("g_object_ref"),
            library.Function<decltype(g_object_unref)>("g_object_unref"),
            library.Function<decltype(g_clear_error)>("g_clear_error"),
            library.Function<decltype(cairo_pdf_surface_create_for_stream)>(
                "cairo_pdf_surface_create_for_stream"),
            library.Function<decltype(cairo_pdf_surface_set_size)>("cairo_pdf_surface_set_size"),
            library.Function<decltype(cairo_surface_status)>("cairo_surface_status"),
            library.Function<decltype(cairo_surface_show_page)>("cairo_surface_show_page"),
            library.Function<decltype(cairo_surface_finish)>("cairo_surface_finish"),
            library.Function<decltype(cairo_surface_destroy)>("cairo_surface_destroy"),
            library.Function<decltype(cairo_create)>("cairo_create"),
            library.Function<decltype(cairo_destroy)>("cairo_destroy"),
            library.Function<decltype(rsvg_handle_new_from_data)>("rsvg_handle_new_from_data"),
            library.Function<decltype(rsvg_handle_get_intrinsic_size_in_pixels)>(
                "rsvg_handle_get_intrinsic_size_in_pixels"),
            library.Function<decltype(rsvg_handle_get_intrinsic_dimensions)>(
                "rsvg_handle_get_intrinsic_dimensions"),
            library.Function<decltype(rsvg_handle_render_document)>("rsvg_handle_render_document"),
            library.Function<PangoCairoFontMapNewForFontType>(
                "pango_cairo_font_map_new_for_font_type"),
            library.Function<PangoCairoFontMapGetDefault>("pango_cairo_font_map_get_default"),
            library.Function<PangoCairoFontMapSetDefault>("pango_cairo_font_map_set_default"),
            library.Function<PangoFcFontMapSetConfig>("pango_fc_font_map_set_config")};
    }();
    return functions;
}

// Pango's font map of the calling thread, which librsvg sets its text with, made one over
// `config` while the object lives; the thread's own map is given back at its end. Other threads
// keep theirs, and the process's current fontconfig configuration is not touched.
class ScopedThreadFontMap {
public:
    ScopedThreadFontMap(const KitFunctions& kit, FcConfig* config)
        : m_kit(kit),
          mp_own(kit.font_map_get_default()),
          mp_drawing(kit.font_map_new_for_font_type(CAIRO_FONT_TYPE_FT)) {
        // Pango's font maps start a thread of their own inside fontconfig, which may outlive
        // the library's end.
        KeepFontConfigToProcessEnd();
        m_kit.object_ref(mp_own);
        if (mp_drawing != nullptr) {
            m_kit.font_map_set_config(mp_drawing, config);
            m_kit.font_map_set_default(mp_drawing);
        }
    }
    ~ScopedThreadFontMap() {
        if (mp_drawing != nullptr) {
            m_kit.font_map_set_default(mp_own);
            // A map that is finalized keeps its reference to the configuration it was given;
            // given none, it gives that reference back.
            m_kit.font_map_set_config(mp_drawing, nullptr);
            m_kit.object_unref(mp_drawing);
        }
        m_kit.object_unref(mp_own);
    }
    ScopedThreadFontMap(const ScopedThreadFontMap&) = delete;
    ScopedThreadFontMap& operator=(const ScopedThreadFontMap&) = delete;

private:
    const KitFunctions& m_kit;
    PangoFontMap* mp_own;
    PangoFontMap* mp_drawing;
};

class RsvgCairoContext : public iSVGKitContext {
public:
    // Raises when the kit's library cannot be loaded.
    RsvgCairoContext() : m_kit(Kit()) {}
    ~RsvgCairoContext() override {
        for (auto& graphics : m_graphics) {
            m_kit.object_unref(graphics.second);
        }
        if (m_surface != nullptr) {
            m_kit.surface_destroy(m_surface);
        }
        if (mp_font_config != nullptr) {
            FontSupport::LibFontConfig().FcConfigDestroy(mp_font_config);
        }
    }

    // The font options name the drawing's fonts; every other option is the kit's way already.
    void SetOption(const std::wstring& option) override { AddFontOption(option, m_font_sources); }

    void BeginDocument(const std::wstring& file_name, const std::wstring&) override {
        if (!file_name.empty() || m_surface != nullptr) {
            Fail("file_name.empty()", 44, "BeginDocument", "Only documents in memory are made");
        }
        m_surface = m_kit.pdf_surface_create_for_stream(&RsvgCairoContext::Write, this, 1, 1);
        if (m_kit.surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            Fail("surface", 49, "BeginDocument", "The PDF surface could not be made");
        }
    }

    void BeginPage(double width, double height, const std::wstring&) override {
        CheckSurface("BeginPage");
        if (width > 0 && height > 0) {
            m_kit.pdf_surface_set_size(m_surface, width, height);
        }
    }

    void CreateVirtualFile(const std::wstring& name, const std::uint8_t* data, std::size_t length,
                           const std::wstring&) override {
        m_files[name] = {data, length};
    }

    std::int32_t LoadGraphics(const std::wstring&, const std::wstring& file_name,
                              const std::wstring&) override {
        const auto file = m_files.find(file_name);
        if (file == m_files.end()) {
            Fail("file", 69, "LoadGraphics", "No such virtual file");
        }
        GError* error = nullptr;
        RsvgHandle* const handle =
            m_kit.new_from_data(file->second.first, file->second.second, &error);
        if (handle == nullptr) {
            std::string message = error != nullptr ? error->message : "The drawing is not SVG";
            m_kit.clear_error(&error);
            Fail("handle", 77, "LoadGraphics", message);
        }
        const std::int32_t id = ++m_last_graphics;
        m_graphics[id] = handle;
        return id;
    }

    void FitGraphics(std::int32_t graphics, double x, double y, const std::wstring&) override {
        CheckSurface("FitGraphics");
        RsvgHandle* const handle = Graphics(graphics);
        double width = 0;
        double height = 0;
        if (!m_kit.get_intrinsic_size_in_pixels(handle, &width, &height)) {
            gboolean has_width = FALSE;
            gboolean has_height = FALSE;
            gboolean has_view_box = FALSE;
            RsvgLength w;
            RsvgLength h;
            RsvgRectangle view_box;
            m_kit.get_intrinsic_dimensions(handle, &has_width, &w, &has_height, &h, &has_view_box,
                                           &view_box);
            if (has_view_box) {
                width = view_box.width;
                height = view_box.height;
            }
        }
        if (!(width > 0 && height > 0)) {
            Fail("width > 0 && height > 0", 104, "FitGraphics", "The drawing has no size");
        }
        const double page_width = width * kPointsPerPixel;
        const double page_height = height * kPointsPerPixel;
        FcConfig* const fonts = FontConfig();
        m_kit.pdf_surface_set_size(m_surface, x + page_width, y + page_height);
        cairo_t* const cr = m_kit.create_context(m_surface);
        const RsvgRectangle viewport = {x, y, page_width, page_height};
        GError* error = nullptr;
        std::optional<ScopedThreadFontMap> font_map;
        if (fonts != nullptr) {
            font_map.emplace(m_kit, fonts);
        }
        const gboolean drawn = m_kit.render_document(handle, cr, &viewport, &error);
        font_map.reset();
        m_kit.destroy_context(cr);
        if (!drawn) {
            std::string message = error != nullptr ? error->message : "The drawing failed";
            m_kit.clear_error(&error);
            Fail("drawn", 117, "FitGraphics", message);
        }
        m_page_drawn = true;
    }

    void CloseGraphics(std::int32_t graphics) override {
        m_kit.object_unref(Graphics(graphics));
        m_graphics.erase(graphics);
    }

    void EndPage(const std::wstring&) override {
        CheckSurface("EndPage");
        m_kit.surface_show_page(m_surface);
    }

    void DeleteVirtualFile(const std::wstring& name) override { m_files.erase(name); }

    void EndDocument(const std::wstring&) override {
        CheckSurface("EndDocument");
        m_kit.surface_finish(m_surface);
        if (m_kit.surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            Fail("status", 137, "EndDocument", "The PDF surface could not be written");
        }
    }

    StringRef GetBuffer() override {
        return m_page_drawn ? StringRef(m_bytes.data(), m_bytes.data() + m_bytes.size())
                            : StringRef();
    }

private:
    static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
        static_cast<RsvgCairoContext*>(closure)->m_bytes.append(reinterpret_cast<const char*>(data),
                                                                length);
        return CAIRO_STATUS_SUCCESS;
    }

    void CheckSurface(const char* function) const {
        if (m_surface == nullptr) {
            Fail("m_surface", 154, function, "No document was begun");
        }
    }

    // The drawing's font configuration, made at the first render; none when fontconfig made
    // none (the text then finds the fonts of Pango's own map).
    FcConfig* FontConfig() {
        if (!m_font_config_made) {
            m_font_config_made = true;
            mp_font_config = MakeDrawingFontConfig(m_font_sources);
        }
        return mp_font_config;
    }

    RsvgHandle* Graphics(std::int32_t graphics) const {
        const auto found = m_graphics.find(graphics);
        if (found == m_graphics.end()) {
            Fail("graphics", 161, "Graphics", "No such graphics");
        }
        return found->second;
    }

    const KitFunctions& m_kit;
    cairo_surface_t* m_surface = nullptr;
    std::map<std::wstring, std::pair<const std::uint8_t*, std::size_t>> m_files;
    std::map<std::int32_t, RsvgHandle*> m_graphics;
    std::int32_t m_last_graphics = 0;
    std::string m_bytes;
    bool m_page_drawn = false;
    DrawingFontSources m_font_sources;
    FcConfig* mp_font_config = nullptr;
    bool m_font_config_made = false;
};

class RsvgCairoKit : public iSVGKit {
public:
    std::unique_ptr<iSVGKitContext> CreateContext() override {
        return std::unique_ptr<iSVGKitContext>(new RsvgCairoContext());
    }
};

}  // namespace

iSVGKit& GetRsvgCairoKit() {
    static RsvgCairoKit kit;
    return kit;
}

}  // namespace PDF
}  // namespace qel
