// Stand-in of the flow document's section, with what the pagination descriptions ask of it: its
// header/footer kind and its parent section.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class DocumentSection {
public:
    // 0 a body section, 1 a header, 2 a footer.
    explicit DocumentSection(std::int32_t header_footer_kind = 0,
                             const DocumentSection* parent = nullptr)
        : m_header_footer_kind(header_footer_kind), m_parent(parent) {}

    std::int32_t GetHeaderFooterKind() const { return m_header_footer_kind; }
    // The section this one belongs to, or none.
    const DocumentSection* GetParentSection() const { return m_parent; }

private:
    std::int32_t m_header_footer_kind;
    const DocumentSection* m_parent;
};

}  // namespace Layout
}  // namespace qel
