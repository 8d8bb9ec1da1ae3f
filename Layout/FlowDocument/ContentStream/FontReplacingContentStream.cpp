// The font-replacing stream: the choice of replacement faces and the re-emission of glyph runs.
#include "Layout/FlowDocument/ContentStream/Private/FontReplacingContentStream.h"

#include <algorithm>
#include <string>

#include "FontSupport/FontProvider.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"

namespace qel {
namespace Layout {

namespace {

// Whether the face is there and not the box font.
bool IsUsable(const FT::FreeTypeFace* face) {
    return face != nullptr && !face->IsBoxFont();
}

// The request's family followed by the face's, unless one begins with the other.
void AdjustFamilyName(FontSupport::FontRequest& request, FT::FreeTypeFace& face) {
    std::string family;
    {
        // The name is copied while the FreeType lock is held, so the comparison and joining below
        // work on an own string after its release.
        const FT::LockFreeType lock;
        const StringRef name = face.GetFamilyNameRef();
        family.assign(name.DataOrEmpty(), name.Length());
    }
    const StringRef requested = request.GetFamilyName();
    const StringRef found(family);
    // A request for "Foo" with a face named "Bar" becomes "FooBar", while "Foo" with "Foo Sans"
    // stays as it is.
    if (!requested.StartsWith(found) && !found.StartsWith(requested)) {
        std::string joined(requested.DataOrEmpty(), requested.Length());
        joined += family;
        request.SetFamilyName(StringRef(joined));
    }
}

bool CoversRequest(FT::FreeTypeFace& face, const FontSupport::FontRequest& request) {
    const FT::LockFreeType lock;
    return face.CoversAll(request.GetCoverage());
}

}  // namespace

FontReplacingContentStream::FontReplacingContentStream(iContentHandler& downstream)
    : PassThroughContentHandler(downstream) {}

// Asks the providers in order and stops at the first acceptable face. Even with any_face false the
// result may be null or a box font, so SetFont still tests the chosen face with IsUsable.
std::shared_ptr<FT::FreeTypeFace> FontReplacingContentStream::AskProviders(
    const FontSupport::FontRequest& request, std::int32_t size, std::int32_t resolution,
    bool any_face) const {
    std::shared_ptr<FT::FreeTypeFace> last;
    for (FontSupport::iFontProvider* provider : m_providers) {
        last = provider->GetFace(request, size, resolution);
        if (last != nullptr && (any_face || !last->IsBoxFont())) {
            return last;
        }
    }
    // Only the last provider's box font counts when no provider gave another face.
    return last;
}

// Passes a usable face that covers the request straight on; otherwise looks for a replacement and
// sets up the state that AddGlyphs and Flush work from.
void FontReplacingContentStream::SetFont(const FontSupport::FontRequest& request,
                                         const std::int32_t (&metrics)[3], FT::FreeTypeFace* face) {
    m_replacing = false;
    mp_current_face = face;
    mp_received_face = face;
    FontSupport::FontRequest q = request;
    if (IsUsable(face) && CoversRequest(*face, request)) {
        AdjustFamilyName(q, *face);
        PassThroughContentHandler::SetFont(q, metrics, face);
        return;
    }

    // The request and metrics are kept as received because Flush may have to switch back to the
    // received face in the middle of a glyph run.
    m_replacing = true;
    m_received_request = request;
    std::copy(metrics, metrics + 3, m_font_args);
    // Both lookups use the request as received, not q, whose name and coverage are altered below.
    const auto cached = m_replacement_cache.find(request);
    const std::shared_ptr<FT::FreeTypeFace> cached_face =
        cached != m_replacement_cache.end() ? cached->second : nullptr;
    const bool unreplaceable = m_unreplaceable.count(request) != 0;

    std::shared_ptr<FT::FreeTypeFace> replacement;
    FT::FreeTypeFace* chosen = face;
    if (cached_face != nullptr) {
        replacement = cached_face;
        // A request can be both cached and unreplaceable, when the face found for it was a box
        // font; the received face is then chosen.
        chosen = unreplaceable ? face : cached_face.get();
    } else if (!unreplaceable) {
        // q is also the request sent downstream at the end, so the changes made for the search go
        // with it.
        q.SetFuzzyName();
        std::int32_t size = 12;
        std::int32_t resolution = 96;
        if (face != nullptr) {
            const std::pair<std::int32_t, std::int32_t> extents = face->GetCharSize();
            size = std::max(extents.first, extents.second);
            resolution = face->GetResolution();
        }
        std::shared_ptr<FT::FreeTypeFace> found = AskProviders(q, size, resolution, false);
        // The second search gives up coverage and takes any face. It runs only when the received
        // face is unusable too; a usable face that merely lacks some characters remains the
        // choice.
        if (found == nullptr && !IsUsable(face)) {
            q.ClearCoverage();
            found = AskProviders(q, size, resolution, true);
        }
        if (found != nullptr) {
            replacement = found;
            chosen = found.get();
            m_replacement_cache.emplace(request, found);
        }
    }
    // Holds shared ownership of the replacement, which mp_current_face refers to only by raw
    // pointer; it is null when no replacement was found.
    m_replacement = replacement;

    if (!IsUsable(chosen)) {
        m_coverage.Clear();
        // Remembering the request keeps later calls with it from asking the providers again.
        if (!unreplaceable) {
            m_unreplaceable.insert(request);
        }
    } else {
        const FT::LockFreeType lock;
        m_coverage = chosen->GetCoverage();
    }
    if (chosen != nullptr) {
        AdjustFamilyName(q, *chosen);
    }
    m_replacement_request = q;
    mp_current_face = chosen;
    PassThroughContentHandler::SetFont(q, metrics, chosen);
}

// Collects glyphs into batches that Flush emits, with m_pending_replaced telling for each pending
// glyph which face it uses. applied_x is the horizontal move currently in force downstream.
void FontReplacingContentStream::AddGlyphs(GlyphSpan glyphs) {
    if (!m_replacing) {
        PassThroughContentHandler::AddGlyphs(glyphs);
        return;
    }
    m_pending.clear();
    m_pending_replaced.clear();
    std::int32_t applied_x = 0;
    FT::FreeTypeFace* const replacement = m_replacement.get();
    bool symbol = false;
    if (replacement != nullptr) {
        const FT::LockFreeType lock;
        symbol = replacement->IsSymbolic();
    }
    for (const PositionedGlyph& glyph : glyphs) {
        const std::uint32_t code = static_cast<std::uint32_t>(glyph.m_code_point);
        // An uncovered glyph is dropped and closes the batch before it, so the glyphs after the
        // gap start with a move of their own.
        if (!m_keep_uncovered && !m_coverage.Covers(code)) {
            if (!m_pending.empty()) {
                Flush(applied_x);
            }
            continue;
        }
        PositionedGlyph copy = glyph;
        std::uint32_t index = 0;
        // Code 0 is not looked up; its index stays 0 and the glyph goes out with the received
        // face.
        if (replacement != nullptr && code != 0) {
            const FT::LockFreeType lock;
            if (symbol) {
                index = replacement->GetMappedCharIndex(code);
                copy.m_code_point = static_cast<std::int32_t>(replacement->MapSymbolCode(code));
            } else {
                index = replacement->GetCharIndex(code);
            }
        }
        // A glyph the replacement lacks goes back to the received face as it came.
        if (index == 0) {
            // The whole glyph is restored, since the symbol branch may already have changed its
            // code point.
            copy = glyph;
        } else {
            copy.m_glyph = static_cast<std::int32_t>(index);
        }
        m_pending.push_back(copy);
        m_pending_replaced.push_back(index != 0 ? 1 : 0);
    }
    Flush(applied_x);
    // Undoes the net move so that the caller's position is unchanged: batches starting at x 100
    // and 300 cause moves of 100, 200 and finally -300.
    if (applied_x != 0) {
        MoveRelative(-applied_x, 0);
    }
}

// Emits the pending batch relative to its first glyph. An empty batch leaves applied_x alone, so
// the closing move in AddGlyphs still matches what was sent.
void FontReplacingContentStream::Flush(std::int32_t& applied_x) {
    if (m_pending.empty()) {
        return;
    }
    // Glyphs at x 100 and 140 become 0 and 40 after a move to 100. Later runs of the batch keep
    // offsets from this same origin.
    const std::int32_t first_x = m_pending.front().m_x;
    for (PositionedGlyph& glyph : m_pending) {
        glyph.m_x -= first_x;
    }
    if (first_x != applied_x) {
        MoveRelative(first_x - applied_x, 0);
    }
    // Splits the batch wherever the face changes, since one AddGlyphs call is drawn with one font:
    // flags 1, 1, 0, 1 give three runs.
    std::size_t begin = 0;
    while (begin < m_pending.size()) {
        const std::uint8_t replaced = m_pending_replaced[begin];
        std::size_t end = begin + 1;
        while (end < m_pending.size() && m_pending_replaced[end] == replaced) {
            ++end;
        }
        // The font is set only when the run needs the other face. mp_current_face outlives the
        // call, so the next batch starts from whichever face the last run left.
        if (replaced == 0 && mp_current_face != mp_received_face) {
            PassThroughContentHandler::SetFont(m_received_request, m_font_args, mp_received_face);
            mp_current_face = mp_received_face;
        } else if (replaced != 0 && mp_current_face == mp_received_face) {
            PassThroughContentHandler::SetFont(m_replacement_request, m_font_args,
                                               m_replacement.get());
            mp_current_face = m_replacement.get();
        }
        PassThroughContentHandler::AddGlyphs(
            GlyphSpan(m_pending.data() + begin, static_cast<std::uint32_t>(end - begin)));
        begin = end;
    }
    m_pending.clear();
    m_pending_replaced.clear();
    applied_x = first_x;
}

}  // namespace Layout
}  // namespace qel
