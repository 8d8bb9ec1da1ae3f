#include "SDF/Private/KeepOriginalParsers.h"

#include "SDF/Indirect.h"
#include "SDF/Number.h"
#include "SDF/Private/DocImpl.h"

namespace qel {
namespace SDF {

namespace {

// A number holding `value` and the token text (without its terminating zero byte).
Obj* NewOriginalNumber(double value, const FlexVector<std::uint8_t>& token) {
    const std::uint32_t length = token.GetCount() > 0 ? token.GetCount() - 1 : 0;
    return new OriginalStringNumber(
        value, StringRef(reinterpret_cast<const char*>(token.GetData()), length));
}

}  // namespace

void KeepOriginalStringObjParser::PushOperand(double value) {
    PushObj(NewOriginalNumber(value, m_token));
}

void KeepOriginalStringObjParser::LoadCompressedObject(Indirect& entry, Indirect& obj_stm) {
    KeepOriginalStringObjStmParser parser(obj_stm, *mp_doc, false);
    LoadOneCompressedObject(parser, *mp_doc, entry);
}

void KeepOriginalStringObjStmParser::PushOperand(double value) {
    PushObj(NewOriginalNumber(value, m_token));
}

}  // namespace SDF
}  // namespace qel
