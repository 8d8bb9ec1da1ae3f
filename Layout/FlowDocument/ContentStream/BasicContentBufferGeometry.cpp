// The geometric operations of the basic content buffer: mirrors and axis scales, which map each
// offset where it stands, and the linear maps, which map absolute positions and make them
// relative again.
#include <cmath>
#include <cstdlib>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/BasicContentBuffer.h"
#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/BasicContentBuffer";
constexpr double kDegreesPerRadian = 57.295779513082320876798;
// The word of a gradient element that holds the gradient's kind, and the kind whose box is a
// position and a size rather than a centred box.
constexpr std::uint32_t kGradientKindWord = 6;
constexpr std::int32_t kPositionedGradient = 2;

std::uint32_t Kind(const uStreamContent* el) {
    return static_cast<std::uint32_t>(el->m_op_and_int.m_element_type);
}

// The element's unit count; raises for none.
std::uint32_t ElementUnits(const uStreamContent* el) {
    const std::uint32_t num_els = ElementSize(el);
    if (!(num_els > 0)) {
        RaiseLayoutAssert("num_els > 0", 165, kFile, "TransformElement");
    }
    return num_els;
}

// Calls visit(element) for each element of the stream, in order.
template <class tVisit>
void ForEachElement(ContentBufferSink& sink, tVisit visit) {
    const std::uint32_t count = sink.GetElementCount();
    std::uint32_t index = 0;
    while (index < count) {
        uStreamContent* el = sink.ElementAt(index);
        index += ElementUnits(el);
        visit(el);
    }
}

// Exchanges the arc kinds of the two turning directions: 1 and 2, 3 and 4.
void ExchangeArcKind(uStreamContent* el) {
    std::int32_t& kind = el->m_op_and_int.m_int;
    if (kind == 1 || kind == 3) {
        ++kind;
    } else if (kind == 2 || kind == 4) {
        --kind;
    }
}

std::int32_t SignOf(std::int32_t value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// The size scaled by the factor with the size's own sign kept (0 stays 0).
std::int32_t SignKeepingScale(double factor, std::int32_t size) {
    return SignOf(size) * std::abs(RoundToUnits(factor * size));
}

// The unit of an object element that holds its rotation, or none.
uStreamContent* ObjectRotationUnit(uStreamContent* el) {
    const std::uint32_t flags = static_cast<std::uint32_t>(ReadWord(el, 5));
    if ((flags & ObjectDescription::kRotation) == 0) {
        return nullptr;
    }
    return el + 4 + ((flags & ObjectDescription::kCrop) != 0 ? 2 : 0);
}

// Multiplies the object's width and height by the absolute factors.
void ScaleObjectSize(uStreamContent* el, double fx, double fy) {
    WriteWord(el, 6, RoundToUnits(std::fabs(fx) * ReadWord(el, 6)));
    WriteWord(el, 7, RoundToUnits(std::fabs(fy) * ReadWord(el, 7)));
}

// The linear map of the linear pass, with the parts that the elements without a position take.
struct TransformParts {
    TransformParts(double a_, double b_, double c_, double d_) : a(a_), b(b_), c(c_), d(d_) {
        const Matrix2D linear(a, b, c, d, 0, 0);
        angle = linear.RotationAngle();
        reflects = linear.Determinant() < 0;
        Matrix2D scale;
        Matrix2D skew;
        Matrix2D rotation;
        Matrix2D translation;
        linear.Decompose(scale, skew, rotation, translation);
        const Matrix2D::Point factors = scale.MultPoint({1, 1});
        sx = factors.x;
        sy = factors.y;
    }

    IntPoint Map(std::int32_t x, std::int32_t y) const {
        return {RoundToUnits(a * x + c * y), RoundToUnits(b * x + d * y)};
    }

    double a;
    double b;
    double c;
    double d;
    double sx = 1;
    double sy = 1;
    double angle = 0;
    bool reflects = false;
};

IntPoint ReadPoint(const uStreamContent* el, std::uint32_t word) {
    return {ReadWord(el, word), ReadWord(el, word + 1)};
}

void WritePoint(uStreamContent* el, std::uint32_t word, IntPoint p) {
    WriteWord(el, word, p.x);
    WriteWord(el, word + 1, p.y);
}

// The words of the offsets that an element of this kind holds, and the index among them of the
// one that moves the current point (-1: none).
struct Offsets {
    std::uint32_t words[3];
    std::uint32_t count;
    std::int32_t end;
};

Offsets OffsetsOf(const uStreamContent* el) {
    switch (Kind(el)) {
        case eMoveRelative:
        case eLineRelative:
            return {{2, 0, 0}, 1, 0};
        case eCurveRelative:
            return {{2, 4, 6}, 3, 2};
        case eQuadCurveRelative:
            return {{2, 4, 0}, 2, 1};
        case eArcRelative:
            return {{4, 0, 0}, 1, 0};
        case eBoundingBox:
            return {{2, 0, 0}, 1, -1};
        default:
            return {{0, 0, 0}, 0, -1};
    }
}

bool IsGradient(const uStreamContent* el) {
    return Kind(el) == eFillGradient || Kind(el) == eStrokeGradient;
}

}  // namespace

void BasicContentBuffer::ScaleAxes(double fx, double fy, bool change_x, bool change_y, bool mirror,
                                   std::int32_t cx, std::int32_t cy) {
    const auto map = [&](uStreamContent* el, std::uint32_t word) {
        if (change_x) {
            WriteWord(el, word, RoundToUnits(fx * ReadWord(el, word)));
        }
        if (change_y) {
            WriteWord(el, word + 1, RoundToUnits(fy * ReadWord(el, word + 1)));
        }
    };
    // A centred box keeps its centre rule on one axis: position word, size word, factor.
    const auto centred = [](uStreamContent* el, std::uint32_t position_word,
                            std::uint32_t size_word, double factor) {
        const std::int32_t size = ReadWord(el, size_word);
        const std::int32_t scaled = SignKeepingScale(factor, size);
        const std::int32_t centre = ReadWord(el, position_word) + size / 2;
        WriteWord(el, position_word, RoundToUnits(factor * centre) - scaled / 2);
        WriteWord(el, size_word, scaled);
    };

    Translate(-cx, -cy);
    ForEachElement(*m_impl, [&](uStreamContent* el) {
        const Offsets offsets = OffsetsOf(el);
        for (std::uint32_t i = 0; i < offsets.count; ++i) {
            map(el, offsets.words[i]);
        }
        if (Kind(el) == eArcRelative && mirror) {
            ExchangeArcKind(el);
        } else if (IsGradient(el)) {
            if (ReadWord(el, kGradientKindWord) == kPositionedGradient) {
                map(el, 2);
                map(el, 4);
            } else {
                if (change_x) {
                    centred(el, 2, 4, fx);
                }
                if (change_y) {
                    centred(el, 3, 5, fy);
                }
            }
        } else if (Kind(el) == eObject) {
            ScaleObjectSize(el, change_x ? fx : 1, change_y ? fy : 1);
        }
    });
    Translate(cx, cy);
}

void BasicContentBuffer::TransformLinear(double a, double b, double c, double d, std::int32_t cx,
                                         std::int32_t cy) {
    const TransformParts parts(a, b, c, d);
    Translate(-cx, -cy);

    // Every offset becomes the mapped absolute position of the exact untransformed point.
    IntPoint p;
    ForEachElement(*m_impl, [&](uStreamContent* el) {
        const Offsets offsets = OffsetsOf(el);
        IntPoint next = p;
        for (std::uint32_t i = 0; i < offsets.count; ++i) {
            const IntPoint o = ReadPoint(el, offsets.words[i]);
            WritePoint(el, offsets.words[i], parts.Map(p.x + o.x, p.y + o.y));
            if (static_cast<std::int32_t>(i) == offsets.end) {
                next = {p.x + o.x, p.y + o.y};
            }
        }
        if (Kind(el) == eArcRelative) {
            WriteDouble(el + 3, ReadDouble(el + 3) + parts.angle);
            if (parts.reflects) {
                ExchangeArcKind(el);
            }
        } else if (IsGradient(el)) {
            const IntPoint position = ReadPoint(el, 2);
            const std::int32_t w = ReadWord(el, 4);
            const std::int32_t h = ReadWord(el, 5);
            if (ReadWord(el, kGradientKindWord) == kPositionedGradient) {
                WritePoint(el, 2, parts.Map(p.x + position.x, p.y + position.y));
                WritePoint(el, 4, {RoundToUnits(parts.sx * w), RoundToUnits(parts.sy * h)});
            } else {
                const IntPoint centre =
                    parts.Map(p.x + position.x + w / 2, p.y + position.y + h / 2);
                const std::int32_t scaled_w = SignKeepingScale(parts.sx, w);
                const std::int32_t scaled_h = SignKeepingScale(parts.sy, h);
                WritePoint(el, 2, {centre.x - scaled_w / 2, centre.y - scaled_h / 2});
                WritePoint(el, 4, {scaled_w, scaled_h});
            }
        } else if (Kind(el) == eObject) {
            ScaleObjectSize(el, parts.sx, parts.sy);
            if (uStreamContent* rotation = ObjectRotationUnit(el)) {
                WriteDouble(rotation, ReadDouble(rotation) + parts.angle * kDegreesPerRadian);
            }
        }
        p = next;
    });

    // The mapped positions become offsets from the mapped point before each element again.
    IntPoint q;
    ForEachElement(*m_impl, [&](uStreamContent* el) {
        const Offsets offsets = OffsetsOf(el);
        IntPoint next = q;
        for (std::uint32_t i = 0; i < offsets.count; ++i) {
            const IntPoint mapped = ReadPoint(el, offsets.words[i]);
            WritePoint(el, offsets.words[i], {mapped.x - q.x, mapped.y - q.y});
            if (static_cast<std::int32_t>(i) == offsets.end) {
                next = mapped;
            }
        }
        if (IsGradient(el)) {
            const IntPoint mapped = ReadPoint(el, 2);
            WritePoint(el, 2, {mapped.x - q.x, mapped.y - q.y});
        }
        q = next;
    });
    Translate(cx, cy);
}

void BasicContentBuffer::FlipVertical(std::int32_t a) {
    ScaleAxes(1, -1, false, true, true, 0, a);
}

void BasicContentBuffer::FlipHorizontal(std::int32_t a) {
    ScaleAxes(-1, 1, true, false, true, a, 0);
}

void BasicContentBuffer::ScaleVertical(double factor, std::int32_t y0) {
    ScaleAxes(1, factor, false, true, false, 0, y0);
}

void BasicContentBuffer::ScaleHorizontal(double factor, std::int32_t x0) {
    ScaleAxes(factor, 1, true, false, false, x0, 0);
}

void BasicContentBuffer::Scale(double s, std::int32_t cx, std::int32_t cy) {
    Scale(s, s, cx, cy);
}

void BasicContentBuffer::Scale(double sx, double sy, std::int32_t cx, std::int32_t cy) {
    ScaleAxes(sx, sy, true, true, false, cx, cy);
}

void BasicContentBuffer::Rotate(double angle, std::int32_t cx, std::int32_t cy) {
    const Matrix2D m = Matrix2D::RotationMatrix(-angle);
    TransformLinear(m.m_a, m.m_b, m.m_c, m.m_d, cx, cy);
}

void BasicContentBuffer::Transform(const Matrix2D& m) {
    TransformLinear(m.m_a, m.m_b, m.m_c, m.m_d, 0, 0);
    Translate(RoundToUnits(m.m_h), RoundToUnits(m.m_v));
}

}  // namespace Layout
}  // namespace qel
