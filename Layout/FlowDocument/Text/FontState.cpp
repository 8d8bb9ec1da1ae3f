// The face of the current text style: requests made from styles, the cascade of relaxed
// requests, the fallback styles and the collection of the document's characters per style.
#include "Layout/FlowDocument/Text/FontState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"
#include "Common/IntegerPart.h"
#include "Common/Warning.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Text/LayoutFontLibraries.h"
#include "Layout/FlowDocument/Text/Private/UsedCharacterCollection.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/PaginationContext";
// The weight index of weight 700.
constexpr std::uint16_t kBoldIndex = 6;

// Bold and italic of a style in classes 3 to 8 stay out of the font request. LoadFontForStyle
// merges them into the current request later, and only when a box face was found.
bool IsMathClass(std::int32_t text_class) {
    return text_class >= 3 && text_class <= 8;
}

// Changes A to Z only and leaves the other bytes as they are, so the result has the length of the
// input. StripStyleWordsFromFamily relies on this when it applies a length measured here to the
// original name.
std::string LowerAscii(StringRef text) {
    std::string lower = text.ToString();
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Whether the two family names are one in any letter case, blanks and hyphens left out.
bool SameFamily(StringRef a, StringRef b) {
    // Both names are reduced before the comparison: "Times New Roman" and "times-newroman" both
    // become "timesnewroman".
    const auto letters = [](StringRef name) {
        std::string kept;
        for (const char c : LowerAscii(name)) {
            if (c != ' ' && c != '-') {
                kept.push_back(c);
            }
        }
        return kept;
    };
    return letters(a) == letters(b);
}

// Whether the name is one of the generic families of style sheets, which name no face.
bool IsGenericFamily(StringRef name) {
    const std::string lower = LowerAscii(name);
    return lower == "serif" || lower == "sans-serif" || lower == "monospace" ||
           lower == "cursive" || lower == "fantasy";
}

// Leading, trailing and repeated blanks yield no empty words, and an empty text yields an empty
// list.
std::vector<StringRef> Words(StringRef text) {
    std::vector<StringRef> words;
    const char* p = text.Data();
    const char* end = p + text.Length();
    while (p < end) {
        while (p < end && *p == ' ') {
            ++p;
        }
        const char* start = p;
        while (p < end && *p != ' ') {
            ++p;
        }
        if (p > start) {
            words.emplace_back(start, static_cast<std::uint32_t>(p - start));
        }
    }
    return words;
}

// Takes the request by value, so the caller's own stays bold for later steps of the cascade. The
// whole weight index is cleared, not only the value for bold.
FontSupport::FontRequest WithoutBold(FontSupport::FontRequest request) {
    request.ClearStyleBits(FontSupport::FontRequest::kWeightIndexMask);
    return request;
}

FontSupport::FontRequest WithoutItalic(FontSupport::FontRequest request) {
    request.ClearStyleBits(FontSupport::FontRequest::kItalic);
    return request;
}

FontSupport::FontRequest WithFamily(FontSupport::FontRequest request, StringRef family) {
    request.SetFamilyName(family);
    return request;
}

}  // namespace

bool IsSymbolFontName(StringRef name) {
    std::string lower;
    try {
        FlexStringStream<64> stream;
        lower = name.ToLowerUtf8(stream).ToString();
    } catch (const Common::Exception&) {
        // A name that is not UTF-8 is compared by its ASCII letters.
        lower = LowerAscii(name);
    }
    if (lower == "symbol") {
        return true;
    }
    // These words match anywhere in the name, while "symbol" must be the whole name: "Wingdings 2"
    // is a symbol font here, "Symbol MT" is not.
    for (const char* word : {"wingdings", "webdings", "marlett", "mt extra", "dingbat"}) {
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The order of the two tests decides what is dropped. "Arial Bold Italic" shrinks from 17
// characters to 10 and then to 5, leaving "Arial", but "Arial Italic Bold" loses only " Bold" and
// keeps "Arial Italic". The blank before each word keeps a family named just "Bold" whole.
bool StripStyleWordsFromFamily(FontSupport::FontRequest& request) {
    const StringRef family = request.GetFamilyName();
    const std::string lower = LowerAscii(family);
    std::size_t length = lower.size();
    auto ends_with = [&](const char* word) {
        const std::size_t n = std::strlen(word);
        // Compares at the end of what is still kept, not at the end of the full name, so " bold"
        // is found once " italic" has been cut off.
        return length >= n && lower.compare(length - n, n, word) == 0;
    };
    if (ends_with(" italic")) {
        request.MergeStyle(FontSupport::FontRequest::kItalic);
        length -= 7;
    }
    if (ends_with(" bold")) {
        // Must be asked before the merge below, which itself sets the bold weight. A request that
        // was bold already keeps its preference as it was.
        if (!request.IsBold()) {
            request.SetPreferRegularWeight(true);
        }
        request.MergeStyle(kBoldIndex);
        length -= 5;
    }
    if (length == lower.size()) {
        return false;
    }
    const std::string kept(family.Data(), length);
    request.SetFamilyName(kept);
    return true;
}

// Repeated words count once per pair, and letter case matters. For "New York Times" the candidate
// "Times New Roman" scores 2, "Times" scores 1 and "Arial" scores 0.
std::int32_t CountSharedWords(StringRef name, StringRef candidate) {
    std::int32_t count = 0;
    const std::vector<StringRef> theirs = Words(candidate);
    for (const StringRef& word : Words(name)) {
        count += static_cast<std::int32_t>(std::count(theirs.begin(), theirs.end(), word));
    }
    return count;
}

std::vector<StringRef> RankFallbackFamilies(StringRef family) {
    // Inserted in this order, sorted stably by score and read backwards: among equal scores
    // Arial comes first and Courier last.
    static const char* const kInsertion[] = {"Courier",   "Times",     "serif",   "Times New Roman",
                                             "Georgia",   "monospace", "Verdana", "sans-serif",
                                             "Helvetica", "Arial"};
    std::vector<std::pair<std::int32_t, StringRef>> scored;
    for (const char* candidate : kInsertion) {
        scored.emplace_back(CountSharedWords(family, candidate), StringRef(candidate));
    }
    // The sort must be stable, since the reversed insertion order settles ties. For "Times Foo"
    // both "Times" and "Times New Roman" score 1, so the result starts "Times New Roman", "Times",
    // "Arial", "Helvetica" and ends with "Courier".
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<StringRef> ranked;
    for (auto it = scored.rbegin(); it != scored.rend(); ++it) {
        ranked.push_back(it->second);
    }
    return ranked;
}

// Only a reference to the context is kept, so the context must outlive this object.
FontState::FontState(PaginationContext& context) : m_context(context) {}

FontState::~FontState() = default;

// The result points into m_characters, which is collected anew after a change of the document, so
// callers should copy the set rather than keep the pointer. FillFontRequestFromStyle adds it to
// its request at once.
const FontSupport::CodePointSet* FontState::DocumentCharacters(const iTextStyle& style) {
    const SimpleFlowDocument& document = m_context.GetDocument();
    // The flag is needed beside the count: before the first collection the stored count is 0,
    // which the document's own count could equal.
    if (!m_characters_known || m_characters_change_count != document.GetChangeCount()) {
        // The box font's faces, kept while their coverage is read.
        std::vector<std::shared_ptr<FT::FreeTypeFace>> box_faces;
        const BoxCoverageOf box_coverage =
            [this, &box_faces](const iTextStyle& run_style) -> const FontSupport::CodePointSet* {
            FontSupport::FontRequest request;
            // The null font state keeps this from calling DocumentCharacters again while the
            // characters are still being collected.
            FillFontRequestFromStyle(run_style, request, nullptr, true);
            std::shared_ptr<FT::FreeTypeFace> face = m_context.FindBoxFontFace(
                request, IntegerPart(std::nearbyint(run_style.GetFontSize() * 64)),
                PaginationContext::kResolution);
            if (face == nullptr) {
                return nullptr;
            }
            // The pointer returned below refers to coverage inside the face, so the face has to
            // live until the collection is done.
            box_faces.push_back(face);
            const FT::LockFreeType lock;
            return &face->GetCoverage();
        };
        CollectDocumentCharacters(m_characters, DocumentCharacterRoots(m_context.GetDocument()),
                                  box_coverage);
        // Recorded only after the collection has succeeded; if it throws, the next call collects
        // again. The reduced keys and the faces found belong to the previous collection and are
        // dropped with it.
        m_characters_change_count = document.GetChangeCount();
        m_characters_known = true;
        m_available_keys.clear();
        m_available_faces.clear();
    }
    const SmallString<64> key = FontKeyForStyle(style, 0);
    // The insertion succeeds once per key and collection, so the costly test of each character
    // against the faces runs only for the first style with that key.
    if (m_available_keys.insert(key.AsStringRef().ToString()).second) {
        // The entry is looked up again afterwards: the face lookups may add entries.
        const FlexVector<std::uint32_t> used =
            m_characters.FindOrAdd(key.AsStringRef()).m_code_points.ToCodePoints();
        std::vector<std::uint32_t> available;
        for (const std::uint32_t code_point : used) {
            if (SomeFaceHas(code_point, style)) {
                available.push_back(code_point);
            }
        }
        // The available characters are a subset of the used ones in the same order. Equal sizes
        // therefore mean that nothing was dropped, and the order still suits the sorted append
        // below.
        if (available.size() != used.GetCount()) {
            FontSupport::CodePointSet& kept =
                m_characters.FindOrAdd(key.AsStringRef()).m_code_points;
            kept.Clear();
            kept.AppendSortedCodePoints(available.data(),
                                        static_cast<std::uint32_t>(available.size()));
        }
    }
    const UsedCharacterEntry& entry = m_characters.FindOrAdd(key.AsStringRef());
    // A null result makes FillFontRequestFromStyle add no coverage, so a style without usable
    // characters does not restrict the choice of face.
    return entry.m_code_points.IsEmpty() ? nullptr : &entry.m_code_points;
}

bool FontState::SomeFaceHas(std::uint32_t code_point, const iTextStyle& style) {
    {
        // Faces found for earlier characters, of this or another style, are tried first, so one
        // broad face spares most provider lookups. The inner scope releases the lock before the
        // providers are asked.
        const FT::LockFreeType lock;
        for (const std::shared_ptr<FT::FreeTypeFace>& face : m_available_faces) {
            if (face->HasCodePoint(code_point)) {
                return true;
            }
        }
    }
    // The style's family first, any other after it.
    FontSupport::FontRequest request;
    FillFontRequestFromStyle(style, request, nullptr, true);
    request.AddCodePoints(&code_point, 1);
    request.SetFuzzyName();
    // A miss for one code point is no miss for the family: the providers' caches of requests
    // keep none of these.
    request.SetStoreInRequestCache(false);
    const std::int32_t size = IntegerPart(std::nearbyint(style.GetFontSize() * 64));
    for (const auto& provider : m_context.GetFontProviders()) {
        // Remote faces are not fetched for a question of coverage.
        if (provider->GetName() == "WebFontProvider") {
            continue;
        }
        std::shared_ptr<FT::FreeTypeFace> face;
        // A provider that fails on this request counts as one without the character, and the next
        // one is asked.
        try {
            face = provider->GetFace(request, size, PaginationContext::kResolution);
        } catch (const FT::FreeTypeException&) {
            continue;
        }
        if (face == nullptr) {
            continue;
        }
        const FT::LockFreeType lock;
        // The request is relaxed and fuzzy, so the face returned need not contain the character.
        // Only a face that really has it is remembered.
        if (face->HasCodePoint(code_point)) {
            m_available_faces.push_back(std::move(face));
            return true;
        }
    }
    return false;
}

void FontState::FillFontRequestFromStyle(const iTextStyle& style, FontSupport::FontRequest& request,
                                         FontState* font_state, bool no_document_coverage) {
    request.SetFamilyName(style.GetFontFace());
    const std::int32_t text_class = style.GetTextClass();
    // For a math class the request carries neither bold nor italic, so the search for a face is
    // the same whatever the style says about them.
    if (!IsMathClass(text_class)) {
        if (style.GetBold()) {
            request.MergeStyle(kBoldIndex);
        }
        if (style.GetItalic()) {
            request.MergeStyle(FontSupport::FontRequest::kItalic);
        }
    }
    // Any existing coverage is replaced in this branch alone. Text class 1 asks for no document
    // characters, and neither does a caller without a font state.
    if (!no_document_coverage && font_state != nullptr && text_class != 1) {
        request.ClearCoverage();
        if (const FontSupport::CodePointSet* characters = font_state->DocumentCharacters(style)) {
            request.AddCoverage(*characters);
        }
    }
    request.SetRelaxedMatch();
    const StringRef locale = style.GetLocale();
    if (locale.StartsWith("zh")) {
        const StringRef rest = locale.Substr(2, locale.Length());
        // The rest of the locale is compared exactly: "zh-TW" leaves "-TW" and gives 14, while
        // "zh" and "zh-CN" give 13. Locales that do not start with "zh" leave the language
        // untouched.
        request.SetLanguage(rest == "-HK" || rest == "-TW" || rest == "-MO" ? 14 : 13);
    }
}

std::shared_ptr<FT::FreeTypeFace> FontState::Lookup(const FontSupport::FontRequest& request,
                                                    std::int32_t size,
                                                    const ExclusionList& excluded) {
    return m_context.GetFontFace(request, size, PaginationContext::kResolution, excluded);
}

bool FontState::LoadFaceForStyle(const iTextStyle& style, bool no_document_coverage,
                                 const ExclusionList& excluded,
                                 const FontSupport::CodePointSet* coverage) {
    FontSupport::FontRequest request;
    // A given coverage stands in for the document's characters, so these are not collected as
    // well. When `no_document_coverage` is set, the given coverage is ignored too.
    FillFontRequestFromStyle(style, request, this, no_document_coverage || coverage != nullptr);
    request.ClearFuzzyName();
    if (coverage != nullptr && !no_document_coverage) {
        request.AddCoverage(*coverage);
    }
    return LoadFaceForRequest(style, request, excluded);
}

// The request is changed in place by the cascade, so callers must not reuse it as the style's
// original request. After a FreeTypeException there is no current face, while m_current_request
// keeps its earlier value.
bool FontState::LoadFaceForRequest(const iTextStyle& style, FontSupport::FontRequest& request,
                                   const ExclusionList& excluded) {
    try {
        return RunCascade(style, request, excluded);
    } catch (const FT::FreeTypeException&) {
        m_current_face.reset();
        return false;
    }
}

// Needs a current face. The family name is copied under the lock, and the lock is released before
// the next lookup.
void FontState::TakeOwnItalicFace(const FontSupport::FontRequest& request, std::int32_t size,
                                  const ExclusionList& excluded) {
    if (!request.IsItalic() || m_current_face->IsBoxFont()) {
        return;
    }
    std::string family;
    {
        const FT::LockFreeType lock;
        if (!m_current_face->NeedsSyntheticItalic(request)) {
            return;
        }
        family = m_current_face->GetFamilyNameRef().ToString();
    }
    if (family.empty()) {
        return;
    }
    FontSupport::FontRequest own = WithFamily(request, StringRef(family));
    own.ClearFuzzyName();
    std::shared_ptr<FT::FreeTypeFace> italic = Lookup(own, size, excluded);
    if (!italic || italic == m_current_face) {
        return;
    }
    const FT::LockFreeType lock;
    // The replacement must itself be free of synthetic italic; otherwise the face already found
    // stays.
    if (!italic->NeedsSyntheticItalic(request)) {
        m_current_face = std::move(italic);
    }
}

// Each step runs only while no face is found. Steps C to F work on copies, so a face found without
// bold or italic still leaves those styles in m_current_request; the style words moved in B and
// the fuzzy name set in G do stay in the request.
bool FontState::RunCascade(const iTextStyle& style, FontSupport::FontRequest& request,
                           const ExclusionList& excluded) {
    const std::int32_t size = static_cast<std::int32_t>(std::nearbyint(64 * style.GetFontSize()));
    std::string alias;
    const bool has_alias =
        m_context.GetDocument().GetFonts().FindFontAlias(request.GetFamilyName(), alias);
    // With an alias at hand, catch-all matches are held back during steps A to E, so that they
    // cannot win before the alias is tried in F.
    request.SetSkipCatchAll(has_alias);
    // Builds a copy, so the caller's list is the same for every later step.
    auto with = [&excluded](StringRef name) {
        ExclusionList list = excluded;
        list.push_back(name);
        return list;
    };
    // A: everything but the box library.
    m_current_face = Lookup(request, size, with("BoxFontLibrary"));
    // B: without the web provider, the style words of the family moved into the style; when
    // there were none, only the box library is asked.
    if (!m_current_face) {
        ExclusionList list = with("WebFontProvider");
        // "Foo Bold" becomes "Foo" with bold merged, which is a new question for the providers.
        // Without such a change, step A has already asked the others the same thing, so they are
        // excluded.
        if (!StripStyleWordsFromFamily(request)) {
            for (const auto& provider : m_context.GetFontProviders()) {
                if (provider->GetName() != "BoxFontLibrary") {
                    list.push_back(provider->GetName());
                }
            }
        }
        m_current_face = Lookup(request, size, list);
    }
    // C to E: without italic, without bold, regular.
    if (!m_current_face && request.IsItalic()) {
        m_current_face = Lookup(WithoutItalic(request), size, excluded);
    }
    // A bold italic request is tried upright bold in C, then italic without bold, then with no
    // style at all. From C on only the caller's exclusions hold, so the web provider and the box
    // library take part again.
    if (!m_current_face && request.IsBold()) {
        m_current_face = Lookup(WithoutBold(request), size, excluded);
        if (!m_current_face && request.IsItalic()) {
            FontSupport::FontRequest regular = request;
            regular.ClearStyle();
            m_current_face = Lookup(regular, size, excluded);
        }
    }
    request.SetSkipCatchAll(false);
    // F: the document's alias of the family.
    if (!m_current_face && has_alias) {
        m_current_face = Lookup(WithFamily(request, alias), size, excluded);
    }
    // G: the first match the providers have.
    if (!m_current_face) {
        request.SetFuzzyName();
        m_current_face = Lookup(request, size, excluded);
    }
    // H: the box library directly.
    const std::shared_ptr<BoxFontLibrary>& box = m_context.GetBoxLibrary();
    // This step calls the library without going through Lookup, so the exclusions have to be
    // checked by hand. A symbol family is left to BuildFallbackTextStyle rather than given a plain
    // box face.
    if (!m_current_face && box &&
        std::find(excluded.begin(), excluded.end(), StringRef("BoxFontLibrary")) ==
            excluded.end() &&
        !IsSymbolFontName(request.GetFamilyName())) {
        FontSupport::FontRequest plain = WithoutItalic(WithoutBold(request));
        // Without coverage, the library is not asked to match the text's characters at this last
        // step.
        plain.ClearCoverage();
        m_current_face = box->GetFace(plain, size, PaginationContext::kResolution);
        if (!m_current_face && has_alias) {
            m_current_face =
                box->GetFace(WithFamily(plain, alias), size, PaginationContext::kResolution);
        }
    }
    if (!m_current_face) {
        return false;
    }
    // Has to come before the sizing below, because it may replace the current face.
    TakeOwnItalicFace(request, size, excluded);
    const std::uint32_t base = m_current_face->GetSymbolRemapBase();
    if (m_current_face->IsBoxFont() && base != 0 && base != 0xF000) {
        request.RemapCoverage();
    }
    // Stored after the remapping, so the coverage check in LoadFontForStyle compares the remapped
    // characters with the face.
    m_current_request = request;
    // The size is that of the current style, not of the `style` parameter. A face found through a
    // fallback style is therefore still sized for the text it is to draw.
    const auto scaled = ComputeScaledSize();
    ApplyFaceSize(scaled.first, scaled.second);
    return true;
}

bool FontState::LoadFontForStyle(const iTextStyle& style, bool ignore_coverage) {
    // Styles are recognised by address, which is why ForgetStyle and ForgetLoadedStyle exist. A
    // known style is loaded again only when coverage is to be ignored and the current request
    // still has some; otherwise false reports that nothing changed.
    if ((&style == m_last_style || &style == &m_current_style) && m_current_face) {
        if (!ignore_coverage || m_current_request.GetCoverage().IsEmpty()) {
            return false;
        }
    }
    if (&style != &m_current_style) {
        m_current_style = style;
    }
    m_last_style = &style;
    FontSupport::FontRequest request;
    FillFontRequestFromStyle(m_current_style, request, this, ignore_coverage);
    // The comparison uses the request as built from the style, before the cascade alters it. Two
    // styles that differ only in size, say 10 and 12 points, give equal requests, so the face is
    // kept and just resized.
    const bool changed = request != m_style_request;
    m_style_request = request;
    if (!changed && m_current_face) {
        const auto scaled = ComputeScaledSize();
        return ApplyFaceSize(scaled.first, scaled.second);
    }
    // The request just built is the one LoadFaceForStyle would build again.
    request.ClearFuzzyName();
    // A failed load leaves no current face, and the fallback styles may leave none either, hence
    // the test that follows.
    if (!LoadFaceForRequest(m_current_style, request, ExclusionList())) {
        BuildFallbackTextStyle(m_current_style);
    }
    if (m_current_face) {
        ReportStandInFace();
        // Added only after the face is chosen, so that bold and italic reach the current request
        // without having influenced the search.
        if (IsMathClass(style.GetTextClass()) && m_current_face->IsBoxFont()) {
            if (style.GetBold()) {
                m_current_request.MergeStyle(kBoldIndex);
            }
            if (style.GetItalic()) {
                m_current_request.MergeStyle(FontSupport::FontRequest::kItalic);
            }
        }
        const FontSupport::CodePointSet& required = m_current_request.GetCoverage();
        // With no characters required, or with coverage ignored, the face counts as covering the
        // text without being checked.
        m_current_face->SetCoversChosenText(required.IsEmpty() || ignore_coverage ||
                                            m_current_face->CoversAll(required));
    }
    return m_current_face != nullptr;
}

void FontState::ReportStandInFace() {
    const StringRef asked = m_current_style.GetFontFace();
    if (asked.IsEmpty() || IsGenericFamily(asked)) {
        return;
    }
    std::string used;
    {
        const FT::LockFreeType lock;
        used = m_current_face->GetFamilyNameRef().ToString();
    }
    FontSupport::FontRequest named;
    named.SetFamilyName(asked);
    // The asked name is also compared without its style words, so "Arial Bold" served by the
    // family "Arial" gives no warning.
    StripStyleWordsFromFamily(named);
    std::string alias;
    if (SameFamily(asked, used) || SameFamily(named.GetFamilyName(), used) ||
        (m_context.GetDocument().GetFonts().FindFontAlias(asked, alias) &&
         SameFamily(alias, used))) {
        return;
    }
    // The pair is the key, so the same missing family is reported again when a different face
    // stands in for it.
    if (!m_reported_stand_ins.insert(asked.ToString() + "\n" + used).second) {
        return;
    }
    const std::string message = "The font face \"" + asked.ToString() + "\" is not found: \"" +
                                used + "\" is used in its place";
    Common::ReportWarning("SameFamily(asked, used)", 1790, kFile, "LoadFontForStyle",
                          message.c_str());
}

// Widens the search in rounds: a symbol family under its own name, the style itself with other
// families, the default style with the characters required, and last the default style without
// them. Success shows only in m_current_face, which stays empty when every round fails.
void FontState::BuildFallbackTextStyle(const iTextStyle& style) {
    SimpleTextStyle fallback;
    const ExclusionList excluded{"PackedFontLibrary"};
    const StringRef family = style.GetFontFace();
    if (IsSymbolFontName(family)) {
        fallback.SetFontFace(family);
        fallback.SetFontSize(style.GetFontSize());
        if (LoadFaceForStyle(fallback, true, excluded, nullptr)) {
            return;
        }
    }
    const std::vector<StringRef> candidates = RankFallbackFamilies(family);
    FontSupport::FontRequest filled;
    FillFontRequestFromStyle(style, filled, this, false);
    // Taken once from the original style and passed to the rounds below, because a substitute with
    // another family may have another font key and so other document characters.
    const FontSupport::CodePointSet coverage = filled.GetCoverage();
    // A style without a family cannot be copied; the default style stands in for it.
    if (!family.IsEmpty()) {
        SimpleTextStyle copy(style, UnitsFromPoints(style.GetFontSize()));
        copy.SetSmallCaps(false);
        // Class 0 is not a math class, so bold and italic of a math style do enter the request of
        // the copy.
        copy.SetTextClass(0);
        for (const StringRef& candidate : candidates) {
            copy.SetFontFace(candidate);
            if (LoadFaceForStyle(copy, false, excluded, &coverage)) {
                return;
            }
        }
    }
    for (const StringRef& candidate : candidates) {
        fallback.SetFontFace(candidate);
        if (LoadFaceForStyle(fallback, false, excluded, &coverage)) {
            return;
        }
    }
    // A face that lacks some of the characters is accepted here in preference to having no face.
    for (const StringRef& candidate : candidates) {
        fallback.SetFontFace(candidate);
        if (LoadFaceForStyle(fallback, true, excluded, nullptr)) {
            return;
        }
    }
}

std::shared_ptr<FT::FreeTypeFace> FontState::CurrentFontFace() {
    if (!m_current_face) {
        // Passing the current style is enough to force a load, since the early return in
        // LoadFontForStyle requires a face.
        LoadFontForStyle(m_current_style, false);
    }
    if (!m_current_face) {
        throw LayoutException("false", 1811, kFile, "CurrentFontFace",
                              "Cannot load font, and cannot find any fallback fonts.");
    }
    // The resolution is set only when it differs, so repeated calls leave a face that is already
    // right untouched.
    if (m_current_face->GetResolution() != PaginationContext::kResolution) {
        m_current_face->SetResolution(PaginationContext::kResolution);
    }
    return m_current_face;
}

// Leaves the current face and request alone. Coverage is not asked for, and a FreeTypeException
// from the lookup reaches the caller, unlike in LoadFaceForRequest.
std::shared_ptr<FT::FreeTypeFace> FontState::FindRealFaceForStyle(const iTextStyle& style) {
    FontSupport::FontRequest request;
    FillFontRequestFromStyle(style, request, this, true);
    request.ClearFuzzyName();
    request.SetRelaxedMatch();
    request.SetSkipCatchAll(true);
    const std::int32_t size = static_cast<std::int32_t>(std::nearbyint(64 * style.GetFontSize()));
    std::shared_ptr<FT::FreeTypeFace> face =
        Lookup(request, size, ExclusionList{StringRef("BoxFontLibrary")});
    // Excluding the box library is not enough, since another provider may also return a box face;
    // that counts as no face.
    return face && face->IsBoxFont() ? nullptr : face;
}

}  // namespace Layout
}  // namespace qel
