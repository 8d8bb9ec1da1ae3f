// What the tests that draw field appearances share: the fixture under which fonts are ready as
// after the library's start, the drawn content of a widget and the texts it shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/GState.h"
#include "PDF/DocumentServices.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/Base14Substitutes.h"
#include "PDF/Font/CharCodeIterator.h"
#include "PDF/Font/Font.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace PDF {

// The fonts as the library's start makes them ready: the metric tables of the standard fonts,
// the FreeType library, the document services with the built-in resources document (the
// programs of the standard fonts), and the testing faces in place of the system's fonts, so
// that fonts made for appearances measure and draw with real faces.
class StandardFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fnt::BuildBase14Metrics();
        // Kept for the rest of the run, as the library's start keeps it.
        if (FT::GetFreeTypeLibrary() == nullptr) {
            FT::CreateFreeTypeLibrary(UString(), nullptr);
        }
        InstallDocumentServices();
        GetResourcesDoc();
        m_faces = std::make_unique<TestSupport::TestingFaceProvider>();
        m_provider = std::make_unique<TestSupport::ScopedTestingFontProvider>(*m_faces);
    }
    void TearDown() override {
        m_provider.reset();
        Fnt::ReleaseBase14FontCache();
        ReleaseResourcesDoc();
        SDF::ClearDocumentServices();
        m_faces.reset();
    }

private:
    std::unique_ptr<TestSupport::TestingFaceProvider> m_faces;
    std::unique_ptr<TestSupport::ScopedTestingFontProvider> m_provider;
};

// The decoded bytes of the stream; empty for none or no stream.
inline std::string StreamBytes(const SDF::Obj* stream) {
    if (stream == nullptr || !stream->IsStream()) {
        return std::string();
    }
    std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
    Filters::FilterReader reader(decoded.get());
    std::string bytes;
    char step[256];
    while (const std::uint32_t n = reader.Read(step, sizeof step)) {
        bytes.append(step, n);
    }
    return bytes;
}

// The decoded bytes of the widget's normal appearance ("AP" "N" as one stream).
inline std::string NormalAppearance(const SDF::Obj* widget) {
    return StreamBytes(widget->FindObjWithPath("AP/N"));
}

// The texts of the text runs of the form XObject's content (its own resources), each run's
// codes mapped to Unicode through its font, in UTF-8; the runs of nested forms are not read.
inline std::vector<std::string> ShownTexts(SDF::Obj* form) {
    std::vector<std::string> texts;
    if (form == nullptr || !form->IsStream()) {
        return texts;
    }
    ElementReader reader;
    reader.Begin(form, form->FindObj(SDF::Name("Resources")));
    for (Element* element = reader.Next(); element != nullptr; element = reader.Next()) {
        if (element->GetType() != Element::e_text) {
            continue;
        }
        const Font font = element->GetGState()->GetFont();
        UString text;
        for (CharCodeIterator it = element->CharactersBegin(); !it.AtEnd(); it.Next()) {
            std::uint16_t units[4];
            std::int32_t count = 0;
            if (font.MapToUnicode(it.GetCode(), units, 4, count)) {
                for (std::int32_t i = 0; i < count; ++i) {
                    text.PushBack(units[i]);
                }
            }
        }
        texts.push_back(text.ConvertToUtf8());
    }
    reader.End();
    return texts;
}

// Whether one text run of the widget's normal appearance shows the text.
inline bool ShowsText(SDF::Obj* widget, const std::string& text) {
    const std::vector<std::string> texts = ShownTexts(widget->FindObjWithPath("AP/N"));
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace PDF
}  // namespace qel
