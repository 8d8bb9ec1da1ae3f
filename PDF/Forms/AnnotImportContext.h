// The interface of the import contexts that the XFDF merge applies annotations with: how many
// properties of a document annotation differ from an XFDF annotation, whether an annotation can
// be imported, and what a widget needs when it is imported. The merge (library FDF) makes one
// context per annotation, the widget kind for widgets, and hands it to the document-side
// operations (PDF/XFDFAnnotSupport.h).
#pragma once

#include <cstdint>

#include "PDF/Forms/PDFDocFDF.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Annot;

class AnnotationContextBase {
public:
    virtual ~AnnotationContextBase() = default;

    // The number of properties in which the document annotation and the XFDF annotation
    // differ; 0 when either is no dictionary.
    virtual std::int32_t GetNumAnnotationDifferences(SDF::Obj* doc_annot,
                                                     SDF::Obj* xfdf_annot) const = 0;
    // Whether the annotation can be imported; never raises.
    virtual bool ImportSupportsAnnot(const Annot& annot) const = 0;
    // Applies a pending field value to an imported widget.
    virtual void UpdateImportedWidget(SDF::SDFDoc& doc, SDF::Obj* widget,
                                      FieldValueTexts& values) const = 0;
    // Brings the font of an imported widget's default appearance into the form's resources.
    virtual void FindOrAddFontInDR(SDF::Obj* widget, SDF::SDFDoc& doc) const = 0;
};

}  // namespace PDF
}  // namespace qel
