// The shared implementation of a PDF function: the domain and range every function type reads,
// and the evaluation contract.
#pragma once

#include <cstdint>
#include <vector>

#include "SDF/SharedResource.h"

namespace qel {
namespace PDF {

class FunctionImpl : public SDF::SharedResource {
public:
    // The function types; they equal the PDF FunctionType numbers.
    enum Type : std::int32_t {
        e_sampled = 0,
        e_exponential = 2,
        e_stitching = 3,
        e_postscript = 4,
        e_identity = 5,
    };

    // The most inputs and outputs a Domain or Range may give.
    static constexpr std::int32_t kMaxCardinality = 1024;

    // Reads Domain (required) and Range of a dictionary or stream; a name reads nothing. Raises
    // "Function has invalid number of inputs." or "... outputs." for more than 1024 pairs.
    explicit FunctionImpl(SDF::Obj* obj);

    SDF::Obj* GetSDFObj() const override { return m_obj; }
    SDF::SDFDoc* GetSDFDoc() const override { return m_doc; }
    virtual Type GetType() const = 0;
    // Reads GetInputCardinality doubles of `in` and writes GetOutputCardinality doubles to
    // `out`; raises only for a calculator program that fails (a stack too short for an operator).
    virtual void Eval(const double* in, double* out) const = 0;

    std::int32_t GetInputCardinality() const { return m_input_sz; }
    std::int32_t GetOutputCardinality() const { return m_output_sz; }

protected:
    // The Range pair of output j applied to y, when the function has a Range.
    double ClipToRange(std::int32_t j, double y) const;

    std::int32_t m_input_sz = 0;
    std::int32_t m_output_sz = 0;
    std::vector<double> m_domain;
    std::vector<double> m_range;
    bool m_clip_to_range = false;

private:
    SDF::Obj* m_obj;
    SDF::SDFDoc* m_doc;
};

// The numbers of an array object; a non-number element raises the object model's error.
std::vector<double> ReadNumbers(const SDF::Obj& array);

}  // namespace PDF
}  // namespace qel
