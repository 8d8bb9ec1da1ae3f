// The element record's life cycle, its graphics-state stack and the questions every element
// answers.
#include "PDF/Content/ElementBuilderImpl.h"

#include <cmath>
#include <cstring>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Image/Image.h"
#include "PDF/Private/RunCharacters.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {
namespace {

// Keeps one content element at a time, together with the graphics states around it. Reset has to
// run first, as it installs the bottom graphics state that mp_gstate points to and that most other
// methods read. PrepareNewElement then leaves the current element, and a creator such as
// MakeTextRun or PushGState fills the next one and marks it ready. The query methods answer from
// the kind in m_element_type: inline images from the m_inline fields, other images through an
// Image handle on mp_xobject, and text from the current run. Pointers they return mostly lead into
// the record, so the next element can change what they show.
constexpr const char* kFile = "PDF/ElementBuilderImpl";

// Only reports: the text queries that call this go on and return whatever the record holds,
// whereas GetFormXObj and SetXObject throw when the kind is wrong.
void WarnBadText(const char* condition, const char* function) {
    Common::ReportWarning(condition, 0, kFile, function, "Bad text object");
}

}  // namespace

// Only reserves room. The stack is still empty and mp_gstate null afterwards, so Reset has to come
// before any call that touches the graphics state.
ElementBuilderImpl::ElementBuilderImpl() : mp_characters(std::make_unique<RunCharacters>()) {
    m_stack.reserve(4);
    m_spares.reserve(4);
    m_codes.reserve(256);
    m_coords.reserve(1024);
    m_inline_data.reserve(1024);
}

// A state sits either on the stack or among the spares, never in both, so deleting the contents of
// both vectors frees each state once.
ElementBuilderImpl::~ElementBuilderImpl() {
    for (GStateImpl* state : m_spares) {
        delete state;
    }
    for (GStateImpl* state : m_stack) {
        delete state;
    }
}

// Leaves the record without a current state. The caller has to push a new one before anything
// reads mp_gstate, as Reset does right after.
void ElementBuilderImpl::ParkStack() {
    for (GStateImpl* state : m_stack) {
        state->ReleaseResources();
        m_spares.push_back(state);
    }
    m_stack.clear();
    mp_gstate = nullptr;
}

// Reuses the spare parked last and allocates only when there is none. The caller must push the
// result on the stack at once, because from here on neither vector owns it.
GStateImpl* ElementBuilderImpl::TakeState(const GStateImpl& source) {
    if (m_spares.empty()) {
        return new GStateImpl(source);
    }
    GStateImpl* const state = m_spares.back();
    m_spares.pop_back();
    *state = source;
    return state;
}

void ElementBuilderImpl::Reset(const GState* gstate) {
    ParkStack();
    GStateImpl* state = nullptr;
    // The downcast is valid only for an implementation object, so any other GState is treated like
    // null and gives the default state.
    if (gstate != nullptr && gstate->IsImplementation()) {
        state = TakeState(*static_cast<const GStateImpl*>(gstate));
    } else {
        state = TakeState(GStateImpl());
    }
    m_stack.push_back(state);
    mp_gstate = state;

    m_element_type = e_null;
    m_ready = false;
    m_visible = true;
    m_operator_index = 0;
    m_is_text_obj = false;
    m_run_pending = false;
    mp_text_run = nullptr;
    m_text_data.clear();
    m_tj_count = 0;
    m_tj_index = 0;
    mp_tj_array = nullptr;
    m_has_tj_pair = false;
    mp_tj_pair_string = nullptr;
    m_has_text_matrix = false;
    m_pos_adjust = 0;
    m_last_pos_adjust = 0;
    m_extra_pos_adjust = 0;
    m_clip = false;
    m_stroke = false;
    m_fill = false;
    m_codes.clear();
    m_coords.clear();
    m_inline_data.clear();
    mp_characters->Clear();
    mp_properties = nullptr;
    mp_struct_parents = nullptr;
    // The plain device spaces are loaded here, but with the flag below false ApplyDefaults leaves
    // colour spaces alone until SetDefaultColorSpaces is called.
    m_default_cmyk = ColorSpace::CreateDeviceCMYK();
    m_default_rgb = ColorSpace::CreateDeviceRGB();
    m_default_gray = ColorSpace::CreateDeviceGray();
    m_defaults_in_effect = false;
}

// Cleans up according to the kind being left. Usually the record ends up empty, but two cases
// return early with a ready text element: a TJ array that still has a run to give, and a run
// waiting behind a new-line element. A caller that steps through elements should therefore check
// readiness after this call.
void ElementBuilderImpl::PrepareNewElement() {
    mp_gstate->StartPendingTransform();
    // Depends on the order of the Type enumerators: kinds before e_marked_content_begin drop the
    // carried adjustment, while that kind and later ones let it live on. It must stay ahead of the
    // switch, whose text case may store a new value.
    if (m_element_type < e_marked_content_begin) {
        m_last_pos_adjust = 0;
    }
    switch (m_element_type) {
        case e_path:
            // Only a finished path is thrown away; one that is not ready keeps its segments and
            // its clip flag.
            if (m_ready) {
                m_codes.clear();
                m_coords.clear();
                m_clip = false;
                // Inside a text object m_cur_x and m_cur_y hold the text position, which building
                // the path has overwritten, so they go back to the stored line position.
                if (m_is_text_obj) {
                    m_cur_x = m_line_x;
                    m_cur_y = m_line_y;
                }
            }
            break;
        case e_text:
            m_has_text_matrix = false;
            m_codes.clear();
            m_coords.clear();
            mp_characters->Clear();
            m_pos_adjust = 0;
            if (mp_tj_array != nullptr && m_tj_index < m_tj_count) {
                // Cleared first so that the run just left does not count as ready while GetTJRun
                // looks for the next one.
                m_ready = false;
                if (GetTJRun()) {
                    return;
                }
                // No further run was made, but an adjustment is left with no run to carry it. A
                // left-over of -200 moves to m_last_pos_adjust, and m_pos_adjust returns to 0.
                if (m_pos_adjust != 0 || std::isnan(m_pos_adjust)) {
                    m_last_pos_adjust = m_pos_adjust;
                    m_pos_adjust = 0;
                }
            }
            break;
        case e_text_new_line:
            m_has_text_matrix = false;
            // The new-line element went out first; now its string follows as a text element of its
            // own. The run starts at the current point, and once measured its end becomes the
            // current point, where a following run starts.
            if (m_run_pending) {
                m_run_start_x = m_cur_x;
                m_run_start_y = m_cur_y;
                m_run_pending = false;
                m_element_type = e_text;
                m_ready = true;
                MeasureText();
                m_cur_x = m_run_end_x;
                m_cur_y = m_run_end_y;
                return;
            }
            break;
        case e_inline_image:
            m_inline_data.clear();
            break;
        // Both the owned objects and the raw pointers are let go, so nothing points at freed
        // memory. A begin element is not listed here: its tag and properties outlast it, which
        // lets GetMarkedContentId and GetStructParent answer for the elements inside the marked
        // content.
        case e_marked_content_end:
        case e_marked_content_point:
            mp_owned_properties.reset();
            mp_owned_tag.reset();
            mp_properties = nullptr;
            mp_tag = nullptr;
            break;
        default:
            break;
    }
    m_ready = false;
    m_element_type = e_null;
}

// An unfinished element only causes a warning and is then overwritten by the group begin. The new
// top is a copy of the current state, so later changes leave the saved one below untouched.
std::int32_t ElementBuilderImpl::PushGState() {
    if (m_ready || m_element_type != e_null) {
        Common::ReportWarning("!m_ready && m_element_type == e_null", 0, kFile, "PushGState",
                              "Bad content stream");
    }
    GStateImpl* const state = TakeState(*mp_gstate);
    m_stack.push_back(state);
    mp_gstate = state;
    m_element_type = e_group_begin;
    m_ready = true;
    return 0;
}

std::int32_t ElementBuilderImpl::PopGState() {
    if (m_ready || m_element_type != e_null) {
        Common::ReportWarning("!m_ready && m_element_type == e_null", 0, kFile, "PopGState",
                              "Bad content stream");
    }
    // The last state is the one Reset installed. Popping it would leave mp_gstate with nothing to
    // point to, so an unmatched Q is refused and the element stays as it was.
    if (m_stack.size() <= 1) {
        return 1;
    }
    GStateImpl* const top = m_stack.back();
    m_stack.pop_back();
    // The popped state is parked, not deleted, and the next PushGState takes exactly this object
    // again. A GState pointer obtained before the pop must therefore not be kept.
    top->ReleaseResources();
    m_spares.push_back(top);
    mp_gstate = m_stack.back();
    m_element_type = e_group_end;
    m_ready = true;
    return 0;
}

bool ElementBuilderImpl::SetLineWidth(double width) {
    mp_gstate->SetLineWidth(width);
    return true;
}

bool ElementBuilderImpl::SetLineJoin(std::int32_t join) {
    mp_gstate->SetLineJoin(join);
    return true;
}

bool ElementBuilderImpl::SetLineCap(std::int32_t cap) {
    mp_gstate->SetLineCap(cap);
    return true;
}

// Image questions.

std::unique_ptr<Filters::Filter> ElementBuilderImpl::GetDecodedData() const {
    // An inline image has no XObject, so its samples are written to a new memory filter that the
    // caller owns. The writer is flushed before the filter is turned round for reading, so that no
    // bytes stay behind in the writer.
    if (m_element_type != e_inline_image) {
        return Image(mp_xobject).GetDecodedData();
    }
    auto data = std::make_unique<Filters::MemoryFilter>(
        static_cast<std::uint32_t>(m_inline_data.size()), false);
    Filters::FilterWriter writer(data.get());
    writer.WriteBuffer(m_inline_data.data(), m_inline_data.size());
    writer.Flush();
    data->SetAsInputFilter();
    return data;
}

// For an inline image this is the number of bytes held; for other images it is calculated from the
// dimensions, and a zero or negative value in any of them gives 0.
std::uint64_t ElementBuilderImpl::GetDataSize() const {
    if (m_element_type == e_inline_image) {
        return m_inline_data.size();
    }
    const std::int64_t width = GetWidth();
    const std::int64_t height = GetHeight();
    const std::int64_t bits = static_cast<std::int64_t>(GetComponentNum()) * GetBitsPerComponent();
    if (width <= 0 || height <= 0 || bits <= 0) {
        return 0;
    }
    // Each row is rounded up to whole bytes before multiplying. A 10 pixel wide, 5 pixel high
    // image with 1 bit per pixel takes (10 + 7) / 8 = 2 bytes a row, 10 in all, not the 7 that 50
    // packed bits would need.
    return static_cast<std::uint64_t>(height) *
           ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 7) / 8);
}

ColorSpace ElementBuilderImpl::ApplyDefaults(ColorSpace space) const {
    if (m_defaults_in_effect) {
        ColorSpace::ReplaceDeviceColorSpace(space, m_default_gray, ColorSpace::e_device_gray);
        ColorSpace::ReplaceDeviceColorSpace(space, m_default_rgb, ColorSpace::e_device_rgb);
        ColorSpace::ReplaceDeviceColorSpace(space, m_default_cmyk, ColorSpace::e_device_cmyk);
    }
    return space;
}

// Looks for a space of the image's own first and substitutes the defaults in it. Only when that
// yields an empty handle does the bit depth decide.
ColorSpace ElementBuilderImpl::GetImageColorSpace() const {
    // An XObject without ColorSpace (JPEG 2000 data aside, whose codestream tells) has no space
    // of its own here: the rules below decide, not the image handle's DeviceGray for 1 bit.
    const bool own_space = m_element_type != e_inline_image &&
                           (mp_xobject->FindObj(SDF::Name("ColorSpace")) != nullptr ||
                            Image(mp_xobject).GetCompressionType() == Image::e_jpx);
    ColorSpace space;
    if (m_element_type == e_inline_image) {
        // The space of the image's own /CS keeps that object alive: the next image frees it.
        space = mp_inline_cs == mp_owned_inline_cs.get() ? ColorSpace(mp_owned_inline_cs)
                                                         : ColorSpace(mp_inline_cs);
    } else if (own_space) {
        space = Image(mp_xobject).GetImageColorSpace();
    }
    if (space.GetImpl() != nullptr) {
        return ApplyDefaults(space);
    }
    // The test is on the bit depth, not on the mask flag, so a 1-bit image that is no mask also
    // ends here. An image with 8 bits and no colour space reaches the exception.
    if (GetBitsPerComponent() == 1) {
        return m_defaults_in_effect ? m_default_gray : ColorSpace();
    }
    throw Common::FormatException("false", 0, kFile, "GetImageColorSpace", "Bad cs");
}

std::int32_t ElementBuilderImpl::GetWidth() const {
    return m_element_type == e_inline_image ? m_inline_width : Image(mp_xobject).GetWidth();
}

std::int32_t ElementBuilderImpl::GetHeight() const {
    return m_element_type == e_inline_image ? m_inline_height : Image(mp_xobject).GetHeight();
}

SDF::Obj* ElementBuilderImpl::GetDecodeArray() const {
    if (m_element_type == e_inline_image) {
        return mp_inline_decode;
    }
    const Image image(mp_xobject);
    // Without a ColorSpace entry the JPEG 2000 codestream defines the colours, so the dictionary's
    // Decode array does not apply. Image masks are exempt and keep theirs.
    if (image.GetCompressionType() == Image::e_jpx && !image.IsImageMask() &&
        mp_xobject->FindObj(SDF::Name("ColorSpace")) == nullptr) {
        return nullptr;
    }
    return image.GetDecodeArray();
}

std::int32_t ElementBuilderImpl::GetBitsPerComponent() const {
    if (m_element_type == e_inline_image) {
        // A mask has 1 bit per sample whatever m_inline_bpc says, and both GetDataSize and
        // GetImageColorSpace rely on this answer for other kinds of image too.
        return m_inline_mask ? 1 : m_inline_bpc;
    }
    return Image(mp_xobject).GetBitsPerComponent();
}

std::int32_t ElementBuilderImpl::GetComponentNum() const {
    return m_element_type == e_inline_image ? m_inline_components
                                            : Image(mp_xobject).GetComponentNum();
}

bool ElementBuilderImpl::IsImageMask() const {
    return m_element_type == e_inline_image ? m_inline_mask : Image(mp_xobject).IsImageMask();
}

bool ElementBuilderImpl::IsInterpolated() const {
    return m_element_type == e_inline_image ? m_inline_interpolate
                                            : Image(mp_xobject).IsInterpolated();
}

SDF::Obj* ElementBuilderImpl::FindMask() const {
    return m_element_type == e_inline_image ? nullptr : Image(mp_xobject).FindMask();
}

std::int32_t ElementBuilderImpl::GetRenderingIntent() const {
    if (m_element_type == e_inline_image) {
        return m_inline_intent;
    }
    // A missing XObject counts as a missing entry, so the graphics state answers in both cases.
    const SDF::Obj* const intent =
        mp_xobject != nullptr ? mp_xobject->FindObj(SDF::Name("Intent")) : nullptr;
    if (intent == nullptr) {
        return mp_gstate->GetRenderingIntent();
    }
    const char* const name = intent->GetName();
    // The two tables run in parallel and the loop bound is their length, so all three have to
    // change together. "Saturation" at index 2 gives 2, while "RelativeColorimetric" at index 0
    // gives 1.
    static const char* const kIntents[] = {"RelativeColorimetric", "AbsoluteColorimetric",
                                           "Saturation", "Perceptual"};
    static const std::int32_t kCodes[] = {1, 0, 2, 3};
    for (int i = 0; i < 4; ++i) {
        if (std::strcmp(name, kIntents[i]) == 0) {
            return kCodes[i];
        }
    }
    return 4;
}

// Element questions.

bool ElementBuilderImpl::GetTextRunFlag() const {
    // The checks for readiness and kind keep a left-over m_run_split from counting once the text
    // element has been left.
    return m_run_split && m_ready && m_element_type == e_text;
}

// Moves on through PrepareNewElement, which makes the next run of a TJ array. The flag is read
// again afterwards because the record may now hold another element; if it was false at the start,
// nothing changes.
bool ElementBuilderImpl::NextTextRunPiece() {
    if (GetTextRunFlag()) {
        PrepareNewElement();
    }
    return GetTextRunFlag();
}

// The marked-content id is the index into the array of structure parents. With four entries, id 3
// gives the last one and id 4 an empty SElement, as does an entry that is neither dictionary nor
// stream.
SElement ElementBuilderImpl::GetStructParent() const {
    const std::int32_t id = GetMarkedContentId();
    if (id < 0 || !SDF::ObjIsArray(mp_struct_parents) ||
        static_cast<std::uint32_t>(id) >= mp_struct_parents->Size()) {
        return SElement();
    }
    SDF::Obj* const element = mp_struct_parents->GetAt(static_cast<std::uint32_t>(id));
    if (!SDF::ObjIsDict(element) && !SDF::ObjIsStream(element)) {
        return SElement();
    }
    return SElement(element);
}

std::int32_t ElementBuilderImpl::GetMarkedContentId() const {
    if (!SDF::ObjIsDict(mp_properties)) {
        return -1;
    }
    const SDF::Obj* const id = mp_properties->FindObj(SDF::Name("MCID"));
    if (!SDF::ObjIsNumber(id)) {
        return -1;
    }
    const double value = id->GetNumber();
    // The range is checked before the cast, because converting a NaN or an out-of-range double to
    // an integer is undefined in C++. Fractions are cut off, so 3.7 gives 3. Other negative
    // numbers pass through unchanged, and GetStructParent turns them away.
    return value > -2147483648.0 && value < 2147483648.0 ? static_cast<std::int32_t>(value) : -1;
}

// A path answers from its flag, text from the render mode, where modes 4 to 7 add the glyphs to
// the clip. IsStroked and IsFilled split the same way: mode 6 is true for all three, mode 3 for
// none, and mode 7 only clips.
bool ElementBuilderImpl::IsClippingPath() const {
    if (m_element_type == e_path) {
        return m_clip;
    }
    return m_element_type == e_text && mp_gstate->GetTextRenderMode() >= 4 &&
           mp_gstate->GetTextRenderMode() <= 7;
}

bool ElementBuilderImpl::IsStroked() const {
    if (m_element_type == e_path) {
        return m_stroke;
    }
    const std::int32_t mode = mp_gstate->GetTextRenderMode();
    return m_element_type == e_text && (mode == 1 || mode == 2 || mode == 5 || mode == 6);
}

bool ElementBuilderImpl::IsFilled() const {
    if (m_element_type == e_path) {
        return m_fill;
    }
    const std::int32_t mode = mp_gstate->GetTextRenderMode();
    return m_element_type == e_text && (mode == 0 || mode == 2 || mode == 4 || mode == 6);
}

const std::uint8_t* ElementBuilderImpl::GetSegmentCodes() const {
    // An empty vector's data() need not be null, so the empty case is spelled out. The pointer
    // holds only until the codes change, for instance when PrepareNewElement clears them.
    return m_codes.empty() ? nullptr : m_codes.data();
}

std::int32_t ElementBuilderImpl::GetSegmentCodeCount() const {
    return static_cast<std::int32_t>(m_codes.size());
}

const double* ElementBuilderImpl::GetPathCoordinates() const {
    return m_coords.empty() ? nullptr : m_coords.data();
}

std::int32_t ElementBuilderImpl::GetPathCoordinateCount() const {
    return static_cast<std::int32_t>(m_coords.size());
}

void ElementBuilderImpl::SetPathCoordinates(const double* coordinates, std::int32_t count) {
    // A negative count empties the path data. The source must lie outside m_coords, since
    // vector::assign does not allow a range from the vector itself; the same goes for the codes in
    // SetSegmentCodes.
    m_coords.assign(coordinates, coordinates + (count > 0 ? count : 0));
}

void ElementBuilderImpl::SetSegmentCodes(const std::uint8_t* codes, std::int32_t count) {
    m_codes.assign(codes, codes + (count > 0 ? count : 0));
}

// mp_xobject can still hold the object of an earlier element, so it is handed out only for the
// three kinds that use it.
SDF::Obj* ElementBuilderImpl::GetXObject() const {
    return m_element_type == e_image || m_element_type == e_shading || m_element_type == e_form
               ? mp_xobject
               : nullptr;
}

void ElementBuilderImpl::SetXObject(SDF::Obj* xobject) {
    if (xobject == nullptr || !IsImage()) {
        throw Common::FormatException(
            "xobject && (m_element_type == e_image || m_element_type == e_form)", 0, kFile,
            "SetXObject", "Bad xobj");
    }
    // The old kind is dropped before InitXObject runs, so an object it does not accept cannot
    // leave the record looking like a finished image or form.
    m_element_type = e_null;
    m_ready = false;
    InitXObject(xobject);
}

Shading ElementBuilderImpl::GetShading() const {
    Shading shading(GetXObject());
    if (!m_defaults_in_effect) {
        return shading;
    }
    ColorSpace space = shading.GetColorSpace();
    if (space.GetImpl() == nullptr) {
        return shading;
    }
    ApplyDefaultColorSpaces(space);
    // An unchanged implementation pointer means no default space took the handle's place, so the
    // document's shading can be returned as it is.
    if (space.GetImpl() == shading.GetColorSpace().GetImpl()) {
        return shading;
    }
    // The document's shading is shared by every page that draws it, each with default spaces
    // of its own or none: the page's space is set on a shading of the element's own.
    Shading own;
    // Create returns an owning pointer, and release() passes that ownership to the handle. Only
    // the base part of `own` is assigned, which makes it refer to the new shading.
    static_cast<SDF::ResourceHandle&>(own) =
        SDF::ResourceHandle(Shd::ShadingImpl::Create(GetXObject()).release());
    own.SetColorSpace(space);
    return own;
}

SDF::Obj* ElementBuilderImpl::GetMarkedContentTag() const {
    return mp_tag;
}

const FormXObj& ElementBuilderImpl::GetFormXObj() const {
    // m_form belongs to form elements only, so for another kind the call throws instead of
    // returning a stale form.
    if (m_element_type != e_form) {
        throw Common::FormatException("m_element_type == e_form", 0, kFile, "GetFormXObj",
                                      "Not an e_form");
    }
    return m_form;
}

void ElementBuilderImpl::SetDefaultColorSpaces(const ColorSpace& gray, const ColorSpace& rgb,
                                               const ColorSpace& cmyk) {
    m_default_gray = gray;
    m_default_rgb = rgb;
    m_default_cmyk = cmyk;
    m_defaults_in_effect = true;
}

// Text questions.

const std::uint8_t* ElementBuilderImpl::GetTextData() const {
    if (m_element_type != e_text) {
        WarnBadText("m_element_type == e_text", "GetTextData");
    }
    // Bytes in m_text_data take precedence over the run's string. GetTextDataSize uses the same
    // order, and the two must agree because CharactersBegin passes their results on as a pair.
    if (!m_text_data.empty()) {
        return m_text_data.data();
    }
    return mp_text_run != nullptr ? mp_text_run->GetBuffer() : nullptr;
}

std::int32_t ElementBuilderImpl::GetTextDataSize() const {
    if (m_element_type != e_text || mp_text_run == nullptr) {
        WarnBadText("m_element_type == e_text && mp_text_run", "GetTextDataSize");
    }
    if (!m_text_data.empty()) {
        return static_cast<std::int32_t>(m_text_data.size());
    }
    return mp_text_run != nullptr ? static_cast<std::int32_t>(mp_text_run->Size()) : 0;
}

const Matrix2D& ElementBuilderImpl::GetTextMatrix() const {
    if (m_element_type != e_text && m_element_type != e_text_new_line) {
        WarnBadText("m_element_type == e_text || m_element_type == e_text_new_line",
                    "GetTextMatrix");
    }
    return m_text_matrix;
}

void ElementBuilderImpl::GetNewTextLineOffset(double& dx, double& dy) const {
    if (m_element_type != e_text && m_element_type != e_text_new_line) {
        WarnBadText("m_element_type == e_text || m_element_type == e_text_new_line",
                    "GetNewTextLineOffset");
    }
    dx = m_new_line_dx;
    dy = m_new_line_dy;
}

void ElementBuilderImpl::SetNewTextLineOffset(double dx, double dy) {
    m_new_line_dx = dx;
    m_new_line_dy = dy;
}

double ElementBuilderImpl::GetPosAdjustment() const {
    if (m_element_type != e_text) {
        WarnBadText("m_element_type == e_text", "GetPosAdjustment");
    }
    return m_pos_adjust;
}

double ElementBuilderImpl::GetTextLength() const {
    if (m_element_type != e_text) {
        WarnBadText("m_element_type == e_text", "GetTextLength");
    }
    return m_text_length;
}

const double* ElementBuilderImpl::GetTJPairOffset() const {
    // Points at the record's own two numbers, so the caller should copy them before moving to
    // another element.
    return m_has_tj_pair ? m_tj_pair : nullptr;
}

SDF::Obj* ElementBuilderImpl::GetTJPairString() const {
    return mp_tj_pair_string;
}

void ElementBuilderImpl::SetTextMatrix(double a, double b, double c, double d, double h, double v) {
    m_text_matrix.Set(a, b, c, d, h, v);
    // Makes IsTextMatrixSet true for this element; PrepareNewElement clears it again on leaving a
    // text or new-line element.
    m_has_text_matrix = true;
}

void ElementBuilderImpl::GetRunEndPoint(double& x, double& y) const {
    x = m_run_end_x;
    y = m_run_end_y;
}

void ElementBuilderImpl::GetRunStartPoint(double& x, double& y) const {
    x = m_run_start_x;
    y = m_run_start_y;
}

void ElementBuilderImpl::MakeTextRun(SDF::Obj* run) {
    // Preparing may itself unpack another run of an earlier TJ array, so EndTJ comes after it and
    // stops that array. TakeTextOperand(nullptr) then frees the operand the element owned before
    // the caller's string is stored as a plain pointer.
    PrepareNewElement();
    EndTJ();
    TakeTextOperand(nullptr);
    mp_text_operand = run;
    mp_text_run = run;
    // The extra adjustment is used up by this run: with 50 stored, this run gets 50 and the next
    // one 0.
    m_pos_adjust = m_extra_pos_adjust;
    m_extra_pos_adjust = 0;
    m_run_start_x = m_cur_x;
    m_run_start_y = m_cur_y;
    m_element_type = e_text;
    m_ready = true;
    MeasureText();
}

// Swaps the bytes of the current run without calling MeasureText, so the text length and end point
// still describe the old bytes until the caller measures again.
void ElementBuilderImpl::SetTextData(const std::uint8_t* bytes, std::int32_t length) {
    const std::uint32_t size = length > 0 ? static_cast<std::uint32_t>(length) : 0;
    if (SDF::ObjIsArray(mp_text_operand)) {
        // m_tj_index already points past the item in use, so at 3 the string changed is item 2. At
        // 0 no item has been taken and nothing is written. The change is made in the array itself,
        // even when the array belongs to the caller.
        if (mp_text_operand->Size() > 0 && m_tj_index > 0 &&
            static_cast<std::uint32_t>(m_tj_index) <= mp_text_operand->Size()) {
            SDF::Obj* const item =
                mp_text_operand->GetAt(static_cast<std::uint32_t>(m_tj_index - 1));
            if (item->IsString()) {
                item->SetString(bytes, size);
            }
        }
    } else {
        mp_text_run = TakeTextOperand(std::make_unique<SDF::Str>(bytes, size));
    }
    // Otherwise GetTextData would go on returning these older bytes in preference to the new
    // string.
    m_text_data.clear();
}

CharCodeIterator ElementBuilderImpl::CharactersBegin() const {
    // mp_characters is emptied by Reset and when a text element is left, so iterate while the run
    // is still the current element.
    return mp_characters->Begin(GetTextData(), GetTextDataSize());
}

}  // namespace PDF
}  // namespace qel
