// The transformation of a box: an affine matrix applied to its content about a point of the
// box, a depth level for stacking and the switches of what the transformed extent counts for.
#pragma once

#include <cstdint>

#include "Common/Matrix2D.h"

namespace qel {

class BasicAllocator;
class KeyValueSerializerBase;

namespace Layout {

class iTransformation {
public:
    virtual ~iTransformation() = default;

    // Copies every setting of `source`; nothing when it is this object.
    void CopyFrom(const iTransformation& source);
    // Writes every setting under its text key, defaults included: the alignments by name, the
    // matrix in its text form, the switches, the depth level and whether it is relative.
    void Serialize(KeyValueSerializerBase& serializer) const;
    // The rotation by `degrees` applied before the matrix; the translation stays.
    void Rotate(double degrees);
    // Scales the x column by sx and the y column by sy; the translation stays.
    void Scale(double sx, double sy);

    virtual void SetHorizontalCenterAlignment(std::uint8_t value) = 0;
    virtual std::uint8_t GetHorizontalCenterAlignment() const = 0;
    virtual void SetVerticalCenterAlignment(std::uint8_t value) = 0;
    virtual std::uint8_t GetVerticalCenterAlignment() const = 0;
    virtual void SetMatrix(const Matrix2D& matrix) = 0;
    virtual const Matrix2D& GetMatrix() const = 0;
    virtual void SetAffectsResultBox(bool value) = 0;
    virtual bool GetAffectsResultBox() const = 0;
    virtual void SetAdjustAllowedSpace(bool value) = 0;
    virtual bool GetAdjustAllowedSpace() const = 0;
    virtual void SetDepthLevel(double level, bool is_relative) = 0;
    virtual double GetDepthLevel() const = 0;
    virtual bool GetDepthLevelIsRelative() const = 0;
    // The allocator that takes the object back.
    virtual BasicAllocator& GetAllocator() const = 0;
};

// Centred on the middle of the box, identity matrix, depth 0 relative to the surroundings.
class SimpleTransformation final : public iTransformation {
public:
    explicit SimpleTransformation(BasicAllocator& allocator) : m_allocator(&allocator) {}

    void SetHorizontalCenterAlignment(std::uint8_t value) override { m_horizontal = value; }
    std::uint8_t GetHorizontalCenterAlignment() const override { return m_horizontal; }
    void SetVerticalCenterAlignment(std::uint8_t value) override { m_vertical = value; }
    std::uint8_t GetVerticalCenterAlignment() const override { return m_vertical; }
    void SetMatrix(const Matrix2D& matrix) override { m_matrix = matrix; }
    const Matrix2D& GetMatrix() const override { return m_matrix; }
    void SetAffectsResultBox(bool value) override { m_affects_result_box = value; }
    bool GetAffectsResultBox() const override { return m_affects_result_box; }
    void SetAdjustAllowedSpace(bool value) override { m_adjust_allowed_space = value; }
    bool GetAdjustAllowedSpace() const override { return m_adjust_allowed_space; }
    void SetDepthLevel(double level, bool is_relative) override {
        m_depth_level = level;
        m_depth_is_relative = is_relative;
    }
    double GetDepthLevel() const override { return m_depth_level; }
    bool GetDepthLevelIsRelative() const override { return m_depth_is_relative; }
    BasicAllocator& GetAllocator() const override { return *m_allocator; }

private:
    BasicAllocator* m_allocator;
    std::uint8_t m_horizontal = 2;
    std::uint8_t m_vertical = 2;
    Matrix2D m_matrix;
    bool m_affects_result_box = false;
    bool m_adjust_allowed_space = false;
    double m_depth_level = 0;
    bool m_depth_is_relative = true;
};

}  // namespace Layout
}  // namespace qel
