// The colour-management engine: its default profiles and the cached transforms between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "CMS/ColorProfile.h"
#include "CMS/ColorTransform.h"

namespace qel {
namespace CMS {

// Profiles and transforms an engine gives stay owned by it and live until it is deleted; they
// are used without a lock. Profiles and transforms are made on first use; one that cannot be
// made gives none and is tried again at the next request.
class CMSBase {
public:
    CMSBase() = default;
    CMSBase(const CMSBase&) = delete;
    CMSBase& operator=(const CMSBase&) = delete;
    virtual ~CMSBase();

    // The engine mode this engine serves.
    virtual std::int32_t GetCMSType() const = 0;
    // The gray profile (D50, gamma 2.2) and the XYZ profile, built once; none when the engine
    // cannot build them.
    virtual ColorProfile* GetGrayProfile() = 0;
    virtual ColorProfile* GetXYZProfile() = 0;
    // The built-in sRGB and SWOP CMYK profiles, or none when they cannot be read.
    virtual ColorProfile* GetDefaultRGBProfile();
    virtual ColorProfile* GetDefaultCMYKProfile();
    // A new profile of the bytes (the caller owns it), or none for no bytes or a profile the
    // engine cannot read.
    virtual std::unique_ptr<ColorProfile> CreateProfile(const std::uint8_t* data,
                                                        std::size_t size) = 0;
    // A new transform from `source` to `destination` (the caller owns it), or none when the
    // engine cannot make it.
    virtual std::unique_ptr<ColorTransform> CreateTransform(const ColorProfile& source,
                                                            const ColorProfile& destination) = 0;

    // The cached transforms between the default profiles, or none.
    ColorTransform* GetRGB2CMYKTransform();
    ColorTransform* GetCMYK2RGBTransform();
    ColorTransform* GetGray2RGBTransform();
    ColorTransform* GetGray2CMYKTransform();
    ColorTransform* GetXYZ2RGBTransform();
    ColorTransform* GetXYZ2CMYKTransform();
    // The same as shared owners, for callers that may outlive the engine.
    std::shared_ptr<ColorTransform> GetSharedRGB2CMYKTransform();
    std::shared_ptr<ColorTransform> GetSharedCMYK2RGBTransform();
    std::shared_ptr<ColorTransform> GetSharedGray2RGBTransform();
    std::shared_ptr<ColorTransform> GetSharedGray2CMYKTransform();

    // A Lab profile of the white point (the caller owns it); the base gives none.
    virtual std::unique_ptr<ColorProfile> CreateLabProfile(double x, double y, double z);

protected:
    // Held by a subclass while it builds the gray or XYZ profile.
    std::mutex& GetProfileMutex() { return m_profile_mutex; }

private:
    enum class Profile { e_rgb, e_cmyk, e_gray, e_xyz };
    // Under the transform mutex: the stored transform, made from the two profiles when missing.
    std::shared_ptr<ColorTransform> GetCachedTransform(std::shared_ptr<ColorTransform>& slot,
                                                       Profile source, Profile destination);
    ColorProfile* GetProfile(Profile profile);
    ColorProfile* LoadDefaultRGBProfile();
    ColorProfile* LoadDefaultCMYKProfile();
    // The stored profile, read from the compressed bytes when missing; under the profile mutex.
    ColorProfile* LoadDefaultProfile(std::unique_ptr<ColorProfile>& slot,
                                     const std::uint8_t* packed, std::size_t packed_size);

    std::unique_ptr<ColorProfile> m_default_cmyk;
    std::unique_ptr<ColorProfile> m_default_rgb;
    std::shared_ptr<ColorTransform> m_cmyk_to_rgb;
    std::shared_ptr<ColorTransform> m_rgb_to_cmyk;
    std::shared_ptr<ColorTransform> m_gray_to_rgb;
    std::shared_ptr<ColorTransform> m_gray_to_cmyk;
    std::shared_ptr<ColorTransform> m_xyz_to_rgb;
    std::shared_ptr<ColorTransform> m_xyz_to_cmyk;
    // The transform mutex is taken before the profile mutex, never after it.
    std::mutex m_transform_mutex;
    std::mutex m_profile_mutex;
};

}  // namespace CMS
}  // namespace qel
