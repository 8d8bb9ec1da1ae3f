/*
 * Holds the levels of a list style and moves them to and from a property tree. On reading, a list
 * style hands out the level for an array index; the level takes plain values itself and hands out
 * its legacy spacing for nested ones. Serialize writes the settings back under property ids and
 * leaves out defaults unless flag 1 is set. SetFormat and GetFormatUtf8 convert between "{n}" text
 * and segments. DeriveLevels builds missing levels from existing ones, so the levels it copies
 * from must be set up before it runs.
 */
#include "Layout/FlowDocument/Model/ListStyle.h"

#include <cmath>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/Element.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// The decimal integer of the whole text (an optional sign and digits), false when it is none.
bool ParseLevel(const std::string& text, std::int32_t& level) {
    if (text.empty()) {
        return false;
    }
    std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // A lone sign has no digits and is no number.
    if (i == text.size()) {
        return false;
    }
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
        // The check follows each digit, so the 64-bit value cannot overflow however long the text
        // is. It looks at the magnitude: "-2147483647" is the lowest number accepted,
        // "-2147483648" is refused.
        if (value > INT32_MAX) {
            return false;
        }
    }
    level = static_cast<std::int32_t>(text[0] == '-' ? -value : value);
    return true;
}

// The id under which the bullet's document registered it as a content root; 0 for none, a
// bullet that is no node, and a node that is no registered root.
std::uint32_t BulletReference(const iConstElement* bullet) {
    const iContentNode* node = bullet != nullptr ? bullet->AsNode() : nullptr;
    if (node == nullptr) {
        return 0;
    }
    const std::int32_t id = node->GetResourceProvider().IdOfRoot(node);
    return id > 0 ? static_cast<std::uint32_t>(id) : 0;
}

}  // namespace

// Takes the two lengths but leaves m_present alone; the level sets that when it hands this object
// out in GetSubProperties. A false return reports an id that is not handled here.
bool LegacySpacingInfo::SetProperty(std::uint16_t id, const PropertyValue& value) {
    if (id == kPropSpace) {
        m_space = PointsFromUnits(value.Int32OrZero());
        return true;
    }
    if (id == kPropIndent) {
        m_indent = PointsFromUnits(value.Int32OrZero());
        return true;
    }
    return false;
}

void SimpleListStyleLevel::AddFormatSegment(std::int32_t level, StringRef text) {
    m_segments.push_back(FormatSegment{level, text.ToString()});
}

// Splits at each "{" and reads the number up to the next "}". "{0}.{1})" has no leading text and
// gives {0, "."} and {1, ")"}; "Item {0}" gives {-1, "Item "} and {0, ""}. Segments that are
// already there stay in front of the new ones.
void SimpleListStyleLevel::SetFormat(StringRef format) {
    const std::string text = format.ToString();
    std::size_t open = text.find('{');
    // With no "{" in the text, open is npos and substr takes the whole text as one plain segment.
    const std::string first = text.substr(0, open);
    if (!first.empty()) {
        AddFormatSegment(-1, first);
    }
    while (open != std::string::npos) {
        const std::size_t next = text.find('{', open + 1);
        const std::string piece =
            text.substr(open + 1, next == std::string::npos ? std::string::npos : next - open - 1);
        const std::size_t close = piece.find('}');
        std::int32_t level = 0;
        // Without a "}" the whole piece is read as the number, so "{2" gives level 2 with an empty
        // text. When parsing fails, the segments added so far stay.
        if (!ParseLevel(piece.substr(0, close), level)) {
            return;
        }
        AddFormatSegment(level,
                         close == std::string::npos ? std::string() : piece.substr(close + 1));
        open = next;
    }
}

// The reverse of SetFormat: {-1, "Item "} and {0, "."} give "Item {0}.". A negative level marks
// plain text and gets no placeholder.
std::string SimpleListStyleLevel::GetFormatUtf8() const {
    std::string format;
    for (const FormatSegment& segment : m_segments) {
        if (segment.m_level >= 0) {
            format += "{" + std::to_string(segment.m_level) + "}";
        }
        format += segment.m_text;
    }
    return format;
}

UString SimpleListStyleLevel::GetFormat() const {
    return UString(StringRef(GetFormatUtf8()));
}

void SimpleListStyleLevel::SetLegacySpacing(const LegacySpacingInfo& info) {
    m_legacy.m_present = info.m_present;
    m_legacy.m_space = info.m_space;
    m_legacy.m_indent = info.m_indent;
}

// Flag 1 also makes missing parts explicit, with a null for the spacing, the paragraph style and
// the bullet.
void SimpleListStyleLevel::Serialize(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    if (m_ordered || all) {
        serializer.PutBoolAt(kPropOrdered, m_ordered);
    }
    serializer.PutStringAt(kPropFormat, GetFormatUtf8());
    if (m_number_format != 1 || all) {
        serializer.PutInt32At(kPropNumberFormat, m_number_format);
    }
    if (m_start != 1 || all) {
        serializer.PutUInt32At(kPropNumberingStart, m_start);
    }
    if (m_justification != 1 || all) {
        serializer.PutInt32At(kPropJustification, m_justification);
    }
    // -1 is what level 0 is built with. Deeper levels start at their index minus 1, so level 2
    // writes its 1 even when nobody set it.
    if (m_restart_level != -1 || all) {
        serializer.PutInt32At(kPropRestartLevel, m_restart_level);
    }
    if (m_legal || all) {
        serializer.PutBoolAt(kPropLegalNumFormat, m_legal);
    }
    if (m_separator != "\t" || all) {
        serializer.PutStringAt(kPropSeparator, m_separator);
    }
    // The lengths go back to layout units, the reverse of the conversion in
    // LegacySpacingInfo::SetProperty.
    if (m_legacy.m_present) {
        serializer.BeginObjectAt(kPropLegacySpacing);
        serializer.PutInt32At(kPropSpace, UnitsFromPoints(m_legacy.m_space));
        serializer.PutInt32At(kPropIndent, UnitsFromPoints(m_legacy.m_indent));
        serializer.EndObject();
    } else if (all) {
        serializer.PutNullAt(kPropLegacySpacing);
    }
    if (const iParagraphStyle* style = m_paragraph_style.Resolve()) {
        serializer.BeginPropertyNode("PStyle", kPropParagraphStyle);
        style->SerializeProperties(serializer, flags);
        serializer.EndNode();
    } else if (all) {
        serializer.PutNullAt(kPropParagraphStyle);
    }
    // With flag 8 a bullet without a root id is written like a missing one: null under flag 1,
    // otherwise nothing.
    if ((flags & 8) != 0) {
        const std::uint32_t id = BulletReference(m_bullet);
        if (id != 0) {
            serializer.PutUInt32At(kPropImage, id);
        } else if (all) {
            serializer.PutNullAt(kPropImage);
        }
    } else if (m_bullet != nullptr) {
        serializer.BeginPropertyNode("Bullet", kPropImage);
        m_bullet->SerializeProperties(serializer, flags);
        serializer.EndNode();
    } else if (all) {
        serializer.PutNullAt(kPropImage);
    }
}

bool SimpleListStyleLevel::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropJustification:
            SetJustification(static_cast<std::uint8_t>(value.UInt32OrZero()));
            return true;
        case kPropOrdered:
            SetOrdered(value.BoolOrFalse());
            return true;
        case kPropNumberFormat:
            SetNumberFormat(static_cast<std::uint8_t>(value.UInt32OrZero()));
            return true;
        case kPropNumberingStart:
            SetNumberingStart(value.UInt32OrZero());
            return true;
        case kPropRestartLevel:
            SetRestartLevel(value.Int32OrZero());
            return true;
        case kPropFormat:
            SetFormat(value.StringOrEmpty());
            return true;
        case kPropParagraphStyle:
            // The value is not looked at. Serialize writes a style as a nested node and uses a
            // plain value here just for null, which means no style.
            SetParagraphStyle(StyleHandle());
            return true;
        case kPropLegalNumFormat:
            SetLegalNumFormat(value.BoolOrFalse());
            return true;
        case kPropSeparator:
            SetSeparator(value.StringOrEmpty());
            return true;
        case kPropLegacySpacing:
            // A plain value stands for no spacing, as in Serialize. The two lengths keep their
            // values but are not written while m_present is false.
            m_legacy.m_present = false;
            return true;
        default:
            return false;
    }
}

// The returned pointer goes into this level, so it lasts as long as the level stays where it is in
// its vector.
iSettableProperties* SimpleListStyleLevel::GetSubProperties(std::uint16_t id,
                                                            std::int32_t /*index*/) {
    if (id != kPropLegacySpacing) {
        return nullptr;
    }
    // The spacing is written only when present, so a spacing read back is present.
    m_legacy.m_present = true;
    return &m_legacy;
}

// Fills the gap up to the index, so that a level's position and its own index agree: asking for 3
// in a style with one level adds 1, 2 and 3. Adding can move the vector's storage, which
// invalidates references to levels taken earlier. There is no upper limit here; GetSubProperties
// checks kMaxListLevels before it calls.
SimpleListStyleLevel& SimpleListStyle::GetOrCreateLevel(std::int32_t index) {
    const std::int32_t wanted = index < 0 ? 0 : index;
    while (GetLevelCount() <= wanted) {
        m_levels.emplace_back(GetLevelCount());
    }
    return m_levels[static_cast<std::size_t>(wanted)];
}

namespace {

// The format parts of a derived level `index` from the parts it copies.
std::vector<FormatSegment> DerivedSegments(const std::vector<FormatSegment>& parts,
                                           std::int32_t index) {
    std::vector<FormatSegment> result;
    // Three shapes are carried on; others give no segments. Plain text alone is copied. A single
    // number of the level before moves on by one: "{0}." becomes "{1}." at index 1. A format with
    // as many parts as the index grows by one part with the last text: "{0}.{1}." becomes
    // "{0}.{1}.{2}." at index 2.
    if (parts.size() == 1 && parts[0].m_level < 0) {
        result = parts;
    } else if (parts.size() == 1 && parts[0].m_level == index - 1) {
        result.push_back(FormatSegment{index, parts[0].m_text});
    } else if ((parts.size() != 1 || index == 1) && !parts.empty() &&
               static_cast<std::size_t>(index) == parts.size()) {
        result = parts;
        result.push_back(FormatSegment{index, parts.back().m_text});
    }
    return result;
}

// The points a derived level indents past the level before it.
constexpr double kDerivedIndent = 36;

}  // namespace

void SimpleListStyle::DeriveLevels(std::int32_t highest) {
    if (highest >= kMaxListLevels) {
        return;
    }
    if (m_levels.empty()) {
        m_levels.emplace_back(0);
    }
    // Counted once before the loop, so the choice of template does not shift as levels are added.
    // With one level, levels 1 and 2 both copy level 0; with three, levels 3, 4 and 5 copy 0, 1
    // and 2.
    const std::int32_t existing = GetLevelCount();
    for (std::int32_t i = existing; i <= highest; ++i) {
        SimpleListStyleLevel level(i);
        // prev and model refer into m_levels, so the new level is built apart and pushed last. A
        // push before their final use could leave them dangling.
        const SimpleListStyleLevel& prev = m_levels[static_cast<std::size_t>(i - 1)];
        const SimpleListStyleLevel& model =
            m_levels[static_cast<std::size_t>(existing < 3 ? existing - 1 : i % 3)];
        level.SetOrdered(model.IsOrdered());
        level.SetNumberingStart(model.GetNumberingStart());
        level.SetNumberFormat(model.GetNumberFormat());
        level.SetRestartLevel(i - 1);
        // An ordered level takes its format from the level before and not from the template, so
        // that "{0}.{1}." keeps growing by one number per level.
        for (const FormatSegment& part :
             DerivedSegments((model.IsOrdered() ? prev : model).GetFormatSegments(), i)) {
            level.AddFormatSegment(part.m_level, part.m_text);
        }
        const iParagraphStyle* model_style = model.GetParagraphStyle().Resolve();
        const iParagraphStyle* prev_style = prev.GetParagraphStyle().Resolve();
        // When either style is missing this level gets none, and then the levels after it get none
        // either, since they look at the one before.
        if (model_style != nullptr && prev_style != nullptr) {
            const double indent = prev_style->GetStartIndent() + kDerivedIndent;
            StyleHandle copy =
                model.GetParagraphStyle().GetManager()->AddParagraphStyle(*model_style);
            // The indent is set on a copy because the template's style must keep its own. With
            // level 0 at 18 points, level 1 gets 54 and level 2 gets 90.
            copy.Resolve()->SetStartIndent(indent);
            level.SetParagraphStyle(copy);
        }
        m_levels.push_back(std::move(level));
    }
}

// The self check matters because the levels are emptied before the copy, which would empty the
// source as well.
SimpleListStyle& SimpleListStyle::AssignLevels(const SimpleListStyle& other) {
    if (&other != this) {
        while (!m_levels.empty()) {
            m_levels.pop_back();
        }
        m_levels = other.m_levels;
    }
    return *this;
}

// The position in the array stands for the level index; GetSubProperties finds the level by it on
// reading.
void SimpleListStyle::Serialize(iTreeSerializer& serializer, std::uint32_t flags) const {
    serializer.BeginArrayAt(kPropLevels);
    for (const SimpleListStyleLevel& level : m_levels) {
        serializer.BeginObject(StringRef());
        level.Serialize(serializer, flags);
        serializer.EndObject();
    }
    serializer.EndArray();
}

// Indices outside 0 to 999 are refused, so a huge index in the input cannot fill the style with
// levels. The pointer can become invalid once another level is added.
iSettableProperties* SimpleListStyle::GetSubProperties(std::uint16_t id, std::int32_t index) {
    if (id != kPropLevels || index < 0 || index >= kMaxListLevels) {
        return nullptr;
    }
    return &GetOrCreateLevel(index);
}

}  // namespace Layout
}  // namespace qel
