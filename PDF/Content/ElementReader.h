// The content reader: the content of a page, of a content stream with its resources, or of a
// nested form, tiling pattern, Type 3 glyph or soft-mask group read as content elements one at
// a time. Each begin is paired with one End; the scoped begins guarantee it.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "Common/Matrix2D.h"
#include "PDF/Content/IElementReader.h"
#include "PDF/Content/ShadowElement.h"

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {

class ElementReaderImpl;

class ElementReader : public IPDFElementReader {
public:
    using IPDFElementReader::Type3FontBegin;

    // With `shadow`, Next and Current give one editable overlay over the reader's element,
    // whose changes last until the next Next.
    explicit ElementReader(bool shadow = false);
    ~ElementReader() override;

    // Starts on the page (its /Contents, a stream or an array of streams, with its inherited
    // resources). Raises "The page is not valid" for a page without a document and "Bad page"
    // for /Contents that is neither stream nor array. `ocg` (not owned) decides the
    // visibility of optional content; none: everything is visible.
    void Begin(const Page& page, OCG::Context* ocg = nullptr) override;
    // Starts on the content stream with `resources` (and the stream's own /Resources); unless
    // `reset_ctm_tfm`, the stream's /Matrix places the content.
    void Begin(SDF::Obj* content_stream, SDF::Obj* resources = nullptr, OCG::Context* ocg = nullptr,
               bool reset_ctm_tfm = false) override;
    // The next element of the innermost level, or none when it is exhausted. Malformed content
    // warns and reading goes on; missing XObject, Pattern, Shading and Properties resources
    // raise "Missing resource", and an array or dictionary open at the end of the content
    // raises "Illegal content stream end" (the next Next gives none).
    Element* Next() override;
    // The last element given while it is ready, else none.
    Element* Current() override;

    // Descends into the form just given: raises "Failed to open a Form XObject" when the
    // current element is no ready form.
    void FormBegin() override;
    // As FormBegin, read as a transparency group: full opacity, Normal, no soft mask.
    void GroupBegin() override;
    // The soft-mask group of the current element's graphics state: raises "Bad stream"
    // without a ready element and "Failed to open a Soft Mask." without a soft mask; with
    // `reset`, read with an identity matrix.
    void SoftMaskBegin(bool reset = false) override;
    // The tiling pattern of `gs`'s fill (`fill`) or stroke colour: raises "Failed to open a
    // Pattern." without a pattern.
    void PatternBegin(const GState* gs, bool fill, bool reset = false) override;
    // The glyph procedure of the glyph's code in the current Type 3 text run, drawn at its
    // origin in text space; `resources` stand in for a font without /Resources. A glyph being
    // drawn already, or one that is missing, gives an empty level ("Recursive Type3 Fonts are
    // Invalid." warns for the first). Raises "Bad stream" without a text element.
    void Type3FontBegin(const Type3GlyphData& glyph, SDF::Obj* resources = nullptr) override;
    // Closes the innermost level: true when it was the outermost one (or none was open),
    // false when reading continues in the parent level.
    bool End() override;

    // Whether the current form element's content holds no byte at all; false for any other
    // element. Raises "Bad stream" without a current element.
    bool IsFormEmpty() override;
    // The current element's graphics state; raises "Bad stream" without one.
    GState& GetCurrentGState() override;
    // The operators read at the outermost level since the page's Begin.
    std::int32_t GetOperatorCount() const override;
    // The innermost resource dictionary, or none.
    SDF::Obj* GetCurrentResources() const override;
    // The base matrix of the level at which `gs`'s fill or stroke pattern was selected; the
    // identity for a level no longer open.
    Matrix2D GetPatternBaseMatrix(const GState& gs, bool fill) const override;

    // The change list of the current element's graphics state; raise "Bad stream" without a
    // current element.
    ChangeIterator ChangesBegin() override;
    ChangeIterator ChangesEnd() override;
    bool IsChanged(std::int32_t code) override;
    void ClearChangeList() override;
    std::int32_t ReservedQuery() const override { return 0; }

    // What a running conformance check learns from the content (nothing is recorded while
    // none runs): the device colour families used since the last Begin (0 gray, 1 RGB,
    // 2 CMYK, 8 Pattern), and the colour-space objects used by the element Next gave last.
    const std::set<std::int32_t>& GetDeviceFamiliesUsed() const;
    const std::set<const SDF::Obj*>& GetColorSpacesUsed() const;

    // Adds a resource dictionary searched before the others (a field's default resources).
    void AddResourceDict(SDF::Obj* resources);
    // Stores a flag byte and gives the previous one; nothing reads it.
    bool SetReaderFlag(bool flag);

    ElementReaderImpl& GetImpl() { return *mp_impl; }

private:
    Element* Shadowed(Element* element);

    std::unique_ptr<ElementReaderImpl> mp_impl;
    ShadowElement m_shadow;
    bool m_shadow_mode;
};

}  // namespace PDF
}  // namespace qel
