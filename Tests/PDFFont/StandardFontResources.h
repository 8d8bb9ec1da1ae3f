// Tests over a resources document of five standard fonts (Helvetica, Helvetica-Bold,
// Helvetica-Oblique, Times-Italic and Symbol, the programs of fonts-urw-base35), installed
// through the document services for each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PDF/Font/Base14Substitutes.h"
#include "SDF/DocumentServices.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace PDF {
namespace testing {

// Builds a small PDF in memory before a test and hands it out through a callback for as long as
// the test runs. SetUp writes a dictionary, a descriptor and an embedded program per font, lists
// them by name under /F, then registers the callback. The callback has no fixture object, so it
// reaches the document through a static pointer that TearDown resets. A derived fixture that
// overrides SetUp or TearDown must call these too.
class StandardFontResources : public ::testing::Test {
protected:
    void SetUp() override {
        gl_resources = &m_resources;
        const struct {
            const char* name;
            const char* file;
        } fonts[] = {{"Helvetica", "NimbusSans-Regular"},
                     {"Helvetica-Bold", "NimbusSans-Bold"},
                     {"Helvetica-Oblique", "NimbusSans-Italic"},
                     {"Times-Italic", "NimbusRoman-Italic"},
                     {"Symbol", "StandardSymbolsPS"}};
        std::string names;
        // Each font takes three consecutive object numbers: Helvetica has 2, 3 and 4,
        // Helvetica-Bold starts at 5 and Symbol at 14.
        std::uint32_t number = 2;
        for (const auto& font : fonts) {
            m_resources
                .Object(number, "<< /Type /Font /Subtype /Type1 /BaseFont /" +
                                    std::string(font.name) + " /FontDescriptor " +
                                    std::to_string(number + 1) + " 0 R >>")
                .Object(number + 1, "<< /Type /FontDescriptor /FontName /" +
                                        std::string(font.name) + " /Flags 32 /FontFile " +
                                        std::to_string(number + 2) + " 0 R >>")
                .Stream(number + 2, "",
                        TestSupport::ReadFile(std::string(URW_FONT_DIR) + "/" + font.file + ".t1"));
            // Gathers the /F entries, such as "/Helvetica 2 0 R ", which point at the font
            // dictionaries.
            names += "/" + std::string(font.name) + " " + std::to_string(number) + " 0 R ";
            number += 3;
        }
        m_resources.Open("/F << " + names + ">>");
        SDF::DocumentServices services;
        services.m_use_resources_doc = &UseResources;
        SDF::InstallDocumentServices(services);
    }
    void TearDown() override {
        // Runs while the document still exists: m_resources is destroyed with the fixture, after
        // TearDown.
        Fnt::ReleaseBase14FontCache();
        SDF::ClearDocumentServices();
        gl_resources = nullptr;
    }

    static void UseResources(const std::function<void(SDF::SDFDoc*)>& use) {
        // The callback runs even without a document and then receives null.
        use(gl_resources != nullptr ? &gl_resources->Doc() : nullptr);
    }

    static FontTestDoc* gl_resources;
    FontTestDoc m_resources;
};

inline FontTestDoc* StandardFontResources::gl_resources = nullptr;

}  // namespace testing
}  // namespace PDF
}  // namespace qel
