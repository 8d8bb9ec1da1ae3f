#include "SDF/ObjVisitor.h"

#include "SDF/Array.h"
#include "SDF/Bool.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/Str.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {

ObjVisitor::~ObjVisitor() = default;

void ObjVisitor::Visit(Obj&) {}

void ObjVisitor::VisitBool(Bool& obj) {
    Visit(obj);
}

void ObjVisitor::VisitNumber(Number& obj) {
    Visit(obj);
}

void ObjVisitor::VisitNull(Null& obj) {
    Visit(obj);
}

void ObjVisitor::VisitStr(Str& obj) {
    Visit(obj);
}

void ObjVisitor::VisitName(Name& obj) {
    Visit(obj);
}

void ObjVisitor::VisitArray(Array& obj) {
    Visit(obj);
}

void ObjVisitor::VisitDict(Dict& obj) {
    Visit(obj);
}

void ObjVisitor::VisitStream(Stream& obj) {
    Visit(obj);
}

void ObjVisitor::VisitIndirect(Indirect& obj) {
    obj.GetRefObj()->Accept(*this);
}

}  // namespace SDF
}  // namespace qel
