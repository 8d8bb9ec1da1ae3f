/*
 * Compiles calculator program text in one pass, one keyword per ParseNext call, so the caller
 * repeats the call until it returns false. Each call first turns the operands waiting on the
 * parser's stack into push instructions, then hands the keyword to OprDispatch. Both append to the
 * caller's program, while a stack of open procedure starts lets a later if or ifelse patch
 * instructions already emitted. Malformed text raises a FormatException, leaving what was compiled
 * so far in the program.
 */
#include "PDF/Function/PostScriptParser.h"

#include <cstring>

#include "Common/Exception.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Funct {
namespace {

constexpr const char* kFile = "PDF/Function/PostScript";

// The operator names in the order of their codes.
constexpr const char* kOperators[] = {
    "abs", "add",  "and", "atan",   "bitshift", "ceiling", "copy",  "cos",   "cvi",
    "cvr", "div",  "dup", "eq",     "exch",     "exp",     "false", "floor", "ge",
    "gt",  "idiv", "if",  "ifelse", "index",    "le",      "ln",    "log",   "lt",
    "mod", "mul",  "ne",  "neg",    "not",      "or",      "pop",   "roll",  "round",
    "sin", "sqrt", "sub", "true",   "truncate", "xor",
};

[[noreturn]] void ThrowInvalid(const char* condition, std::int32_t line) {
    throw Common::FormatException(condition, line, kFile, "OprDispatch",
                                  "Invalid PostScript function");
}

}  // namespace

// The program is held by reference, so it must outlive the parser; new instructions go after
// whatever it already contains.
PostScriptFunctionParser::PostScriptFunctionParser(Filters::Filter* input,
                                                   std::vector<PSInstruction>& program)
    : SDF::Parser(nullptr, input), m_funct(program) {}

bool PostScriptFunctionParser::ParseNext() {
    while (GetObj()) {
    }
    const char* const keyword = GetToken();
    // Operands that no keyword follows end the text unread.
    if (*keyword == '\0') {
        PopAll();
        return false;
    }
    // Bottom of the stack first, which keeps the operands in text order and ahead of their
    // operator: "2 3 add" becomes 2, 3, add.
    for (std::uint32_t i = 0; i < GetStackSize(); ++i) {
        const std::int32_t at = static_cast<std::int32_t>(i);
        if (IsNumberAt(at)) {
            m_funct.push_back({PSInstruction::e_number, GetNumberAt(at)});
            continue;
        }
        const SDF::Obj* const operand = GetObjAt(at);
        if (operand == nullptr || !operand->IsBool()) {
            throw Common::FormatException("false", 48, kFile, "OprDispatch",
                                          "Invalid operand to a PostScript function");
        }
        const bool value = operand->GetBool();
        m_funct.push_back(
            {value ? PSInstruction::e_true : PSInstruction::e_false, value ? 1.0 : 0.0});
    }
    PopAll();
    OprDispatch(keyword);
    return true;
}

void PostScriptFunctionParser::OprDispatch(const char* keyword) {
    if (std::strcmp(keyword, "{") == 0) {
        // Tested before the push, so up to 101 starts can be open: the outer brace and 100 inside
        // it.
        if (m_cur_expr.size() > PostScript::kMaxNesting) {
            ThrowInvalid("m_cur_expr.size()<=100", 73);
        }
        m_cur_expr.push_back(m_funct.size());
        m_funct.push_back({PSInstruction::e_expression, 0});
        return;
    }
    // Emits nothing and leaves the start open, since only the if or ifelse that follows tells what
    // the procedure is for.
    if (std::strcmp(keyword, "}") == 0) {
        return;
    }
    if (std::strcmp(keyword, "if") == 0) {
        if (m_cur_expr.empty() || m_cur_expr.back() >= m_funct.size()) {
            ThrowInvalid("m_cur_expr.size()>0&& m_cur_expr.back()<(int)m_funct.size()", 85);
        }
        PSInstruction& start = m_funct[m_cur_expr.back()];
        if (start.instruct_id != PSInstruction::e_expression) {
            ThrowInvalid("m_funct[m_cur_expr.back()].instruct_id == e_expression", 89);
        }
        // The jump target is the index just past the body. In "{ 1 { 2 } if }" the inner start is
        // instruction 2 and its body 3, so instruction 2 becomes an if with value 4.
        start = {PSInstruction::e_if, static_cast<double>(m_funct.size())};
        m_cur_expr.pop_back();
        return;
    }
    if (std::strcmp(keyword, "ifelse") == 0) {
        if (m_cur_expr.size() < 2 || m_cur_expr.back() >= m_funct.size()) {
            ThrowInvalid("m_cur_expr.size()>1&& m_cur_expr.back()<(int)m_funct.size()", 97);
        }
        const std::size_t second = m_cur_expr.back();
        const std::size_t first = m_cur_expr[m_cur_expr.size() - 2];
        // The second start stays a procedure start and holds its last index; the first becomes the
        // ifelse and points to the second. With starts at 2 and 4 and one-instruction bodies,
        // entry 4 gets 5 and entry 2 gets 4.
        m_funct[second].value = static_cast<double>(m_funct.size() - 1);
        m_funct[first] = {PSInstruction::e_ifelse, static_cast<double>(second)};
        m_cur_expr.resize(m_cur_expr.size() - 2);
        return;
    }
    // The position in the table is stored as the code, so the table and the enum must change
    // together.
    for (std::size_t code = 0; code < sizeof kOperators / sizeof *kOperators; ++code) {
        if (std::strcmp(keyword, kOperators[code]) == 0) {
            m_funct.push_back({static_cast<std::uint8_t>(code), 0});
            return;
        }
    }
    throw Common::FormatException("ins.instruct_id != e_null", 113, kFile, "OprDispatch",
                                  "Unknown operator: %s encountered in a PostScript function",
                                  keyword);
}

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
