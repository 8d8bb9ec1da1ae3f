// Draws the input as one object of the layout output into a flow-to-PDF stream writing pages
// of a new in-memory document: the first byte picks how the bytes are drawn (as they are, as a
// raster image; with the first record type of an EMF; after a placeable WMF key; inside an
// "svg" element of the SVG namespace), the next bytes the object's description (size, crop,
// mirror, opacity, rotations, repeat counts, a tag and an image link), the rest are the object's
// bytes. The object is drawn twice, the second time from the stream's cache; the document is
// ended, saved and reopened.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Common/Exception.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzInput.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

constexpr std::size_t kDescriptionBytes = 16;

std::string ObjectBytes(std::uint8_t kind, std::string bytes) {
    switch (kind % 4) {
        case 1:
            if (bytes.size() < 8) {
                bytes.resize(8, '\0');
            }
            bytes[0] = 1;
            bytes[1] = bytes[2] = bytes[3] = 0;
            return bytes;
        case 2:
            return std::string("\xD7\xCD\xC6\x9A", 4) + bytes;
        case 3:
            return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">" + bytes +
                   "</svg>";
        default:
            return bytes;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::StartLibraryOnce();
    if (size < kDescriptionBytes) {
        return 0;
    }
    Fuzz::InputBytes input(data, size);
    const std::uint8_t kind = input.Byte();
    Layout::ObjectDescription object;
    object.m_width = input.Int16();
    object.m_height = input.Int16();
    const std::uint8_t flags = input.Byte();
    object.m_flags =
        flags & (Layout::ObjectDescription::kCrop | 0x4 | 0x8 |
                 Layout::ObjectDescription::kOpacity | Layout::ObjectDescription::kAxisAngles);
    for (float& crop : object.m_crop) {
        crop = input.Byte() / 255.0f;
    }
    object.m_opacity = input.Byte() / 255.0;
    object.m_rotation = input.Int16() / 8.0;
    for (double& angle : object.m_axis_angles) {
        angle = static_cast<std::int8_t>(input.Byte());
    }
    const std::uint8_t repeats = input.Byte();
    object.m_repeat_x = repeats % 7 - 3 == 0 ? 1 : repeats % 7 - 3;
    object.m_repeat_y = repeats / 7 % 7 - 3 == 0 ? 1 : repeats / 7 % 7 - 3;
    const std::string bytes = ObjectBytes(kind, input.Rest());
    object.m_data = reinterpret_cast<const unsigned char*>(bytes.data());
    object.m_data_length = static_cast<std::uint32_t>(bytes.size());

    PDF::PDFDoc doc;
    try {
        PDF::ElementWriter unused;
        PDF::FlowToPDFStream stream(&doc, &unused, 0, false);
        stream.AttachDocumentWriter();
        stream.BeginDocument();
        stream.BeginPage(24480, 31680);
        stream.MoveRelative(4000, 16000);
        if ((flags & 0x40) != 0) {
            stream.BeginTag("<<Figure::>>");
        }
        if ((flags & 0x80) != 0) {
            stream.HandleSignal("{{ImageURI}}http://example.org/");
        }
        stream.OnImage(object);
        stream.OnImage(object);
        stream.EndPage();
        stream.EndDocument();
    } catch (const Common::Exception&) {
    }
    Fuzz::SaveAndReopen(doc.GetSDFDoc(), 0);
    return 0;
}
