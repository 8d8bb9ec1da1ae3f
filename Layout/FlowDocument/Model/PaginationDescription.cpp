/*
 * Answers which page geometry a section is laid out with. A lookup climbs from the section through
 * its parents to the nearest stored description and falls back to the default one;
 * EffectiveSectionDescription copies that answer and, for headers and footers, fits the copy to
 * the body being laid out. Entries are keyed by section pointer, so an entry must be dropped
 * through ForgetSection before another section can reuse the address.
 */
#include "Layout/FlowDocument/Model/PaginationDescription.h"

#include <limits>

#include "Layout/FlowDocument/Model/DocumentSection.h"

namespace qel {
namespace Layout {

namespace {

// Header/footer kinds of a section.
constexpr std::int32_t kHeader = 1;
constexpr std::int32_t kFooter = 2;

}  // namespace

// 11 buckets, the first prime not below 10.
PaginationDescription::PaginationDescription() : m_sections(11) {
    m_sections.max_load_factor(1.0f);
}

const iSectionDescription& PaginationDescription::GetSectionDescription(
    const DocumentSection* section) const {
    const iSectionDescription* found = FindSectionDescription(section);
    return found != nullptr ? *found : m_default;
}

const iSectionDescription* PaginationDescription::FindSectionDescription(
    const DocumentSection* section) const {
    // A parent section exists before the header or footer it makes, so the chain has no cycle.
    for (; section != nullptr; section = section->GetParentSection()) {
        // The nearest entry wins whole; properties are not merged along the chain.
        if (const iSectionDescription* own = OwnSectionDescription(section)) {
            return own;
        }
    }
    return nullptr;
}

const iSectionDescription* PaginationDescription::OwnSectionDescription(
    const DocumentSection* section) const {
    const auto entry = m_sections.find(section);
    // The pointer stays valid while other sections are added, since unordered_map does not move
    // its elements on a rehash; it ends when this entry is erased.
    return entry != m_sections.end() ? &entry->second : nullptr;
}

iSectionDescription& PaginationDescription::SectionDescriptionFor(const DocumentSection* section) {
    // A missing entry is default-constructed, not copied from m_default or a parent. Once it
    // exists, lookups for this section and for descendants without their own entry stop here.
    return m_sections[section];
}

void PaginationDescription::CopyFrom(const iPaginationDescription& other) {
    m_default.CopyFrom(other.DefaultSectionDescription());
    m_expected_num_pages = other.GetExpectedNumPages();
}

void PaginationDescription::Serialize(KeyValueSerializerBase& serializer) const {
    serializer.PutString("Type", "PaginationDescription");
    serializer.PutUInt32("ExpectedNumPages", static_cast<std::uint32_t>(m_expected_num_pages));
}

void PaginationDescription::SetDefaultSectionDescription(const iSectionDescription& description) {
    m_default.CopyFrom(description);
}

void PaginationDescription::AdjustExpectedNumPages(std::int32_t delta) {
    // The sum is taken in 64 bits so that it cannot overflow before the clamp: 2147483647 + 1
    // stays 2147483647, and 3 - 5 gives 0.
    const std::int64_t pages = static_cast<std::int64_t>(m_expected_num_pages) + delta;
    const std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    m_expected_num_pages =
        static_cast<std::int32_t>(pages < 0 ? 0 : (pages > largest ? largest : pages));
}

SimpleSectionDescription EffectiveSectionDescription(const iPaginationDescription& pagination,
                                                     const DocumentSection* section,
                                                     const iSectionDescription& current) {
    if (section == nullptr) {
        return SimpleSectionDescription(pagination.DefaultSectionDescription());
    }
    SimpleSectionDescription effective(pagination.GetSectionDescription(section));
    const std::int32_t kind = section->GetHeaderFooterKind();
    if (kind != 0) {
        effective.SetPageSize(current.GetPageWidth(), current.GetPageHeight());
        // All four margins go first, because the header or footer margin then replaces one of
        // them; in the reverse order this copy would overwrite it.
        effective.Margins() = current.Margins();
        if (kind == kHeader) {
            effective.SetTopMargin(current.GetHeaderMargin());
        } else if (kind == kFooter) {
            effective.SetBottomMargin(current.GetFooterMargin());
        }
    }
    return effective;
}

}  // namespace Layout
}  // namespace qel
