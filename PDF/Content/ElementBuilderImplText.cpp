// The text half of the element record: text objects, the text font, the showing operators
// (strings, TJ arrays with their adjustments and offset pairs, ' and "), line moves, the text
// matrix and Type 3 glyph metrics.
#include <cmath>
#include <memory>
#include <vector>

#include "Common/Warning.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Font/Font.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/ElementBuilderImplText";

void Warn(const char* condition, const char* function, const char* message) {
    Common::ReportWarning(condition, 0, kFile, function, message);
}

void WarnOutsideTextObject(const char* function) {
    Warn("m_is_text_obj", function, "text showing operators can appear only within text object");
}

}  // namespace

// A nested BT warns and then starts over all the same, so matrix, positions and TJ state begin
// from their defaults in either case. The false result goes with an element that is ready;
// operations that merely change state, such as Tm and SetTextFont, return true.
bool ElementBuilderImpl::BT() {
    if (m_is_text_obj) {
        Warn("m_is_text_obj == false", "BT", "Text objects can't nest");
    }
    m_is_text_obj = true;
    m_text_matrix = Matrix2D();
    m_line_x = m_line_y = 0;
    m_cur_x = m_cur_y = 0;
    m_new_line_dx = m_new_line_dy = 0;
    m_text_length = 0;
    m_tj_count = 0;
    m_tj_index = 0;
    m_has_tj_pair = false;
    m_element_type = e_text_begin;
    m_ready = true;
    return false;
}

// Leaves the text matrix and the positions as they stand; BT is what resets them for the next text
// object.
bool ElementBuilderImpl::ET() {
    m_is_text_obj = false;
    m_element_type = e_text_end;
    m_ready = true;
    return false;
}

bool ElementBuilderImpl::SetTextFont(const Font& font, double size) {
    // A carried adjustment counts in units that scale with the font size, so it is rescaled to
    // keep its distance: 100 at size 12 becomes 200 at size 6, both 1200. This has to come before
    // SetFont, while GetFontSize still gives the old size. A new size of 0 would divide by zero
    // and leaves the value unscaled.
    if (m_last_pos_adjust != 0 && size != 0 && mp_gstate != nullptr) {
        m_last_pos_adjust = m_last_pos_adjust * (mp_gstate->GetFontSize() / size);
    }
    mp_gstate->SetFont(font, size);
    return true;
}

bool ElementBuilderImpl::SetTextFont(SDF::Obj* font_dict, double size) {
    return SetTextFont(Font(font_dict), size);
}

// Shared by the single strings and the strings of a TJ array. The run starts at the current
// position, and the run end read after MeasureText becomes the new current position, so
// consecutive runs follow one another. The caller sets m_pos_adjust first.
void ElementBuilderImpl::MeasureRun(SDF::Obj* run) {
    m_run_start_x = m_cur_x;
    m_run_start_y = m_cur_y;
    mp_text_run = run;
    m_text_data.clear();
    m_element_type = e_text;
    m_ready = true;
    MeasureText();
    m_cur_x = m_run_end_x;
    m_cur_y = m_run_end_y;
}

// With mp_tj_array null, a further GetTJRun gives false at once instead of resuming the array.
void ElementBuilderImpl::EndTJ() {
    mp_tj_array = nullptr;
    m_tj_count = 0;
    m_tj_index = 0;
    m_has_tj_pair = false;
    mp_tj_pair_string = nullptr;
}

// Takes ownership of the operand and destroys the one held before. If that one is the array being
// walked, the walk ends first, since mp_tj_array would otherwise point to freed memory;
// mp_text_run is cleared because it may point into the old operand too.
SDF::Obj* ElementBuilderImpl::TakeTextOperand(std::unique_ptr<SDF::Obj> operand) {
    if (mp_owned_operand != nullptr && mp_tj_array == mp_owned_operand.get()) {
        EndTJ();
    }
    mp_text_run = nullptr;
    m_text_data.clear();
    mp_owned_operand = std::move(operand);
    mp_text_operand = mp_owned_operand.get();
    return mp_text_operand;
}

bool ElementBuilderImpl::MakeRun(SDF::Obj* run) {
    if (!m_is_text_obj || m_ready) {
        Warn("m_is_text_obj && !m_ready", "Tj", "Bad text object");
    }
    // A string shown after a TJ ends it: no run of the array comes after this one.
    EndTJ();
    // Without a font there is nothing to measure: no run is made, and the carried adjustments stay
    // for the next string.
    if (mp_gstate->GetFont().GetImpl() == nullptr) {
        return false;
    }
    // The adjustment left at the end of an earlier TJ moves this string. Both parts are zeroed
    // after measuring, so they count once.
    m_pos_adjust = m_last_pos_adjust + m_extra_pos_adjust;
    MeasureRun(run);
    m_last_pos_adjust = 0;
    m_extra_pos_adjust = 0;
    return false;
}

// The string is borrowed: the record keeps the pointer after the call, so the caller has to keep
// the object alive while the run is in use.
bool ElementBuilderImpl::Tj(SDF::Obj* string) {
    mp_text_operand = string;
    return MakeRun(string);
}

bool ElementBuilderImpl::Tj(std::unique_ptr<SDF::Obj> string) {
    return MakeRun(TakeTextOperand(std::move(string)));
}

// Sets up the walk without producing a run; GetTJRun does that. A null or non-array operand gets a
// count of 0, so the walk finds nothing. The adjustment left by the previous TJ is the starting
// value for this one.
void ElementBuilderImpl::StartTJ(SDF::Obj* array) {
    if (!m_is_text_obj) {
        WarnOutsideTextObject("TJ");
    }
    mp_tj_array = array;
    mp_tj_pair_string = nullptr;
    m_tj_index = 0;
    m_tj_count =
        array != nullptr && array->IsArray() ? static_cast<std::int32_t>(array->Size()) : 0;
    m_pos_adjust = m_last_pos_adjust;
    m_has_tj_pair = false;
}

// GetTJRun is true when it finds a string, so the negation keeps to the convention of the other
// operators: false with a run ready, true when the array held none.
bool ElementBuilderImpl::TJ(std::unique_ptr<SDF::Obj> array) {
    StartTJ(TakeTextOperand(std::move(array)));
    return !GetTJRun();
}

void ElementBuilderImpl::RunsFromArray(SDF::Obj* array) {
    StartTJ(array);
    GetTJRun();
}

// Advances to the next string of the array and measures it, giving false once the array is used
// up. m_tj_index is already past the string on return, so the next call resumes behind it. Numbers
// on the way add up: from a start of 0, [-50 -30 (A)] measures A with m_pos_adjust at -80.
bool ElementBuilderImpl::GetTJRun() {
    if (!m_is_text_obj) {
        WarnOutsideTextObject("GetTJRun");
    }
    if (mp_tj_array == nullptr) {
        return false;
    }
    // Without a font the array shows nothing, now or once a later Tf sets one.
    if (mp_gstate->GetFont().GetImpl() == nullptr) {
        EndTJ();
        return false;
    }
    if (m_pos_adjust != 0 && m_pos_adjust != m_last_pos_adjust) {
        Warn("m_pos_adjust == 0 || m_pos_adjust == m_last_pos_adjust", "GetTJRun",
             "m_pos_adjust not zero or ending TJ adjustment");
    }
    m_pos_adjust += m_extra_pos_adjust;
    m_extra_pos_adjust = 0;
    bool changed = m_pos_adjust != 0;
    mp_tj_pair_string = nullptr;
    m_has_tj_pair = false;
    while (m_tj_index < m_tj_count) {
        SDF::Obj* const item = mp_tj_array->GetAt(static_cast<std::uint32_t>(m_tj_index));
        ++m_tj_index;
        if (item == nullptr) {
            Warn("false", "GetTJRun", "Bad TJ");
        } else if (item->IsString()) {
            MeasureRun(item);
            return true;
        } else if (item->IsNumber()) {
            mp_gstate->RecordChange(GState::e_text_pos_offset);
            m_pos_adjust += item->GetNumber();
            changed = true;
        } else if (item->IsArray()) {
            const std::uint32_t size = item->Size();
            // An offset pair is [x y] or [x y (string)]. It replaces the adjustment collected so
            // far, while numbers after it count again: [100 [5 7] 20 (A)] shows A with the pair 5,
            // 7 and an adjustment of 20. Arrays of another shape are passed over without a
            // warning.
            if ((size == 2 || size == 3) && item->GetAt(0)->IsNumber() &&
                item->GetAt(1)->IsNumber()) {
                SDF::Obj* const text = size == 3 ? item->GetAt(2) : nullptr;
                mp_tj_pair_string = text != nullptr && text->IsString() ? text : nullptr;
                m_pos_adjust = 0;
                m_tj_pair[0] = item->GetAt(0)->GetNumber();
                m_tj_pair[1] = item->GetAt(1)->GetNumber();
                m_has_tj_pair = true;
                changed = true;
            }
        } else {
            Warn("false", "GetTJRun", "Bad TJ");
        }
    }
    EndTJ();
    if (changed) {
        // Numbers behind the last string have no run of their own and are kept for the next one:
        // from a start of 0, [40] leaves 40, which MakeRun or StartTJ then picks up.
        m_last_pos_adjust = m_pos_adjust;
    }
    mp_text_run = nullptr;
    m_text_data.clear();
    return false;
}

// Moves relative to the start of the line, not to the end of the last run: with a leading of 14
// and a line at y 100, the next line starts at y 86 and the same x.
bool ElementBuilderImpl::TT() {
    if (!m_is_text_obj) {
        Warn("m_is_text_obj", "TT", "Bad text object");
    }
    const double leading = mp_gstate->GetLeading();
    m_new_line_dx = 0;
    m_new_line_dy = -leading;
    m_extra_pos_adjust = 0;
    m_element_type = e_text_new_line;
    m_ready = true;
    m_cur_x = m_line_x;
    m_line_y -= leading;
    m_cur_y = m_line_y;
    return false;
}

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
        Warn("m_is_text_obj", "TD", "Bad text object");
    }
    // The leading is the downward distance, hence the sign: TD with ty -14 sets 14, and a later TT
    // moves down by 14 again.
    mp_gstate->SetLeading(-ty);
    return Td(tx, ty);
}

bool ElementBuilderImpl::Tm(double a, double b, double c, double d, double e, double f) {
    if (!m_is_text_obj) {
        Warn("m_is_text_obj", "Tm", "Bad text object");
    }
    m_text_matrix.Set(a, b, c, d, e, f);
    m_has_text_matrix = true;
    // Line and run positions are relative to the text matrix, so a new matrix starts them at the
    // origin and drops the adjustments carried from text before it.
    m_line_x = m_line_y = 0;
    m_cur_x = m_cur_y = 0;
    m_last_pos_adjust = 0;
    m_extra_pos_adjust = 0;
    return true;
}

// Yields two steps from one operator: the string is stored as a pending run, and TT makes the line
// move the element that is ready now. TakeTextOperand clears mp_text_run, so the pointer is set
// from its result.
bool ElementBuilderImpl::Special1(std::unique_ptr<SDF::Obj> string) {
    EndTJ();
    mp_text_run = TakeTextOperand(std::move(string));
    m_run_pending = true;
    m_pos_adjust = 0;
    return TT();
}

// Both spacings go into the graphics state before the string is stored and stay in force for later
// text.
bool ElementBuilderImpl::Special2(std::unique_ptr<SDF::Obj> string, double aw, double ac) {
    mp_gstate->SetWordSpacing(aw);
    mp_gstate->SetCharSpacing(ac);
    return Special1(std::move(string));
}

bool ElementBuilderImpl::d0(double wx, double wy) {
    mp_gstate->SetGlyphMetrics({wx, wy});
    return true;
}

bool ElementBuilderImpl::d1(double wx, double wy, double llx, double lly, double urx, double ury) {
    mp_gstate->SetGlyphMetrics({wx, wy, llx, lly, urx, ury});
    // A d1 glyph is a shape painted in the text's current colour, so colour operators in its
    // description must have no effect.
    mp_gstate->SetColorLock(true);
    return true;
}

void ElementBuilderImpl::RunOfBytes(const std::uint8_t* bytes, std::int32_t length,
                                    const double* widths, std::size_t width_count) {
    // A negative length counts as an empty string instead of turning into a huge unsigned size.
    const std::uint32_t size = length > 0 ? static_cast<std::uint32_t>(length) : 0;
    // The string of the builder's last run takes the new bytes: no element holds it any more.
    if (mp_owned_operand != nullptr && mp_owned_operand->IsString()) {
        mp_owned_operand->SetString(bytes, size);
        // Set again because Tj with a borrowed string may have pointed mp_text_operand elsewhere
        // in the meantime.
        mp_text_operand = mp_owned_operand.get();
    } else {
        TakeTextOperand(std::make_unique<SDF::Str>(bytes, size));
    }
    // For this run's measure only: a later MeasureText asks the font.
    mp_known_widths = widths;
    m_known_width_count = width_count;
    MakeRun(mp_text_operand);
    mp_known_widths = nullptr;
    m_known_width_count = 0;
}

}  // namespace PDF
}  // namespace qel
