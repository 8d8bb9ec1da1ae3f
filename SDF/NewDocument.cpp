// New documents and the entry points that open documents from memory and from paths: the
// trailer and "Info" of a new document, the minimal PDF of CreateNew, and the openings.
#include <algorithm>
#include <string>

#include "Common/RefCountedBuffer.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/MappedFile.h"
#include "Filters/PDFNumberText.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {

namespace {

// The library version that the "Producer" of new documents names (with six significant
// digits).
constexpr double kLibraryVersionNumber = 11.9086415;
constexpr std::uint16_t kTrailerGeneration = 65535;

// A new indirect dictionary of the document.
Indirect* AddDict(DocImpl& doc) {
    UnplacedObj dict(new Dict());
    Indirect* entry = doc.AddObj(dict.get());
    dict.release();
    return entry;
}

std::unique_ptr<Filters::Filter> BufferCopy(const std::uint8_t* bytes, std::uint32_t length) {
    RefCountedPtr<RefCountedBuffer> buffer = RefCountedBuffer::Create(length);
    std::copy(bytes, bytes + length, buffer->Data());
    return std::make_unique<Filters::ExtSharedBufInputFilter>(buffer);
}

}  // namespace

void DocImpl::MakeNewDocumentObjects() {
    Indirect* trailer = AddDict(*this);
    Indirect* info = AddDict(*this);
    trailer->SetGenField(kTrailerGeneration);
    trailer->SetOffset(0);
    trailer->SetState(Indirect::e_free);
    trailer->Put(Name(e_Info), info);

    char version[64];
    const std::string producer = std::string("Vortiq Korvane, V") +
                                 FormatReal(kLibraryVersionNumber, version, sizeof(version));
    info->PutStringForKeyId(e_Producer, producer.c_str());
    Str* modified = info->PutStringForKeyId(e_ModDate, "");
    if (const auto write_date = GetDocumentServices().m_write_current_date) {
        write_date(*modified);
    }
    info->PutCopyForKeyId(e_CreationDate, *modified);
}

SDFLinarDoc::SDFLinarDoc() {
    GetImpl()->MakeNewDocumentObjects();
}

SDFLinarDoc::SDFLinarDoc(std::unique_ptr<Filters::Filter> input, bool check_page_tree)
    : SDFDoc(std::move(input), check_page_tree) {}

RefCountedPtr<SDFLinarDoc> SDFLinarDoc::CreateFromBuffer(const std::uint8_t* bytes,
                                                         std::uint32_t length) {
    RefCountedPtr<SDFLinarDoc> doc(new SDFLinarDoc(BufferCopy(bytes, length), true));
    doc->GetImpl()->EnsureRoot();
    return doc;
}

RefCountedPtr<SDFLinarDoc> SDFLinarDoc::CreateFromPath(const UString& path) {
    RefCountedPtr<SDFLinarDoc> doc(new SDFLinarDoc(DocImpl::OpenMappedFile(path), true));
    doc->GetImpl()->EnsureRoot();
    return doc;
}

RefCountedPtr<SDFDoc> SDFDoc::SDFDocFromBuffer(const std::uint8_t* bytes, std::uint32_t length,
                                               bool check_page_tree) {
    return RefCountedPtr<SDFDoc>(new SDFDoc(BufferCopy(bytes, length), check_page_tree));
}

RefCountedPtr<SDFLinarDoc> SDFDoc::CreateNew() {
    RefCountedPtr<SDFLinarDoc> doc(new SDFLinarDoc());
    DocImpl& impl = *doc->GetImpl();
    Indirect* catalog = AddDict(impl);
    Indirect* pages = AddDict(impl);
    catalog->PutNameIdForKeyId(e_Type, e_Catalog);
    catalog->PutNameForKeyId(e_Version, "1.4");
    catalog->Put(Name(e_Pages), pages);
    pages->PutNameIdForKeyId(e_Type, e_Pages);
    pages->PutNumberForKeyId(e_Count, 0);
    pages->PutArrayForKeyId(e_Kids);
    (*impl.GetTrailerEntry())->Put(Name(e_Root), catalog);
    impl.EnsureRoot();
    return doc;
}

}  // namespace SDF
}  // namespace qel
