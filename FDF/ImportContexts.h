// The import contexts of the XFDF merge: the annotation context for every annotation that is
// not a widget, and the widget context. Each counts the properties in which a document
// annotation differs from an XFDF annotation through the difference counter
// (FDF/AnnotDifferences.h) with the comparers its kind registers.
#pragma once

#include <cstdint>

#include "PDF/Forms/AnnotImportContext.h"

namespace qel {
namespace FDF {

class AnnotationContext : public PDF::AnnotationContextBase {
public:
    // `level` is the depth of the import: 3 when an XFDF annotation or an appearance reference
    // is imported, 1 when the parents of two replies are compared.
    explicit AnnotationContext(std::int32_t level) : m_level(level) {}

    // The known keys, the comparers of the document annotation's type; comparers' exceptions
    // pass.
    std::int32_t GetNumAnnotationDifferences(SDF::Obj* doc_annot,
                                             SDF::Obj* xfdf_annot) const override;
    // Annotations with a rectangle of the markup types (Text to Ink, Redact, Projection), a
    // FileAttachment from level 3, a Sound from level 4; a failure is reported as a warning
    // ("Corrupt Annotation: ...") and answers false.
    bool ImportSupportsAnnot(const PDF::Annot& annot) const override;
    // Nothing.
    void UpdateImportedWidget(SDF::SDFDoc& doc, SDF::Obj* widget,
                              PDF::FieldValueTexts& values) const override;
    // Nothing.
    void FindOrAddFontInDR(SDF::Obj* widget, SDF::SDFDoc& doc) const override;

private:
    std::int32_t m_level;
};

class WidgetContext : public PDF::AnnotationContextBase {
public:
    // The widget and field comparers; when they find no difference, the inheritable field
    // attributes the XFDF widget lacks are asked too. A failure (a field without "FT", a
    // damaged field) is reported as a warning and counts 6.
    std::int32_t GetNumAnnotationDifferences(SDF::Obj* doc_annot,
                                             SDF::Obj* xfdf_annot) const override;
    // Widgets whose field has a name; a failure is reported as a warning and answers false.
    bool ImportSupportsAnnot(const PDF::Annot& annot) const override;
    // The pending value of the widget's field (JS::UpdateImportedWidget).
    void UpdateImportedWidget(SDF::SDFDoc& doc, SDF::Obj* widget,
                              PDF::FieldValueTexts& values) const override;
    // Makes the widget's own "DA" name its font by the key the form's "DR" "Font" dictionary
    // holds it under (matched by font name), or adds a font under the DA's name when neither a
    // key nor a font name matches: a standard font's own Type 1 font for a name taken for one,
    // else Helvetica. Nothing without a DA font or without a "DR" "Font" dictionary.
    void FindOrAddFontInDR(SDF::Obj* widget, SDF::SDFDoc& doc) const override;
};

}  // namespace FDF
}  // namespace qel
