/*
 * Writes the text and paragraph properties that a style sets itself into a tree serializer,
 * choosing them by a 64-bit mask of inheritance indexes and reading the values through the style's
 * getters. The paragraph writer runs the text writer first, so text entries come before paragraph
 * entries. For one index at a time, a small helper decides between the value, nulls and nothing.
 * In hashing mode several properties are folded into flag words instead of getting an entry per
 * id, while the others take the same path in both modes. The order of the calls is the order of
 * the output, so moving a call changes what the serializer receives.
 */
#include "Layout/FlowDocument/Styles/StylePropertySerialization.h"

#include <initializer_list>

#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/InheritableStyle.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// Writes the properties of one group by index: `write` when the index is set, else (with
// kSerializeAll) a null under each id of the group.
class GroupWriter {
public:
    // The serializer is kept by reference and has to outlive the writer. Both uses below meet
    // this, as the writer is a local of the function that was handed the serializer.
    GroupWriter(iTreeSerializer& serializer, std::uint64_t mask, std::uint32_t flags)
        : m_serializer(serializer), m_mask(mask), m_flags(flags) {}

    // The index must lie in 0 to 63, as shifting a 64-bit value by a negative count or by 64 and
    // more is undefined. With a mask of 0x5, indexes 0 and 2 are set, while index 1 gives (0x5 >>
    // 1) & 1 = 0.
    bool IsSet(std::int32_t index) const { return ((m_mask >> index) & 1) != 0; }
    // Tests the 0x10 bit alone, so hashing can be combined with kSerializeAll; the properties that
    // still go through Group then write their nulls as usual.
    bool IsHashing() const { return (m_flags & kSerializeForHashing) != 0; }

    // `ids` serves only the null branch, so it has to name the same ids that `write` puts: an id
    // left out would appear when the index is set but get no null under kSerializeAll. `write`
    // runs before the call returns, which lets the callers capture their locals by reference. With
    // the index unset and kSerializeAll off, nothing is written.
    template <class tWrite>
    void Group(std::int32_t index, std::initializer_list<std::uint16_t> ids, tWrite write) {
        if (IsSet(index)) {
            write(m_serializer);
        } else if ((m_flags & kSerializeAll) != 0) {
            for (const std::uint16_t id : ids) {
                m_serializer.PutNullAt(id);
            }
        }
    }

private:
    iTreeSerializer& m_serializer;
    std::uint64_t m_mask;
    std::uint32_t m_flags;
};

// The indexes whose properties live in the paragraph flag word.
constexpr std::int32_t kParagraphFlagIndexes[] = {
    kIndexDisplayRtl,         kIndexKeepLinesTogether,
    kIndexKeepWithNext,       kIndexShouldSkipLineNumbering,
    kIndexSpaceAfter,         kIndexSpaceAfterPercent,
    kIndexSpaceAfterAuto,     kIndexSpaceBefore,
    kIndexSpaceBeforePercent, kIndexSpaceBeforeAuto,
    kIndexPageBreakBefore,    kIndexSuppressAutoHyphens,
};

}  // namespace

// A getter of a masked property is called only when its index is set, so a value that is not the
// style's own stays out of the output. The name stands outside the mask: an empty one is skipped
// and gets no null, even with kSerializeAll.
void SerializeSetTextProperties(const iTextStyle& values, iTreeSerializer& serializer,
                                std::uint64_t set_mask, std::uint32_t flags) {
    if (!values.GetName().IsEmpty()) {
        serializer.PutStringAt(kPropName, values.GetName());
    }
    // Only the low word names text properties.
    GroupWriter w(serializer, set_mask & 0xffffffffu, flags);
    w.Group(kIndexFontSize, {kPropFontSize},
            [&](iTreeSerializer& s) { s.PutDoubleAt(kPropFontSize, values.GetFontSize()); });
    // The border is a nested node, not a single value, so the begin and end calls must stay paired
    // around it. It is given the same flags, which carries kSerializeAll and the hashing flag into
    // the nested writer.
    w.Group(kIndexTextBorder, {kPropTextBorder}, [&](iTreeSerializer& s) {
        s.BeginPropertyNode("Border", kPropTextBorder);
        values.GetTextBorder().SerializeProperties(s, flags);
        s.EndNode();
    });
    w.Group(kIndexFontFamily, {kPropFontFamily},
            [&](iTreeSerializer& s) { s.PutStringAt(kPropFontFamily, values.GetFontFace()); });
    w.Group(kIndexUnderlineStyle, {kPropUnderlineStyle}, [&](iTreeSerializer& s) {
        s.PutInt32At(kPropUnderlineStyle, values.GetUnderlineStyle());
    });
    w.Group(kIndexUnderlineColor, {kPropUnderlineColor}, [&](iTreeSerializer& s) {
        s.PutUInt32At(kPropUnderlineColor, values.GetUnderlineColor());
    });
    w.Group(kIndexSpacingAdjustment, {kPropSpacingAdjustment}, [&](iTreeSerializer& s) {
        s.PutInt32At(kPropSpacingAdjustment, values.GetSpacingAdjustment());
    });
    // An automatic colour is written as the string "auto" and its m_color is dropped, so two
    // automatic colours with different numbers give the same output. A reader has to accept both a
    // string and a number under this id.
    w.Group(kIndexColor, {kPropColor}, [&](iTreeSerializer& s) {
        const ColorValue color = values.GetColor();
        if (color.m_auto) {
            s.PutCStringAt(kPropColor, "auto");
        } else {
            s.PutUInt32At(kPropColor, color.m_color);
        }
    });
    w.Group(kIndexStrokeColor, {kPropStrokeColor},
            [&](iTreeSerializer& s) { s.PutUInt32At(kPropStrokeColor, values.GetStrokeColor()); });
    w.Group(kIndexStrokeWidth, {kPropStrokeWidth},
            [&](iTreeSerializer& s) { s.PutInt32At(kPropStrokeWidth, values.GetStrokeWidth()); });
    w.Group(kIndexTextBackgroundColor, {kPropTextBackgroundColor}, [&](iTreeSerializer& s) {
        s.PutUInt32At(kPropTextBackgroundColor, values.GetTextBackgroundColor());
    });
    w.Group(kIndexXScaling, {kPropXScaling},
            [&](iTreeSerializer& s) { s.PutDoubleAt(kPropXScaling, values.GetXScaling()); });
    w.Group(kIndexLocale, {kPropLocale},
            [&](iTreeSerializer& s) { s.PutStringAt(kPropLocale, values.GetLocale()); });
    w.Group(kIndexVerticalPositionAdjustment, {kPropVerticalPositionAdjustment},
            [&](iTreeSerializer& s) {
                s.PutDoubleAt(kPropVerticalPositionAdjustment,
                              values.GetVerticalPositionAdjustment());
            });
    // Up to this point both modes write the same entries. From here the hashing mode takes its own
    // short path and leaves the function early.
    if (w.IsHashing()) {
        // The flag groups' values as one word; the groups not set are left out of it, as their
        // values are not the style's own.
        const std::uint32_t groups = FlagGroupMask(set_mask);
        // The test is on the set groups, not on their values. A style whose set groups hold only
        // zero flags still writes a word of 0, which tells it from a style that sets none of them
        // and writes no word.
        if (groups != 0) {
            serializer.PutUInt32(StringRef(), values.GetFlags() & groups);
        }
        // The text class gets its own entry in this mode as well, since the return below keeps
        // control from reaching the general call for it.
        w.Group(kIndexTextClass, {kPropTextClass},
                [&](iTreeSerializer& s) { s.PutInt32At(kPropTextClass, values.GetTextClass()); });
        // The writers below, with an entry per id, serve ordinary output only. A property added
        // after this point does not reach the hash unless the flag word or an entry above covers
        // it.
        return;
    }
    w.Group(kIndexFlowDirection, {kPropFlowDirection}, [&](iTreeSerializer& s) {
        s.PutInt32At(kPropFlowDirection, values.GetFlowDirection());
    });
    w.Group(kIndexBold, {kPropBold},
            [&](iTreeSerializer& s) { s.PutBoolAt(kPropBold, values.GetBold()); });
    w.Group(kIndexTextClass, {kPropTextClass},
            [&](iTreeSerializer& s) { s.PutInt32At(kPropTextClass, values.GetTextClass()); });
    w.Group(kIndexItalic, {kPropItalic},
            [&](iTreeSerializer& s) { s.PutBoolAt(kPropItalic, values.GetItalic()); });
    // One index stands for both ids, so setting either kind of capitals writes the pair. A style
    // with all caps on and small caps off gives true under kPropAllCaps and false under
    // kPropSmallCaps; an unset index under kSerializeAll gives two nulls.
    w.Group(kIndexCaps, {kPropAllCaps, kPropSmallCaps}, [&](iTreeSerializer& s) {
        s.PutBoolAt(kPropAllCaps, values.GetAllCaps());
        s.PutBoolAt(kPropSmallCaps, values.GetSmallCaps());
    });
    w.Group(kIndexScript, {kPropSuperscript, kPropSubscript}, [&](iTreeSerializer& s) {
        s.PutBoolAt(kPropSuperscript, values.GetSuperscript());
        s.PutBoolAt(kPropSubscript, values.GetSubscript());
    });
    // Both strikethrough values share one index and are written together, so the output tells
    // single, double and none apart without reference to a base style.
    w.Group(kIndexStrikethrough, {kPropStrikethrough, kPropDoubleStrikethrough},
            [&](iTreeSerializer& s) {
                s.PutBoolAt(kPropStrikethrough, values.GetStrikethrough());
                s.PutBoolAt(kPropDoubleStrikethrough, values.GetDoubleStrikethrough());
            });
    w.Group(kIndexKerning, {kPropKerning},
            [&](iTreeSerializer& s) { s.PutBoolAt(kPropKerning, values.GetKerning()); });
    // Four ids hang on this single index. Turning on just the standard ligatures therefore writes
    // one true and three false entries, and those false entries count as set values too.
    w.Group(kIndexLigatures,
            {kPropStandardLigatures, kPropContextualLigatures, kPropHistoricalLigatures,
             kPropDiscretionaryLigatures},
            [&](iTreeSerializer& s) {
                s.PutBoolAt(kPropStandardLigatures, values.GetStandardLigatures());
                s.PutBoolAt(kPropContextualLigatures, values.GetContextualLigatures());
                s.PutBoolAt(kPropHistoricalLigatures, values.GetHistoricalLigatures());
                s.PutBoolAt(kPropDiscretionaryLigatures, values.GetDiscretionaryLigatures());
            });
    w.Group(kIndexRightToLeft, {kPropRightToLeft},
            [&](iTreeSerializer& s) { s.PutBoolAt(kPropRightToLeft, values.GetRightToLeft()); });
    w.Group(kIndexContextualAlternatives, {kPropContextualAlternatives}, [&](iTreeSerializer& s) {
        s.PutBoolAt(kPropContextualAlternatives, values.GetContextualAlternatives());
    });
}

// The style is passed on as a text style with the mask and flags unchanged, so one mask covers
// both parts. The helper here is built from the full 64 bits, unlike the one in the text part,
// which cuts the mask to its low 32.
void SerializeSetParagraphProperties(const iParagraphStyle& style, iTreeSerializer& serializer,
                                     std::uint64_t set_mask, std::uint32_t flags) {
    SerializeSetTextProperties(style, serializer, set_mask, flags);
    GroupWriter w(serializer, set_mask, flags);
    if (w.IsHashing()) {
        // The switches as one word, and whether any of the flag-word indexes is set.
        bool any = false;
        // The array also holds the spacing indexes, which have no bit in the word below; they only
        // cause it to be written. A style that sets nothing but kIndexSpaceAfter writes a word of
        // 0 here and its spacing value further down.
        for (const std::int32_t index : kParagraphFlagIndexes) {
            any = any || w.IsSet(index);
        }
        if (any) {
            // A switch gives its bit only when it is both set by the style and true, so a true
            // value the style does not set itself adds nothing. With keep-with-next and
            // page-break-before set to true and display-rtl set to false, the word is 0x2 | 0x4 =
            // 0x6. The bit positions are part of the hash input, so a new switch needs an unused
            // bit and a place in kParagraphFlagIndexes.
            const std::int32_t word =
                (w.IsSet(kIndexDisplayRtl) && style.GetDisplayRtl() ? 0x1 : 0) |
                (w.IsSet(kIndexKeepWithNext) && style.GetKeepWithNext() ? 0x2 : 0) |
                (w.IsSet(kIndexPageBreakBefore) && style.GetPageBreakBefore() ? 0x4 : 0) |
                (w.IsSet(kIndexKeepLinesTogether) && style.GetKeepLinesTogether() ? 0x8 : 0) |
                (w.IsSet(kIndexShouldSkipLineNumbering) && style.GetShouldSkipLineNumbering() ? 0x10
                                                                                              : 0) |
                (w.IsSet(kIndexSuppressAutoHyphens) && style.GetSuppressAutoHyphens() ? 0x20 : 0);
            serializer.PutInt32(StringRef(), word);
        }
    } else {
        // Ordinary output gives the six switches an entry each, in the order of their bits in the
        // hashing word. Only on this branch can kSerializeAll add nulls for them.
        w.Group(kIndexDisplayRtl, {kPropDisplayRtl},
                [&](iTreeSerializer& s) { s.PutBoolAt(kPropDisplayRtl, style.GetDisplayRtl()); });
        w.Group(kIndexKeepWithNext, {kPropKeepWithNext}, [&](iTreeSerializer& s) {
            s.PutBoolAt(kPropKeepWithNext, style.GetKeepWithNext());
        });
        w.Group(kIndexPageBreakBefore, {kPropPageBreakBefore}, [&](iTreeSerializer& s) {
            s.PutBoolAt(kPropPageBreakBefore, style.GetPageBreakBefore());
        });
        w.Group(kIndexKeepLinesTogether, {kPropKeepLinesTogether}, [&](iTreeSerializer& s) {
            s.PutBoolAt(kPropKeepLinesTogether, style.GetKeepLinesTogether());
        });
        w.Group(kIndexShouldSkipLineNumbering, {kPropShouldSkipLineNumbering},
                [&](iTreeSerializer& s) {
                    s.PutBoolAt(kPropShouldSkipLineNumbering, style.GetShouldSkipLineNumbering());
                });
        w.Group(kIndexSuppressAutoHyphens, {kPropSuppressAutoHyphens}, [&](iTreeSerializer& s) {
            s.PutBoolAt(kPropSuppressAutoHyphens, style.GetSuppressAutoHyphens());
        });
    }
    // The remaining properties are written the same way in both modes, so the spacing entries
    // follow even when their indexes have already triggered the word above.
    w.Group(kIndexBackground, {kPropBackground},
            [&](iTreeSerializer& s) { s.PutUInt32At(kPropBackground, style.GetBackground()); });
    w.Group(kIndexSpaceAfter, {kPropSpaceAfter},
            [&](iTreeSerializer& s) { s.PutDoubleAt(kPropSpaceAfter, style.GetSpaceAfter()); });
    w.Group(kIndexSpaceAfterAuto, {kPropSpaceAfterAuto}, [&](iTreeSerializer& s) {
        s.PutBoolAt(kPropSpaceAfterAuto, style.GetSpaceAfterAuto());
    });
    // Lines and percent share one index, so both are written when either has been set. The line
    // count is cast to unsigned because its entry is an unsigned one.
    w.Group(kIndexSpaceAfterPercent, {kPropSpaceAfterLines, kPropSpaceAfterPercent},
            [&](iTreeSerializer& s) {
                s.PutUInt32At(kPropSpaceAfterLines,
                              static_cast<std::uint32_t>(style.GetSpaceAfterLines()));
                s.PutDoubleAt(kPropSpaceAfterPercent, style.GetSpaceAfterPercent());
            });
    w.Group(kIndexSpaceBefore, {kPropSpaceBefore},
            [&](iTreeSerializer& s) { s.PutDoubleAt(kPropSpaceBefore, style.GetSpaceBefore()); });
    w.Group(kIndexSpaceBeforeAuto, {kPropSpaceBeforeAuto}, [&](iTreeSerializer& s) {
        s.PutBoolAt(kPropSpaceBeforeAuto, style.GetSpaceBeforeAuto());
    });
    w.Group(kIndexSpaceBeforePercent, {kPropSpaceBeforeLines, kPropSpaceBeforePercent},
            [&](iTreeSerializer& s) {
                s.PutUInt32At(kPropSpaceBeforeLines,
                              static_cast<std::uint32_t>(style.GetSpaceBeforeLines()));
                s.PutDoubleAt(kPropSpaceBeforePercent, style.GetSpaceBeforePercent());
            });
    w.Group(kIndexLineBreakingRule, {kPropLineBreakingRule}, [&](iTreeSerializer& s) {
        s.PutInt32At(kPropLineBreakingRule, style.GetLineBreakingRule());
    });
    w.Group(kIndexJustification, {kPropJustification}, [&](iTreeSerializer& s) {
        s.PutInt32At(kPropJustification, style.GetJustification());
    });
    // The border set can be absent even though its index is set, so HasBorders is asked before
    // GetBorders. The null is then written whatever the flags are; without it, the style's choice
    // of no borders would be missing from ordinary output.
    w.Group(kIndexBorders, {kPropBorders}, [&](iTreeSerializer& s) {
        // A style that sets "no borders" over inherited ones has nothing to write but the null.
        if (!style.HasBorders()) {
            s.PutNullAt(kPropBorders);
            return;
        }
        s.BeginPropertyNode("Borders", kPropBorders);
        style.GetBorders().SerializeProperties(s, flags);
        s.EndNode();
    });
    w.Group(kIndexDefaultTabStop, {kPropDefaultTabStop}, [&](iTreeSerializer& s) {
        s.PutDoubleAt(kPropDefaultTabStop, style.GetDefaultTabStop());
    });
    w.Group(kIndexSpacesPerTab, {kPropSpacesPerTab}, [&](iTreeSerializer& s) {
        s.PutUInt32At(kPropSpacesPerTab, static_cast<std::uint32_t>(style.GetSpacesPerTab()));
    });
    w.Group(kIndexStackingDirection, {kPropStackingDirection}, [&](iTreeSerializer& s) {
        s.PutInt32At(kPropStackingDirection, style.GetStackingDirection());
    });
    w.Group(kIndexLineHeightMultiple, {kPropLineHeightMultiple}, [&](iTreeSerializer& s) {
        s.PutDoubleAt(kPropLineHeightMultiple, style.GetLineHeightMultiple());
    });
    // One index covers both heights and the mode that picks between them. The mode is put last,
    // matching the copy in TransferSetParagraphProperties, where the mode has to follow the two
    // heights.
    w.Group(kIndexLineHeight, {kPropLineHeightExactly, kPropLineHeightAtLeast, kPropLineHeightMode},
            [&](iTreeSerializer& s) {
                s.PutDoubleAt(kPropLineHeightExactly, style.GetLineHeightExactly());
                s.PutDoubleAt(kPropLineHeightAtLeast, style.GetLineHeightAtLeast());
                s.PutInt32At(kPropLineHeightMode, style.GetLineHeightMode());
            });
    w.Group(kIndexStartIndent, {kPropStartIndent},
            [&](iTreeSerializer& s) { s.PutDoubleAt(kPropStartIndent, style.GetStartIndent()); });
    w.Group(kIndexEndIndent, {kPropEndIndent},
            [&](iTreeSerializer& s) { s.PutDoubleAt(kPropEndIndent, style.GetEndIndent()); });
    w.Group(kIndexTextIndent, {kPropTextIndent},
            [&](iTreeSerializer& s) { s.PutDoubleAt(kPropTextIndent, style.GetTextIndent()); });
    w.Group(kIndexTextIndentChar, {kPropTextIndentChar}, [&](iTreeSerializer& s) {
        s.PutDoubleAt(kPropTextIndentChar, style.GetTextIndentChar());
    });
    // A set but empty list still writes an empty array, which keeps "no tab stops" distinct from a
    // list that is not set. Stops keep their list order, so the same stops in another order give
    // different output.
    w.Group(kIndexTabStops, {kPropTabStops}, [&](iTreeSerializer& s) {
        s.BeginArrayAt(kPropTabStops);
        for (const Tab& tab : style.GetTabStops()) {
            // The stops are array elements, so each is wrapped in an object without a property id
            // of its own; the ids appear inside it, written by the tab.
            s.BeginObject(StringRef());
            tab.SerializeProperties(s, flags);
            s.EndObject();
        }
        s.EndArray();
    });
    w.Group(kIndexOrphanLineLimit, {kPropOrphanLineLimit}, [&](iTreeSerializer& s) {
        s.PutUInt32At(kPropOrphanLineLimit, static_cast<std::uint32_t>(style.GetOrphanLineLimit()));
    });
    w.Group(kIndexWidowLineLimit, {kPropWidowLineLimit}, [&](iTreeSerializer& s) {
        s.PutUInt32At(kPropWidowLineLimit, static_cast<std::uint32_t>(style.GetWidowLineLimit()));
    });
    w.Group(kIndexOutlineLevel, {kPropOutlineLevel},
            [&](iTreeSerializer& s) { s.PutInt32At(kPropOutlineLevel, style.GetOutlineLevel()); });
}

}  // namespace Layout
}  // namespace qel
