/*
 * Supplies the character-formatting operations that can be built from a style's virtual accessors
 * alone, so a concrete style only has to provide getters and setters. Setting by id and copying
 * both end in the same setters, while comparison and writing read through the getters. The hash is
 * taken over the writer's output, so a change to what is written, or when, also changes hashes.
 * Two free functions convert between a flow direction and the direction bits of the flag word.
 * Nothing here keeps state of its own.
 */
#include "Layout/FlowDocument/Styles/TextStyle.h"

#include <algorithm>

#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/InheritableStyle.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// The text border a value names: a border passed as an object, else none.
const iBorder* BorderOf(const PropertyValue& value) {
    // The pointer is read back as an iSettableProperties, so it must have been stored as that
    // base. The dynamic cast then sorts out receivers that are not borders and gives null for
    // them, which the caller treats like a missing border.
    if (value.m_tag != PropertyValue::kPointer || value.m_pointer == nullptr) {
        return nullptr;
    }
    return dynamic_cast<const iBorder*>(static_cast<const iSettableProperties*>(value.m_pointer));
}

// The colour a value names: "auto" the automatic black, a number its unsigned word.
ColorValue ColorOf(const PropertyValue& value) {
    // The automatic mark comes only from this string. Any number, even 0xff000000, gives an
    // explicit colour.
    if (value.IsString() && value.m_string == StringRef("auto")) {
        return ColorValue{0xff000000u, true};
    }
    return ColorValue{value.UInt32OrZero(), false};
}

// Tests the top byte only: 0x00ff0000 has no alpha and counts as no colour, 0x01000000 has some.
bool HasAlpha(std::uint32_t color) {
    return (color >> 24) != 0;
}

}  // namespace

// The order of the tests decides when several direction bits are set: 0x1c001 carries bits 14, 15
// and 16 as well as bold, and gives 1.
std::uint8_t FlowDirectionOfFlags(std::uint32_t flags) {
    if ((flags & kTextDirection1) != 0) {
        return 1;
    }
    if ((flags & kTextDirection3) != 0) {
        return 3;
    }
    if ((flags & kTextDirection0) != 0) {
        return 0;
    }
    return 2;
}

std::uint32_t FlagsWithFlowDirection(std::uint32_t flags, std::uint8_t direction) {
    // All three bits go first so that at most one is set afterwards. With flags 0x8001 (bold,
    // direction 1) and direction 3 the result is 0x4001; without the clearing it would be 0xc001,
    // which reads back as 1.
    flags &= ~(kTextDirection0 | kTextDirection1 | kTextDirection3);
    switch (direction) {
        case 0:
            return flags | kTextDirection0;
        case 1:
            return flags | kTextDirection1;
        case 3:
            return flags | kTextDirection3;
        default:
            // No bit is stored here, so a direction of 7 reads back as 2.
            return flags;
    }
}

void iTextStyle::Draw(const PaddingX4& box, iContentHandler& foreground,
                      iContentHandler& background) const {
    // The box border lives only for this call, so drawing leaves the style unchanged.
    SimpleBoxBorder border;
    border.SetAllColor(0);
    border.SetBackground(GetTextBackgroundColor());
    border.Draw(box, foreground, background);
}

bool iTextStyle::Equals(const iTextStyle& other) const {
    // Besides saving work, this makes a style equal to itself even when its size or scaling is
    // NaN; the exact floating-point comparisons below would say otherwise.
    if (this == &other) {
        return true;
    }
    if (GetFontSize() != other.GetFontSize()) {
        return false;
    }
    const iBorder& border = GetTextBorder();
    const iBorder& other_border = other.GetTextBorder();
    // Two styles may answer with the same border object, and then its contents need no comparison.
    if (&border != &other_border && !border.Equals(other_border)) {
        return false;
    }
    if (GetFontFace() != other.GetFontFace() ||
        GetSpacingAdjustment() != other.GetSpacingAdjustment()) {
        return false;
    }
    const ColorValue color = GetColor();
    const ColorValue other_color = other.GetColor();
    // The words are compared unless both colours are automatic. The mark alone makes no
    // difference: an automatic 0xff000000 equals an explicit 0xff000000.
    if ((!color.m_auto || !other_color.m_auto) && color.m_color != other_color.m_color) {
        return false;
    }
    // The flag word stands for all the switches and the flow direction at once, so a new switch
    // takes part in equality only if it has a bit there.
    return GetStrokeColor() == other.GetStrokeColor() &&
           GetStrokeWidth() == other.GetStrokeWidth() &&
           GetTextBackgroundColor() == other.GetTextBackgroundColor() &&
           GetXScaling() == other.GetXScaling() &&
           GetUnderlineStyle() == other.GetUnderlineStyle() &&
           GetUnderlineColor() == other.GetUnderlineColor() && GetFlags() == other.GetFlags() &&
           GetTextClass() == other.GetTextClass() &&
           GetVerticalPositionAdjustment() == other.GetVerticalPositionAdjustment();
}

bool iTextStyle::IsIdentical(const iTextStyle& other) const {
    if (!(Equals(other) && GetLocale() == other.GetLocale() && GetName() == other.GetName() &&
          GetTextPropertyMask() == other.GetTextPropertyMask())) {
        return false;
    }
    const iInheritableStyle* inheritance = GetInheritance();
    const iInheritableStyle* other_inheritance = other.GetInheritance();
    // With at least one side null, the pointers are equal only if both are null. Past this point
    // both can be dereferenced.
    if (inheritance == nullptr || other_inheritance == nullptr) {
        return inheritance == other_inheritance;
    }
    // A style that sets bold itself and one that takes bold from a parent can answer alike now,
    // yet part ways once the parent changes. The masks tell them apart.
    if (inheritance->GetSetPropertyMask(false) != other_inheritance->GetSetPropertyMask(false)) {
        return false;
    }
    // The same parent objects in the same order: records that share a body now may not later.
    const StyleParents parents = inheritance->GetParents();
    const StyleParents other_parents = other_inheritance->GetParents();
    // The counts must be compared first: std::equal takes its length from the first range and
    // would read past the end of a shorter second one.
    return parents.m_count == other_parents.m_count &&
           std::equal(parents.begin(), parents.end(), other_parents.begin());
}

// Only this one of the three base operations reports that nothing was done; the two removals below
// return silently.
bool iTextStyle::AddBase(const iTextStyle&, std::int32_t, std::uint32_t) {
    return false;
}

void iTextStyle::RemoveBase(const iTextStyle&) {}

void iTextStyle::RemoveBaseOfKind(std::int32_t) {}

// Values travel from other's getters to this style's setters, so the answers are copied, but not
// the parents or the record of which values other had set itself.
iTextStyle& iTextStyle::CopyFrom(const iTextStyle& other) {
    // String getters return views that are valid only until the style changes, so copying a style
    // onto itself would feed its setters views of the text being replaced.
    if (this == &other) {
        return *this;
    }
    SetFontSize(other.GetFontSize());
    SetTextBorder(other.GetTextBorder());
    // A source without a face ends the copy here, refused by this style's setter, with the size
    // and border already taken.
    SetFontFace(other.GetFontFace());
    // Switches are copied when off as well as when on; otherwise a style that was bold before
    // would stay bold after copying one that is not.
    SetBold(other.GetBold());
    SetTextClass(other.GetTextClass());
    SetItalic(other.GetItalic());
    SetAllCaps(other.GetAllCaps());
    SetSmallCaps(other.GetSmallCaps());
    SetSuperscript(other.GetSuperscript());
    SetSpacingAdjustment(other.GetSpacingAdjustment());
    SetSubscript(other.GetSubscript());
    SetUnderlineStyle(other.GetUnderlineStyle());
    SetUnderlineColor(other.GetUnderlineColor());
    SetStrikethrough(other.GetStrikethrough());
    SetDoubleStrikethrough(other.GetDoubleStrikethrough());
    // The word and the automatic mark go through one setter call, so an automatic colour stays
    // automatic in the copy.
    const ColorValue color = other.GetColor();
    SetColor(color.m_color, color.m_auto);
    SetStrokeColor(other.GetStrokeColor());
    SetStrokeWidth(other.GetStrokeWidth());
    SetFlowDirection(other.GetFlowDirection());
    SetKerning(other.GetKerning());
    SetStandardLigatures(other.GetStandardLigatures());
    SetContextualLigatures(other.GetContextualLigatures());
    SetContextualAlternatives(other.GetContextualAlternatives());
    SetHistoricalLigatures(other.GetHistoricalLigatures());
    SetDiscretionaryLigatures(other.GetDiscretionaryLigatures());
    SetRightToLeft(other.GetRightToLeft());
    SetTextBackgroundColor(other.GetTextBackgroundColor());
    SetUsePreciseAscender(other.GetUsePreciseAscender());
    SetUsePreciseDescender(other.GetUsePreciseDescender());
    SetXScaling(other.GetXScaling());
    SetLocale(other.GetLocale());
    SetVerticalPositionAdjustment(other.GetVerticalPositionAdjustment());
    return *this;
}

// Works in two passes: the first switch accepts the id and finds its inheritance index, the second
// converts the value and calls the setter. A new property needs a case in both.
bool iTextStyle::SetProperty(std::uint16_t id, const PropertyValue& value) {
    // The inheritance index of the id, -1 for the two precise-metrics switches (which have none)
    // and -2 for an id that is not a text property.
    std::int32_t index = -2;
    switch (id) {
        case kPropFontSize:
            index = kIndexFontSize;
            break;
        case kPropTextBorder:
            index = kIndexTextBorder;
            break;
        case kPropFontFamily:
            index = kIndexFontFamily;
            break;
        case kPropBold:
            index = kIndexBold;
            break;
        case kPropTextClass:
            index = kIndexTextClass;
            break;
        case kPropItalic:
            index = kIndexItalic;
            break;
        // Ids that share an index are cleared together: an empty value for all caps also removes
        // the style's own small caps. The same holds for the script pair, the strikethrough pair
        // and the four ligature switches.
        case kPropAllCaps:
        case kPropSmallCaps:
            index = kIndexCaps;
            break;
        case kPropSuperscript:
        case kPropSubscript:
            index = kIndexScript;
            break;
        case kPropSpacingAdjustment:
            index = kIndexSpacingAdjustment;
            break;
        case kPropUnderlineStyle:
            index = kIndexUnderlineStyle;
            break;
        case kPropUnderlineColor:
            index = kIndexUnderlineColor;
            break;
        case kPropStrikethrough:
        case kPropDoubleStrikethrough:
            index = kIndexStrikethrough;
            break;
        case kPropColor:
            index = kIndexColor;
            break;
        case kPropStrokeColor:
            index = kIndexStrokeColor;
            break;
        case kPropStrokeWidth:
            index = kIndexStrokeWidth;
            break;
        case kPropFlowDirection:
            index = kIndexFlowDirection;
            break;
        case kPropKerning:
            index = kIndexKerning;
            break;
        case kPropStandardLigatures:
        case kPropContextualLigatures:
        case kPropHistoricalLigatures:
        case kPropDiscretionaryLigatures:
            index = kIndexLigatures;
            break;
        case kPropContextualAlternatives:
            index = kIndexContextualAlternatives;
            break;
        case kPropRightToLeft:
            index = kIndexRightToLeft;
            break;
        case kPropTextBackgroundColor:
            index = kIndexTextBackgroundColor;
            break;
        case kPropUsePreciseAscender:
        case kPropUsePreciseDescender:
            index = -1;
            break;
        case kPropXScaling:
            index = kIndexXScaling;
            break;
        case kPropVerticalPositionAdjustment:
            index = kIndexVerticalPositionAdjustment;
            break;
        case kPropLocale:
            index = kIndexLocale;
            break;
        default:
            // Leaves before the value is looked at, so an unknown id gives false even with an
            // empty value, and nothing has changed.
            return false;
    }
    if (value.m_tag == PropertyValue::kEmpty) {
        // The precise-metrics switches have no index to clear: an empty value for them is accepted
        // with true and leaves them as they were.
        if (index >= 0) {
            ClearProperty(index);
        }
        return true;
    }
    // Off is not the same as unset: a value that converts to false is stored as the style's own
    // setting, while an empty one has already been handled above.
    const bool on = value.BoolOrFalse();
    switch (id) {
        case kPropFontSize:
            SetFontSize(value.NumberOr0());
            break;
        case kPropTextBorder:
            if (const iBorder* border = BorderOf(value)) {
                SetTextBorder(*border);
            } else {
                // A value that holds no border still sets one, the default SimpleBorder, instead
                // of clearing the property. The temporary is enough because the setter copies it.
                SetTextBorder(SimpleBorder());
            }
            break;
        case kPropFontFamily:
            // A value that is not a string arrives as an empty face, which the setter refuses by
            // raising, so this call can end in an exception instead of a result.
            SetFontFace(value.StringOrEmpty());
            break;
        case kPropBold:
            SetBold(on);
            break;
        case kPropTextClass:
            // The unsigned word is reinterpreted as signed, so 0xffffffff becomes -1. The
            // underline style is treated the same way.
            SetTextClass(static_cast<std::int32_t>(value.UInt32OrZero()));
            break;
        case kPropItalic:
            SetItalic(on);
            break;
        case kPropAllCaps:
            SetAllCaps(on);
            break;
        case kPropSmallCaps:
            SetSmallCaps(on);
            break;
        case kPropSuperscript:
            SetSuperscript(on);
            break;
        case kPropSubscript:
            SetSubscript(on);
            break;
        case kPropSpacingAdjustment:
            SetSpacingAdjustment(value.Int32OrZero());
            break;
        case kPropUnderlineStyle:
            SetUnderlineStyle(static_cast<std::int32_t>(value.UInt32OrZero()));
            break;
        case kPropUnderlineColor:
            SetUnderlineColor(value.UInt32OrZero());
            break;
        case kPropStrikethrough:
            SetStrikethrough(on);
            break;
        case kPropDoubleStrikethrough:
            SetDoubleStrikethrough(on);
            break;
        case kPropColor: {
            const ColorValue color = ColorOf(value);
            SetColor(color.m_color, color.m_auto);
            break;
        }
        case kPropStrokeColor:
            SetStrokeColor(value.UInt32OrZero());
            break;
        case kPropStrokeWidth:
            SetStrokeWidth(value.Int32OrZero());
            break;
        case kPropFlowDirection:
            // Only the low byte is kept, so 0x103 gives 3. The range 0 to 3 is not checked here; a
            // 7 is passed on to the setter.
            SetFlowDirection(static_cast<std::uint8_t>(value.UInt32OrZero() & 0xff));
            break;
        case kPropKerning:
            SetKerning(on);
            break;
        case kPropStandardLigatures:
            SetStandardLigatures(on);
            break;
        case kPropContextualLigatures:
            SetContextualLigatures(on);
            break;
        case kPropHistoricalLigatures:
            SetHistoricalLigatures(on);
            break;
        case kPropDiscretionaryLigatures:
            SetDiscretionaryLigatures(on);
            break;
        case kPropContextualAlternatives:
            SetContextualAlternatives(on);
            break;
        case kPropRightToLeft:
            SetRightToLeft(on);
            break;
        case kPropTextBackgroundColor:
            SetTextBackgroundColor(value.UInt32OrZero());
            break;
        case kPropUsePreciseAscender:
            SetUsePreciseAscender(on);
            break;
        case kPropUsePreciseDescender:
            SetUsePreciseDescender(on);
            break;
        case kPropXScaling:
            SetXScaling(value.NumberOr0());
            break;
        case kPropVerticalPositionAdjustment:
            SetVerticalPositionAdjustment(value.NumberOr0());
            break;
        // Only the locale id can get here, as the first switch has turned away unknown ids. An id
        // added only to that switch would end up setting the locale.
        default:
            SetLocale(value.StringOrEmpty());
            break;
    }
    return true;
}

iSettableProperties* iTextStyle::GetSubProperties(std::uint16_t id, std::int32_t) {
    // The caller fills the style's border in place, with no SetTextBorder afterwards. There is one
    // text border, so the index is not used.
    return id == kPropTextBorder ? &GetMutableTextBorder() : nullptr;
}

// Size, border, family, spacing adjustment and locale are written whatever their value; the rest
// depend on a test. The name and the parents are not written, nor whether a value is the style's
// own.
void iTextStyle::SerializeProperties(iTreeSerializer& serializer, std::uint32_t) const {
    serializer.PutDoubleAt(kPropFontSize, GetFontSize());
    serializer.BeginObject("TextBorder");
    GetTextBorder().SerializeProperties(serializer, 0);
    serializer.EndObject();
    serializer.PutString("Family", GetFontFace());
    // The default is 2, not 0, so direction 0 does get written.
    if (GetFlowDirection() != 2) {
        serializer.PutInt32("FlowDirection", GetFlowDirection());
    }
    // The switches written only when on, each under its key.
    const auto put_if = [&serializer](const char* key, bool on) {
        if (on) {
            serializer.PutBool(key, true);
        }
    };
    put_if("Bold", GetBold());
    if (GetTextClass() != 0) {
        serializer.PutInt32("TextClass", GetTextClass());
    }
    put_if("Italic", GetItalic());
    put_if("AllCaps", GetAllCaps());
    put_if("SmallCaps", GetSmallCaps());
    put_if("SuperScript", GetSuperscript());
    serializer.PutInt32("SpacingAdjust", GetSpacingAdjustment());
    put_if("SubScript", GetSubscript());
    if (GetUnderlineStyle() != 0) {
        serializer.PutInt32("UnderlineStyle", GetUnderlineStyle());
    }
    // This tests the whole word, unlike the stroke and background colours, which need alpha:
    // 0x00ff0000 is written here but left out there.
    if (GetUnderlineColor() != 0) {
        serializer.PutUInt32("UnderlineColor", GetUnderlineColor());
    }
    put_if("StrikeThrough", GetStrikethrough());
    put_if("DoubleStrikeThrough", GetDoubleStrikethrough());
    const ColorValue color = GetColor();
    // Opaque black is left out whether automatic or not, so "auto" appears only for an automatic
    // colour with some other word.
    if (color.m_color != 0xff000000u) {
        if (color.m_auto) {
            serializer.PutCString("Color", "auto");
        } else {
            serializer.PutUInt32("Color", color.m_color);
        }
    }
    if (HasAlpha(GetStrokeColor())) {
        serializer.PutUInt32("StrokeColor", GetStrokeColor());
    }
    // Negative widths are left out along with 0.
    if (GetStrokeWidth() > 0) {
        serializer.PutInt32("StrokeWidth", GetStrokeWidth());
    }
    put_if("Kerning", GetKerning());
    put_if("StandardLigatures", GetStandardLigatures());
    put_if("ContextualLigatures", GetContextualLigatures());
    // The key differs from the accessor's spelling. It belongs to the written form, so renaming it
    // to match would change the output.
    put_if("ContextualAlternates", GetContextualAlternatives());
    put_if("HistoricalLigatures", GetHistoricalLigatures());
    put_if("DiscretionaryLigatures", GetDiscretionaryLigatures());
    put_if("RightToLeft", GetRightToLeft());
    if (HasAlpha(GetTextBackgroundColor())) {
        serializer.PutUInt32("TextBackgroundColor", GetTextBackgroundColor());
    }
    put_if("UsePreciseAscender", GetUsePreciseAscender());
    put_if("UsePreciseDescender", GetUsePreciseDescender());
    // "not exactly" lets a NaN through, as the comparison with it is false.
    if (!(GetXScaling() == 1.0)) {
        serializer.PutDouble("XScaling", GetXScaling());
    }
    serializer.PutString("Locale", GetLocale());
    // Negative zero equals 0.0 and is left out, while a NaN is written.
    if (!(GetVerticalPositionAdjustment() == 0.0)) {
        serializer.PutDouble("VerticalPositionAdjustment", GetVerticalPositionAdjustment());
    }
}

std::uint32_t iTextStyle::GetHash() const {
    // The whole style is written anew on each call and nothing is cached, so setters have no hash
    // to invalidate. Styles that differ only in name or parents hash alike, so a matching hash
    // does not prove them identical.
    HashingTreeSerializer hashing;
    SerializeProperties(hashing, 0);
    return hashing.GetHash();
}

}  // namespace Layout
}  // namespace qel
