// Plays the input as a script of layout output into a flow-to-PDF stream on a new in-memory
// document: the first byte picks appearance, stream or document mode; then each operation byte
// is followed by its arguments: tag texts and signals (markers with texts from the input, JSON
// payloads among them), path operations with offsets from the input, paint changes, clips,
// transforms and page ends. At most kMaxOperations operations and kMaxPages pages are played;
// the pages are ended, the document ended, saved and reopened.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::uint32_t kMaxOperations = 4000;
constexpr std::int32_t kMaxPages = 8;
constexpr std::size_t kMaxTextBytes = 256;

// Play picks an entry with a byte modulo 12, the length of this array, so adding or removing an
// entry means changing that number too. One marker has no closing braces; whether any follow
// depends on the script's text.
const char* const kMarkers[] = {
    "{{URL}}",      "{{REF}}",         "{{URL_END}}",    "{{REF_END}}", "{{version}}",  "{{lang}}",
    "{{metadata}}", "{{NumberOfPages", "{{comment_bb}}", "{{comment}}", "{{ImageURI}}", "",
};
// Indexed modulo 6 in Play, which has to match the number of entries.
const char* const kTagPrefixes[] = {"<<", "<<&", "<<*", "<<#", "<<@", ""};
// The clip and transform cases share these four labels, so a pop can name a label pushed earlier,
// one pushed by the other kind, or one not pushed at all.
const char* const kLabels[] = {"a", "b", "c", "page_content_clipping"};

// Cursor over the input bytes, which it borrows, so they must outlive it. Reading past the end
// gives zeros instead of failing: an operation cut off by the end of the input still runs, with
// zeros for the arguments it lacks.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool AtEnd() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::int32_t Int() {
        // The narrowing to 16 bits makes the upper half of the range negative: two bytes of 0xFF
        // give 65535, returned as -1. Results run from -32768 to 32767.
        const std::uint32_t value = Byte() | (Byte() << 8);
        return static_cast<std::int16_t>(value);
    }
    // A text of a length byte's bytes.
    std::string Text() {
        std::size_t length = Byte();
        if (length > kMaxTextBytes) {
            length = kMaxTextBytes;
        }
        std::string text;
        // The end check keeps Byte() from padding the text with zeros: a length byte of 5 with two
        // bytes left gives a text of two bytes.
        while (length-- > 0 && !AtEnd()) {
            text += static_cast<char>(Byte());
        }
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// A path of one rectangle and one line, from the script.
std::vector<Layout::uStreamContent> PathUnits(Script& script) {
    // The clip cases of Play write this count of five out again for their spans, so the numbers
    // must change together.
    std::vector<Layout::uStreamContent> units(5);
    units[0].m_op_and_int = {Layout::eRectRelative, 0};
    for (std::uint32_t word = 2; word < 6; ++word) {
        Layout::WriteWord(units.data(), word, script.Int());
    }
    units[3].m_op_and_int = {Layout::eLineRelative, 0};
    Layout::WriteWord(units.data(), 8, script.Int());
    Layout::WriteWord(units.data(), 9, script.Int());
    units[4].m_op_and_int = {Layout::eClosePath, 0};
    return units;
}

// The page state goes back through page_open so that the caller knows whether a page is left to
// end. Exceptions from the stream are not caught here; they stop the script.
void Play(Script& script, PDF::FlowToPDFStream& stream, bool& page_open) {
    // Counts pages begun, not pages open, so ending a page does not free a place under kMaxPages.
    std::int32_t pages = 0;
    for (std::uint32_t n = 0; n < kMaxOperations && !script.AtEnd(); ++n) {
        const std::uint8_t op = script.Byte();
        // Byte 45 selects case 5, for example. Changing the modulus gives existing inputs a
        // different meaning.
        switch (op % 20) {
            case 0:
                // A refused page start reads no size, so the bytes after it are taken as the next
                // operations. An accepted width lies between -8288 and 57247, a height between
                // -1088 and 64447.
                if (!page_open && pages < kMaxPages) {
                    stream.BeginPage(24480 + script.Int(), 31680 + script.Int());
                    page_open = true;
                    ++pages;
                }
                break;
            case 1:
                if (page_open) {
                    stream.EndPage();
                    page_open = false;
                }
                break;
            case 2:
            case 3: {
                const std::string text =
                    std::string(kTagPrefixes[script.Byte() % 6]) + script.Text();
                if (op % 20 == 2) {
                    stream.BeginTag(text);
                } else {
                    stream.EndTag(text);
                }
                break;
            }
            // Both values do the same, which gives signals twice the share of operation bytes that
            // a single case has.
            case 4:
            case 5: {
                const std::string text = std::string(kMarkers[script.Byte() % 12]) + script.Text();
                stream.HandleSignal(text);
                break;
            }
            case 6:
                stream.MoveRelative(script.Int(), script.Int());
                break;
            case 7:
                stream.LineRelative(script.Int(), script.Int());
                break;
            case 8: {
                // A braced list is evaluated from left to right, so the values keep their order in
                // the input.
                const std::int32_t values[6] = {script.Int(), script.Int(), script.Int(),
                                                script.Int(), script.Int(), script.Int()};
                stream.CurveRelative(values);
                break;
            }
            case 9: {
                const std::int32_t values[4] = {script.Int(), script.Int(), script.Int(),
                                                script.Int()};
                stream.QuadCurveRelative(values);
                break;
            }
            case 10: {
                Layout::ArcSegment arc;
                arc.m_rx = script.Int();
                arc.m_ry = script.Int();
                arc.m_dx = script.Int();
                arc.m_dy = script.Int();
                arc.m_rotation = script.Int() / 100.0;
                arc.m_arc_kind = script.Byte() % 6;
                stream.ArcRelative(arc);
                break;
            }
            case 11:
                stream.RectRelative(script.Int(), script.Int(), script.Int(), script.Int());
                break;
            case 12:
                stream.ClosePath();
                break;
            case 13: {
                // Three bytes fill the top two and the lowest byte of the colour; bits 8 to 15
                // stay zero. Three bytes of 0xFF give 0xFFFF00FF.
                const std::uint32_t argb =
                    (script.Byte() << 24) | (script.Byte() << 16) | script.Byte();
                if (script.Byte() % 2 == 0) {
                    stream.SetFillColor(argb);
                } else {
                    stream.SetStrokeColor(argb);
                }
                stream.SetLineWidth(script.Int());
                stream.SetLineJoin(script.Byte() % 5);
                stream.SetLineStartCap(script.Byte() % 5);
                stream.SetBlendMode(script.Byte() % 11);
                break;
            }
            case 14: {
                // Both numbers are read even if the span then takes none or one of them. The
                // modulo 3 keeps its length within the array's two entries.
                const std::int32_t dashes[2] = {script.Int(), script.Int()};
                stream.SetDashArray(Layout::Int32Span(dashes, script.Byte() % 3));
                break;
            }
            case 15: {
                // The local vector keeps the units alive while the span refers to them. Its
                // numbers are read from the script even when the next byte is even and the clip
                // path is empty.
                const std::vector<Layout::uStreamContent> units = PathUnits(script);
                stream.SetClipPath(
                    Layout::ElementSpan(units.data(), script.Byte() % 2 == 0 ? 0 : 5));
                break;
            }
            case 16: {
                const char* const label = kLabels[script.Byte() % 4];
                const std::vector<Layout::uStreamContent> units = PathUnits(script);
                stream.PushClipPath(label,
                                    Layout::ElementSpan(units.data(), script.Byte() % 2 ? 5 : 0));
                break;
            }
            case 17:
                stream.PopClipPath(kLabels[script.Byte() % 4]);
                break;
            case 18: {
                // Dividing by 64 gives the first four numbers fractions and a range of about -512
                // to 512, with 64 read as 1.0; the last two stay whole.
                const Matrix2D m(script.Int() / 64.0, script.Int() / 64.0, script.Int() / 64.0,
                                 script.Int() / 64.0, script.Int(), script.Int());
                stream.PushTransform(kLabels[script.Byte() % 4], m);
                break;
            }
            case 19:
                stream.PopTransform(kLabels[script.Byte() % 4]);
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::StartLibraryOnce();
    if (size == 0) {
        return 0;
    }
    Script script(data, size);
    // Mode 0 draws into a stream the writer begins here, mode 2 attaches the document writer, and
    // mode 1 does neither.
    const std::uint8_t mode = script.Byte() % 3;
    PDF::PDFDoc doc;
    try {
        PDF::ElementWriter writer;
        if (mode == 0) {
            writer.BeginNewStream(doc.GetSDFDoc(), false);
        }
        {
            // The inner block destroys the stream, which was given the writer's address, before
            // the writer is ended.
            PDF::FlowToPDFStream stream(&doc, &writer, 0, mode == 0);
            if (mode == 2) {
                stream.AttachDocumentWriter();
            }
            stream.BeginDocument();
            bool page_open = false;
            // Catching here lets the writer's own stream still be ended in mode 0 after a failed
            // operation; the page and document ends are skipped then.
            try {
                Play(script, stream, page_open);
                // In mode 0 the page end is called even if the script left no page open.
                if (page_open || mode == 0) {
                    stream.EndPage();
                }
                stream.EndDocument();
            } catch (const Common::Exception&) {
            }
        }
        if (mode == 0) {
            writer.End();
        }
    } catch (const Common::Exception&) {
    }
    // Reached after a caught exception too, so a partly written document is also saved and
    // reopened.
    Fuzz::SaveAndReopen(doc.GetSDFDoc(), 0);
    return 0;
}
