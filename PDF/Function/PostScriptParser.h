// Compiles the text of a PostScript calculator program into the instruction list of
// PostScript functions: numbers and booleans become push instructions, operators their codes,
// and if / ifelse turn the procedure starts they consume into jumps.
#pragma once

#include <vector>

#include "PDF/Function/PostScript.h"
#include "SDF/Parser.h"

namespace qel {
namespace PDF {
namespace Funct {

class PostScriptFunctionParser : public SDF::Parser {
public:
    // Reads `input` (not owned) into `program`.
    PostScriptFunctionParser(Filters::Filter* input, std::vector<PSInstruction>& program);

    // Reads the operands up to the next keyword and that keyword, and compiles them; false at
    // the end of the text, where operands that no keyword follows are dropped.
    bool ParseNext();
    // The procedures still open (the outer braces stay open to the end).
    std::size_t GetOpenCount() const { return m_cur_expr.size(); }

private:
    void OprDispatch(const char* keyword);

    std::vector<PSInstruction>& m_funct;
    // The indices of the open procedure starts.
    std::vector<std::size_t> m_cur_expr;
};

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
