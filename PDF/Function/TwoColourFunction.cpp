/*
 * Writes a function dictionary that blends in a straight line between two byte colours for inputs
 * 0 to 1. Both ends pass through one helper and so share component order and scale.
 */
#include "PDF/Function/TwoColourFunction.h"

#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

// The three components of a colour under `key` of `function`.
void PutColour(SDF::Obj& function, const char* key, const ColourBytes& colour, bool gray) {
    SDF::Obj* const components = function.PutArray(key);
    // Counting down turns the stored order into red, green, blue: bytes 0, 128, 255 become 1,
    // about 0.502, 0. With gray the index is ignored, but three numbers are still written.
    for (const int index : {2, 1, 0}) {
        components->PushBackNumber(colour[gray ? 3 : index] / 255.0);
    }
}

}  // namespace

SDF::Obj* PutTwoColourFunction(SDF::Obj& owner, const char* key, const ColourBytes& c0,
                               const ColourBytes& c1, bool gray) {
    SDF::Obj* const function = owner.PutDict(key);
    function->PutNumber("FunctionType", 2);
    function->PutNumber("N", 1);
    SDF::Obj* const domain = function->PutArray("Domain");
    domain->PushBackNumber(0);
    domain->PushBackNumber(1);
    PutColour(*function, "C0", c0, gray);
    PutColour(*function, "C1", c1, gray);
    return function;
}

}  // namespace PDF
}  // namespace qel
