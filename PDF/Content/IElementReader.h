// The reading interfaces of content: IElementReader reads elements level by level and descends
// into nested content; IPDFElementReader adds beginning on pages and streams, the scoped begins
// and the change list of the current graphics state. The handle PDF::ElementReader and the
// reader behind it implement both.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/Matrix2D.h"

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {

class Element;
class GState;
class Page;

namespace OCG {
class Context;
}

// One character of a Type 3 text run: its code and its glyph origin in text space, as the
// text element's character iterator gives them.
struct Type3GlyphData {
    std::uint32_t char_code = 0;
    double x = 0;
    double y = 0;
};

class IElementReader {
public:
    IElementReader() = default;
    IElementReader(const IElementReader&) = delete;
    IElementReader& operator=(const IElementReader&) = delete;
    virtual ~IElementReader();

    // The next element of the innermost level, or none when it is exhausted.
    virtual Element* Next() = 0;
    // The last element given while it is ready, else none.
    virtual Element* Current() = 0;
    // Descends into the form just given.
    virtual void FormBegin() = 0;
    // The soft-mask group of the current element's graphics state; with `reset`, read with an
    // identity matrix.
    virtual void SoftMaskBegin(bool reset = false) = 0;
    // The tiling pattern of `gs`'s fill (`fill`) or stroke colour.
    virtual void PatternBegin(const GState* gs, bool fill, bool reset = false) = 0;
    // The glyph procedure of one character of the current Type 3 text run; `resources` stand
    // in for a font without /Resources.
    virtual void Type3FontBegin(const Type3GlyphData& glyph, SDF::Obj* resources = nullptr) = 0;
    // The same with the character's code and origin given one by one.
    void Type3FontBegin(std::uint32_t char_code, double x, double y,
                        SDF::Obj* resources = nullptr) {
        Type3FontBegin(Type3GlyphData{char_code, x, y}, resources);
    }
    // The form just given, read as a transparency group.
    virtual void GroupBegin() = 0;
    // Closes the innermost level: true when it was the outermost one (or none was open).
    virtual bool End() = 0;
    // Whether the current form element's content holds no byte at all.
    virtual bool IsFormEmpty() = 0;

    // Extension points of readers; this system's readers leave them as they are.
    virtual void ReservedHook1() {}
    virtual void ReservedHook2() {}
    virtual std::int32_t ReservedHook3() { return 0; }
    virtual void ReservedHook4() {}
    virtual void ReservedHook5() {}

    // A decoded image kept for the current image element, and its mask; no reader of this
    // system keeps them: both raise "Not Implemented".
    virtual Element* GetCachedImage();
    virtual Element* GetCachedChildMask();

    // The base matrix of the level at which `gs`'s fill or stroke pattern was selected.
    virtual Matrix2D GetPatternBaseMatrix(const GState& gs, bool fill) const = 0;
    // An extension point that this system's readers leave as it is.
    virtual void ReservedHook6() {}
    // The current element's graphics state.
    virtual GState& GetCurrentGState() = 0;
};

class IPDFElementReader : public IElementReader {
public:
    // Over the change list of the current element's graphics state: its codes in the order of
    // first change, 37 at the end.
    struct ChangeIterator {
        const GState* gstate;
        std::int32_t code;
    };

    // Ends the reader's innermost level when it goes.
    class Scope {
    public:
        explicit Scope(IPDFElementReader& reader) : m_reader(reader) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        IPDFElementReader& m_reader;
    };

    // Starts on the page; `ocg` (not owned) decides the visibility of optional content.
    virtual void Begin(const Page& page, OCG::Context* ocg = nullptr) = 0;
    // Starts on the content stream with `resources` (and the stream's own /Resources); unless
    // `reset_ctm_tfm`, the stream's /Matrix places the content.
    virtual void Begin(SDF::Obj* content_stream, SDF::Obj* resources = nullptr,
                       OCG::Context* ocg = nullptr, bool reset_ctm_tfm = false) = 0;

    // The begins with a guard that ends the level also when the begin raises.
    std::unique_ptr<Scope> ScopedBegin(const Page& page, OCG::Context* ocg = nullptr);
    std::unique_ptr<Scope> ScopedBeginStream(SDF::Obj* content_stream,
                                             SDF::Obj* resources = nullptr,
                                             OCG::Context* ocg = nullptr,
                                             bool reset_ctm_tfm = false);
    std::unique_ptr<Scope> ScopedPatternBegin(const GState* gs, bool fill, bool reset = false);
    std::unique_ptr<Scope> ScopedFormBegin();
    std::unique_ptr<Scope> ScopedType3FontBegin(const Type3GlyphData& glyph,
                                                SDF::Obj* resources = nullptr);
    std::unique_ptr<Scope> ScopedType3FontBegin(std::uint32_t char_code, double x, double y,
                                                SDF::Obj* resources = nullptr);
    std::unique_ptr<Scope> ScopedGroupBegin();
    std::unique_ptr<Scope> ScopedSoftMaskBegin(bool reset = false);

    // The change list of the current element's graphics state.
    virtual ChangeIterator ChangesBegin() = 0;
    virtual ChangeIterator ChangesEnd() = 0;
    virtual bool IsChanged(std::int32_t code) = 0;
    virtual void ClearChangeList() = 0;

    virtual std::int32_t ReservedQuery() const = 0;
    // The operators read at the outermost level since the page's Begin; 0 here.
    virtual std::int32_t GetOperatorCount() const { return 0; }
    // The innermost resource dictionary, or none.
    virtual SDF::Obj* GetCurrentResources() const = 0;
};

}  // namespace PDF
}  // namespace qel
