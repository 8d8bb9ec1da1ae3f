// The reading interfaces' own parts: the cached-image queries no reader answers, the guard
// that ends a level and the scoped begins.
#include "PDF/Content/IElementReader.h"

#include "Common/Exception.h"

namespace qel {
namespace PDF {

namespace {

// Passed as the source name in the exceptions raised below.
constexpr const char* kFile = "PDF/IElementReader";

}  // namespace

IElementReader::~IElementReader() = default;

// Never returns, so a reader that does keep decoded images has to override it, and a caller has to
// expect the exception.
Element* IElementReader::GetCachedImage() {
    throw Common::FormatException("false", 0, kFile, "GetCachedImage", "Not Implemented");
}

Element* IElementReader::GetCachedChildMask() {
    throw Common::FormatException("false", 0, kFile, "GetCachedChildMask", "Not Implemented");
}

// End closes whichever level is innermost, not one remembered by the guard, so guards have to go
// in reverse order of their making: a form's guard before its page's. End's result is dropped. A
// destructor is noexcept by default, so an exception leaving End would terminate the program.
IPDFElementReader::Scope::~Scope() {
    m_reader.End();
}

std::unique_ptr<IPDFElementReader::Scope> IPDFElementReader::ScopedBegin(const Page& page,
                                                                         OCG::Context* ocg) {
    // The guard is made before the level is begun. If the allocation fails, no level has been
    // opened, and if Begin raises, unwinding destroys the guard and calls End.
    auto scope = std::make_unique<Scope>(*this);
    Begin(page, ocg);
    return scope;
}

std::unique_ptr<IPDFElementReader::Scope> IPDFElementReader::ScopedBeginStream(
    SDF::Obj* content_stream, SDF::Obj* resources, OCG::Context* ocg, bool reset_ctm_tfm) {
    auto scope = std::make_unique<Scope>(*this);
    Begin(content_stream, resources, ocg, reset_ctm_tfm);
    return scope;
}

std::unique_ptr<IPDFElementReader::Scope> IPDFElementReader::ScopedPatternBegin(const GState* gs,
                                                                                bool fill,
                                                                                bool reset) {
    auto scope = std::make_unique<Scope>(*this);
    PatternBegin(gs, fill, reset);
    return scope;
}

std::unique_ptr<IPDFElementReader::Scope> IPDFElementReader::ScopedFormBegin() {
    auto scope = std::make_unique<Scope>(*this);
    FormBegin();
    return scope;
}

std::unique_ptr<IPDFElementReader::Scope> IPDFElementReader::ScopedType3FontBegin(
    const Type3GlyphData& glyph, SDF::Obj* resources) {
    auto scope = std::make_unique<Scope>(*this);
    Type3FontBegin(glyph, resources);
    return scope;
}

// Only packs the arguments; the overload it calls makes the one guard, so End runs once.
std::unique_ptr<IPDFElementReader::Scope> IPDFElementReader::ScopedType3FontBegin(
    std::uint32_t char_code, double x, double y, SDF::Obj* resources) {
    return ScopedType3FontBegin(Type3GlyphData{char_code, x, y}, resources);
}

std::unique_ptr<IPDFElementReader::Scope> IPDFElementReader::ScopedGroupBegin() {
    auto scope = std::make_unique<Scope>(*this);
    GroupBegin();
    return scope;
}

// The caller has to keep the returned guard: a discarded result is destroyed at once and ends the
// level before anything is read.
std::unique_ptr<IPDFElementReader::Scope> IPDFElementReader::ScopedSoftMaskBegin(bool reset) {
    auto scope = std::make_unique<Scope>(*this);
    SoftMaskBegin(reset);
    return scope;
}

}  // namespace PDF
}  // namespace qel
