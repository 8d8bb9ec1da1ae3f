// The object factories of the custom-appearance and XFDF readers.
#include "SDF/ParserObjectFactories.h"

#include <stdexcept>

#include "SDF/Dict.h"
#include "SDF/Number.h"

namespace qel {
namespace SDF {

void MakeEmptyDict(std::unique_ptr<Obj>& slot) {
    slot.reset(new Dict());
}

std::unique_ptr<Obj> MakeNumberFromText(const std::string& text) {
    return std::unique_ptr<Obj>(new Number(std::stoi(text)));
}

void SetIntAttribute(const std::string& text, std::int32_t& field) {
    try {
        field = std::stoi(text);
    } catch (const std::logic_error&) {
        // The record keeps its value.
    }
}

}  // namespace SDF
}  // namespace qel
