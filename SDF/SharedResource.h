// The base of implementation objects that a document builds once per source object and shares
// between many handles (fonts, colour spaces, functions, shadings). A resource is deleted when
// the last handle linked to it lets go.
#pragma once

namespace qel {
namespace SDF {

class Obj;
class SDFDoc;

class SharedResource {
public:
    SharedResource() = default;
    SharedResource(const SharedResource&) = delete;
    SharedResource& operator=(const SharedResource&) = delete;
    virtual ~SharedResource() = default;

    // The PDF object the resource was built from.
    virtual Obj* GetSDFObj() const = 0;
    // The document the resource belongs to, or none; its resource mutex guards the handles.
    virtual SDFDoc* GetSDFDoc() const = 0;
};

}  // namespace SDF
}  // namespace qel
