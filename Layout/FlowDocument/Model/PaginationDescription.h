// What the paginator is given to describe pages: a default section description, one per
// section that has its own, and the number of pages expected.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "Common/KeyValueSerializerBase.h"
#include "Layout/FlowDocument/SectionDescription.h"

namespace qel {
namespace Layout {

class DocumentSection;

class iPaginationDescription {
public:
    virtual ~iPaginationDescription() = default;

    // FindSectionDescription, or the default description when that finds none.
    virtual const iSectionDescription& GetSectionDescription(
        const DocumentSection* section) const = 0;
    // The section's own description; else the one its parent section finds, up the chain of
    // parents; else none.
    virtual const iSectionDescription* FindSectionDescription(
        const DocumentSection* section) const = 0;
    // The section's own description, made with the defaults when it has none (the parents are not
    // asked).
    virtual iSectionDescription& SectionDescriptionFor(const DocumentSection* section) = 0;
    virtual iSectionDescription& DefaultSectionDescription() = 0;
    // The default description and the expected number of pages of `other`; the per-section
    // descriptions are not copied.
    virtual void CopyFrom(const iPaginationDescription& other) = 0;
    // "Type" = "PaginationDescription" and the unsigned "ExpectedNumPages".
    virtual void Serialize(KeyValueSerializerBase& serializer) const = 0;
    virtual const iSectionDescription& DefaultSectionDescription() const = 0;
    // The default description takes every property of `description` (as CopyFrom takes them).
    virtual void SetDefaultSectionDescription(const iSectionDescription& description) = 0;
    virtual std::int32_t GetExpectedNumPages() const = 0;
    virtual void SetExpectedNumPages(std::int32_t pages) = 0;
    // pages + delta, at least 0 and at most INT32_MAX.
    virtual void AdjustExpectedNumPages(std::int32_t delta) = 0;
};

// Owns its per-section descriptions, keyed by the section's identity.
class PaginationDescription final : public iPaginationDescription {
public:
    PaginationDescription();
    PaginationDescription(const PaginationDescription&) = delete;
    PaginationDescription& operator=(const PaginationDescription&) = delete;

    const iSectionDescription& GetSectionDescription(const DocumentSection* section) const override;
    const iSectionDescription* FindSectionDescription(
        const DocumentSection* section) const override;
    iSectionDescription& SectionDescriptionFor(const DocumentSection* section) override;
    iSectionDescription& DefaultSectionDescription() override { return m_default; }
    void CopyFrom(const iPaginationDescription& other) override;
    void Serialize(KeyValueSerializerBase& serializer) const override;
    const iSectionDescription& DefaultSectionDescription() const override { return m_default; }
    void SetDefaultSectionDescription(const iSectionDescription& description) override;
    std::int32_t GetExpectedNumPages() const override { return m_expected_num_pages; }
    void SetExpectedNumPages(std::int32_t pages) override { m_expected_num_pages = pages; }
    void AdjustExpectedNumPages(std::int32_t delta) override;

    // The section's own description, or none (the parents are not asked).
    const iSectionDescription* OwnSectionDescription(const DocumentSection* section) const;
    // Drops the own description of a section that goes away.
    void ForgetSection(const DocumentSection* section) { m_sections.erase(section); }

private:
    SimpleSectionDescription m_default;
    std::unordered_map<const DocumentSection*, SimpleSectionDescription> m_sections;
    std::int32_t m_expected_num_pages = 0;
};

// The description a section is laid out with, given the description of the body being laid out
// (`current`): a copy of the default description when there is no section, else a copy of the
// section's. A header or footer takes the page size and the four margins of `current`, and then
// a header the header margin of `current` as its top margin, a footer the footer margin as its
// bottom margin.
SimpleSectionDescription EffectiveSectionDescription(const iPaginationDescription& pagination,
                                                     const DocumentSection* section,
                                                     const iSectionDescription& current);

}  // namespace Layout
}  // namespace qel
