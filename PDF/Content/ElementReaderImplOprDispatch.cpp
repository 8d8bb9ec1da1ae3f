// The content operator dispatch: every operator of a content stream, its operands checked,
// acting on the element record of the current level, its graphics state and the resources.
#include <cstring>
#include <memory>
#include <vector>

#include "Common/Warning.h"
#include "PDF/OCG/Visibility.h"
#include "PDF/Private/ElementReaderImpl.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

// Runs one content operator per call of OprDispatch: a table settles those that take only numbers,
// and exact name tests lead the others to their handling. Operands are read from the stack by
// index, the last one written being the top, and act on the current level's record and graphics
// state. Shading and marked content make the record ready and return false; a bad operand is
// reported and answered with true, so that reading goes on. A path left unfinished at BT is kept
// in the level until a path operator needs it.
constexpr const char* kFile = "PDF/ElementReaderImplOprDispatch";

// Every operator name the dispatch knows.
const char* const kOperators[] = {
    "b",  "b*", "B",  "B*", "BDC", "BI", "BMC", "BT",  "BX", "c",  "cm", "CS", "cs", "d",  "d0",
    "d1", "Do", "DP", "EI", "EMC", "ET", "EX",  "f",   "F",  "f*", "G",  "g",  "gs", "h",  "i",
    "ID", "j",  "J",  "K",  "k",   "l",  "m",   "M",   "MP", "n",  "PS", "q",  "Q",  "re", "RG",
    "rg", "ri", "s",  "S",  "SC",  "sc", "SCN", "scn", "sh", "T*", "Tc", "Td", "TD", "Tf", "Tj",
    "TJ", "TL", "Tm", "Tr", "Ts",  "Tw", "Tz",  "v",   "w",  "W",  "W*", "y",  "'",  "\""};

// Whether `op` is a known operator followed by more characters, the operator being at least two
// characters long (Tjx, BTX); a one-letter start (foo) is an unknown operator.
bool ExtendsKnownOperator(const char* op) {
    const std::size_t length = std::strlen(op);
    for (const char* known : kOperators) {
        const std::size_t known_length = std::strlen(known);
        // The known name must be strictly shorter, yet a valid scn would still match through sc.
        // The answer therefore means something only once the exact names have been tried, which is
        // why OprDispatch asks last.
        if (known_length >= 2 && known_length < length &&
            std::strncmp(op, known, known_length) == 0) {
            return true;
        }
    }
    return false;
}

bool Is(const char* op, const char* name) {
    return std::strcmp(op, name) == 0;
}

}  // namespace

// The constant true lets a handler end with this call: the bad operator is passed over and reading
// goes on to the next one.
bool ElementReaderImpl::ReportErrorAndSkip(const char* text) {
    Common::ReportWarning("false", 0, kFile, "ReportErrorAndSkip", text);
    RecordIssue(12, 1, 12);
    return true;
}

// Takes the top n operands in written order and ignores what lies below them: with 9 1 0 0 on the
// stack and n = 3, values become 1, 0, 0. On false, values may already be partly written and must
// not be used.
bool ElementReaderImpl::TakeNumbers(std::int32_t n, double* values) {
    const std::int32_t count = static_cast<std::int32_t>(GetStackSize());
    if (count < n) {
        return false;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        if (!IsNumberAt(count - n + i)) {
            return false;
        }
        values[i] = GetNumberAt(count - n + i);
    }
    return true;
}

void ElementReaderImpl::UpdateVisibility() {
    if (mp_ocg != nullptr) {
        mp_element->SetOptionalContentVisible(mp_ocg->IsContentVisible());
    }
}

// Looks only at the first two characters, so it relies on OprDispatch to let through none but
// painting operators; the one left for the default, n, ends the path unpainted. For a one-letter
// name op[1] is the terminating zero, which selects the nonzero winding rule.
bool ElementReaderImpl::PaintPath(const char* op) {
    ElementBuilderImpl& e = *mp_element;
    switch (op[0]) {
        case 'b':
            e.PathClosePath();
            return op[1] == '*' ? e.FillStrokePathEvenOdd() : e.FillStrokePath();
        case 'B':
            return op[1] == '*' ? e.FillStrokePathEvenOdd() : e.FillStrokePath();
        case 'f':
        case 'F':
            return op[1] == '*' ? e.FillPathEvenOdd() : e.FillPath();
        case 's':
            e.PathClosePath();
            return e.StrokePath();
        case 'S':
            return e.StrokePath();
        default:
            return e.EndPathNoPaint();
    }
}

// Device names and Pattern are taken as they stand, without a look at the resources. Other names
// go through the ColorSpace resources, where an unknown one leaves the current space as it was,
// and an array is used as an inline colour space.
bool ElementReaderImpl::DispatchColorSpace(bool stroke) {
    const char* const op = stroke ? "CS" : "cs";
    if (GetStackSize() < 1) {
        return ReportErrorAndSkip(op);
    }
    const std::int32_t top = static_cast<std::int32_t>(GetStackSize()) - 1;
    if (IsNameAt(top)) {
        const char* const name = GetNameAt(top);
        if (Is(name, "DeviceRGB") || Is(name, "DeviceGray") || Is(name, "DeviceCMYK") ||
            Is(name, "Pattern")) {
            // PopObj hands the object over, and shared ownership lets the graphics state keep it
            // after this call.
            const std::shared_ptr<SDF::Obj> obj(PopObj());
            RecordFamilyUsed(ColorSpace::GetFamilyFromName(obj.get()));
            return SetColorSpaceFromObj(stroke, obj);
        }
        SDF::Obj* const resource = m_resources.LookupResource("ColorSpace", name);
        if (resource == nullptr) {
            RecordIssue(2101, 1, 11);
            return true;
        }
        ColorSpace space(resource);
        const bool result =
            stroke ? mp_element->SetStrokeColorSpace(space) : mp_element->SetFillColorSpace(space);
        RecordColorSpaceUsed(space);
        return result;
    }
    SDF::Obj* const top_obj = GetObjAt(top);
    if (SDF::ObjIsArray(top_obj)) {
        const std::shared_ptr<SDF::Obj> obj(PopObj());
        return SetColorSpaceFromObj(stroke, obj);
    }
    return ReportErrorAndSkip(op);
}

bool ElementReaderImpl::SetColorSpaceFromObj(bool stroke, const std::shared_ptr<SDF::Obj>& obj) {
    const bool result = stroke ? mp_element->SetStrokeColorSpaceFromObj(obj)
                               : mp_element->SetFillColorSpaceFromObj(obj);
    const GStateImpl& gs = mp_element->GetGStateImpl();
    RecordColorSpaceUsed(stroke ? gs.GetStrokeColorSpace() : gs.GetFillColorSpace());
    return result;
}

// There are two ways to set a colour. SC and sc with one, three or four operands fill the record's
// colour buffer. SCN and scn, and SC or sc with another count, build a colour of at least four
// components and may end in a pattern name.
bool ElementReaderImpl::DispatchColor(bool stroke, bool named_form, const char* op) {
    const std::int32_t count = static_cast<std::int32_t>(GetStackSize());
    if (count < 1) {
        return ReportErrorAndSkip(op);
    }
    GStateImpl& gs = mp_element->GetGStateImpl();
    if (!named_form) {
        if (count == 1 || count == 3 || count == 4) {
            ColorComponents& buffer = mp_element->GetColorBuffer();
            buffer.SetCount(static_cast<std::uint32_t>(count));
            // All operands are checked before any component is written, so a bad one leaves the
            // current colour alone.
            for (std::int32_t i = 0; i < count; ++i) {
                if (!IsNumberAt(i)) {
                    return ReportErrorAndSkip(op);
                }
            }
            buffer.Set4(0, 0, 0, 0);
            for (std::int32_t i = 0; i < count; ++i) {
                buffer.SetAt(static_cast<std::uint32_t>(i), GetNumberAt(i));
            }
            if (stroke) {
                gs.SetStrokeColor(buffer);
            } else {
                gs.SetFillColor(buffer);
            }
            return true;
        }
        Common::ReportWarning("false", 0, kFile, "OprDispatch",
                              stroke ? "Invalid number of arguments for SC operator."
                                     : "Invalid number of arguments for sc operator.");
        op = stroke ? "SCN" : "scn";
    }
    // Components not given stay zero. For 0.5 /P1 scn, count is 2 and components 4, which gives
    // 0.5 0 0 0 with the name left as the top operand; for six numbers, components is 6.
    const std::uint32_t components = static_cast<std::uint32_t>(count < 4 ? 4 : count);
    ColorComponents colour(0, 0, 0, 0);
    colour.SetCount(components);
    for (std::uint32_t i = 0; i < components; ++i) {
        colour.SetAt(i, 0);
    }
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        if (!IsNumberAt(i)) {
            return ReportErrorAndSkip(op);
        }
        colour.SetAt(static_cast<std::uint32_t>(i), GetNumberAt(i));
    }
    const std::int32_t top = count - 1;
    if (IsNameAt(top)) {
        // The lookup also gives the resource entry where the pattern was found. Converted to a
        // level id, it goes with the colour, and PatternBegin later places the cell by that level.
        // An index still at -1 converts to -1.
        std::int32_t index = -1;
        SDF::Obj* const pattern = m_resources.GetResource("Pattern", GetNameAt(top), &index);
        // A cell that paints with itself would nest without end, so plain white takes the
        // pattern's place.
        if (IsOpen(pattern)) {
            Common::ReportWarning("false", 0, kFile, "OprDispatch",
                                  stroke ? "SCN: Recursive Patterns are Invalid."
                                         : "scn: Recursive Patterns are Invalid.");
            return stroke ? mp_element->SetStrokeColorRGB(1, 1, 1)
                          : mp_element->SetFillColorRGB(1, 1, 1);
        }
        const std::int32_t id = ConvertResourceId2DisplistId(index);
        return stroke ? mp_element->SetStrokePatternColor(pattern, colour, id)
                      : mp_element->SetFillPatternColor(pattern, colour, id);
    }
    if (!IsNumberAt(top)) {
        return ReportErrorAndSkip(op);
    }
    colour.SetAt(static_cast<std::uint32_t>(top), GetNumberAt(top));
    if (stroke) {
        gs.SetStrokeColor(colour);
    } else {
        gs.SetFillColor(colour);
    }
    return true;
}

// A state whose SMask is a mask now being read is refused as a whole: none of its other entries is
// applied either. IsOpen can tell because SoftMaskBegin opens its level under the mask's own
// dictionary.
bool ElementReaderImpl::DispatchExtGState() {
    if (GetStackSize() < 1 || !IsTopName()) {
        return ReportErrorAndSkip("gs");
    }
    SDF::Obj* const ext_gstate = m_resources.LookupResource(
        "ExtGState", GetNameAt(static_cast<std::int32_t>(GetStackSize()) - 1));
    if (!SDF::ObjIsDict(ext_gstate)) {
        return ReportErrorAndSkip("gs");
    }
    SDF::Obj* const mask = ext_gstate->FindObj(SDF::Name("SMask"));
    if (IsOpen(mask)) {
        return ReportErrorAndSkip("gs: Recursive Soft Masks are Invalid.");
    }
    return mp_element->ApplyExtGState(ext_gstate);
}

// Recursion is settled before optional content is pushed, so a refused XObject leaves that stack
// as it was. The XObject is only set on the record here; the content of a form is read once
// FormBegin or GroupBegin opens a level for it.
bool ElementReaderImpl::DispatchXObject() {
    if (GetStackSize() < 1 || !IsTopName()) {
        return ReportErrorAndSkip("Do");
    }
    SDF::Obj* const xobject = m_resources.GetResource(
        "XObject", GetNameAt(static_cast<std::int32_t>(GetStackSize()) - 1));
    if (IsOpen(xobject)) {
        return ReportErrorAndSkip("Do: Recursive forms are invalid.");
    }
    if (mp_ocg != nullptr) {
        SDF::Obj* const oc = SDF::ObjIsDict(xobject) ? xobject->FindObj(SDF::Name("OC")) : nullptr;
        if (SDF::ObjIsDict(oc)) {
            mp_ocg->PushOptionalContent(oc);
            UpdateVisibility();
        } else {
            mp_ocg->PushPlainOptionalContent();
        }
    }
    const bool result = mp_element->InitXObject(xobject) != 0;
    // Levels 1 to 8 are the checks of the first three groups, which refuse such an XObject.
    if (!mp_element->ElementReady()) {
        RecordIssue(271, 1, 8, xobject);
    }
    return result;
}

// BMC and an accepted BDC push an entry of optional content, EMC pops one, and MP and DP, being
// points, leave the entries alone. Once its operands are accepted, each of the five makes an
// element and returns false.
bool ElementReaderImpl::DispatchMarkedContent(const char* op) {
    const std::int32_t count = static_cast<std::int32_t>(GetStackSize());
    if (Is(op, "BMC")) {
        // Pushed before the tag is checked, so that a BMC without a name still leaves an entry for
        // its EMC to pop.
        if (mp_ocg != nullptr) {
            mp_ocg->PushPlainOptionalContent();
        }
        if (count < 1 || !IsNameAt(count - 1)) {
            return ReportErrorAndSkip("BMC");
        }
        mp_element->MakeMarkedContentBegin(GetNameAt(count - 1), nullptr);
        return false;
    }
    if (Is(op, "EMC")) {
        if (mp_ocg != nullptr) {
            mp_ocg->PopOptionalContent();
            UpdateVisibility();
        }
        mp_element->MakeMarkedContentEnd();
        return false;
    }
    if (Is(op, "MP")) {
        if (count < 1 || !IsNameAt(count - 1)) {
            return ReportErrorAndSkip("MP");
        }
        mp_element->MakeMarkedContentPoint(GetNameAt(count - 1), nullptr);
        return false;
    }
    // BDC and DP: a tag and properties, inline or named.
    if (count < 2 || !IsNameAt(count - 2)) {
        return ReportErrorAndSkip(op);
    }
    const bool begin = Is(op, "BDC");
    SDF::Obj* properties = nullptr;
    std::unique_ptr<SDF::Obj> inline_properties;
    if (IsNameAt(count - 1)) {
        properties = m_resources.GetResource("Properties", GetNameAt(count - 1));
    } else {
        // The pop hands over ownership of the inline properties. Indexes count from the bottom of
        // the stack, so the tag is still found at count - 2.
        inline_properties.reset(PopObj());
    }
    const char* const tag = GetNameAt(count - 2);
    if (begin && mp_ocg != nullptr) {
        // Only the tag OC with a named properties dictionary counts as optional content; inline
        // properties leave this pointer null and get a plain entry.
        if (Is(tag, "OC") && SDF::ObjIsDict(properties)) {
            mp_ocg->PushOptionalContent(properties);
            UpdateVisibility();
        } else {
            mp_ocg->PushPlainOptionalContent();
        }
    }
    if (inline_properties != nullptr) {
        mp_element->MakeMarkedContentBeginOwned(tag, std::move(inline_properties));
        // DP with inline properties is built by the same call as BDC and then made ready as a
        // point.
        if (!begin) {
            mp_element->MakeReady(Element::e_marked_content_point);
        }
    } else if (begin) {
        mp_element->MakeMarkedContentBegin(tag, properties);
    } else {
        mp_element->MakeMarkedContentPoint(tag, properties);
    }
    return false;
}

namespace {

// Whether the operator builds, paints or clips a path.
bool IsPathOperator(const char* op) {
    static const char* const kPathOperators[] = {"m", "l",  "c", "v",  "y", "re", "h",
                                                 "b", "b*", "B", "B*", "f", "F",  "f*",
                                                 "s", "S",  "n", "W",  "W*"};
    for (const char* path_op : kPathOperators) {
        if (std::strcmp(op, path_op) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Replays the held codes through the path builders, each code using up its own run of coordinates.
// Codes 1, 2, 6 with coordinates 0 0 10 0 move to 0 0, draw a line to 10 0 and close the path,
// while at goes to 2, 4 and stays at 4.
void ElementReaderImpl::RestoreHeldPath() {
    Level& level = CurrentLevel();
    ElementBuilderImpl& e = *mp_element;
    // The record may still hold the path (a text object that showed no text left it): the path
    // is built again from nothing, once.
    e.SetSegmentCodes(nullptr, 0);
    e.SetPathCoordinates(nullptr, 0);
    const std::vector<double>& c = level.held_coords;
    std::size_t at = 0;
    for (const std::uint8_t code : level.held_codes) {
        // The codes hold the coordinates they were built with.
        const std::size_t need = code == 3 ? 6 : code == 5 ? 4 : code == 6 ? 0 : 2;
        // at never passes the size, so the subtraction cannot wrap. When the coordinates run
        // short, the path ends with the last whole segment.
        if (c.size() - at < need) {
            break;
        }
        switch (code) {
            case 1:
                e.PathMoveTo(c[at], c[at + 1]);
                break;
            case 2:
                e.PathLineTo(c[at], c[at + 1]);
                break;
            case 3:
                e.PathCurveTo(c[at], c[at + 1], c[at + 2], c[at + 3], c[at + 4], c[at + 5]);
                break;
            case 5:
                e.PathRect(c[at], c[at + 1], c[at + 2], c[at + 3]);
                break;
            case 6:
                e.PathClosePath();
                break;
            default:
                break;
        }
        at += need;
    }
    level.held_codes.clear();
    level.held_coords.clear();
}

// Tries in turn the number table, the operators with operand checks of their own, and last the
// unknown names. A match returns at once, so the tests after it are not reached.
bool ElementReaderImpl::OprDispatch(const char* op) {
    // Counted at the outermost level alone, so operators in forms and pattern cells add nothing.
    // The count comes before the test for a record and does not depend on it.
    if (m_depth == 1) {
        ++m_operator_count;
    }
    // Type3FontBegin, for one, leaves no record when there is no glyph to read; operators are then
    // passed over.
    if (mp_element == nullptr) {
        return true;
    }
    ElementBuilderImpl& e = *mp_element;
    GStateImpl& gs = e.GetGStateImpl();
    const std::int32_t count = static_cast<std::int32_t>(GetStackSize());
    // A path built before a text object (which PDF does not allow, but writers do) is painted
    // after it: the text object's elements used the record, so the path is built again.
    if (!CurrentLevel().held_codes.empty() && e.GetType() != Element::e_path &&
        IsPathOperator(op)) {
        // Other operators leave the path held, so a colour set between ET and the painting
        // operator still applies to it.
        RestoreHeldPath();
    }
    double v[6] = {0, 0, 0, 0, 0, 0};
    // The number-taking operators: name, operand count, then the action on `v`.
    struct NumberOp {
        const char* name;
        std::int32_t n;
    };
    // A name added here also needs a case in the switch below: the switch looks at no more than
    // two letters, and a first letter it does not list is run as y, an unlisted letter after T as
    // Tz.
    static const NumberOp kNumberOps[] = {
        {"c", 6},  {"cm", 6}, {"d0", 2}, {"d1", 6}, {"G", 1},  {"g", 1},  {"i", 1},  {"j", 1},
        {"J", 1},  {"K", 4},  {"k", 4},  {"l", 2},  {"m", 2},  {"M", 1},  {"re", 4}, {"RG", 3},
        {"rg", 3}, {"Tc", 1}, {"Td", 2}, {"TD", 2}, {"TL", 1}, {"Tm", 6}, {"Tr", 1}, {"Ts", 1},
        {"Tw", 1}, {"Tz", 1}, {"v", 4},  {"w", 1},  {"y", 4}};
    for (const NumberOp& number_op : kNumberOps) {
        if (!Is(op, number_op.name)) {
            continue;
        }
        if (!TakeNumbers(number_op.n, v)) {
            return ReportErrorAndSkip(op);
        }
        switch (op[0]) {
            case 'c':
                if (op[1] == 0) {
                    return e.PathCurveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
                }
                e.SetExtraPosAdjustment(0);
                gs.Concat(v[0], v[1], v[2], v[3], v[4], v[5]);
                return true;
            case 'd':
                return op[1] == '0' ? e.d0(v[0], v[1]) : e.d1(v[0], v[1], v[2], v[3], v[4], v[5]);
            case 'G':
                RecordFamilyUsed(ColorSpace::e_device_gray);
                return e.SetStrokeColorGray(v[0]);
            case 'g':
                RecordFamilyUsed(ColorSpace::e_device_gray);
                return e.SetFillColorGray(v[0]);
            case 'i':
                gs.SetFlatness(v[0]);
                return true;
            case 'j':
                // The cast drops a fraction, so 1.9 is passed on as 1; J and Tr take their numbers
                // the same way.
                return e.SetLineJoin(static_cast<std::int32_t>(v[0]));
            case 'J':
                return e.SetLineCap(static_cast<std::int32_t>(v[0]));
            case 'K':
                RecordFamilyUsed(ColorSpace::e_device_cmyk);
                return e.SetStrokeColorCMYK(v[0], v[1], v[2], v[3]);
            case 'k':
                RecordFamilyUsed(ColorSpace::e_device_cmyk);
                return e.SetFillColorCMYK(v[0], v[1], v[2], v[3]);
            case 'l':
                return e.PathLineTo(v[0], v[1]);
            case 'm':
                return e.PathMoveTo(v[0], v[1]);
            case 'M':
                gs.SetMiterLimit(v[0]);
                return true;
            case 'r':
                if (op[1] == 'e') {
                    return e.PathRect(v[0], v[1], v[2], v[3]);
                }
                RecordFamilyUsed(ColorSpace::e_device_rgb);
                return e.SetFillColorRGB(v[0], v[1], v[2]);
            case 'R':
                RecordFamilyUsed(ColorSpace::e_device_rgb);
                return e.SetStrokeColorRGB(v[0], v[1], v[2]);
            case 'T':
                switch (op[1]) {
                    case 'c':
                        gs.SetCharSpacing(v[0]);
                        return true;
                    case 'd':
                        return e.Td(v[0], v[1]);
                    case 'D':
                        return e.TD(v[0], v[1]);
                    case 'L':
                        gs.SetLeading(v[0]);
                        return true;
                    case 'm':
                        return e.Tm(v[0], v[1], v[2], v[3], v[4], v[5]);
                    case 'r':
                        gs.SetTextRenderMode(static_cast<std::int32_t>(v[0]));
                        return true;
                    case 's':
                        gs.SetTextRise(v[0]);
                        return true;
                    case 'w':
                        gs.SetWordSpacing(v[0]);
                        return true;
                    default:
                        gs.SetHorizontalScale(v[0]);
                        return true;
                }
            case 'v':
                return e.PathCurveToV(v[0], v[1], v[2], v[3]);
            case 'w':
                return e.SetLineWidth(v[0]);
            default:
                return e.PathCurveToY(v[0], v[1], v[2], v[3]);
        }
    }

    // PaintPath judges by letters alone, so the names are matched in full here; sh, for one, would
    // otherwise pass for s.
    if (Is(op, "b") || Is(op, "b*") || Is(op, "B") || Is(op, "B*") || Is(op, "f") || Is(op, "F") ||
        Is(op, "f*") || Is(op, "s") || Is(op, "S") || Is(op, "n")) {
        return PaintPath(op);
    }
    if (Is(op, "W") || Is(op, "W*")) {
        return op[1] == '*' ? e.ClipPathEvenOdd() : e.ClipPath();
    }
    if (Is(op, "h")) {
        return e.PathClosePath();
    }
    if (Is(op, "q")) {
        return e.PushGState() != 0;
    }
    if (Is(op, "Q")) {
        return e.PopGState() != 0;
    }
    if (Is(op, "BT")) {
        // An unfinished path is copied out before BT runs, because the text object's elements use
        // the same record. A path that is already ready is finished and is not held.
        if (e.GetType() == Element::e_path && !e.ElementReady()) {
            Level& level = CurrentLevel();
            level.held_codes.assign(e.GetSegmentCodes(),
                                    e.GetSegmentCodes() + e.GetSegmentCodeCount());
            level.held_coords.assign(e.GetPathCoordinates(),
                                     e.GetPathCoordinates() + e.GetPathCoordinateCount());
        }
        return e.BT();
    }
    if (Is(op, "ET")) {
        return e.ET();
    }
    if (Is(op, "T*")) {
        return e.TT();
    }
    if (Is(op, "BX") || Is(op, "EX")) {
        std::int8_t& depth = CurrentLevel().compatibility;
        depth = static_cast<std::int8_t>(depth + (op[0] == 'B' ? 1 : -1));
        return true;
    }
    // These two only frame an inline image; the work is done at ID, after which the image data
    // begins.
    if (Is(op, "BI") || Is(op, "EI")) {
        return true;
    }
    if (Is(op, "ID")) {
        return InlineImage();
    }
    if (Is(op, "CS") || Is(op, "cs")) {
        return DispatchColorSpace(op[0] == 'C');
    }
    if (Is(op, "SC") || Is(op, "sc")) {
        return DispatchColor(op[0] == 'S', false, op);
    }
    if (Is(op, "SCN") || Is(op, "scn")) {
        return DispatchColor(op[0] == 'S', true, op);
    }
    if (Is(op, "gs")) {
        return DispatchExtGState();
    }
    if (Is(op, "Do")) {
        return DispatchXObject();
    }
    if (Is(op, "BMC") || Is(op, "BDC") || Is(op, "EMC") || Is(op, "MP") || Is(op, "DP")) {
        return DispatchMarkedContent(op);
    }
    if (Is(op, "d")) {
        // The array lies under the phase: for [3 2] 0 d, the dashes are 3 and 2 and the phase is
        // 0.
        if (count < 2 || !IsNumberAt(count - 1) || !SDF::ObjIsArray(GetObjAt(count - 2))) {
            return ReportErrorAndSkip(op);
        }
        SDF::Obj* const array = GetObjAt(count - 2);
        std::vector<double> dashes;
        for (std::uint32_t i = 0; i < array->Size(); ++i) {
            dashes.push_back(array->GetAt(i)->GetNumber());
        }
        gs.SetDash(dashes, GetNumberAt(count - 1));
        return true;
    }
    if (Is(op, "ri")) {
        if (count < 1 || !IsNameAt(count - 1)) {
            RecordIssue(2101, 1, 11);
            return true;
        }
        gs.SetRenderingIntent(ElementBuilderImpl::GetRenderingIntentFromName(GetNameAt(count - 1)));
        return true;
    }
    if (Is(op, "PS")) {
        if (count < 1) {
            return ReportErrorAndSkip(op);
        }
        // The operand is not run: the operator is noted as an issue and has no other effect.
        RecordIssue(2101, 1, 11);
        return true;
    }
    if (Is(op, "sh")) {
        if (count < 1 || !IsNameAt(count - 1)) {
            return ReportErrorAndSkip("sh");
        }
        e.SetShadingObject(m_resources.GetResource("Shading", GetNameAt(count - 1)));
        e.MakeReady(Element::e_shading);
        return false;
    }
    if (Is(op, "Tf")) {
        if (count < 2 || !IsNameAt(count - 2) || !IsNumberAt(count - 1)) {
            return ReportErrorAndSkip("Tf");
        }
        SDF::Obj* const font = m_resources.GetFont(GetNameAt(count - 2));
        // A missing font resource leaves both the font and the size of the graphics state as they
        // were.
        if (font == nullptr) {
            return ReportErrorAndSkip("Tf");
        }
        return e.SetTextFont(font, GetNumberAt(count - 1));
    }
    if (Is(op, "Tj") || Is(op, "TJ") || Is(op, "'")) {
        if (count < 1) {
            return ReportErrorAndSkip(Is(op, "'") ? "Special1 '" : op);
        }
        SDF::Obj* const top = GetObjAt(count - 1);
        const bool array = op[1] == 'J';
        if (array ? !SDF::ObjIsArray(top) : !SDF::ObjIsString(top)) {
            return ReportErrorAndSkip(op);
        }
        // The type is checked while the operand is still on the stack. The pop then makes this
        // code its owner, and the move passes that ownership on to the record.
        std::unique_ptr<SDF::Obj> operand(PopObj());
        if (op[0] == '\'') {
            return e.Special1(std::move(operand));
        }
        return array ? e.TJ(std::move(operand)) : e.Tj(std::move(operand));
    }
    if (Is(op, "\"")) {
        if (count < 3 || !IsNumberAt(count - 3) || !IsNumberAt(count - 2) ||
            !SDF::ObjIsString(GetObjAt(count - 1))) {
            return ReportErrorAndSkip("Special2 \"");
        }
        // The spacings are read by index before the string is popped. For 2 0.5 (Hi) " they are 2
        // for words and 0.5 for characters, the order PDF gives them.
        const double aw = GetNumberAt(count - 3);
        const double ac = GetNumberAt(count - 2);
        std::unique_ptr<SDF::Obj> operand(PopObj());
        return e.Special2(std::move(operand), aw, ac);
    }
    // This keyword is no content operator; false is returned without an element being made ready.
    if (Is(op, "endstream")) {
        return false;
    }
    // A run-together name such as BTX gets a warning that shows it, while a wholly unknown one is
    // only recorded as an issue.
    if (ExtendsKnownOperator(op)) {
        return ReportErrorAndSkip(op);
    }
    RecordIssue(2101, 1, 11);
    return true;
}

}  // namespace PDF
}  // namespace qel
