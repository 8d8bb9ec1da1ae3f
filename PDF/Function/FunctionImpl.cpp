#include "PDF/Function/FunctionImpl.h"

#include "Common/Exception.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/Function/FunctionImpl";

}  // namespace

std::vector<double> ReadNumbers(const SDF::Obj& array) {
    std::vector<double> numbers(array.Size());
    for (std::uint32_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = array.GetAt(i)->GetNumber();
    }
    return numbers;
}

FunctionImpl::FunctionImpl(SDF::Obj* obj)
    : m_obj(obj), m_doc(obj != nullptr ? obj->GetDoc() : nullptr) {
    if (obj == nullptr || obj->IsName()) {
        return;
    }
    const SDF::Obj& domain = *obj->Get(SDF::Name("Domain")).Value();
    m_input_sz = static_cast<std::int32_t>(domain.Size() / 2);
    if (m_input_sz < 0 || m_input_sz > kMaxCardinality) {
        throw Common::FormatException("m_input_sz>=0 && m_input_sz<=1024", 61, kFile,
                                      "FunctionImpl", "Function has invalid number of inputs.");
    }
    m_domain = ReadNumbers(domain);
    if (const SDF::Obj* const range = obj->FindObj(SDF::Name("Range"))) {
        m_clip_to_range = true;
        m_output_sz = static_cast<std::int32_t>(range->Size() / 2);
        if (m_output_sz < 0 || m_output_sz > kMaxCardinality) {
            throw Common::FormatException("m_output_sz>=0 && m_output_sz<=1024", 74, kFile,
                                          "FunctionImpl",
                                          "Function has invalid number of outputs.");
        }
        m_range = ReadNumbers(*range);
    }
}

double FunctionImpl::ClipToRange(std::int32_t j, double y) const {
    if (!m_clip_to_range) {
        return y;
    }
    if (y < m_range[2 * j]) {
        return m_range[2 * j];
    }
    if (y > m_range[2 * j + 1]) {
        return m_range[2 * j + 1];
    }
    return y;
}

}  // namespace PDF
}  // namespace qel
