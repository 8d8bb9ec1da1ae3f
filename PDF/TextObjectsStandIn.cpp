// Stand-in for the text objects of the element record until they exist: what the content
// reader needs of BT, ET, Tf, Tj, TJ, ', ", Td, TD, T*, Tm, d0 and d1.
#include <vector>

#include "Common/Warning.h"
#include "PDF/ElementBuilderImpl.h"
#include "PDF/Font/Font.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/ElementBuilderImplText";

}  // namespace

// A nested BT only warns and then starts afresh. Operators that make an element ready return
// false; those that only change state, such as Tm, return true.
bool ElementBuilderImpl::BT() {
    if (m_is_text_obj) {
        Common::ReportWarning("m_is_text_obj == false", 0, kFile, "BT", "Text objects can't nest");
    }
    m_is_text_obj = true;
    m_text_matrix = Matrix2D();
    m_line_x = m_line_y = m_cur_x = m_cur_y = 0;
    m_new_line_dx = m_new_line_dy = 0;
    m_text_length = 0;
    m_tj_count = m_tj_index = 0;
    m_element_type = e_text_begin;
    m_ready = true;
    return false;
}

bool ElementBuilderImpl::ET() {
    m_is_text_obj = false;
    m_element_type = e_text_end;
    m_ready = true;
    return false;
}

bool ElementBuilderImpl::SetTextFont(SDF::Obj* font_dict, double size) {
    // Adjustments are in thousandths of the font size, so a carried one is rescaled to keep its
    // distance: -200 at size 10 becomes -100 at size 20. This must come before SetFont, which
    // replaces the old size.
    if (m_last_pos_adjust != 0 && size != 0) {
        m_last_pos_adjust *= mp_gstate->GetFontSize() / size;
    }
    mp_gstate->SetFont(Font(font_dict), size);
    return true;
}

bool ElementBuilderImpl::Tj(std::unique_ptr<SDF::Obj> string) {
    if (!m_is_text_obj || m_ready) {
        Common::ReportWarning("m_is_text_obj && !m_ready", 0, kFile, "Tj", "Bad text object");
    }
    // The builder owns the operand; mp_text_operand and mp_text_run only point into it, and the
    // next text operand replaces it.
    mp_owned_operand = std::move(string);
    mp_text_operand = mp_owned_operand.get();
    if (mp_gstate->GetFont().GetImpl() == nullptr) {
        return false;
    }
    m_pos_adjust = m_last_pos_adjust + m_extra_pos_adjust;
    m_text_data.clear();
    m_run_start_x = m_cur_x;
    m_run_start_y = m_cur_y;
    mp_text_run = mp_text_operand;
    m_element_type = e_text;
    m_ready = true;
    MeasureText();
    // The next run goes on where this one ended.
    m_cur_x = m_run_end_x;
    m_last_pos_adjust = 0;
    m_extra_pos_adjust = 0;
    return false;
}

bool ElementBuilderImpl::TJ(std::unique_ptr<SDF::Obj> array) {
    mp_owned_operand = std::move(array);
    mp_text_operand = mp_owned_operand.get();
    if (!m_is_text_obj) {
        Common::ReportWarning("m_is_text_obj", 0, kFile, "TJ",
                              "text showing operators can appear only within text object");
    }
    m_tj_index = 0;
    m_tj_count = static_cast<std::int32_t>(mp_text_operand->Size());
    m_pos_adjust = m_last_pos_adjust;
    // GetTJRun gives true for a run, while an operator gives false for an element, hence the
    // negation.
    return !GetTJRun();
}

// Gives one string of the array per call, going on from m_tj_index. For [(A) -120 (B)] the first
// call readies A, the second adds -120 to m_pos_adjust and readies B, and the third finds the end
// and gives false.
bool ElementBuilderImpl::GetTJRun() {
    if (mp_gstate->GetFont().GetImpl() == nullptr || !SDF::ObjIsArray(mp_text_operand)) {
        m_tj_count = m_tj_index = 0;
        return false;
    }
    m_pos_adjust += m_extra_pos_adjust;
    m_extra_pos_adjust = 0;
    bool changed = m_pos_adjust != 0;
    while (m_tj_index < m_tj_count) {
        SDF::Obj* const item = mp_text_operand->GetAt(static_cast<std::uint32_t>(m_tj_index));
        ++m_tj_index;
        if (item->IsString()) {
            m_run_start_x = m_cur_x;
            m_run_start_y = m_cur_y;
            mp_text_run = item;
            m_text_data.clear();
            m_element_type = e_text;
            m_ready = true;
            MeasureText();
            m_cur_x = m_run_end_x;
            return true;
        }
        if (item->IsNumber()) {
            mp_gstate->RecordChange(22);
            m_pos_adjust += item->GetNumber();
            changed = true;
        } else {
            Common::ReportWarning("false", 0, kFile, "GetTJRun", "Bad TJ");
        }
    }
    m_tj_count = m_tj_index = 0;
    // Numbers behind the last string have no run to move here, so the sum is kept for the next Tj
    // or TJ.
    if (changed) {
        m_last_pos_adjust = m_pos_adjust;
    }
    mp_text_run = nullptr;
    m_text_data.clear();
    return false;
}

// Moves from the start of the current line, not from the end of the shown text: from a line at
// (72, 700), Td(0, -14) leads to (72, 686).
bool ElementBuilderImpl::Td(double tx, double ty) {
    m_new_line_dx = tx;
    m_new_line_dy = ty;
    m_line_x += tx;
    m_line_y += ty;
    m_cur_x = m_line_x;
    m_cur_y = m_line_y;
    m_extra_pos_adjust = 0;
    m_element_type = e_text_new_line;
    m_ready = true;
    return false;
}

bool ElementBuilderImpl::TD(double tx, double ty) {
    if (!m_is_text_obj) {
        Common::ReportWarning("m_is_text_obj", 0, kFile, "TD", "Bad text object");
    }
    // TD(0, -14) sets a leading of 14, so a later TT moves down by 14 as well.
    mp_gstate->SetLeading(-ty);
    return Td(tx, ty);
}

bool ElementBuilderImpl::TT() {
    if (!m_is_text_obj) {
        Common::ReportWarning("m_is_text_obj", 0, kFile, "TT", "Bad text object");
    }
    const double leading = mp_gstate->GetLeading();
    m_new_line_dx = 0;
    m_new_line_dy = -leading;
    m_extra_pos_adjust = 0;
    m_cur_x = m_line_x;
    m_line_y -= leading;
    m_cur_y = m_line_y;
    m_element_type = e_text_new_line;
    m_ready = true;
    return false;
}

bool ElementBuilderImpl::Tm(double a, double b, double c, double d, double e, double f) {
    if (!m_is_text_obj) {
        Common::ReportWarning("m_is_text_obj", 0, kFile, "Tm", "Bad text object");
    }
    // The matrix replaces the old one instead of being multiplied with it, and the line and
    // current positions, which are relative to it, start from 0 again.
    m_text_matrix = Matrix2D(a, b, c, d, e, f);
    m_has_text_matrix = true;
    m_line_x = m_line_y = m_cur_x = m_cur_y = 0;
    m_last_pos_adjust = 0;
    m_extra_pos_adjust = 0;
    return true;
}

bool ElementBuilderImpl::Special1(std::unique_ptr<SDF::Obj> string) {
    mp_owned_operand = std::move(string);
    mp_text_operand = mp_owned_operand.get();
    mp_text_run = mp_text_operand;
    m_text_data.clear();
    // TT below readies the new-line element first; the string waits in mp_text_run as a pending
    // run, unless there is no usable font.
    m_run_pending = mp_gstate->GetFont().GetImpl() != nullptr;
    m_pos_adjust = 0;
    return TT();
}

bool ElementBuilderImpl::Special2(std::unique_ptr<SDF::Obj> string, double aw, double ac) {
    // Both spacings are set before the string is shown and stay in force for later text.
    mp_gstate->SetWordSpacing(aw);
    mp_gstate->SetCharSpacing(ac);
    return Special1(std::move(string));
}

bool ElementBuilderImpl::d0(double wx, double wy) {
    // The list's length, two here and six for d1, is what GetType3GlyphMetrics goes by.
    mp_gstate->SetGlyphMetrics(std::vector<double>{wx, wy});
    return true;
}

bool ElementBuilderImpl::d1(double wx, double wy, double llx, double lly, double urx, double ury) {
    mp_gstate->SetGlyphMetrics(std::vector<double>{wx, wy, llx, lly, urx, ury});
    // A d1 glyph gives only a shape and takes the colour of the text that shows it, so its own
    // colours are locked out.
    mp_gstate->SetColorLock(true);
    return true;
}

}  // namespace PDF
}  // namespace qel
