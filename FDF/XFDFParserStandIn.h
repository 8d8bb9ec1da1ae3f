// Stand-in for what the XFDF value converters need of the XFDF reader until it exists: the
// reader's context, which gives the annotation dictionary being built.
#pragma once

namespace qel {
namespace SDF {
class Obj;
}

namespace FDF {

class XFDFParser {
public:
    struct Context {
        // The annotation dictionary being built (not owned).
        SDF::Obj* m_annot_dict = nullptr;

        SDF::Obj* GetAnnotDict() const { return m_annot_dict; }
    };
};

}  // namespace FDF
}  // namespace qel
