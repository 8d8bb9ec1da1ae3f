// Image XObjects from raw samples: the encoder the hints or the defaults choose, the common
// entries of the image dictionary, images of data already encoded and masks from pixels.
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Filters/CCITTFaxEncode.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/FlateEncode.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Image/Image.h"
#include "PDF/Image/Private/ImageEncoders.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Image/Image";
constexpr std::uint32_t kFlateBufferSize = 4096;
constexpr std::uint32_t kCCITTBufferSize = 65536;

// The encoder the hints name: the name itself or the first element of an array; none for
// other objects.
const char* HintName(const SDF::Obj* hints) {
    if (hints == nullptr || hints->IsFree()) {
        return nullptr;
    }
    if (hints->IsName()) {
        return hints->GetName();
    }
    if (hints->IsArray() && hints->Size() > 0 && hints->GetAt(0)->IsName()) {
        return hints->GetAt(0)->GetName();
    }
    return nullptr;
}

bool Is(const char* name, const char* text) {
    return name != nullptr && std::strcmp(name, text) == 0;
}

// The number of the array [/<encoder> /<key> n], or `absent` for any other form.
double OnlyOption(const SDF::Obj& hints, const char* key, double absent) {
    if (!hints.IsArray() || hints.Size() != 3) {
        return absent;
    }
    const SDF::Obj* const name = hints.GetAt(1);
    if (!name->IsName() || std::strcmp(name->GetName(), key) != 0) {
        return absent;
    }
    return hints.GetAt(2)->GetNumber();
}

// Takes the JBIG2 options of an array into the document's queue settings.
void ReadJBIG2Options(SDF::SDFDoc& doc, const SDF::Obj& hints) {
    if (!hints.IsArray()) {
        return;
    }
    SDF::SDFDoc::JBIG2Queue& queue = doc.GetJBIG2Queue();
    for (std::uint32_t i = 1; i + 1 < hints.Size(); ++i) {
        const SDF::Obj* const key = hints.GetAt(i);
        if (!key->IsName()) {
            continue;
        }
        if (std::strcmp(key->GetName(), "Threshold") == 0) {
            queue.m_threshold = hints.GetAt(++i)->GetNumber();
        } else if (std::strcmp(key->GetName(), "SharePages") == 0) {
            queue.m_share_pages = IntegerPart(hints.GetAt(++i)->GetNumber());
        }
    }
}

// The stream of everything the reader gives, through `encoder` (none: unchanged).
SDF::Obj* StreamFrom(SDF::SDFDoc& doc, Filters::FilterReader& reader,
                     std::unique_ptr<Filters::Filter> encoder) {
    reader.Flush();
    Filters::Filter* const filter = reader.GetFilter();
    SDF::Obj* const stream = doc.CreateIndirectStream(*filter, std::move(encoder));
    // The stream read the filter behind the reader's back: its old window is gone.
    reader.AttachFilter(filter);
    return stream;
}

SDF::Obj* FlateStream(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t level,
                      bool rgb) {
    return StreamFrom(
        doc, reader,
        std::make_unique<Filters::FlateEncode>(nullptr, level, kFlateBufferSize, false, rgb));
}

SDF::Obj* CCITTStream(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t width,
                      std::int32_t height) {
    SDF::Obj* const stream = StreamFrom(
        doc, reader, std::make_unique<Filters::CCITTFaxEncode>(nullptr, width, kCCITTBufferSize));
    SDF::Dict* const parms = stream->PutDict("DecodeParms");
    parms->PutNumber("Columns", width);
    parms->PutNumber("Rows", height);
    parms->PutBool("EndOfBlock", false);
    parms->PutNumber("K", -1);
    parms->PutBool("BlackIs1", true);
    return stream;
}

SDF::Obj* JBIG2Stream(SDF::SDFDoc& doc, Filters::FilterReader& reader, const SDF::Obj& hints) {
    ReadJBIG2Options(doc, hints);
    SDF::Obj* const stream = FlateStream(doc, reader, 9, false);
    doc.GetJBIG2Queue().m_images.push_back(stream->GetObjNum());
    return stream;
}

// The stream of the rules every image may have: JBIG2 (1-bit, one component), Flate, CCITT and
// RAW; with `arrays_only` the names count only in array form. None when no rule applies.
SDF::Obj* CommonRule(SDF::SDFDoc& doc, Filters::FilterReader& reader, const SDF::Obj* hints,
                     std::int32_t width, std::int32_t height, std::int32_t bpc,
                     std::int32_t components, bool arrays_only) {
    const char* const name = HintName(hints);
    if (name == nullptr || (arrays_only && !hints->IsArray())) {
        return nullptr;
    }
    if (Is(name, "JBIG2")) {
        return bpc == 1 && components == 1 ? JBIG2Stream(doc, reader, *hints) : nullptr;
    }
    if (Is(name, "Flate") && hints->IsArray()) {
        const double level = OnlyOption(*hints, "Level", -1);
        return FlateStream(doc, reader, IntegerPart(level), bpc * components == 24);
    }
    if (Is(name, "CCITT") && hints->IsArray()) {
        return CCITTStream(doc, reader, width, height);
    }
    if (Is(name, "RAW")) {
        return StreamFrom(doc, reader, nullptr);
    }
    return nullptr;
}

bool JPEGAllowedByDefault(ColorSpace::Type family) {
    return family != ColorSpace::e_lab && family != ColorSpace::e_indexed &&
           family != ColorSpace::e_pattern && family != ColorSpace::e_device_n;
}

// The 8-bit rules in their order: the hint's encoder, then DCT by default. Each encoder starts
// at the first row; one that gives up leaves the samples for the next.
SDF::Obj* EightBitRule(SDF::SDFDoc& doc, ImageCreation::RewindableSamples& samples,
                       const SDF::Obj* hints, std::int32_t width, std::int32_t height,
                       const ColorSpace& space) {
    if (!samples.CanRewind()) {
        return nullptr;
    }
    const char* const name = HintName(hints);
    if (name != nullptr && hints->IsArray()) {
        SDF::Obj* stream = nullptr;
        if (Is(name, "JPEG")) {
            const double quality = OnlyOption(*hints, "Quality", -1);
            stream = Image::JPEGCompress(doc, samples.Rewind(), width, height, space,
                                         IntegerPart(quality));
            if (stream != nullptr) {
                stream->PutName("Filter", "DCTDecode");
            }
        } else if (Is(name, "JP2") || Is(name, "JPEG2000")) {
            stream = ImageCreation::JPEG2000Compress(doc, samples.Rewind(), width, height, space,
                                                     Is(name, "JP2"));
            if (stream != nullptr) {
                stream->PutName("Filter", "JPXDecode");
            }
        } else if (Is(name, "TMPPNG") && space.GetComponentNum() == 3) {
            stream = ImageCreation::TempPNGCompress(doc, samples.Rewind(), width, height);
            stream->PutName("Filter", "PNGCompress");
            doc.AddPNGCompressImage(*stream);
        }
        if (stream != nullptr) {
            return stream;
        }
    }
    if (JPEGAllowedByDefault(space.GetType())) {
        SDF::Obj* const stream =
            Image::JPEGCompress(doc, samples.Rewind(), width, height, space, -1);
        if (stream != nullptr) {
            stream->PutName("Filter", "DCTDecode");
            return stream;
        }
    }
    samples.Rewind();
    return nullptr;
}

// "ColorSpace": the space's own object, copied (a direct one) or referred to (an indirect one)
// when it belongs to the image's document, imported from another document, and copied as it is
// when it belongs to none (the device spaces' names). Nothing for the empty space (JPEG 2000
// data whose colour their codestream gives).
void SetColorSpaceEntry(SDF::Obj& image, const ColorSpace& space) {
    if (space.GetImpl() == nullptr) {
        return;
    }
    SDF::Obj* const object = space.GetImpl()->GetSDFObj();
    if (object == nullptr) {
        return;
    }
    SDF::SDFDoc* const doc = image.GetDoc();
    SDF::SDFDoc* const owner = object->GetDoc();
    if (owner == doc) {
        image.Put(SDF::Name("ColorSpace"), object->IsIndirect() ? object : object->Clone());
    } else if (owner == nullptr && !object->IsIndirect()) {
        image.Put(SDF::Name("ColorSpace"), object->Clone());
    } else {
        image.Put(SDF::Name("ColorSpace"), doc->ImportObj(object));
    }
}

void PutCommonEntries(SDF::Obj& image, std::int32_t width, std::int32_t height, std::int32_t bpc,
                      const ColorSpace& space) {
    image.PutName("Type", "XObject");
    image.PutName("Subtype", "Image");
    image.PutNumber("Width", width);
    image.PutNumber("Height", height);
    image.PutNumber("BitsPerComponent", bpc);
    SetColorSpaceEntry(image, space);
}

// The bytes of `rows` rows of `row_bytes` bytes; raises "Invalid Arguments" when that does not
// fit one memory block.
std::uint64_t CheckedImageSize(std::uint64_t row_bytes, std::uint64_t rows, const char* function) {
    if (row_bytes != 0 && rows > kMaxBlockBytes / row_bytes) {
        throw Common::FormatException("size<=kMaxBlockBytes", 0, kFile, function,
                                      "Invalid Arguments");
    }
    return row_bytes * rows;
}

// The length of a caller's buffer as a filter takes it; raises "Invalid Arguments" beyond one
// memory block.
std::uint32_t BufferLength(std::size_t length) {
    if (length > kMaxBlockBytes) {
        throw Common::FormatException("length<=kMaxBlockBytes", 0, kFile, "Create",
                                      "Invalid Arguments");
    }
    return static_cast<std::uint32_t>(length);
}

[[noreturn]] void ThrowInvalidArguments() {
    throw Common::FormatException("width>0 && bpc>0", 0, kFile, "IMPL_QEL_ImageCreate",
                                  "Invalid Arguments");
}

}  // namespace

SDF::Obj* IMPL_QEL_ImageCreate(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t width,
                               std::int32_t height, std::int32_t bpc, const ColorSpace& space,
                               SDF::Obj* hints) {
    if (width < 1 || bpc < 1) {
        ThrowInvalidArguments();
    }
    if (space.GetImpl() == nullptr) {
        throw Common::FormatException("mp_impl", 0, kFile, "IMPL_QEL_ImageCreate",
                                      "NULL ColorSpace");
    }
    const std::int32_t components = space.GetComponentNum();
    SDF::Obj* stream = CommonRule(doc, reader, hints, width, height, bpc, components, false);
    std::optional<ImageCreation::RewindableSamples> samples;
    if (stream == nullptr && bpc == 8) {
        const std::uint64_t row_bytes =
            static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(components);
        const std::uint64_t rows = height > 0 ? static_cast<std::uint64_t>(height) : 0;
        // An image beyond 64 bits is no image to hold; it streams into Flate.
        const std::uint64_t size =
            row_bytes != 0 && rows > UINT64_MAX / row_bytes ? UINT64_MAX : row_bytes * rows;
        samples.emplace(reader, size);
        stream = EightBitRule(doc, *samples, hints, width, height, space);
    }
    if (stream == nullptr) {
        stream = FlateStream(doc, samples ? samples->Reader() : reader, 9, bpc * components == 24);
    }
    PutCommonEntries(*stream, width, height, bpc, space);
    return stream;
}

Image Image::Create(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t width,
                    std::int32_t height, std::int32_t bpc, const ColorSpace& space,
                    SDF::Obj* hints) {
    return Image(IMPL_QEL_ImageCreate(doc, reader, width, height, bpc, space, hints));
}

Image Image::Create(SDF::SDFDoc& doc, const std::uint8_t* buffer, std::size_t length,
                    std::int32_t width, std::int32_t height, std::int32_t bpc,
                    const ColorSpace& space, SDF::Obj* hints) {
    Filters::ExtBufInputFilter memory(buffer, BufferLength(length));
    Filters::FilterReader reader(&memory);
    return Create(doc, reader, width, height, bpc, space, hints);
}

SDF::Obj* Image::CreateGrayFromBuffer(SDF::SDFDoc& doc, const std::uint8_t* buffer,
                                      std::size_t length, std::int32_t width, std::int32_t height,
                                      std::int32_t bpc, SDF::Obj* hints) {
    return Create(doc, buffer, length, width, height, bpc, ColorSpace::CreateDeviceGray(), hints)
        .GetSDFObj();
}

Image Image::CreateFromEncodedData(SDF::SDFDoc& doc, Filters::FilterReader& reader,
                                   std::int32_t width, std::int32_t height, std::int32_t bpc,
                                   const ColorSpace& space, std::int32_t format) {
    SDF::Obj* const stream = StreamFrom(doc, reader, nullptr);
    static constexpr const char* kFilters[] = {nullptr,         "DCTDecode",      "JPXDecode",
                                               "FlateDecode",   "CCITTFaxDecode", "CCITTFaxDecode",
                                               "ASCIIHexDecode"};
    if (format >= 0 && format < 7 && kFilters[format] != nullptr) {
        stream->PutName("Filter", kFilters[format]);
    }
    if (format == e_ccitt_mixed || format == e_ccitt_g4) {
        SDF::Dict* const parms = stream->PutDict("DecodeParms");
        parms->PutNumber("K", format == e_ccitt_mixed ? 0 : -1);
        parms->PutNumber("Columns", width);
        parms->PutNumber("Rows", height);
        parms->PutBool("EndOfBlock", false);
    }
    PutCommonEntries(*stream, width, height, bpc, space);
    return Image(stream);
}

Image Image::CreateMaskFromPixels(SDF::SDFDoc& doc, const std::uint8_t* pixels, SDF::Obj* hints,
                                  std::int32_t mode, std::int32_t width, std::int32_t height) {
    if (width < 1) {
        ThrowInvalidArguments();
    }
    const std::uint64_t rows = height > 0 ? static_cast<std::uint64_t>(height) : 0;
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) + 7) / 8;
    // The pixels themselves are four bytes each: checked as well, so that the walk below stays
    // inside a block the caller could have given.
    CheckedImageSize(static_cast<std::uint64_t>(width) * 4, rows, "CreateMaskFromPixels");
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(row_bytes * rows), 0xFF);
    const std::uint8_t* pixel = pixels;
    for (std::uint64_t y = 0; y < rows; ++y) {
        std::uint8_t* const row = bits.data() + y * row_bytes;
        for (std::int32_t x = 0; x < width; ++x, pixel += 4) {
            if (pixel[1] == 0) {
                row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~(0x80u >> (x & 7)));
            }
        }
    }
    if (mode != 0) {
        return Image(CreateGrayFromBuffer(doc, bits.data(), bits.size(), width, height, 1, hints));
    }
    Filters::ExtBufInputFilter memory(bits.data(), BufferLength(bits.size()));
    Filters::FilterReader reader(&memory);
    SDF::Obj* stream = CommonRule(doc, reader, hints, width, height, 1, 1, true);
    if (stream == nullptr) {
        stream = FlateStream(doc, reader, 9, false);
    }
    PutCommonEntries(*stream, width, height, 1, ColorSpace::CreateDeviceGray());
    stream->PutBool("ImageMask", true);
    stream->Erase(SDF::Name("ColorSpace"));
    return Image(stream);
}

namespace ImageCreation {

RewindableSamples::RewindableSamples(Filters::FilterReader& reader, std::uint64_t size)
    : m_reader(reader) {
    Filters::Filter* const filter = reader.GetFilter();
    reader.Flush();
    if (filter->CanSeek()) {
        m_start = filter->Tell();
        m_can_rewind = true;
        return;
    }
    if (size > kMaxBlockBytes) {
        return;
    }
    m_held = std::make_unique<Filters::MemoryFilter>(static_cast<std::uint32_t>(size), false);
    if (size != 0) {
        Filters::FilterWriter writer(m_held.get());
        writer.WriteFilter(reader, size);
        writer.Flush();
    }
    m_held->SetAsInputFilter();
    m_held_reader.AttachFilter(m_held.get());
    m_can_rewind = true;
}

Filters::FilterReader& RewindableSamples::Rewind() {
    if (!m_can_rewind) {
        return Reader();
    }
    Filters::FilterReader& reader = Reader();
    Filters::Filter* const filter = reader.GetFilter();
    reader.Flush();
    filter->Seek(m_held != nullptr ? 0 : m_start, Filters::Filter::e_begin);
    reader.AttachFilter(filter);
    return reader;
}

}  // namespace ImageCreation

}  // namespace PDF
}  // namespace qel
