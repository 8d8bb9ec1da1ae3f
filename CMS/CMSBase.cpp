#include "CMS/CMSBase.h"

#include <vector>

#include <zlib.h>

#include "CMS/Private/DefaultProfileData.h"

namespace qel {
namespace CMS {
namespace {

// The decompressed bytes of a zlib stream, or no bytes when it is damaged or cut short.
std::vector<std::uint8_t> Inflate(const std::uint8_t* packed, std::size_t packed_size) {
    constexpr std::size_t kChunk = 4096;
    std::vector<std::uint8_t> bytes;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return bytes;
    }
    stream.next_in = const_cast<Bytef*>(packed);
    stream.avail_in = static_cast<uInt>(packed_size);
    int status = Z_OK;
    while (status == Z_OK) {
        const std::size_t done = bytes.size();
        bytes.resize(done + kChunk);
        stream.next_out = bytes.data() + done;
        stream.avail_out = kChunk;
        status = inflate(&stream, Z_NO_FLUSH);
        bytes.resize(done + kChunk - stream.avail_out);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        bytes.clear();
    }
    return bytes;
}

}  // namespace

CMSBase::~CMSBase() = default;

ColorProfile* CMSBase::GetDefaultRGBProfile() {
    return LoadDefaultRGBProfile();
}

ColorProfile* CMSBase::GetDefaultCMYKProfile() {
    return LoadDefaultCMYKProfile();
}

std::unique_ptr<ColorProfile> CMSBase::CreateLabProfile(double, double, double) {
    return nullptr;
}

ColorProfile* CMSBase::LoadDefaultRGBProfile() {
    const PackedProfile packed = GetPackedDefaultRGBProfile();
    return LoadDefaultProfile(m_default_rgb, packed.data, packed.length);
}

ColorProfile* CMSBase::LoadDefaultCMYKProfile() {
    const PackedProfile packed = GetPackedDefaultCMYKProfile();
    return LoadDefaultProfile(m_default_cmyk, packed.data, packed.length);
}

ColorProfile* CMSBase::LoadDefaultProfile(std::unique_ptr<ColorProfile>& slot,
                                          const std::uint8_t* packed, std::size_t packed_size) {
    const std::lock_guard<std::mutex> lock(m_profile_mutex);
    if (slot == nullptr) {
        const std::vector<std::uint8_t> bytes = Inflate(packed, packed_size);
        slot = CreateProfile(bytes.data(), bytes.size());
    }
    return slot.get();
}

ColorProfile* CMSBase::GetProfile(Profile profile) {
    switch (profile) {
        case Profile::e_rgb:
            return GetDefaultRGBProfile();
        case Profile::e_cmyk:
            return GetDefaultCMYKProfile();
        case Profile::e_gray:
            return GetGrayProfile();
        case Profile::e_xyz:
            return GetXYZProfile();
    }
    return nullptr;
}

std::shared_ptr<ColorTransform> CMSBase::GetCachedTransform(std::shared_ptr<ColorTransform>& slot,
                                                            Profile source, Profile destination) {
    const std::lock_guard<std::mutex> lock(m_transform_mutex);
    if (slot == nullptr) {
        ColorProfile* const from = GetProfile(source);
        ColorProfile* const to = from != nullptr ? GetProfile(destination) : nullptr;
        if (to != nullptr) {
            slot = CreateTransform(*from, *to);
        }
    }
    return slot;
}

ColorTransform* CMSBase::GetRGB2CMYKTransform() {
    return GetSharedRGB2CMYKTransform().get();
}

ColorTransform* CMSBase::GetCMYK2RGBTransform() {
    return GetSharedCMYK2RGBTransform().get();
}

ColorTransform* CMSBase::GetGray2RGBTransform() {
    return GetSharedGray2RGBTransform().get();
}

ColorTransform* CMSBase::GetGray2CMYKTransform() {
    return GetSharedGray2CMYKTransform().get();
}

ColorTransform* CMSBase::GetXYZ2RGBTransform() {
    return GetCachedTransform(m_xyz_to_rgb, Profile::e_xyz, Profile::e_rgb).get();
}

ColorTransform* CMSBase::GetXYZ2CMYKTransform() {
    return GetCachedTransform(m_xyz_to_cmyk, Profile::e_xyz, Profile::e_cmyk).get();
}

std::shared_ptr<ColorTransform> CMSBase::GetSharedRGB2CMYKTransform() {
    return GetCachedTransform(m_rgb_to_cmyk, Profile::e_rgb, Profile::e_cmyk);
}

std::shared_ptr<ColorTransform> CMSBase::GetSharedCMYK2RGBTransform() {
    return GetCachedTransform(m_cmyk_to_rgb, Profile::e_cmyk, Profile::e_rgb);
}

std::shared_ptr<ColorTransform> CMSBase::GetSharedGray2RGBTransform() {
    return GetCachedTransform(m_gray_to_rgb, Profile::e_gray, Profile::e_rgb);
}

std::shared_ptr<ColorTransform> CMSBase::GetSharedGray2CMYKTransform() {
    return GetCachedTransform(m_gray_to_cmyk, Profile::e_gray, Profile::e_cmyk);
}

}  // namespace CMS
}  // namespace qel
