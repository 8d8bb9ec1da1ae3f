// A full save of a document read from a file gives back the streams that it loads only for its
// own walks and writing: the bytes are those of a save that keeps them, and what a caller loaded
// or changed before the save stays in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Common/Exception.h"
#include "DocTestSupport.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Array.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImplSave.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SaveFlags.h"

namespace qel {
namespace SDF {
namespace {

// An output that fails once more than `limit` bytes were written into it.
class FailingOutput : public Filters::MemoryFilter {
public:
    explicit FailingOutput(std::uint64_t limit) : MemoryFilter(64, false), m_limit(limit) {}
    std::uint64_t Consume(std::uint64_t n) override {
        const std::uint64_t taken = MemoryFilter::Consume(n);
        if (Count() > m_limit) {
            throw Common::FormatException("false", 0, "Tests", "Consume", "Disk full");
        }
        return taken;
    }

private:
    std::uint64_t m_limit;
};

std::string Stream(std::uint32_t number, const std::string& dict, const std::string& data) {
    return std::to_string(number) + " 0 obj\n<< " + dict + " /Length " +
           std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

// One page whose content is stream 4 and stream 8; its form XObject 5 is the only way to the
// font 6; stream 7 is reached by nothing; stream 9 is the page's thumbnail. The catalog's
// metadata stream 10 takes its length from the number 11, which only the font refers to
// otherwise: packed into an object stream and given back, it is read again when stream 10 is
// written. The page's piece information holds the numbers 12 to 161, more than one object stream
// takes: the first hundred are packed while the walk goes on, and the thumbnail, walked after
// them, takes its length from the first of them.
void WriteFile(testing::TestPDF& pdf) {
    pdf.Write("%PDF-1.7\n");
    pdf.Define(1, "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Metadata 10 0 R >>\nendobj\n");
    pdf.Define(2, "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    pdf.Define(3,
               "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 8 0 "
               "R] /Resources << /XObject << /X1 5 0 R >> >> /Thumb 9 0 R /PieceInfo 162 0 R "
               ">>\nendobj\n");
    pdf.Define(4, Stream(4, "", "BT (page) Tj ET"));
    pdf.Define(5, Stream(5,
                         "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources "
                         "<< /Font << /F1 6 0 R >> >>",
                         "BT /F1 1 Tf (form) Tj ET"));
    pdf.Define(6,
               "6 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Widths 11 0 R "
               ">>\nendobj\n");
    pdf.Define(7, Stream(7, "", "nobody reads this"));
    pdf.Define(8, Stream(8, "", "q Q"));
    pdf.Define(
        9, "9 0 obj\n<< /Width 1 /Height 1 /Length 12 0 R >>\nstream\nthumb\nendstream\nendobj\n");
    pdf.Define(10,
               "10 0 obj\n<< /Type /Metadata /Length 11 0 R >>\nstream\nmeta\nendstream\nendobj\n");
    pdf.Define(11, "11 0 obj\n4\nendobj\n");
    std::string pieces = "162 0 obj\n[";
    for (std::uint32_t n = 12; n <= 161; ++n) {
        pdf.Define(
            n, std::to_string(n) + " 0 obj\n" + (n == 12 ? "5" : std::to_string(n)) + "\nendobj\n");
        pieces += std::to_string(n) + " 0 R ";
    }
    pdf.Define(162, pieces + "]\nendobj\n");
    pdf.Open();
    Obj& trailer = pdf.Trailer();
    trailer.Put(Name("Root"), pdf.Impl().GetXRef().GetEntry(1));
    // A fixed file identifier: two saves of the same objects write the same bytes.
    const std::uint8_t id[] = "0123456789abcdef";
    Array* ids = trailer.PutArray("ID");
    ids->PushBackString(id, 16);
    ids->PushBackString(id, 16);
}

std::string Saved(testing::TestPDF& pdf, std::uint32_t flags) {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    SaveToBuffer(pdf.Doc(), bytes, size, flags, nullptr, "%PDF-1.7");
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

class SaveStreamReleaseTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SaveStreamReleaseTest, ReleasedStreamsGiveTheBytesOfASaveThatKeepsThem) {
    // The same document with every object loaded before its saves: nothing is given back.
    testing::TestPDF kept;
    WriteFile(kept);
    for (std::uint32_t n = 1; n <= 162; ++n) {
        kept.Impl().GetXRef().GetEntry(n)->GetRefObj();
    }
    kept.Impl().GetXRef().GetEntry(9)->PutNumber("Width", 2);

    testing::TestPDF pdf;
    WriteFile(pdf);
    XRefTable& table = pdf.Impl().GetXRef();
    // Loaded by the caller before the save, and changed before it.
    Obj* const held = table.GetEntry(8)->GetRefObj();
    table.GetEntry(9)->PutNumber("Width", 2);

    EXPECT_EQ(Saved(kept, GetParam()), Saved(pdf, GetParam()));
    EXPECT_FALSE(table.GetEntry(4)->IsLoaded());
    EXPECT_FALSE(table.GetEntry(5)->IsLoaded());
    EXPECT_EQ(held, table.GetEntry(8)->GetRefObj());
    EXPECT_EQ(2, table.GetEntry(9)->FindObj(Name("Width"))->GetNumber());
    // Read again from the bytes written, and the font found through the released form.
    EXPECT_EQ("BT (page) Tj ET", testing::StreamData(*table.GetEntry(4)));
    EXPECT_EQ("BT /F1 1 Tf (form) Tj ET", testing::StreamData(*table.GetEntry(5)));
    EXPECT_STREQ("Helvetica", table.GetEntry(6)->FindObj(Name("BaseFont"))->GetName());
    EXPECT_TRUE(table.GetEntry(7)->IsFree());
    EXPECT_EQ("meta", testing::StreamData(*table.GetEntry(10)));
    EXPECT_EQ("thumb", testing::StreamData(*table.GetEntry(9)));
    if ((GetParam() & SaveFlags::e_pdf14_syntax) == 0) {
        // Packed while the walk went on and given back, but for the length that a stream reads.
        EXPECT_FALSE(table.GetEntry(50)->IsLoaded());
        EXPECT_TRUE(table.GetEntry(12)->IsLoaded());
    }

    // Saved again, now from the first output, the two documents still write the same bytes.
    EXPECT_EQ(Saved(kept, GetParam()), Saved(pdf, GetParam()));
}

// Object streams and a cross-reference stream, and every object written on its own.
INSTANTIATE_TEST_SUITE_P(Layouts, SaveStreamReleaseTest,
                         ::testing::Values(SaveFlags::e_prune_unused,
                                           SaveFlags::e_prune_unused | SaveFlags::e_pdf14_syntax));

// A save that fails after streams were given back leaves them to be read from the input again.
TEST(SaveStreamReleaseFailureTest, FailedSaveReadsReleasedStreamsFromTheInput) {
    testing::TestPDF pdf;
    WriteFile(pdf);
    DocImpl& doc = pdf.Impl();
    const std::string complete = Saved(pdf, SaveFlags::e_pdf14_syntax);
    doc.UnloadUnchangedObjects();
    // The next save writes the same bytes up to object 7, which it leaves out: it fails after
    // streams 4 and 5 were written and given back.
    const std::size_t font = complete.find("6 0 obj");
    ASSERT_NE(std::string::npos, font);
    FailingOutput output(font + 10);
    EXPECT_THROW(SaveToStreamImpl(doc, doc.GetSaveState(), output,
                                  SaveFlags::e_prune_unused | SaveFlags::e_pdf14_syntax, nullptr,
                                  "%PDF-1.4", nullptr),
                 Common::Exception);
    EXPECT_FALSE(doc.GetXRef().GetEntry(4)->IsLoaded());
    EXPECT_EQ("BT (page) Tj ET", testing::StreamData(*doc.GetXRef().GetEntry(4)));
    EXPECT_EQ("BT /F1 1 Tf (form) Tj ET", testing::StreamData(*doc.GetXRef().GetEntry(5)));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
