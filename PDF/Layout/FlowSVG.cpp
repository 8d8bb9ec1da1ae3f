// SVG drawings through the SVG kit.
#include "PDF/Layout/FlowSVG.h"

#include <exception>
#include <memory>
#include <new>

#include "Common/Exception.h"
#include "Common/StringList.h"
#include "Common/UString.h"
#include "Filters/ExtBufInputFilter.h"
#include "FontSupport/FontConfigFontSet.h"
#include "FontSupport/LibFontConfig.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/FontConfigFontProvider.h"
#include "PDF/Layout/FlowObjects.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/Layout/Private/SVGFontOutlines.h"
#include "PDF/Layout/SVGKit.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Runtime/Settings.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "FlowSVG";
const wchar_t* const kVirtualFile = L"__flow_to_pdf_stream_to_image_svg__";

// The kit takes its options as wide strings, while font names and paths arrive as UTF-8, so both
// pass through this conversion.
std::wstring Wide(const std::string& utf8) {
    return UString(StringRef(utf8)).ToWString();
}

// Tells the kit the drawing's fonts: every font file of the system font configuration, then
// every resource search path.
void SetFontOptions(iSVGKitContext& context) {
    // The braces delimit the values, so that a blank or comma inside one does not end it. The name
    // "Arial,Bold" with the path /f/ab.ttf becomes FontOutline={{Arial,Bold}={/f/ab.ttf}}.
    for (const SVGFontOutline& outline : FlowToPDFStream::CollectSVGFontOutlines()) {
        context.SetOption(L"FontOutline={{" + Wide(SVGFontOutlineName(outline.request)) + L"}={" +
                          Wide(outline.path) + L"}}");
    }
    for (const UString& path : Settings::GetResourceSearchPaths()) {
        context.SetOption(L"SearchPath={{" + Wide(path.ConvertToUtf8()) + L"}}");
    }
}

}  // namespace

std::vector<SVGFontOutline> FlowToPDFStream::CollectSVGFontOutlines() {
    std::vector<SVGFontOutline> outlines;
    // Without a usable font configuration the list is empty, which is no error: the drawing is
    // still converted, only without outline options.
    if (!WaitForFontConfig()) {
        return outlines;
    }
    const FcFontSet* const fonts = FontSupport::GetFontConfigFontSet();
    if (fonts == nullptr) {
        return outlines;
    }
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        // A pattern without a file name is skipped. The string found belongs to the pattern and
        // must not be freed here.
        if (FontSupport::LibFontConfig().FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) ==
            FcResultMatch) {
            outlines.push_back(
                {reinterpret_cast<const char*>(file), RequestFromPattern(fonts->fonts[i])});
        }
    }
    return outlines;
}

// Builds the name from the family, then weight, then slant. "Arial" with the words " Bold" and "
// Italic" gives "Arial,Bold,Italic"; an empty word adds no comma.
std::string SVGFontOutlineName(const FontSupport::FontRequest& request) {
    std::string name = request.GetFamilyName().ToString();
    // The font layer's words begin with a blank.
    for (const StringRef word : {request.GetWeightWord(), request.GetSlantWord()}) {
        if (!word.IsEmpty()) {
            name += ',';
            name += word.ToString().substr(1);
        }
    }
    return name;
}

Element* ConvertSVGToPDFPage(ElementBuilder& builder, PDFDoc& doc, const std::uint8_t* data,
                             std::size_t length, ObjectCacheEntry& entry, iSVGKit& kit) {
    // A drawing converted before is shown again from its form and stored scale; the data and the
    // kit are not touched.
    if (entry.mp_object != nullptr) {
        return builder.CreateImage(entry.mp_object,
                                   Matrix2D(entry.m_scale_x, 0, 0, entry.m_scale_y, 0, 0));
    }
    std::unique_ptr<iSVGKitContext> context = kit.CreateContext();
    if (context == nullptr) {
        throw std::bad_alloc();
    }
    try {
        // Set before any other call so that failures arrive as exceptions. The sequence below
        // relies on this: it uses the graphics handle without testing it.
        context->SetOption(L"errorpolicy=exception");
        SetFontOptions(*context);
        context->BeginDocument(L"", L"");
        // The page begins with no size; "adjustpage" in the fit below grows it to the drawing,
        // which is the size read back later.
        context->BeginPage(0, 0, L"");
        context->CreateVirtualFile(kVirtualFile, data, length, L"");
        const std::int32_t graphics = context->LoadGraphics(L"auto", kVirtualFile, L"");
        context->FitGraphics(graphics, 0, 0, L"adjustpage=true");
        context->CloseGraphics(graphics);
        context->EndPage(L"");
        context->DeleteVirtualFile(kVirtualFile);
        context->EndDocument(L"");
    } catch (const std::exception&) {
        // The kit's error is dropped: what it made, if anything, is read below.
        try {
            // The failure may have come before the virtual file was made or after it was deleted,
            // so this deletion can fail too and must not escape the handler.
            context->DeleteVirtualFile(kVirtualFile);
        } catch (const std::exception&) {
        }
    }
    const StringRef bytes = context->GetBuffer();
    if (bytes.IsEmpty()) {
        throw Common::Exception("page.IsValid()", 124, kFile, "ConvertSVGToPDFPage",
                                "The page does not exist");
    }
    // Declared after the context and so destroyed before it, while the owner of the bytes it was
    // opened on still exists.
    PDFDoc drawing(RefCountedPtr<SDF::SDFDoc>(
        new SDF::SDFDoc(std::make_unique<Filters::ExtBufInputFilter>(
                            reinterpret_cast<const std::uint8_t*>(bytes.Data()), bytes.Length()),
                        false)));
    if (drawing.GetPageTreeCount() < 1) {
        throw Common::Exception("page.IsValid()", 132, kFile, "ConvertSVGToPDFPage",
                                "The page does not exist");
    }
    const Page page = drawing.GetPage(1);
    const double width = page.GetPageWidth();
    const double height = page.GetPageHeight();
    // Written as a negation so that NaN is rejected as well; the sizes are divisors below.
    if (!(width > 0 && height > 0)) {
        throw Common::Exception("page.IsValid()", 139, kFile, "ConvertSVGToPDFPage",
                                "The page does not exist");
    }
    Element* const element = builder.CreateForm(page, doc.GetSDFDoc());
    // A page of 200 by 100 points gets the scales 0.005 and 0.01, which bring it to 1 by 1.
    const Matrix2D scale(1 / width, 0, 0, 1 / height, 0, 0);
    element->GetGState()->SetTransform(scale);
    // The entry is filled last: if an earlier step throws, it stays without an object and the next
    // call converts again.
    entry.mp_object = element->GetXObject();
    entry.m_scale_x = 1 / width;
    entry.m_scale_y = 1 / height;
    return element;
}

}  // namespace PDF
}  // namespace qel
