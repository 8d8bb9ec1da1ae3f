// The PostScript calculator function (type 4): the program text compiled once into a flat list
// of byte-coded instructions with forward jumps, run on a fresh operand stack per evaluation.
#pragma once

#include <memory>
#include <vector>

#include "PDF/Function/EvalCache.h"
#include "PDF/Function/FunctionImpl.h"

namespace qel {
namespace PDF {
namespace Funct {

// One instruction of a program, and one entry of the operand stack.
struct PSInstruction {
    // The operator codes, in the alphabetical order of the operator names.
    enum Code : std::uint8_t {
        e_abs,
        e_add,
        e_and,
        e_atan,
        e_bitshift,
        e_ceiling,
        e_copy,
        e_cos,
        e_cvi,
        e_cvr,
        e_div,
        e_dup,
        e_eq,
        e_exch,
        e_exp,
        e_false,
        e_floor,
        e_ge,
        e_gt,
        e_idiv,
        e_if,
        e_ifelse,
        e_index,
        e_le,
        e_ln,
        e_log,
        e_lt,
        e_mod,
        e_mul,
        e_ne,
        e_neg,
        e_not,
        e_or,
        e_pop,
        e_roll,
        e_round,
        e_sin,
        e_sqrt,
        e_sub,
        e_true,
        e_truncate,
        e_xor,
        // A procedure start: its value is the index of the procedure's last instruction.
        e_expression,
        e_number,
        e_null,
    };
    std::uint8_t instruct_id;
    // A number's value (1 and 0 for true and false, which count so in arithmetic), or the
    // jump target of if, ifelse and procedure starts.
    double value;
};

class PostScript : public FunctionImpl {
public:
    // The most procedures open at once (bounding the recursion of ifelse).
    static constexpr std::size_t kMaxNesting = 100;
    // The most entries copy may leave on the stack.
    static constexpr std::size_t kMaxCopyStack = 100;

    // Requires Range; compiles the stream's text (errors: "Invalid PostScript function",
    // "Unknown operator: ... encountered in a PostScript function", "Invalid operand to a
    // PostScript function").
    explicit PostScript(SDF::Obj* obj);

    Type GetType() const override { return e_postscript; }
    // Pushes the inputs (not clipped to the Domain), runs the program and pops the outputs,
    // the last first, each clipped to the Range; a stack that runs out gives 0 with a warning.
    // A program error (a stack too short for an operator) raises. Programs of more than 80
    // instructions memoise their results.
    void Eval(const double* in, double* out) const override;

    // Runs instructions first .. end - 1 on the stack and returns where it stopped.
    std::size_t Execute(std::size_t first, std::size_t end,
                        std::vector<PSInstruction>& stack) const;

    const std::vector<PSInstruction>& GetProgram() const { return m_funct; }
    // The evaluation cache, or none.
    const EvalCache* GetCache() const { return m_cache.get(); }

private:
    void Run(const double* in, double* out) const;

    std::vector<PSInstruction> m_funct;
    std::unique_ptr<EvalCache> m_cache;
};

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
