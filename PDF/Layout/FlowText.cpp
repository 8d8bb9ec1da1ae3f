// The flow output's text events: the font of the runs that follow, glyph runs with their link
// areas, and the shared forms of page-count placeholders.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Common/UString.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Layout/FlowPathFlush.h"
#include "PDF/Layout/FlowTextOutput.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

void FlowToPDFStream::SetFont(const FontSupport::FontRequest& request,
                              const std::int32_t (&metrics)[3], FT::FreeTypeFace* face) {
    FlowTextState& text = *m_text_state;
    Font font;
    bool bold = false;
    bool italic = false;
    const bool scalable = face != nullptr && face->GetFTFace() != nullptr &&
                          (face->GetFTFace()->face_flags & FT_FACE_FLAG_SCALABLE) != 0;
    mp_text_face = nullptr;
    if (scalable) {
        const bool box = face->IsBoxFont();
        font = box ? m_font_factory.GetFontForRequest(request, "box_font")
                   : m_font_factory.GetFontForFace(*face);
        mp_text_face = box ? nullptr : face;
        // The box font draws through the substitute's active face, which must cover the text;
        // any other font draws the shaped face itself.
        const std::shared_ptr<FT::FreeTypeFace> active =
            box && font.GetImpl() != nullptr ? font.GetActiveFace() : nullptr;
        FT::FreeTypeFace* const styled = box ? active.get() : face;
        const std::uint32_t substitution = active != nullptr ? font.GetSubstIDNumber() : 0;
        if (styled != nullptr) {
            // The face may be shared with other documents' fonts.
            const FT::LockFreeType lock;
            if (!box || (styled->CoversAll(request.GetCoverage()) && substitution == 3)) {
                bold = styled->NeedsSyntheticBold(request);
                italic = styled->NeedsSyntheticItalic(request);
            }
        }
    } else if (face == nullptr) {
        font = m_font_factory.GetFontForRequest(request, "no_face");
    }
    text.m_skew = 0;
    GState* const gs = text.mp_text != nullptr ? text.mp_text->GetGState() : nullptr;
    if (font.GetImpl() != nullptr) {
        SDF::Obj* const dict = font.GetSDFObj();
        if (dict != nullptr && dict->IsDict()) {
            // Read by the embedding code, which removes them before the file is saved.
            dict->PutBool("_qelKeepAscentDescentBox", true);
            dict->PutNumber("_qelGlyphRounding", 32);
        }
        text.m_output_mode = IsIdentityGlyphFont(font) ? 0 : 1;
        text.m_font = font;
        if (gs != nullptr) {
            gs->SetFont(font, text.m_font_size);
        }
    }
    if (bold) {
        text.m_stroke_argb = text.m_fill_argb;
        text.m_outline_width = text.m_font_size / 35;
        if (gs != nullptr) {
            gs->SetStrokeColorARGB(text.m_stroke_argb, text.m_color_space);
            gs->SetLineWidth(text.m_outline_width);
            gs->SetTextRenderMode(2);
        }
    }
    if (italic) {
        text.m_skew = 0.3333;
    }
    text.m_h_scale = 1;
    text.m_v_scale = 1;
    m_link_height =
        (std::abs(static_cast<double>(metrics[0])) + std::abs(static_cast<double>(metrics[1]))) *
        0.025;
    m_link_descent = std::abs(static_cast<double>(metrics[1])) * 0.025;
}

void FlowToPDFStream::AddGlyphs(Layout::GlyphSpan glyphs) {
    if (m_placeholder_pending) {
        DrawPlaceholderRun();
        m_placeholder_pending = false;
        return;
    }
    FlushPath(*m_path_state);
    if (glyphs.IsEmpty()) {
        return;
    }
    if (m_in_link) {
        const Layout::PositionedGlyph& first = glyphs[0];
        const Layout::PositionedGlyph& last = glyphs[glyphs.GetCount() - 1];
        LinkRect rect;
        rect.m_target = std::string(m_link_target.Data(), m_link_target.Length());
        rect.m_left = m_pen.x;
        rect.m_bottom = m_pen.y - m_link_descent;
        rect.m_width = (static_cast<double>(last.m_x) + last.m_advance - first.m_x) * 0.025;
        rect.m_height = m_link_height;
        rect.m_descent = m_link_descent;
        rect.m_target_number = m_link_target_number;
        rect.m_page = m_link_page;
        rect.mp_tag = mp_link_tag;
        m_link_rects.push_back(rect);
    }
    // The top of the bookmark, and of the paragraph's jump target, before this text is the
    // text's top.
    for (BookmarkEntry** place : {&mp_last_bookmark, &mp_last_jump_target}) {
        if (*place != nullptr) {
            (*place)->m_y = std::max((*place)->m_y, m_pen.y + m_text_state->m_font_size);
            *place = nullptr;
        }
    }
    // Within a page the page's lock is held; a run outside one takes the lock for itself.
    if (m_page_lock.m_locked) {
        WriteGlyphRun(*m_text_state, glyphs, m_struct_tags.Current());
        return;
    }
    SDF::DocLockGuard lock = LockDocument();
    if (lock.m_locked) {
        WriteGlyphRun(*m_text_state, glyphs, m_struct_tags.Current());
    }
}

void FlowToPDFStream::DrawPlaceholderRun() {
    FlowTextState& text = *m_text_state;
    // Without a font there is nothing to draw the number in.
    if (text.m_font.GetImpl() == nullptr) {
        return;
    }
    SDF::Obj* const font_dict = text.m_font.GetSDFObj();
    PlaceholderRun* entry = nullptr;
    for (PlaceholderRun& run : m_placeholder_runs) {
        if (run.m_font_size == text.m_font_size && run.m_font.GetSDFObj() == font_dict &&
            run.m_number_offset == m_placeholder_number) {
            entry = &run;
            break;
        }
    }
    if (entry == nullptr) {
        PlaceholderRun run;
        run.m_font = text.m_font;
        run.m_glyph_codes = text.m_output_mode == 0;
        run.m_font_size = text.m_font_size;
        run.m_number_offset = m_placeholder_number;
        m_placeholder_runs.push_back(run);
        entry = &m_placeholder_runs.back();
    }
    const std::string wanted(m_placeholder_text.Data(), m_placeholder_text.Length());
    if (entry->m_glyph_codes && mp_text_face != nullptr) {
        // The page count is written after the last page, when the face may be gone: the
        // glyphs of every number are looked up now, with those of the text drawn meanwhile.
        const UString units(StringRef(wanted + "-0123456789"));
        const FT::LockFreeType lock;
        for (std::uint32_t i = 0; i < units.GetLength(); ++i) {
            const std::uint16_t unit = units.GetAt(i);
            if (entry->m_glyphs.count(unit) == 0) {
                const std::uint32_t glyph = mp_text_face->GetCharIndex(unit);
                entry->m_glyphs[unit] = glyph <= 0xFFFF ? static_cast<std::uint16_t>(glyph) : 0;
            }
        }
    }
    if (entry->m_form == nullptr || entry->m_text != wanted) {
        entry->m_text = wanted;
        WritePlaceholderForm(*entry);
    }
    // A form is no text-object content: the open text object ends first.
    EndTextObject(text);
    FlushPath(*m_path_state);
    Element* const form =
        m_builder->CreateImage(entry->m_form, Matrix2D(1, 0, 0, 1, m_pen.x, m_pen.y));
    mp_writer->WriteIsolatedElement(*form);
}

}  // namespace PDF
}  // namespace qel
