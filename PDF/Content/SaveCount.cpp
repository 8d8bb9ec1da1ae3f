// Counting the saves that existing page content leaves open, over the content reader.
#include "PDF/Private/ContentSaveCount.h"

#include <memory>

#include "Common/Exception.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Page.h"

namespace qel {
namespace PDF {

std::int32_t CountOpenContentSaves(SDF::Obj& page) {
    std::int32_t open = 0;
    try {
        ElementReader reader;
        const std::unique_ptr<ElementReader::Scope> scope = reader.ScopedBegin(Page(&page));
        for (const Element* element = reader.Next(); element != nullptr; element = reader.Next()) {
            if (element->GetType() == Element::e_group_begin) {
                ++open;
            } else if (element->GetType() == Element::e_group_end && open > 0) {
                --open;
            }
        }
    } catch (const Common::Exception&) {
        // Damaged content: the saves read before the failure are the ones to close.
    }
    return open;
}

}  // namespace PDF
}  // namespace qel
