// Signs a document: a signature field with an invisible widget on its first page, signed at the
// save with a private key and a certificate read from PEM files.
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>

#include "Common/Exception.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/SignatureManager.h"
#include "SDF/StdSignatureHandler.h"
#include "Setup/Start.h"
using namespace qel;

namespace {

// The first PEM object of a file read by `read`, or none.
template <typename T, typename Read>
T* ReadPem(const char* path, Read read) {
    // A file that cannot be opened and one without a matching PEM object both give null, so the
    // caller needs a single check. The caller owns the object returned.
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        return nullptr;
    }
    // The nulls mean no object to reuse, no password callback and no data for one; OpenSSL then
    // asks for the passphrase of an encrypted key itself.
    T* object = read(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    return object;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: sign_page input.pdf key.pem certificate.pem signed.pdf\n");
        return 2;
    }
    Crypto::PKeyPtr key(ReadPem<EVP_PKEY>(argv[2], PEM_read_PrivateKey));
    Crypto::X509Ptr certificate(ReadPem<X509>(argv[3], PEM_read_X509));
    if (!key || !certificate) {
        std::fprintf(stderr, "sign_page: cannot read the key or the certificate\n");
        return 1;
    }
    Setup::StartLibrary();
    int status = 0;
    try {
        PDF::PDFDoc doc{UString(StringRef(argv[1]))};
        PDF::Page page = doc.GetPage(1);
        // An indirect object, because the field's "V" entry and the signature manager both have to
        // refer to this same dictionary.
        SDF::Obj* signature = doc.CreateIndirectDict();
        signature->PutName("Type", "Sig");
        signature->PutName("Filter", "Adobe.PPKLite");
        signature->PutName("SubFilter", "adbe.pkcs7.detached");
        // Field and widget annotation share one dictionary, which is why it has the keys of both.
        SDF::Obj* field = doc.CreateIndirectDict();
        field->PutName("FT", "Sig");
        field->PutString("T", "Signature1");
        field->PutName("Type", "Annot");
        field->PutName("Subtype", "Widget");
        // The empty rectangle is what keeps the widget invisible.
        field->PutRect("Rect", 0, 0, 0, 0);
        // 132 is 128 + 4, the annotation flags Locked and Print.
        field->PutNumber("F", 132);
        field->Put(SDF::Name("P"), page.GetSDFObj());
        field->Put(SDF::Name("V"), signature);
        SDF::Obj* annots = page.GetSDFObj()->FindObj(SDF::Name("Annots"));
        // An existing array is extended so that the page keeps its other annotations; the form and
        // its field list below are treated likewise.
        if (annots == nullptr) {
            annots = page.GetSDFObj()->PutArray("Annots");
        }
        annots->PushBack(field);
        SDF::Obj* root = doc.GetSDFDoc().GetRoot();
        SDF::Obj* form = root->FindObj(SDF::Name("AcroForm"));
        if (form == nullptr) {
            form = root->PutDict("AcroForm");
        }
        SDF::Obj* fields = form->FindObj(SDF::Name("Fields"));
        if (fields == nullptr) {
            fields = form->PutArray("Fields");
        }
        // The same object is listed twice, as an annotation of the page and as a field of the
        // form.
        fields->PushBack(field);
        // 3 is 1 + 2: the document has signatures, and it should be saved by appending only.
        form->PutNumber("SigFlags", 3);
        SDF::SignatureManager& manager = SDF::GetSignatureManager(doc.GetSDFDoc());
        // The handler takes over the key and the certificate, which leaves both local pointers
        // empty. The empty stack adds no further certificates.
        const std::size_t handler =
            manager.AddSignatureHandler(std::make_unique<SDF::StdSignatureHandler>(
                std::move(key), std::move(certificate), Crypto::X509StackPtr(sk_X509_new_null())));
        // Needs the number that adding the handler returned, and has to come before the save,
        // which does the signing.
        manager.SetPendingSignature(handler, signature, nullptr);
        doc.Save(UString(StringRef(argv[4])), 0, nullptr);
    } catch (const Common::Exception& error) {
        std::fprintf(stderr, "sign_page: %s\n", error.GetMessage());
        status = 1;
    }
    Setup::StopLibrary();
    return status;
}
