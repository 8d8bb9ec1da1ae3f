// A fake of the layout library's answer to the annotation text slot of the library services:
// each paragraph of the flow is one line of its runs' texts in Helvetica, at the size and in the
// colour of its first run, the first line's top at the top of the page; the first-line height
// is 1.2 sizes of the first paragraph. The page's size is kept for the tests to read.
#pragma once

#include <string>

#include "Common/ColorComponents.h"
#include "Common/UString.h"
#include "Layout/FlowDocument/FlowDocumentProvider.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "PDF/Annots/WidgetAppearance.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Runtime/LibraryServices.h"

namespace qel {
namespace PDF {
namespace testing {

struct FakeLayoutPage {
    double m_width = 0;
    double m_height = 0;
    int m_calls = 0;
};

inline FakeLayoutPage& LastFakeLayoutPage() {
    static FakeLayoutPage page;
    return page;
}

inline double FakeLayOutText(SDF::SDFDoc& doc, const Layout::iFlowDocumentProvider& flow,
                             ElementWriter& writer, double width, double height) {
    FakeLayoutPage& page = LastFakeLayoutPage();
    page.m_width = width;
    page.m_height = height;
    ++page.m_calls;
    constexpr std::int32_t kHelvetica = 4;
    const Font font = Annots::CreateBase14Font(doc, kHelvetica, false);
    ElementBuilder builder;
    double baseline = height;
    double first_line = -1;
    const Layout::DocumentSection& section = flow.GetFlowDocument().GetCurrentSection();
    for (const Layout::iContentElement* element = section.FirstChild(); element != nullptr;
         element = element->NextElement()) {
        const Layout::SimpleParagraph* paragraph = element->AsConst<Layout::SimpleParagraph>();
        if (paragraph == nullptr) {
            continue;
        }
        std::string text;
        const Layout::iTextStyle* style = nullptr;
        for (const Layout::iContentElement* child = paragraph->FirstChild(); child != nullptr;
             child = child->NextElement()) {
            if (const auto* run = child->AsConst<Layout::SimpleTextRun>()) {
                text += std::string(run->GetText().Data(), run->GetText().Length());
                style = style != nullptr ? style : run->GetTextStyle();
            }
        }
        const double size =
            style != nullptr && style->GetFontSize() > 0 ? style->GetFontSize() : 12;
        first_line = first_line < 0 ? 1.2 * size : first_line;
        baseline -= 1.2 * size;
        if (text.empty()) {
            continue;
        }
        Element* begin = builder.CreateTextBeginWithFont(font, size);
        const std::uint32_t colour = style != nullptr ? style->GetColor().m_color : 0;
        GState& gs = *begin->GetGState();
        gs.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
        gs.SetFillColor(ColorComponents(((colour >> 16) & 0xFF) / 255.0,
                                        ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0,
                                        0));
        writer.WriteElement(*begin);
        Element* run = builder.CreateUnicodeTextRun(UString(StringRef(text)), font);
        run->SetTextMatrix(1, 0, 0, 1, 0, baseline + 0.2 * size);
        writer.WriteElement(*run);
        writer.WriteElement(*builder.CreateTextEnd());
    }
    return first_line;
}

// Installs the fake for the scope, with the services installed before it.
class ScopedTextLayoutFake {
public:
    ScopedTextLayoutFake() : m_saved(GetLibraryServices()) {
        LibraryServices services = m_saved;
        services.m_layout_text_appearance = &FakeLayOutText;
        InstallLibraryServices(services);
        LastFakeLayoutPage() = FakeLayoutPage();
    }
    ~ScopedTextLayoutFake() { InstallLibraryServices(m_saved); }
    ScopedTextLayoutFake(const ScopedTextLayoutFake&) = delete;
    ScopedTextLayoutFake& operator=(const ScopedTextLayoutFake&) = delete;

private:
    LibraryServices m_saved;
};

}  // namespace testing
}  // namespace PDF
}  // namespace qel
