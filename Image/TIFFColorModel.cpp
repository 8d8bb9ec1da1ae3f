// The first half of a TIFF page's conversion: the tags, their checks and the colour model,
// with the channel names of separated (ink-based) pages.
#include <tiffio.h>

#include <cstring>
#include <string>

#include "Common/Exception.h"
#include "Image/Private/LibTIFF.h"
#include "Image/Private/PhotoshopResources.h"
#include "Image/Private/TIFFPage.h"
#include "Image/TIFFImage.h"

namespace qel {
namespace Img {

namespace {

constexpr const char* kFile = "Image/TIFFImage";
// Above this many dots per inch a resolution is taken as wrong.
constexpr double kMaxResolution = 20000;
// The same value TIFFPageState starts with, so a page without resolution tags and one whose
// resolution is rejected end up alike.
constexpr float kDefaultResolution = 96;
constexpr std::uint32_t kWidestSample = 64;

// The message goes through "%s", so a percent sign in it is not read as a format. `function` is
// only a label: the helpers of TIFF2Image pass that name too.
[[noreturn]] void Fail(const char* condition, const char* function, const char* message) {
    throw Common::FormatException(condition, 0, kFile, function, "%s", message);
}

bool IsCCITT(std::uint16_t compression) {
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
           compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
}

// Fills `palette` with the high bytes of the ColorMap's 2^bps entries; true when bps is 16 (the
// palette is applied to the samples later).
bool CreatePalette(TIFF* handle, std::uint16_t bps, FlexVector<std::uint8_t>& palette) {
    // Returns before the ColorMap is looked up, so `palette` stays untouched and a missing map is
    // not noticed here.
    if (bps == 16) {
        return true;
    }
    // libtiff sets these to arrays that it owns; they are only read here and must not be freed.
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    // Wider indices than 16 bits have no colour map libtiff would read.
    if (bps > 16 || LibTIFF().TIFFGetField(handle, TIFFTAG_COLORMAP, &red, &green, &blue) == 0) {
        Fail("false", "CreatePalette", "Failed to get color map\n");
    }
    // ReadColorModel has refused 0 bits, so `bps` is 1 to 15 here: 4 bits give 16 entries and 48
    // palette bytes.
    const std::uint32_t entries = 1u << bps;
    palette.Resize(3 * entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(red[i] / 256);
        palette[3 * i + 1] = static_cast<std::uint8_t>(green[i] / 256);
        palette[3 * i + 2] = static_cast<std::uint8_t>(blue[i] / 256);
    }
    return false;
}

// The first `count` NUL-terminated names of the InkNames text (libtiff keeps NumberOfInks at
// most the number of names the text holds).
std::vector<std::string> InkNames(const char* names, std::uint32_t count) {
    std::vector<std::string> result;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Copies up to the NUL, so the result does not depend on libtiff's text. The next line
        // steps over the name and its NUL: 5 bytes for "Cyan".
        result.emplace_back(names);
        names += result.back().size() + 1;
    }
    return result;
}

}  // namespace

// Converts the directory the handle currently stands on. ReadColorModel must run first: it fills
// the state, and ReadSamples works from it.
void TIFFImage::TIFF2Image(TIFF* handle) {
    TIFFPageState state;
    ReadColorModel(handle, state);
    ReadSamples(handle, state);
}

void TIFFImage::ReadColorModel(TIFF* handle, TIFFPageState& state) {
    LibTIFF().TIFFGetField(handle, TIFFTAG_COMPRESSION, &state.compression);
    if (LibTIFF().TIFFIsCODECConfigured(state.compression) == 0) {
        Fail("false", "TIFF2Image", "Compression scheme is not supported\n");
    }
    if (const TIFFCodec* codec = LibTIFF().TIFFFindCODEC(state.compression)) {
        m_compression = codec->name != nullptr ? codec->name : "";
    }

    LibTIFF().TIFFGetFieldDefaulted(handle, TIFFTAG_SAMPLESPERPIXEL, &state.spp);
    std::uint16_t extra_count = 0;
    std::uint16_t* extra_kinds = nullptr;
    LibTIFF().TIFFGetFieldDefaulted(handle, TIFFTAG_EXTRASAMPLES, &extra_count, &extra_kinds);
    // Keeps the subtraction for `colour_samples` from wrapping below zero: 5 listed extras on a
    // page of 3 samples count as 3, leaving 0 colour samples.
    if (extra_count > state.spp) {
        extra_count = state.spp;
    }
    if (extra_kinds != nullptr) {
        state.extra_kinds.assign(extra_kinds, extra_kinds + extra_count);
    }
    // Uses the size of the copied list, not `extra_count`, so a null list of kinds counts as no
    // extras.
    state.colour_samples = state.spp - static_cast<std::uint32_t>(state.extra_kinds.size());

    // Without the tag the model follows from the colour samples: one is grey, with zero as white
    // for the fax compressions and as black otherwise, three are RGB, and other counts are
    // refused.
    if (LibTIFF().TIFFGetField(handle, TIFFTAG_PHOTOMETRIC, &state.photometric) == 0) {
        if (state.colour_samples == 1) {
            state.photometric =
                IsCCITT(state.compression) ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
        } else if (state.colour_samples == 3) {
            state.photometric = PHOTOMETRIC_RGB;
        } else {
            Fail("false", "TIFF2Image", "Failed to get photometric interpretation\n");
        }
    }

    // Read after the photometric value is settled, because signed integers are accepted for grey
    // pages only.
    LibTIFF().TIFFGetField(handle, TIFFTAG_SAMPLEFORMAT, &state.sample_format);
    const bool signed_grey =
        state.sample_format == SAMPLEFORMAT_INT && (state.photometric == PHOTOMETRIC_MINISWHITE ||
                                                    state.photometric == PHOTOMETRIC_MINISBLACK);
    LibTIFF().TIFFGetFieldDefaulted(handle, TIFFTAG_BITSPERSAMPLE, &state.bps);
    // Samples of no bits or wider than the sample conversions take are refused like the
    // number formats that cannot be read.
    if (state.sample_format == SAMPLEFORMAT_IEEEFP ||
        (state.sample_format == SAMPLEFORMAT_INT && !signed_grey) || state.bps == 0 ||
        state.bps > kWidestSample) {
        Fail("false", "TIFF2Image", "Cannot handle this type of sample format\n");
    }

    if (LibTIFF().TIFFGetField(handle, TIFFTAG_IMAGELENGTH, &state.height) == 0 ||
        LibTIFF().TIFFGetField(handle, TIFFTAG_IMAGEWIDTH, &state.width) == 0) {
        Fail("false", "TIFF2Image", "Image is missing a required field (length, width)\n");
    }
    LibTIFF().TIFFGetField(handle, TIFFTAG_PLANARCONFIG, &state.planar);

    // A file without the unit tag is taken as dots per inch.
    std::uint16_t unit = RESUNIT_INCH;
    LibTIFF().TIFFGetField(handle, TIFFTAG_XRESOLUTION, &state.x_resolution);
    LibTIFF().TIFFGetField(handle, TIFFTAG_YRESOLUTION, &state.y_resolution);
    LibTIFF().TIFFGetField(handle, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_CENTIMETER) {
        // Dots per centimetre become dots per inch: 100 turns into 254.
        state.x_resolution = static_cast<float>(state.x_resolution * 2.54);
        state.y_resolution = static_cast<float>(state.y_resolution * 2.54);
    } else if (unit == RESUNIT_NONE) {
        state.x_resolution = kDefaultResolution;
        state.y_resolution = kDefaultResolution;
    }
    // Tested after the unit conversion, so 10000 per centimetre (25400 per inch) is rejected. One
    // bad axis resets both.
    if (state.x_resolution > kMaxResolution || state.y_resolution > kMaxResolution) {
        state.x_resolution = kDefaultResolution;
        state.y_resolution = kDefaultResolution;
    }

    switch (state.photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
            m_color_kind = ColorKind::Gray;
            m_num_comps = 1;
            break;
        case PHOTOMETRIC_RGB:
            m_color_kind = ColorKind::RGB;
            m_num_comps = 3;
            break;
        case PHOTOMETRIC_PALETTE:
            // A 16-bit palette page is described by the colours its samples will become, hence
            // three components. Narrower ones keep their indices and use `m_palette`.
            if (CreatePalette(handle, state.bps, m_palette)) {
                m_color_kind = ColorKind::RGB;
                m_num_comps = 3;
            } else {
                m_color_kind = ColorKind::Indexed;
                m_num_comps = 1;
            }
            break;
        case PHOTOMETRIC_SEPARATED:
            ReadInkModel(handle, state);
            break;
        case PHOTOMETRIC_YCBCR:
            m_color_kind = ColorKind::RGB;
            m_num_comps = 3;
            // The image is already described as RGB while its samples are still YCbCr; the flag
            // tells the second half so.
            state.ycbcr = true;
            break;
        default:
            Fail("false", "TIFF2Image", "Unknown color space encountered\n");
    }
}

// Builds the channel list of an ink-based page: first the process inks, then a name for each extra
// sample that is kept. `m_ink_names` and `m_channel_colors` grow in step in the loop, and the
// final number of names becomes the component count.
void TIFFImage::ReadInkModel(TIFF* handle, TIFFPageState& state) {
    std::uint32_t photoshop_size = 0;
    void* photoshop = nullptr;
    LibTIFF().TIFFGetField(handle, TIFFTAG_PHOTOSHOP, &photoshop_size, &photoshop);
    // Without the tag the pointer stays null and the parser gives empty lists, so the extras get
    // generated names and no colours.
    const PhotoshopResources resources =
        ParsePhotoshopResources(static_cast<const std::uint8_t*>(photoshop), photoshop_size);

    std::uint16_t ink_set = INKSET_CMYK;
    LibTIFF().TIFFGetField(handle, TIFFTAG_INKSET, &ink_set);
    if (ink_set == INKSET_MULTIINK) {
        LibTIFF().TIFFGetField(handle, TIFFTAG_NUMBEROFINKS, &m_num_comps);
        const char* names = nullptr;
        if (LibTIFF().TIFFGetField(handle, TIFFTAG_INKNAMES, &names) != 0 && names != nullptr) {
            m_ink_names = InkNames(names, m_num_comps);
        }
        m_color_kind = ColorKind::DeviceN;
    } else {
        if (state.spp < 4) {
            Fail("spp >= 4", "TIFF2Image", "Separated CMYK image must have at least 4 channels");
        }
        m_ink_names = {"Cyan", "Magenta", "Yellow", "Black"};
        m_num_comps = 4;
        m_color_kind = ColorKind::CMYK;
        if (state.extra_kinds.size() == 1 && state.extra_kinds[0] == EXTRASAMPLE_UNSPECIFIED) {
            // The sample is the alpha through its name alone.
            m_ink_names.emplace_back("Alpha");
            // Emptied so that the loop below does not name this sample a second time. Four inks
            // and this one give five components.
            state.extra_kinds.clear();
        } else if (state.extra_kinds.size() > 1 &&
                   state.extra_kinds[0] == EXTRASAMPLE_UNSPECIFIED) {
            // Several extras led by an unspecified one are treated as spot inks, which plain CMYK
            // cannot describe.
            m_color_kind = ColorKind::DeviceN;
        }
    }
    // Gives each ink named so far a null colour, for which GetChannelColor returns null.
    m_channel_colors.resize(m_ink_names.size());

    bool alpha_named = false;
    std::int32_t separation_counter = 0;
    for (std::size_t i = 0; i < state.extra_kinds.size(); ++i) {
        if (state.extra_kinds[i] != EXTRASAMPLE_UNSPECIFIED) {
            if (!alpha_named) {
                alpha_named = true;
                m_ink_names.emplace_back("Alpha");
                m_channel_colors.emplace_back();
            } else {
                // Only the first alpha sample is kept. The index counts from the pixel's first
                // sample: with 4 colour samples, extra 1 is channel 5.
                state.drop.push_back(state.colour_samples + static_cast<std::uint32_t>(i));
            }
            continue;
        }
        // Extra `i` is taken as channel `i` + 4, which InkNames may have named already: with six
        // names, extras 0 and 1 are skipped and extra 2 gets a new name.
        if (m_ink_names.size() > i + 4) {
            continue;
        }
        const std::string name =
            i < resources.alpha_names.size() ? resources.alpha_names[i] : std::string();
        if (!name.empty()) {
            // Must precede the push: the size before it is the index the new channel gets. Only
            // channels named by the Photoshop resource are inverted here.
            state.inverted.push_back(static_cast<std::uint32_t>(m_ink_names.size()));
            m_ink_names.push_back(name);
        } else {
            // The counter advances only for generated names, so the first of them is
            // "separation_0" whichever extra it belongs to.
            m_ink_names.push_back("separation_" + std::to_string(separation_counter++));
        }
        if (i < resources.spot_colors.size()) {
            m_channel_colors.push_back(
                std::make_unique<std::array<double, 3>>(resources.spot_colors[i]));
        } else {
            m_channel_colors.emplace_back();
        }
    }
    // Catches a multi-ink page that declares more inks than were named, such as five inks with
    // neither InkNames nor extra samples.
    if (m_ink_names.size() < m_num_comps) {
        Fail("m_ink_names.size() >= m_num_comps", "TIFF2Image",
             "mismatched inks and component numbers");
    }
    // From here the count includes the spot channels and the alpha.
    m_num_comps = static_cast<std::uint16_t>(m_ink_names.size());
    // The alpha counts only as the last channel: a spot ink named after it leaves this false.
    m_has_alpha = !m_ink_names.empty() && m_ink_names.back() == "Alpha";
}

}  // namespace Img
}  // namespace qel
