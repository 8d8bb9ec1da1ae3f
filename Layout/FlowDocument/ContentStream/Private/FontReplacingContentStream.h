// The pass-through handler that redraws text whose face lacks glyphs: when the face of a font
// request is missing, is the box font or does not cover what the request needs, a replacement
// face is looked for among extra font providers and each glyph run is re-emitted in pieces, the
// glyphs the replacement has drawn with it and the others with the face received.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "FontSupport/CodePointSet.h"
#include "FontSupport/FontRequest.h"
#include "Layout/FlowDocument/ContentStream/PassThroughContentHandler.h"

namespace qel {
namespace FontSupport {
class iFontProvider;
}
namespace FT {
class FreeTypeFace;
}

namespace Layout {

// Every operation but SetFont and AddGlyphs is forwarded unchanged. The providers and the
// downstream handler are not owned; replacement faces are held through their shared references
// for the life of the stream, which looks each request up among the providers at most once
// (unless the received face is usable and no provider answers, when the search is repeated).
class FontReplacingContentStream : public PassThroughContentHandler {
public:
    explicit FontReplacingContentStream(iContentHandler& downstream);

    // The providers asked for replacement faces, in search order; the pagination refills the
    // list before each page.
    void ClearProviders() { m_providers.clear(); }
    void AddProvider(FontSupport::iFontProvider* provider) { m_providers.push_back(provider); }
    const std::vector<FontSupport::iFontProvider*>& GetProviders() const { return m_providers; }

    // Whether glyphs that the chosen face does not cover are drawn with the received face
    // (true) or dropped (false, the default).
    void SetKeepUncovered(bool keep) { m_keep_uncovered = keep; }
    bool KeepsUncovered() const { return m_keep_uncovered; }

    // Forwards the request when `face` is usable and covers what the request needs; otherwise
    // chooses a replacement face (cached, or asked of the providers) and tells the downstream
    // handler to use it. The family name sent downstream is the request's followed by the
    // face's, unless one begins with the other.
    void SetFont(const FontSupport::FontRequest& request, const std::int32_t (&metrics)[3],
                 FT::FreeTypeFace* face) override;
    // After a SetFont that chose a replacement: the run in pieces, each group of glyphs with the
    // face that draws it (a glyph the replacement has no glyph for goes back to the received
    // face with its own glyph index), uncovered glyphs dropped unless kept; the current point
    // ends where the run began. Otherwise the run is forwarded.
    void AddGlyphs(GlyphSpan glyphs) override;

    // The face the downstream handler was last told to use, and the replacement chosen by the
    // last SetFont that took the replacement path (none when there is none).
    FT::FreeTypeFace* GetCurrentFace() const { return mp_current_face; }
    FT::FreeTypeFace* GetReplacementFace() const { return m_replacement.get(); }

private:
    // Emits the pending glyphs from the first one's position, which becomes `applied_x` (the
    // x offset already applied to the downstream current point), and empties them.
    void Flush(std::int32_t& applied_x);
    // The first face a provider answers for `request` that is not the box font (or the last
    // provider's box font when only that was answered); none when there is none.
    std::shared_ptr<FT::FreeTypeFace> AskProviders(const FontSupport::FontRequest& request,
                                                   std::int32_t size, std::int32_t resolution,
                                                   bool any_face) const;

    std::vector<FontSupport::iFontProvider*> m_providers;
    FontSupport::CodePointSet m_coverage;
    std::shared_ptr<FT::FreeTypeFace> m_replacement;
    std::map<FontSupport::FontRequest, std::shared_ptr<FT::FreeTypeFace>> m_replacement_cache;
    std::set<FontSupport::FontRequest> m_unreplaceable;
    std::vector<PositionedGlyph> m_pending;
    // Parallel to m_pending: 1 for a glyph drawn with the replacement face.
    std::vector<std::uint8_t> m_pending_replaced;
    FontSupport::FontRequest m_received_request;
    FontSupport::FontRequest m_replacement_request;
    std::int32_t m_font_args[3] = {0, 0, 0};
    FT::FreeTypeFace* mp_current_face = nullptr;
    FT::FreeTypeFace* mp_received_face = nullptr;
    bool m_replacing = false;
    bool m_keep_uncovered = false;
};

}  // namespace Layout
}  // namespace qel
