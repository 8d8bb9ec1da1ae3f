/*
 * Works out the string a field shows on the page being laid out. FieldText picks the source by the
 * field's kind, and a kind without a case shows the field's own text. The values come from the
 * PaginationContext, which is also written to: a chapter prefix or a heading style sets
 * m_heading_fields, and a reference with no known text is entered in m_shown_references. A missing
 * count, reference or style falls back to the field's own text or a part of it, with N for a count
 * whose own text is empty.
 */
#include "Layout/FlowDocument/Blocks/Private/FieldText.h"

#include <charconv>
#include <cstdint>

#include "Layout/FlowDocument/Model/NumberLabels.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"

namespace qel {
namespace Layout {

namespace {

constexpr char kFormFeed = '\x0C';

// The heading number of `level`, empty when there is none.
std::string HeadingNumber(const PaginationContext& context, std::int32_t level) {
    const auto found = context.m_heading_numbers.find(level);
    return found != context.m_heading_numbers.end() ? found->second : std::string();
}

std::string OwnTextOrN(const SimpleField& field) {
    return field.GetText().IsEmpty() ? std::string("N") : field.GetText().ToString();
}

// The page count in the field's format or the section's; a count of 0 gives none.
std::optional<std::string> FormatCount(const SimpleField& field, const PaginationContext& context,
                                       std::int32_t count) {
    if (count == 0) {
        return std::nullopt;
    }
    return FormatPageNumber(field.GetFormat(), count,
                            context.m_section_description.GetPageNumberFormat());
}

std::string PageNumberText(const SimpleField& field, PaginationContext& context) {
    std::string prefix;
    const std::int32_t level = context.m_section_description.GetChapterStyle();
    if (level >= 0) {
        // Set before the lookup, so the mark stands even when the heading has no number. With
        // heading number 3 and a page number formatted as 7 the result is 3-7.
        context.m_heading_fields = 1;
        const std::string number = HeadingNumber(context, level);
        if (!number.empty()) {
            prefix = number + "-";
        }
    }
    return prefix + FormatPageNumber(field.GetFormat(), context.m_page_number,
                                     context.m_section_description.GetPageNumberFormat());
}

std::string ReferenceText(const SimpleField& field, PaginationContext& context) {
    const std::string text = field.GetText().ToString();
    std::int32_t number = 0;
    if (!text.empty()) {
        // Skips the first character and reads up to the first non-digit, so [12] gives 12. When
        // nothing can be read, number stays 0 and such texts share the entry 0.
        std::from_chars(text.data() + 1, text.data() + text.size(), number);
    }
    const auto known = context.m_known_references.find(number);
    if (known != context.m_known_references.end()) {
        return known->second.second;
    }
    context.m_shown_references[number] = text;
    return text;
}

std::string StyleReferenceText(const SimpleField& field, PaginationContext& context) {
    const std::string text = field.GetText().ToString();
    const std::size_t split = text.find(kFormFeed);
    const std::string name = text.substr(0, split);
    // Without a form feed split is npos, and split + 1 would wrap to 0 and repeat the whole name.
    const std::string rest = split == std::string::npos ? std::string() : text.substr(split + 1);
    const std::size_t further = rest.find(kFormFeed);
    std::string style = name;
    if (name.compare(0, 8, "HeadLine") == 0 ||
        (name.compare(0, 8, "Heading ") == 0 && further != std::string::npos)) {
        // Both prefixes are eight characters long, so HeadLine1 becomes Heading1, and so does
        // Heading 1 when the text has a second form feed.
        style = "Heading" + name.substr(8);
        context.m_heading_fields = 1;
    }
    // This switch asks for the heading's number in place of its text. A negative chapter style
    // stands for level 1 here, and a level without a number gives an empty string.
    if (further != std::string::npos && rest.compare(further + 1, 2, "\\n") == 0) {
        const std::int32_t level = context.m_section_description.GetChapterStyle();
        return HeadingNumber(context, level < 0 ? 1 : level);
    }
    const std::optional<std::string> found = FindStyleRefText(context, style);
    return found ? *found : rest;
}

}  // namespace

std::string FieldText(const SimpleField& field, PaginationContext& context) {
    switch (field.GetKind()) {
        case FieldKind::kPageNumber:
            return PageNumberText(field, context);
        case FieldKind::kPageCounter:
            return FormatPageNumber(field.GetFormat(), context.m_page_counter, 1);
        case FieldKind::kPageCount: {
            std::optional<std::string> count =
                FormatCount(field, context, context.m_total_page_count);
            // A total of 0 counts as unknown, so the expected number of pages is tried before the
            // field's own text.
            if (!count) {
                count = FormatCount(field, context,
                                    context.GetPaginationDescription().GetExpectedNumPages());
            }
            return count ? *count : OwnTextOrN(field);
        }
        case FieldKind::kSecondPageCount: {
            const std::optional<std::string> count =
                FormatCount(field, context, context.m_second_page_count);
            return count ? *count : OwnTextOrN(field);
        }
        case FieldKind::kNumberedReference:
            return ReferenceText(field, context);
        case FieldKind::kResolved: {
            std::string resolved;
            const iFieldResolver* resolver = field.GetResolver();
            if (resolver != nullptr && resolver->ResolveText(resolved)) {
                return resolved;
            }
            return field.GetText().ToString();
        }
        case FieldKind::kStyleReference:
            return StyleReferenceText(field, context);
        default:
            return field.GetText().ToString();
    }
}

std::optional<std::string> FindStyleRefText(const PaginationContext& context, StringRef name) {
    const auto found = context.m_style_references.find(name.ToString());
    if (found == context.m_style_references.end()) {
        return std::nullopt;
    }
    // An entry with two empty strings gives an empty string, not nullopt, so StyleReferenceText
    // then shows nothing instead of its fallback.
    return found->second.first.empty() ? found->second.second : found->second.first;
}

}  // namespace Layout
}  // namespace qel
