// Opens the input as a document and, on its first pages (at most kMaxPages pages and kMaxAnnots
// annotations each), resolves the text style of every free text (colours, font name and size,
// the default style and the style its appearance draws), lays its contents out into a new
// appearance and refreshes free texts and redactions, their plain and rich text laid out by the
// layout engine as the program installs it; turns the image data of an annotation into
// its appearance; compares each annotation with the one before it as the XFDF merge does (widget
// DAs, default styles, appearance against the regenerated one); reads the glyph metrics of the Type
// 3 fonts of the page's resources; then saves the document and reopens it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/AppearanceComparisons.h"
#include "PDF/Annots/FreeTextLayout.h"
#include "PDF/Annots/ImageDataAppearance.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Font/Font.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Text/Type3GlyphMetrics.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::int32_t kMaxPages = 20;
constexpr std::uint32_t kMaxAnnots = 50;
constexpr std::uint32_t kMaxType3Fonts = 10;

void StyleAndLayout(const PDF::Annots::FreeText& annot, SDF::SDFDoc& doc) {
    annot.GetTextColor();
    annot.GetLineColor();
    annot.GetFontName();
    const double size = annot.GetFontSize();
    PDF::Annots::FreeText::GetAppearanceOrDefaultStyle(annot.GetSDFObj());
    annot.GetOrGenerateDefaultStyle();
    PDF::Annots::TextAppearanceStyle style;
    style.m_font_size = size;
    PDF::ElementWriter writer;
    PDF::ElementBuilder builder;
    writer.BeginNewStream(doc, true);
    PDF::Annots::GenerateTextAppearanceWithStyle(annot.GetSDFObj(), annot.GetRect(),
                                                 annot.GetContents(), writer, builder, doc, style,
                                                 ColorComponents(0, 0, 0, 0));
}

void CompareWithPrevious(SDF::Obj* previous, SDF::Obj* annot) {
    PDF::CompareWidgetDA(previous, annot);
    PDF::CompareDefaultStyles(previous, annot);
    PDF::CompareAppearancePresence(previous, annot);
}

void ReadType3Fonts(const PDF::Page& page) {
    SDF::Obj* fonts = page.GetSDFObj()->FindObjWithPath("Resources/Font");
    if (!SDF::ObjIsDict(fonts)) {
        return;
    }
    std::uint32_t read = 0;
    for (SDF::DictIterator it = fonts->DictBegin(); it.HasNext() && read < kMaxType3Fonts;
         it.Next()) {
        try {
            SDF::Obj* dict = fonts->FindObj(*it.Key());
            SDF::Obj* subtype =
                SDF::ObjIsDict(dict) ? dict->FindObj(SDF::Name("Subtype")) : nullptr;
            if (subtype == nullptr || !subtype->IsName() ||
                std::string(subtype->GetName()) != "Type3") {
                continue;
            }
            ++read;
            const PDF::Font font(dict);
            PDF::AreAllType3GlyphsEmpty(font);
            for (std::uint32_t code = 0; code < 256; ++code) {
                double advance[2] = {0, 0};
                PDF::Rect box;
                bool coloured = false;
                PDF::GetType3GlyphMetrics(font, code, advance, box, coloured);
            }
        } catch (const Common::Exception&) {
        }
    }
}

void Exercise(SDF::SDFDoc& doc) {
    PDF::PDFDoc pdf(&doc);
    const std::int32_t count = pdf.GetPageTreeCount();
    for (std::int32_t n = 1; n <= count && n <= kMaxPages; ++n) {
        try {
            const PDF::Page page = pdf.GetPage(n);
            ReadType3Fonts(page);
            const std::uint32_t annots = page.GetNumAnnots();
            SDF::Obj* previous = nullptr;
            for (std::uint32_t i = 0; i < annots && i < kMaxAnnots; ++i) {
                try {
                    SDF::Obj* annot = page.GetAnnot(i);
                    if (!SDF::ObjIsDict(annot)) {
                        continue;
                    }
                    PDF::IMPL_QEL_FDFDocPutAP(doc, annot);
                    if (previous != nullptr) {
                        CompareWithPrevious(previous, annot);
                    }
                    previous = annot;
                    const PDF::Annots::FreeText free_text(annot);
                    const PDF::Annot::Type type = free_text.GetType();
                    if (type == PDF::Annot::e_free_text) {
                        StyleAndLayout(free_text, doc);
                    }
                    if (type == PDF::Annot::e_free_text || type == PDF::Annot::e_redact) {
                        free_text.RefreshAppearanceWithDefaults();
                    }
                } catch (const Common::Exception&) {
                }
            }
        } catch (const Common::Exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return qel::Fuzz::OpenWorkSaveReopen(data, size, Exercise);
}
