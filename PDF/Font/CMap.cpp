// Making CMaps: the identity CMaps, the predefined CMaps of the built-in resources document and
// the CMaps of streams, and the chain that keeps parent CMaps from looping.
#include "PDF/Font/CMap.h"

#include <cwctype>

#include "Common/Warning.h"
#include "PDF/Font/Private/CMapStm.h"
#include "SDF/DictIterator.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

constexpr const char* kFile = "PDF/Font/CMap";

constexpr const char* kNotFoundMessage =
    "Searching for 'korvane.res'. Use Korvane::SetResourcesPath()\nto set the correct resource "
    "path.";

// The predefined CMap of `name` read from the resources document, or none when that document is
// not open. Raises when the document has no such CMap or its text does not read.
std::unique_ptr<CMap> LoadPredefined(const std::string& name, CMapChain& chain) {
    std::unique_ptr<CMap> result;
    // The resources document is handed to this callback, so the CMap is built inside it and only
    // the finished result is carried out.
    const auto use = [&](SDF::SDFDoc* resources) {
        if (resources == nullptr) {
            return;
        }
        SDF::Obj* const trailer = resources->GetTrailer();
        if (trailer == nullptr) {
            throw Common::FormatException("trailer", 51, kFile, "Create", "Bad resources document");
        }
        SDF::Obj* const cmaps = trailer->Get(SDF::Name("C")).Value();
        SDF::Obj* const stream = cmaps->Get(SDF::Name(name.c_str())).Value();
        result = std::make_unique<CMapStm>(name, *stream, chain);
    };
    const SDF::DocumentServices services = SDF::GetDocumentServices();
    if (services.m_use_resources_doc != nullptr) {
        services.m_use_resources_doc(use);
    } else {
        // Without a service the callback runs as it would for a document that is not open, and the
        // result stays empty.
        use(nullptr);
    }
    return result;
}

}  // namespace

// Enters a CMap in the chain for as long as it is being read: streams are known by address,
// predefined CMaps by name. If A uses B and B uses A again, the second entry of A raises instead
// of recursing without end.
CMapChain::Link::Link(CMapChain& chain, const void* stream, const std::string& name)
    : m_chain(chain), m_stream(stream), m_name(name) {
    const bool seen = (stream != nullptr && chain.m_streams.count(stream) != 0) ||
                      (!name.empty() && chain.m_names.count(name) != 0);
    // Tested before anything is inserted: a constructor that throws gets no destructor call, so
    // the chain must still be unchanged here.
    if (seen || chain.m_depth >= kMaxDepth) {
        throw Common::FormatException("!seen && depth < kMaxDepth", 71, kFile, "Create",
                                      "CMap chain loops or is too long");
    }
    if (stream != nullptr) {
        chain.m_streams.insert(stream);
    }
    if (!name.empty()) {
        chain.m_names.insert(name);
    }
    ++chain.m_depth;
}

// Takes back exactly what the constructor entered. A CMap may therefore be used again once its
// reading has ended; only nesting it within itself is refused.
CMapChain::Link::~Link() {
    if (m_stream != nullptr) {
        m_chain.m_streams.erase(m_stream);
    }
    if (!m_name.empty()) {
        m_chain.m_names.erase(m_name);
    }
    --m_chain.m_depth;
}

std::unique_ptr<CMap> CreateCMap(StringRef name, CMapChain& chain) {
    // The identity CMaps need neither the resources document nor a place in the chain, so they are
    // answered first.
    if (name == StringRef("Identity-H")) {
        return std::make_unique<CMapIdentity>(true);
    }
    if (name == StringRef("Identity-V")) {
        return std::make_unique<CMapIdentity>(false);
    }
    const std::string text = name.ToString();
    std::unique_ptr<CMap> cmap;
    try {
        // The link ends with the try block and covers just the load, including any parents the
        // CMap text pulls in.
        const CMapChain::Link link(chain, nullptr, text);
        cmap = LoadPredefined(text, chain);
    } catch (const Common::Exception&) {
        // Every library exception, whether from a missing entry, unreadable text or a looping
        // chain, reaches the caller as this one type.
        throw CMap::CMapNotFoundExc("false", 104, kFile, "Create", kNotFoundMessage);
    }
    // A "-V" name makes the CMap vertical whatever its text says about WMode. The cast holds
    // because LoadPredefined makes nothing but CMapStm objects. A null result, for absent
    // resources, is passed on.
    if (cmap != nullptr && name.EndsWith(StringRef("-V"))) {
        static_cast<CMapStm&>(*cmap).SetVertical();
    }
    return cmap;
}

std::unique_ptr<CMap> CreateCMap(SDF::Obj* obj, CMapChain& chain) {
    if (obj == nullptr) {
        return nullptr;
    }
    // Handled outside the try below, so a name that is not found raises, whereas a bad stream only
    // warns.
    if (obj->IsName()) {
        return CreateCMap(StringRef(obj->GetName()), chain);
    }
    try {
        // Resolving the reference gives the same address however the stream is reached, which the
        // loop check depends on.
        const SDF::Obj* const stream = obj->IsIndirect() ? obj->GetDirectObj(true) : obj;
        const CMapChain::Link link(chain, stream, std::string());
        // The CMap is constructed before the link goes out of scope, so parents read along the way
        // see this stream in the chain.
        return std::make_unique<CMapStm>(*obj, chain);
    } catch (const Common::Exception&) {
        Common::ReportWarning("false", 128, kFile, "Create", "CMap error");
        return nullptr;
    }
}

std::unique_ptr<CMap> CMap::Create(SDF::Obj* obj) {
    // Each outside call starts an empty chain; nested loads must pass on the one they were given,
    // or loops would go unnoticed.
    CMapChain chain;
    return CreateCMap(obj, chain);
}

std::unique_ptr<CMap> CMap::Create(StringRef name) {
    CMapChain chain;
    return CreateCMap(name, chain);
}

std::int32_t FindNoCase(StringRef text, StringRef needle) {
    if (text.IsEmpty()) {
        return -1;
    }
    const std::uint32_t length = text.Length();
    const std::uint32_t needle_length = needle.Length();
    // Adding to start, rather than subtracting the lengths, keeps the unsigned arithmetic from
    // wrapping when the needle is longer than the text; the loop then does not run and the result
    // is -1.
    for (std::uint32_t start = 0; start + needle_length <= length; ++start) {
        std::uint32_t i = 0;
        while (i < needle_length &&
               std::towupper(static_cast<unsigned char>(text.Data()[start + i])) ==
                   std::towupper(static_cast<unsigned char>(needle.Data()[i]))) {
            ++i;
        }
        if (i == needle_length) {
            return static_cast<std::int32_t>(start);
        }
    }
    return -1;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
