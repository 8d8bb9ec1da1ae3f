// The colour-management engine of mode 0, on Little CMS 2.
#pragma once

#include "CMS/CMSBase.h"

namespace qel {
namespace CMS {

class LittleCMS : public CMSBase {
public:
    // Routes Little CMS error messages to the warning hook.
    LittleCMS();
    ~LittleCMS() override;

    std::int32_t GetCMSType() const override { return 0; }
    ColorProfile* GetGrayProfile() override;
    ColorProfile* GetXYZProfile() override;
    std::unique_ptr<ColorProfile> CreateProfile(const std::uint8_t* data,
                                                std::size_t size) override;
    // 8 bits a channel, interleaved; perceptual intent. None when Little CMS refuses it, when a
    // profile's data colour space has no Little CMS pixel type, or when one pixel of both sides
    // would not fit the transform's 32-byte scratch.
    std::unique_ptr<ColorTransform> CreateTransform(const ColorProfile& source,
                                                    const ColorProfile& destination) override;
    // An ICC version 2 Lab identity profile of the white point.
    std::unique_ptr<ColorProfile> CreateLabProfile(double x, double y, double z) override;

private:
    std::unique_ptr<ColorProfile> m_gray;
    std::unique_ptr<ColorProfile> m_xyz;
};

}  // namespace CMS
}  // namespace qel
