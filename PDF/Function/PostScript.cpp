#include "PDF/Function/PostScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "PDF/Function/PostScriptParser.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Funct {
namespace {

constexpr const char* kFile = "PDF/Function/PostScript";
constexpr double kDegree = 0.017453292519943295;
using Stack = std::vector<PSInstruction>;

[[noreturn]] void Fail(const char* condition, std::int32_t line, const char* function = "Execute") {
    throw Common::FormatException(condition, line, kFile, function, "%s", "");
}

void NeedOne(const Stack& stack) {
    if (stack.empty()) {
        Fail("!exec_stack.empty()", 30);
    }
}

void NeedTwo(const Stack& stack) {
    if (stack.size() < 2) {
        Fail("exec_stack.size()>=2", 36);
    }
}

// The integer of a value: truncated toward zero, -2^31 outside the 32-bit range (NaN too).
std::int32_t ToInt(double x) {
    if (!(x >= -2147483648.0 && x < 2147483648.0)) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(x);
}

PSInstruction Number(double value) {
    return {PSInstruction::e_number, value};
}

PSInstruction Boolean(bool value) {
    return {value ? PSInstruction::e_true : PSInstruction::e_false, value ? 1.0 : 0.0};
}

bool IsWhole(const PSInstruction& entry) {
    return entry.instruct_id == PSInstruction::e_number && entry.value >= -2147483648.0 &&
           entry.value < 2147483648.0 && entry.value == std::trunc(entry.value);
}

// Whether the two top entries are whole numbers of 32 bits.
bool IsInt2Opr(const Stack& stack) {
    if (stack.size() < 2) {
        Fail("sz>=2", 63, "IsInt2Opr");
    }
    return IsWhole(stack[stack.size() - 1]) && IsWhole(stack[stack.size() - 2]);
}

// The truth of an entry for the logical operators: true, or a number equal to 0.
bool Truth(const PSInstruction& entry) {
    return entry.instruct_id == PSInstruction::e_true ||
           (entry.instruct_id == PSInstruction::e_number && entry.value == 0);
}

}  // namespace

PostScript::PostScript(SDF::Obj* obj) : FunctionImpl(obj) {
    if (!m_clip_to_range) {
        throw Common::FormatException("m_clip_to_range", 80, kFile, "PostScript",
                                      "PostScript function is missing the range");
    }
    m_funct.reserve(128);
    std::unique_ptr<Filters::Filter> text = obj->GetDecodedStream();
    PostScriptFunctionParser parser(text.get(), m_funct);
    const bool any = parser.ParseNext();
    if (!any || m_funct.size() != 1 || m_funct[0].instruct_id != PSInstruction::e_expression) {
        throw Common::FormatException(
            "m_funct.size() == 1 && m_funct[0].instruct_id == e_expression", 91, kFile,
            "ParseExpression", "Invalid PostScript function");
    }
    while (parser.ParseNext()) {
    }
    m_funct[0].value = static_cast<double>(m_funct.size() - 1);
    if (parser.GetOpenCount() != 1) {
        throw Common::FormatException("m_cur_expr.size() == 1", 99, kFile, "ParseExpression",
                                      "Invalid PostScript function. if/ifelse statements don't "
                                      "match the procedure brackets.");
    }
    if (m_funct.size() > 80) {
        m_cache = std::make_unique<EvalCache>(m_domain, static_cast<std::uint32_t>(m_output_sz));
    }
}

void PostScript::Eval(const double* in, double* out) const {
    if (m_cache == nullptr) {
        Run(in, out);
        return;
    }
    m_cache->Evaluate(in, out, [this](const double* x, double* y) { Run(x, y); });
}

void PostScript::Run(const double* in, double* out) const {
    Stack stack;
    stack.reserve(128);
    for (std::int32_t i = 0; i < m_input_sz; ++i) {
        stack.push_back(Number(in[i]));
    }
    Execute(0, m_funct.size(), stack);
    for (std::int32_t j = m_output_sz - 1; j >= 0; --j) {
        double value = 0;
        if (stack.empty()) {
            Common::ReportWarning("", 0, "", "",
                                  "Invalid number of arguments to PS Type 4 function.");
        } else {
            value = stack.back().value;
            stack.pop_back();
        }
        out[j] = ClipToRange(j, value);
    }
}

std::size_t PostScript::Execute(std::size_t first, std::size_t end, Stack& stack) const {
    std::size_t i = first;
    while (i < end) {
        const PSInstruction& ins = m_funct[i];
        std::size_t next = i + 1;
        switch (ins.instruct_id) {
            case PSInstruction::e_abs:
            case PSInstruction::e_ceiling:
            case PSInstruction::e_cos:
            case PSInstruction::e_cvi:
            case PSInstruction::e_floor:
            case PSInstruction::e_ln:
            case PSInstruction::e_log:
            case PSInstruction::e_neg:
            case PSInstruction::e_round:
            case PSInstruction::e_sin:
            case PSInstruction::e_sqrt:
            case PSInstruction::e_truncate: {
                NeedOne(stack);
                const double x = stack.back().value;
                double y = x;
                switch (ins.instruct_id) {
                    case PSInstruction::e_abs:
                        y = x < 0 ? -x : x;
                        break;
                    case PSInstruction::e_ceiling:
                        y = std::ceil(x);
                        break;
                    case PSInstruction::e_cos:
                        y = std::cos(x * kDegree);
                        break;
                    case PSInstruction::e_cvi:
                        y = ToInt(x);
                        break;
                    case PSInstruction::e_floor:
                        y = std::floor(x);
                        break;
                    case PSInstruction::e_ln:
                        y = x > 0 ? std::log(x) : x;
                        break;
                    case PSInstruction::e_log:
                        y = x > 0 ? std::log10(x) : x;
                        break;
                    case PSInstruction::e_neg:
                        y = -x;
                        break;
                    case PSInstruction::e_round:
                        y = x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
                        break;
                    case PSInstruction::e_sin:
                        y = std::sin(x * kDegree);
                        break;
                    case PSInstruction::e_sqrt:
                        y = x >= 0 ? std::sqrt(x) : x;
                        break;
                    default:
                        y = x >= 0 ? std::floor(x) : std::ceil(x);
                        break;
                }
                stack.back() = Number(y);
                break;
            }
            case PSInstruction::e_add:
            case PSInstruction::e_sub:
            case PSInstruction::e_mul:
            case PSInstruction::e_div:
            case PSInstruction::e_idiv:
            case PSInstruction::e_mod:
            case PSInstruction::e_exp:
            case PSInstruction::e_atan:
            case PSInstruction::e_bitshift: {
                NeedTwo(stack);
                const double b = stack.back().value;
                stack.pop_back();
                const double a = stack.back().value;
                double y = a;
                const std::int32_t ia = ToInt(a);
                const std::int32_t ib = ToInt(b);
                switch (ins.instruct_id) {
                    case PSInstruction::e_add:
                        y = a + b;
                        break;
                    case PSInstruction::e_sub:
                        y = a - b;
                        break;
                    case PSInstruction::e_mul:
                        y = a * b;
                        break;
                    case PSInstruction::e_div:
                        y = b != 0 ? a / b : a;
                        break;
                    case PSInstruction::e_idiv:
                        // The most negative integer divided by -1 stays itself.
                        y = ib == 0 ? a : (ib == -1 && ia == INT32_MIN ? ia : ia / ib);
                        break;
                    case PSInstruction::e_mod:
                        y = ib == 0 ? a : (ib == -1 ? (ia == INT32_MIN ? ia : 0) : ia % ib);
                        break;
                    case PSInstruction::e_exp:
                        y = std::pow(a, b);
                        break;
                    case PSInstruction::e_atan: {
                        double angle = std::atan2(a, b) / kDegree;
                        if (angle < 0) {
                            angle += 360;
                        }
                        y = angle >= 360 ? 0 : angle;
                        break;
                    }
                    default: {
                        const std::uint32_t bits = static_cast<std::uint32_t>(ia);
                        if (ib > 0) {
                            y = ib >= 32 ? 0 : static_cast<std::int32_t>(bits << ib);
                        } else if (ib < 0) {
                            y = ib <= -32 ? 0 : static_cast<double>(bits >> -ib);
                        }
                        break;
                    }
                }
                stack.back() = Number(y);
                break;
            }
            case PSInstruction::e_and:
            case PSInstruction::e_or:
            case PSInstruction::e_xor: {
                const bool integers = IsInt2Opr(stack);
                const PSInstruction b = stack.back();
                stack.pop_back();
                const PSInstruction a = stack.back();
                if (integers) {
                    const std::int32_t ia = ToInt(a.value);
                    const std::int32_t ib = ToInt(b.value);
                    const std::int32_t y =
                        ins.instruct_id == PSInstruction::e_and
                            ? (ia & ib)
                            : (ins.instruct_id == PSInstruction::e_or ? (ia | ib) : (ia ^ ib));
                    stack.back() = Number(y);
                } else {
                    const bool ta = Truth(a);
                    const bool tb = Truth(b);
                    stack.back() = Boolean(
                        ins.instruct_id == PSInstruction::e_and
                            ? (ta && tb)
                            : (ins.instruct_id == PSInstruction::e_or ? (ta || tb) : (ta != tb)));
                }
                break;
            }
            case PSInstruction::e_not: {
                NeedOne(stack);
                PSInstruction& x = stack.back();
                if (x.instruct_id == PSInstruction::e_number) {
                    x = Number(~ToInt(x.value));
                } else {
                    x = Boolean(x.instruct_id == PSInstruction::e_false);
                }
                break;
            }
            case PSInstruction::e_eq:
            case PSInstruction::e_ne:
            case PSInstruction::e_ge:
            case PSInstruction::e_gt:
            case PSInstruction::e_le:
            case PSInstruction::e_lt: {
                NeedTwo(stack);
                const PSInstruction b = stack.back();
                stack.pop_back();
                const PSInstruction a = stack.back();
                bool y = false;
                switch (ins.instruct_id) {
                    case PSInstruction::e_eq:
                    case PSInstruction::e_ne: {
                        bool equal = false;
                        if (b.instruct_id == PSInstruction::e_number) {
                            equal = a.value == b.value;
                        } else {
                            equal = (a.instruct_id == PSInstruction::e_true) ==
                                    (b.instruct_id == PSInstruction::e_true);
                        }
                        y = ins.instruct_id == PSInstruction::e_eq ? equal : !equal;
                        break;
                    }
                    case PSInstruction::e_ge:
                        y = a.value >= b.value;
                        break;
                    case PSInstruction::e_gt:
                        y = a.value > b.value;
                        break;
                    case PSInstruction::e_le:
                        y = a.value <= b.value;
                        break;
                    default:
                        y = a.value < b.value;
                        break;
                }
                stack.back() = Boolean(y);
                break;
            }
            case PSInstruction::e_true:
            case PSInstruction::e_false:
            case PSInstruction::e_number:
                stack.push_back(ins);
                break;
            case PSInstruction::e_dup: {
                NeedOne(stack);
                const PSInstruction top = stack.back();
                stack.push_back(top);
                break;
            }
            case PSInstruction::e_exch:
                if (stack.size() < 2) {
                    Fail("stack_sz>=2", 283);
                }
                std::swap(stack[stack.size() - 1], stack[stack.size() - 2]);
                break;
            case PSInstruction::e_pop:
                if (!stack.empty()) {
                    stack.pop_back();
                }
                break;
            case PSInstruction::e_copy: {
                NeedOne(stack);
                const std::int64_t n = ToInt(stack.back().value);
                stack.pop_back();
                const std::int64_t k = static_cast<std::int64_t>(stack.size());
                if (n > k || k + n > static_cast<std::int64_t>(kMaxCopyStack)) {
                    Fail("i1<=stack_sz && i1+stack_sz<101", 298);
                }
                for (std::int64_t c = 0; c < n; ++c) {
                    const PSInstruction entry = stack[static_cast<std::size_t>(k - n + c)];
                    stack.push_back(entry);
                }
                break;
            }
            case PSInstruction::e_index: {
                NeedOne(stack);
                const std::int64_t n = ToInt(stack.back().value);
                stack.pop_back();
                const std::int64_t k = static_cast<std::int64_t>(stack.size());
                if (n < 0 || n >= k) {
                    Fail("i1<stack_sz", 311);
                }
                const PSInstruction entry = stack[static_cast<std::size_t>(k - 1 - n)];
                stack.push_back(entry);
                break;
            }
            case PSInstruction::e_roll: {
                NeedTwo(stack);
                const std::int64_t j = ToInt(stack.back().value);
                stack.pop_back();
                const std::int64_t n = ToInt(stack.back().value);
                stack.pop_back();
                const std::int64_t k = static_cast<std::int64_t>(stack.size());
                if (n < 0 || n > k) {
                    Fail("i1>=0 && i1<=stack_sz", 325);
                }
                if (n == 0) {
                    break;
                }
                const std::int64_t shift = j >= 0 ? j % n : (n - (-j) % n) % n;
                // Each step moves the group's top entry to its bottom.
                std::rotate(stack.end() - n, stack.end() - shift, stack.end());
                break;
            }
            case PSInstruction::e_if: {
                NeedOne(stack);
                const bool is_false = stack.back().instruct_id == PSInstruction::e_false;
                stack.pop_back();
                if (is_false) {
                    next = static_cast<std::size_t>(ins.value);
                }
                break;
            }
            case PSInstruction::e_ifelse: {
                NeedOne(stack);
                const bool is_true = stack.back().instruct_id == PSInstruction::e_true;
                stack.pop_back();
                const std::size_t target = static_cast<std::size_t>(ins.value);
                if (is_true) {
                    Execute(i + 1, target + 1, stack);
                    if (m_funct[target].instruct_id != PSInstruction::e_expression) {
                        Fail("m_funct[i].instruct_id==e_expression", 351);
                    }
                    next = static_cast<std::size_t>(m_funct[target].value) + 1;
                } else {
                    next = target + 1;
                }
                break;
            }
            default:
                // cvr and procedure starts do nothing.
                break;
        }
        i = next;
    }
    return i;
}

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
