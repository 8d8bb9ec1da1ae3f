// Black-box test that the text-editing engine, which the program starts, leaves nothing of its
// own in the program's outputs (its scratch resources, font marks and marked content) and no
// autosave file beside the input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "SamplePdf.h"
#include "Tests/Common/RunCommand.h"

namespace qel {
namespace {
using namespace testing_support;

TEST(EngineTrace, OutputsCarryNothingOfTheEngine) {
    ScratchFolder folder;
    WriteSamplePdf(folder.At("a3.pdf"), Pages("A", 3));
    WriteSamplePdf(folder.At("b2.pdf"), Pages("B", 2));
    const ProgramResult result =
        RunProgram(folder.Path(), {"-m", "a3.pdf", "b2.pdf,2", "-o", "out.pdf"});
    ASSERT_EQ(0, result.status) << result.output;
    EXPECT_TRUE(PassesQpdfCheck(folder.At("out.pdf")));
    // Every object uncompressed, so that no stream hides a mark.
    std::string bytes;
    ASSERT_EQ(0, Testing::RunCommand(
                     "qpdf --qdf --object-streams=disable " + folder.At("out.pdf") + " -", bytes));
    for (const char* mark : {"__MorvatScratch", "QelFont", "MorvatObject"}) {
        EXPECT_EQ(std::string::npos, bytes.find(mark)) << mark;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("(autosave)"))
            << entry.path();
    }
}

}  // namespace
}  // namespace qel
