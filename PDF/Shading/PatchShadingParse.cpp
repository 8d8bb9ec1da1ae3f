// Reading the patches of Coons and tensor-product patch mesh streams.
#include <algorithm>
#include <memory>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/BitStreamReader.h"
#include "Filters/Filter.h"
#include "PDF/Shading/PatchShading.h"
#include "PDF/Shading/Private/MeshDecode.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Shd {
namespace {

// The control points in stream order p00 p01 p02 p03 p13 p23 p33 p32 p31 p30 p20 p10, then the
// inner points p11 p12 p22 p21 of a tensor-product patch, as (i, j) of p_ij.
constexpr int kTensorIndex[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                                     {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0},
                                     {1, 1}, {1, 2}, {2, 2}, {2, 1}};

// Per edge flag 1 to 3: the points (stream positions) and corner colours (c00 0, c01 1, c11 2,
// c10 3) of the patch before that become p00 p01 p02 p03 and c00 c01.
constexpr int kSharedPoints[3][4] = {{3, 4, 5, 6}, {6, 7, 8, 9}, {9, 10, 11, 0}};
// Flag 2 takes the colours at 2 and 3, which belong to p33 and p30, the ends of the shared points
// 6 to 9.
constexpr int kSharedColours[3][2] = {{1, 2}, {2, 3}, {3, 0}};

}  // namespace

void CoonsShading::Parse() {
    ParsePatches(false, MeshErrors{"PDF/Shading/CoonsShading", 6});
}

void TensorShading::Parse() {
    ParsePatches(true, MeshErrors{"PDF/Shading/TensorShading", 7});
}

void PatchShading::ParsePatches(bool tensor, const MeshErrors& errors) {
    SDF::Obj& dict = *GetSDFObj();
    m_functions.clear();
    MeshDecode decode;
    decode.ReadBitCounts(dict);
    const std::uint32_t flag_bits = MeshDecode::ReadBits(dict, "BitsPerFlag");
    decode.Read(*this, errors);
    // subdPatchEdges converts edge colours with this space, so it has to be set before a patch is
    // built.
    m_space = decode.space;
    m_component_num = static_cast<std::int32_t>(decode.components);
    m_functions = decode.functions;

    std::unique_ptr<Filters::Filter> data = dict.GetDecodedStream();
    Filters::BitStreamReader reader(data.get(), flag_bits);
    {
        // GetGouraudMeshes already holds this recursive mutex when it calls Parse. Patches left by
        // a failed read are dropped here.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_patches.clear();
    }
    m_patches.reserve(100);

    // A patch with flag 0 brings 12 or 16 points and 4 colours; flags 1 to 3 bring 4 points and 2
    // colours fewer.
    const int point_count = tensor ? 16 : 12;
    // The raw samples outlive each turn of the loop, because a flag of 1 to 3 takes points and
    // colours of the patch before. Starting at 0, they give a first patch with such a flag raw
    // zeros.
    std::uint32_t points[16][2] = {};
    std::uint32_t colours[4][MeshDecode::kMaxValues] = {};
    while (reader.Peek() >= 0) {
        if (m_patches.size() == kMaxPatches) {
            Common::ReportWarning("m_patches.size() < kMaxPatches", 61, errors.file, "Parse",
                                  "The shading holds more than 65536 patches: the rest are not "
                                  "drawn");
            break;
        }
        std::unique_ptr<ShadingPatch> made;
        if (tensor) {
            made = std::make_unique<TensorPatch>();
        } else {
            made = std::make_unique<CoonsPatch>();
        }
        // The reference stays valid after the move below and when m_patches grows, because the
        // patch itself stays where it is on the heap.
        ShadingPatch& patch = *made;
        // Stored before its data is read, so an exception leaves a half-filled patch in m_patches;
        // m_prepared is then still false, and the next request clears the list.
        m_patches.push_back(std::move(made));

        const std::uint32_t flag = reader.GetSample(flag_bits);
        if (flag > 3) {
            throw Common::FormatException("false", 200, errors.file, "Parse",
                                          "Invalid edge flag in type %d shading",
                                          errors.shading_type);
        }
        int first_point = 0;
        int first_colour = 0;
        if (flag != 0) {
            // Copied out first, since sources and targets overlap: with flag 3 position 3 takes
            // the old position 0, which by then would already hold the old position 9.
            std::uint32_t shared_points[4][2];
            for (int k = 0; k < 4; ++k) {
                std::copy(points[kSharedPoints[flag - 1][k]],
                          points[kSharedPoints[flag - 1][k]] + 2, shared_points[k]);
            }
            // Likewise colour 1 takes the old colour 0 with flag 3.
            std::uint32_t shared_colours[2][MeshDecode::kMaxValues];
            for (int k = 0; k < 2; ++k) {
                std::copy(colours[kSharedColours[flag - 1][k]],
                          colours[kSharedColours[flag - 1][k]] + MeshDecode::kMaxValues,
                          shared_colours[k]);
            }
            for (int k = 0; k < 4; ++k) {
                std::copy(shared_points[k], shared_points[k] + 2, points[k]);
            }
            for (int k = 0; k < 2; ++k) {
                std::copy(shared_colours[k], shared_colours[k] + MeshDecode::kMaxValues,
                          colours[k]);
            }
            first_point = 4;
            first_colour = 2;
        }
        for (int k = first_point; k < point_count; ++k) {
            points[k][0] = reader.GetSample(decode.coordinate_bits);
            points[k][1] = reader.GetSample(decode.coordinate_bits);
        }
        for (int k = first_colour; k < 4; ++k) {
            for (std::uint32_t i = 0; i < decode.values; ++i) {
                colours[k][i] = reader.GetSample(decode.component_bits);
            }
        }
        // The padding bits after a patch are passed over, so the next flag starts on a byte.
        reader.SkipToByteBoundary();

        // Shared points are decoded again along with the new ones, so that each patch holds its
        // full set and does not refer to its neighbour.
        for (int k = 0; k < point_count; ++k) {
            const PatchPoint point{decode.X(points[k][0]), decode.Y(points[k][1])};
            if (tensor) {
                // Stream position 4 goes to m_points[1][3], position 12 to the inner point
                // m_points[1][1].
                static_cast<TensorPatch&>(patch).m_points[kTensorIndex[k][0]][kTensorIndex[k][1]] =
                    point;
            } else {
                static_cast<CoonsPatch&>(patch).m_points[k] = point;
            }
        }
        for (int k = 0; k < 4; ++k) {
            // The true argument demands a single value per corner when functions exist.
            decode.DecodeColour(colours[k], patch.m_colours[k], errors, true);
        }
        patch.m_component_num = m_component_num;
    }
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
