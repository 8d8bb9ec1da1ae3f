// The object parser and the object-stream parser that keep the text each number had in the file
// (an OriginalStringNumber), so that numbers read from the input can be written back byte for
// byte.
#pragma once

#include "SDF/Private/ObjParser.h"
#include "SDF/Private/ObjStmParser.h"

namespace qel {
namespace SDF {

class KeepOriginalStringObjParser : public ObjParser {
public:
    using ObjParser::ObjParser;

    // Pushes a number that keeps its token text.
    void PushOperand(double value) override;
    // Loads `entry` alone from the object stream, keeping number texts; an entry whose pair
    // gives no object becomes free. Raises "Could not locate expected object in object stream"
    // when no pair binds it.
    void LoadCompressedObject(Indirect& entry, Indirect& obj_stm) override;
};

class KeepOriginalStringObjStmParser : public ObjStmParser {
public:
    using ObjStmParser::ObjStmParser;

    // Pushes a number that keeps its token text.
    void PushOperand(double value) override;
};

}  // namespace SDF
}  // namespace qel
