// Double dispatch over the object kinds: Obj::Accept calls the visitor operation of its kind.
// Every operation falls back to Visit, which does nothing; an indirect object is entered by
// loading the object it refers to and passing the visitor on to it.
#pragma once

namespace qel {
namespace SDF {

class Array;
class Bool;
class Dict;
class Indirect;
class Name;
class Null;
class Number;
class Obj;
class Str;
class Stream;

class ObjVisitor {
public:
    virtual ~ObjVisitor();

    // The catch-all: does nothing.
    virtual void Visit(Obj& obj);
    virtual void VisitBool(Bool& obj);
    virtual void VisitNumber(Number& obj);
    virtual void VisitNull(Null& obj);
    virtual void VisitStr(Str& obj);
    virtual void VisitName(Name& obj);
    virtual void VisitArray(Array& obj);
    virtual void VisitDict(Dict& obj);
    virtual void VisitStream(Stream& obj);
    // Loads the referenced object and calls its Accept with this visitor.
    virtual void VisitIndirect(Indirect& obj);
};

}  // namespace SDF
}  // namespace qel
