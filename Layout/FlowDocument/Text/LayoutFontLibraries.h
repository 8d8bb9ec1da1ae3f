// The font providers of the layout engine: the packed and box font libraries, which serve faces
// stored as named chunks of a chunked container, and the provider of a flow document's embedded
// fonts. Each describes a face by a URI of its own scheme and is the data provider through which
// the FreeType library reads the bytes back.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "Common/StringRef.h"
#include "Filters/ChunkedFileContainer.h"
#include "Filters/DataProvider.h"
#include "FontSupport/FontMatcher.h"
#include "FontSupport/FontProvider.h"

namespace qel {
namespace FT {
class FreeTypeLibrary;
}

namespace Layout {

class SimpleFlowDocument;

// Faces from the chunks of one container, chosen by its "fonts_metadata.json" (a font list) or,
// without one, by the request's full name. Always owned through a shared pointer: a lookup hands
// the FreeType library a weak reference to the library as the face's data provider. Faces own a
// copy of their bytes, so that none depends on the container once made.
class PackedFontLibrary : public FontSupport::iFontProvider,
                          public Filters::iDataProvider,
                          public std::enable_shared_from_this<PackedFontLibrary> {
public:
    static constexpr const char* kMetadataChunk = "fonts_metadata.json";

    // Over a container and a font library that the caller keeps alive as long as this library.
    // Reads the metadata; its errors (a text that does not parse raises "Expecting a json
    // dictionary") pass, and no library is made.
    PackedFontLibrary(ChunkedFileContainer& container, FT::FreeTypeLibrary& library);
    // Over a container made over the bytes, which the caller keeps alive as long as this
    // library; the container's errors pass as well.
    PackedFontLibrary(StringRef data, FT::FreeTypeLibrary& library);
    ~PackedFontLibrary() override;

    // The face of the chunk the metadata (or the request's full name) names, or none.
    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest& request,
                                              std::int32_t size, std::int32_t resolution) override;
    StringRef GetName() const override { return "PackedFontLibrary"; }
    // LoadFaceByName.
    std::shared_ptr<FT::FreeTypeFace> GetFaceById(StringRef id, std::int32_t size,
                                                  std::int32_t resolution) override;

    virtual StringRef GetURIPrefix() const { return "packed:"; }
    // A filter over the bytes of the chunk that the URI (prefix and chunk name) names, read in
    // place; none for another prefix, no URI or an empty or absent chunk.
    std::unique_ptr<Filters::Filter> GetDataForPath(const char* uri) override;
    // The face stored in the chunk of exactly that name; none when there is no such chunk.
    std::shared_ptr<FT::FreeTypeFace> LoadFaceByName(StringRef name, std::int32_t size,
                                                     std::int32_t resolution);

    ChunkedFileContainer& GetContainer() { return *m_container; }
    // Whether the library has a metadata matcher.
    bool HasMatcher() const { return m_matcher != nullptr; }

private:
    void LoadMetadata();
    std::shared_ptr<FT::FreeTypeFace> FindFace(StringRef uri,
                                               const FontSupport::FontRequest& request,
                                               std::int32_t size, std::int32_t resolution);

    std::mutex m_mutex;
    std::unique_ptr<ChunkedFileContainer> m_owned;
    ChunkedFileContainer* m_container;
    FT::FreeTypeLibrary* m_library;
    std::unique_ptr<FontSupport::FontMatcher> m_matcher;
};

// The same library under its own name and URI scheme; the pagination keeps one apart as its
// last-resort source.
class BoxFontLibrary final : public PackedFontLibrary {
public:
    using PackedFontLibrary::PackedFontLibrary;
    StringRef GetName() const override { return "BoxFontLibrary"; }
    StringRef GetURIPrefix() const override { return "box:"; }
};

// Faces of the font programs that a flow document embeds, named "embed:" family "," and "b"
// when bold and "i" when italic. Always owned through a shared pointer.
class EmbeddedFontProvider final : public FontSupport::iFontProvider,
                                   public Filters::iDataProvider,
                                   public std::enable_shared_from_this<EmbeddedFontProvider> {
public:
    // The document and the library must outlive the provider.
    EmbeddedFontProvider(const SimpleFlowDocument& document, FT::FreeTypeLibrary& library);

    // The face of the document's embedded font of the request's family, bold (weight above 699)
    // and italic state; none when the document has no such program.
    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest& request,
                                              std::int32_t size, std::int32_t resolution) override;
    StringRef GetName() const override { return "EmbeddedFontProvider"; }
    // A filter over the program that the URI names, read in place; none otherwise.
    std::unique_ptr<Filters::Filter> GetDataForPath(const char* uri) override;

    // The URI of a family and style.
    static std::string MakeURI(StringRef family, bool bold, bool italic);

private:
    const SimpleFlowDocument& m_document;
    FT::FreeTypeLibrary* m_library;
};

}  // namespace Layout
}  // namespace qel
