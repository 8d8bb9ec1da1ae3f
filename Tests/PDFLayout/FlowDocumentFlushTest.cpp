// The flow output's save of a growing document at page ends: off by default, once every
// FlowToPDFStream::kFlushObjectCount added objects when on, and off for good after a failed save.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Common/StringRef.h"
#include "Common/UString.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace PDF {
namespace {

// Adds objects until the document's object table holds `size` entries.
void GrowTo(SDF::SDFDoc& doc, std::uint32_t size) {
    while (doc.GetXRef().GetSize() < size) {
        doc.CreateIndirectName("Filler");
    }
    ASSERT_EQ(size, doc.GetXRef().GetSize());
}

std::string FilePath(SDF::SDFDoc& doc) {
    return doc.GetFilePath().ConvertToUtf8();
}

TEST(FlowDocumentFlush, SavesOnceTheAddedObjectsReachTheCount) {
    PDFDoc pdf;
    SDF::SDFDoc& doc = pdf.GetSDFDoc();
    ElementWriter writer;
    FlowToPDFStream stream(&pdf, &writer, 0, false);
    EXPECT_FALSE(stream.IsDocumentFlushOn());
    SDF::Obj* early = doc.CreateIndirectName("Early");
    stream.SetDocumentFlush(true);
    GrowTo(doc, FlowToPDFStream::kFlushObjectCount - 1);
    stream.FlushDocument();
    EXPECT_EQ("", FilePath(doc));
    GrowTo(doc, FlowToPDFStream::kFlushObjectCount);
    stream.FlushDocument();
    const std::string saved = FilePath(doc);
    ASSERT_NE("", saved);
    EXPECT_TRUE(stream.IsDocumentFlushOn());
    std::string check;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check '" + saved + "'", check)) << check;
    // An unloaded object is read again from the saved file.
    EXPECT_EQ(std::string("Early"), early->GetName());

    // The next save waits for as many objects again; then it appends to the same file.
    const auto size = std::filesystem::file_size(saved);
    GrowTo(doc, 2 * FlowToPDFStream::kFlushObjectCount - 1);
    stream.FlushDocument();
    EXPECT_EQ(size, std::filesystem::file_size(saved));
    // A page end saves.
    GrowTo(doc, 2 * FlowToPDFStream::kFlushObjectCount);
    stream.BeginPage(24480, 31680);
    stream.EndPage();
    EXPECT_EQ(saved, FilePath(doc));
    EXPECT_LT(size, std::filesystem::file_size(saved));
}

TEST(FlowDocumentFlush, AFailedSaveStopsLaterOnes) {
    TestSupport::TempFolder folder;
    PDFDoc pdf;
    SDF::SDFDoc& doc = pdf.GetSDFDoc();
    ElementWriter writer;
    FlowToPDFStream stream(&pdf, &writer, 0, false);
    stream.SetDocumentFlush(true);
    const std::string missing = folder.At("missing/out.pdf");
    doc.SetFilePath(UString(StringRef(missing)));
    GrowTo(doc, FlowToPDFStream::kFlushObjectCount);
    EXPECT_NO_THROW(stream.FlushDocument());
    EXPECT_FALSE(stream.IsDocumentFlushOn());
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A path that could be written now is not: the flush stays off.
    const std::string good = folder.At("out.pdf");
    doc.SetFilePath(UString(StringRef(good)));
    GrowTo(doc, 2 * FlowToPDFStream::kFlushObjectCount);
    stream.FlushDocument();
    EXPECT_FALSE(std::filesystem::exists(good));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
