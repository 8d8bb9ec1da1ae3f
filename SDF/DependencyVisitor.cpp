#include "SDF/DependencyVisitor.h"

#include "Common/Exception.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {

namespace {

// One level of the walk's nesting, held while a container or reference is being walked.
class NestingLevel {
public:
    explicit NestingLevel(std::uint32_t& depth) : m_depth(depth) {
        if (m_depth + 1 >= DependencyVisitor::kMaxNesting) {
            throw Common::FormatException("depth < max_levels", 18, "SDF/DependencyVisitor",
                                          "VisitIndirect", "Exceeds maximum nesting level");
        }
        ++m_depth;
    }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    ~NestingLevel() { --m_depth; }

private:
    std::uint32_t& m_depth;
};

}  // namespace

void DependencyVisitor::VisitArray(Array& obj) {
    NestingLevel level(m_depth);
    ContainerVisitor::VisitArray(obj);
}

void DependencyVisitor::VisitDict(Dict& obj) {
    NestingLevel level(m_depth);
    ContainerVisitor::VisitDict(obj);
}

void DependencyVisitor::VisitStream(Stream& obj) {
    NestingLevel level(m_depth);
    ContainerVisitor::VisitStream(obj);
}

void DependencyVisitor::VisitIndirect(Indirect& obj) {
    NestingLevel level(m_depth);
    m_listener.OnDependency(obj, m_stop_set);
    if (m_entered_first && (m_result.count(&obj) != 0 || m_stop_set.count(&obj) != 0)) {
        return;
    }
    m_result.insert(&obj);
    m_entered_first = true;
    Obj* value = obj.GetRefObj();
    if (!value->IsDict() && !value->IsStream()) {
        value->Accept(*this);
        return;
    }
    Dict& dict = value->IsStream() ? static_cast<Stream*>(value)->GetStreamDict()
                                   : static_cast<Dict&>(*value);
    for (DictIterator pos = dict.DictBegin(); pos.HasNext(); pos.Next()) {
        if (pos.Value() != nullptr && m_stop_set.count(pos.Value()) == 0) {
            pos.Value()->Accept(*this);
        }
    }
}

}  // namespace SDF
}  // namespace qel
