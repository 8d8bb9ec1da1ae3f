// The packed, box and embedded font providers of the layout engine.
#include "Layout/FlowDocument/Text/LayoutFontLibraries.h"

#include <cstring>
#include <string>

#include "Common/WorkerVarJson.h"
#include "Filters/ExtBufInputFilter.h"
#include "FontSupport/FaceRecord.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"

namespace qel {
namespace Layout {

namespace {

// Serves faces by a round trip through a URI. A lookup builds the URI under the provider's own
// prefix and passes it in a face record to the FreeType library, which reads the bytes back
// through GetDataForPath. The code that builds a URI and the code that takes it apart must
// therefore change together. The packed library gets its bytes from container chunks, the embedded
// provider from the document's fonts, and both report a missing font as a null pointer.
StringRef UriText(const char* uri) {
    return uri == nullptr ? StringRef() : StringRef(uri, std::strlen(uri));
}

// Empty bytes give no filter, so an absent font and an empty one look the same to the caller. The
// filter reads the bytes in place, so their storage has to outlive it.
std::unique_ptr<Filters::Filter> FilterOver(StringRef bytes) {
    if (bytes.IsEmpty()) {
        return nullptr;
    }
    return std::make_unique<Filters::ExtBufInputFilter>(bytes);
}

}  // namespace

PackedFontLibrary::PackedFontLibrary(ChunkedFileContainer& container, FT::FreeTypeLibrary& library)
    : m_container(&container), m_library(&library) {
    // Virtual calls made from here would still reach this class and not BoxFontLibrary, so the
    // loading must not depend on GetURIPrefix.
    LoadMetadata();
}

// Members are initialised in the order of their declaration: the mutex exists before the container
// that is given its address, and m_owned is set before m_container reads it. Destruction runs the
// other way, so the mutex outlives the container.
PackedFontLibrary::PackedFontLibrary(StringRef data, FT::FreeTypeLibrary& library)
    : m_owned(std::make_unique<ChunkedFileContainer>(
          reinterpret_cast<const std::uint8_t*>(data.Data()), data.Length(), &m_mutex)),
      m_container(m_owned.get()),
      m_library(&library) {
    LoadMetadata();
}

PackedFontLibrary::~PackedFontLibrary() = default;

void PackedFontLibrary::LoadMetadata() {
    const StringRef text = m_container->ReadChunk(kMetadataChunk);
    // Leaving the matcher null is what switches GetFace to the request's full name.
    if (text.IsEmpty()) {
        return;
    }
    // The container is outside input: the reader is depth-bounded, and a text that does not
    // parse reads as a string, which the matcher refuses as not a dictionary.
    m_matcher = std::make_unique<FontSupport::FontMatcher>(ParseJsonToWorkerVar(text));
}

std::shared_ptr<FT::FreeTypeFace> PackedFontLibrary::FindFace(
    StringRef uri, const FontSupport::FontRequest& request, std::int32_t size,
    std::int32_t resolution) {
    // shared_from_this needs a shared pointer that already owns this object, so no lookup can be
    // made from a constructor.
    FontSupport::FaceRecord record(uri, shared_from_this());
    // Empty data makes the library read the bytes through the record into a buffer of its own.
    std::shared_ptr<FT::FontData> data;
    return m_library->FindFace(record, request, size, resolution, data, nullptr);
}

std::shared_ptr<FT::FreeTypeFace> PackedFontLibrary::GetFace(
    const FontSupport::FontRequest& request, std::int32_t size, std::int32_t resolution) {
    std::string uri = GetURIPrefix().ToString();
    const std::size_t prefix = uri.size();
    // With a matcher its answer is final: when it names no file, the full name is not tried.
    if (m_matcher) {
        const SmallString<128> file = m_matcher->Match(request, StringRef());
        uri.append(file.Data(), file.Length());
    } else {
        const SmallString<128> full = request.GetFullName();
        uri.append(full.Data(), full.Length());
    }
    // Nothing was added after the prefix, so no chunk is named. With "packed:" the size is then
    // still 7.
    if (uri.size() == prefix) {
        return nullptr;
    }
    return FindFace(uri, request, size, resolution);
}

std::shared_ptr<FT::FreeTypeFace> PackedFontLibrary::GetFaceById(StringRef id, std::int32_t size,
                                                                 std::int32_t resolution) {
    return LoadFaceByName(id, size, resolution);
}

std::shared_ptr<FT::FreeTypeFace> PackedFontLibrary::LoadFaceByName(StringRef name,
                                                                    std::int32_t size,
                                                                    std::int32_t resolution) {
    // Checked first so that an unknown name ends here and never reaches the FreeType library. The
    // metadata plays no part in this lookup.
    if (m_container->ReadChunk(name).IsEmpty()) {
        return nullptr;
    }
    FontSupport::FontRequest request;
    request.SetFamilyName(name);
    return FindFace(GetURIPrefix().ToString() + name.ToString(), request, size, resolution);
}

std::unique_ptr<Filters::Filter> PackedFontLibrary::GetDataForPath(const char* uri) {
    StringRef rest = UriText(uri);
    if (!rest.StartsWith(GetURIPrefix())) {
        return nullptr;
    }
    rest.RemovePrefix(GetURIPrefix().Length());
    return FilterOver(m_container->ReadChunk(rest));
}

EmbeddedFontProvider::EmbeddedFontProvider(const SimpleFlowDocument& document,
                                           FT::FreeTypeLibrary& library)
    : m_document(document), m_library(&library) {}

// The style letters come in a fixed order, "b" before "i": family "Serif" in bold italic gives
// "embed:Serif,bi", and the plain style ends in the comma.
std::string EmbeddedFontProvider::MakeURI(StringRef family, bool bold, bool italic) {
    std::string uri = "embed:" + family.ToString() + ",";
    if (bold) {
        uri += 'b';
    }
    if (italic) {
        uri += 'i';
    }
    return uri;
}

std::shared_ptr<FT::FreeTypeFace> EmbeddedFontProvider::GetFace(
    const FontSupport::FontRequest& request, std::int32_t size, std::int32_t resolution) {
    const bool bold = request.IsBold();
    const bool italic = request.IsItalic();
    const StringRef family = request.GetFamilyName();
    // The family and both style flags are looked up as given; no other style is tried in their
    // place.
    if (m_document.GetFonts().GetEmbeddedFontData(family, bold, italic).IsEmpty()) {
        return nullptr;
    }
    FontSupport::FaceRecord record(MakeURI(family, bold, italic), shared_from_this());
    record.SetSelector(family);
    std::shared_ptr<FT::FontData> data;
    return m_library->FindFace(record, request, size, resolution, data, nullptr);
}

std::unique_ptr<Filters::Filter> EmbeddedFontProvider::GetDataForPath(const char* uri) {
    StringRef rest = UriText(uri);
    if (!rest.ConsumePrefix("embed:")) {
        return nullptr;
    }
    // Suffixes come off in the reverse of the order in which MakeURI adds them: "Serif,bi" becomes
    // "Serif,b", then "Serif,", then "Serif". The comma shields the family name: in "Rubi," the
    // final "i" of the name is not taken for the italic letter.
    const bool italic = rest.ConsumeSuffix("i");
    const bool bold = rest.ConsumeSuffix("b");
    rest.ConsumeSuffix(",");
    return FilterOver(m_document.GetFonts().GetEmbeddedFontData(rest, bold, italic));
}

}  // namespace Layout
}  // namespace qel
