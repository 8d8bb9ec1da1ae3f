// Opens the input as a document, makes its interactive form (when it has one) ask for new
// appearances with "NeedAppearances" true, and unlocks it, which draws every widget from its
// field's value; then saves the result to memory and reads it back.
#include <cstddef>
#include <cstdint>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFDoc> sdf = qel::Fuzz::OpenDocument(data, size, true);
    if (!sdf) {
        return 0;
    }
    try {
        qel::SDF::Obj* trailer = sdf->GetTrailer();
        qel::SDF::Obj* root =
            trailer != nullptr ? trailer->FindObj(qel::SDF::Name("Root")) : nullptr;
        qel::SDF::Obj* form =
            qel::SDF::ObjIsDict(root) ? root->FindObj(qel::SDF::Name("AcroForm")) : nullptr;
        if (qel::SDF::ObjIsDict(form)) {
            form->PutBool("NeedAppearances", true);
        }
        qel::PDF::PDFDoc doc(sdf);
        if (!doc.InitStdSecurityHandler(qel::UString())) {
            return 0;
        }
    } catch (const qel::Common::Exception&) {
        return 0;
    }
    qel::RefCountedPtr<qel::SDF::SDFDoc> saved = qel::Fuzz::SaveAndReopen(*sdf, 0);
    if (saved) {
        qel::Fuzz::WalkObjects(*saved);
    }
    return 0;
}
