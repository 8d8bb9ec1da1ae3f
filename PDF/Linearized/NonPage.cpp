#include "PDF/Private/LinearizationNonPage.h"

#include <cstring>
#include <deque>

#include "PDF/Private/LinearizationWalks.h"
#include "SDF/ContainerVisitor.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"

namespace qel {
namespace PDF {

namespace {

using SDF::Indirect;
using SDF::Obj;
using SDF::lindetail::WalkContext;

// Collects the objects it reaches that have no number yet, are not marked and are not in the
// first page's set, each once; it enters what it collects and passes over page-tree nodes.
class Reach : public SDF::lindetail::PresentEntriesVisitor {
public:
    Reach(WalkContext& context, const ObjSet& first_page_set)
        : m_context(context), m_first_page_set(first_page_set) {}

    void VisitIndirect(Indirect& obj) override {
        const std::uint32_t n = obj.GetObjNum();
        if (n < m_context.counter || !m_context.IsTableEntry(obj) || obj.IsFree() ||
            obj.IsMarked() || m_first_page_set.count(&obj) != 0 ||
            SDF::lindetail::IsPageTreeNode(obj) || !m_seen.insert(&obj).second) {
            return;
        }
        m_found.push_back(&obj);
        m_work.push_back(&obj);
    }

    // Walks every present value of `dict` but the one under `skipped` (none: all).
    void WalkValues(Obj& dict, const char* skipped) {
        for (SDF::DictIterator pos = dict.DictBegin(); pos.HasNext(); pos.Next()) {
            if (!SDF::lindetail::IsAbsentValue(pos.Value()) &&
                (skipped == nullptr || std::strcmp(pos.Key()->GetName(), skipped) != 0)) {
                SDF::lindetail::WalkQueued(*this, pos.Value(), m_work);
            }
        }
    }

    // Walks `value` and everything it reaches.
    void Walk(Obj* value) { SDF::lindetail::WalkQueued(*this, value, m_work); }

    const ObjSet& Seen() const { return m_seen; }
    const std::vector<Indirect*>& Found() const { return m_found; }

private:
    WalkContext& m_context;
    const ObjSet& m_first_page_set;
    ObjSet m_seen;
    std::vector<Indirect*> m_found;
    std::deque<Indirect*> m_work;
};

}  // namespace

std::vector<Indirect*> CollectNonPageObjects(WalkContext& context,
                                             const std::vector<Indirect*>& pages, Obj& trailer,
                                             Obj& catalog, const ObjSet& first_page_set) {
    Reach from_pages(context, first_page_set);
    for (std::size_t i = 1; i < pages.size(); ++i) {
        from_pages.WalkValues(*pages[i]->GetRefObj(), "Parent");
    }
    Reach from_document(context, first_page_set);
    from_document.WalkValues(trailer, "Root");
    from_document.WalkValues(catalog, nullptr);
    std::vector<Indirect*> held;
    for (Indirect* obj : from_document.Found()) {
        if (from_pages.Seen().count(obj) != 0) {
            obj->SetMark(true);
            held.push_back(obj);
        }
    }
    return held;
}

std::vector<Indirect*> CollectUnplacedObjects(WalkContext& context, Obj* value) {
    const ObjSet none;
    Reach reach(context, none);
    reach.Walk(value);
    return reach.Found();
}

}  // namespace PDF
}  // namespace qel
