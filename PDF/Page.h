// The page handle: one pointer to a page dictionary of the page tree (owned by its document),
// with the page's inherited attributes, its boxes, its rotation, the matrices that map a box
// into an upright view, the page's number in the tree and the insertion of annotations.
#pragma once

#include <cstdint>

#include "Common/Matrix2D.h"
#include "PDF/Rect.h"

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {

class Annot;

class Page {
public:
    // The page boxes; e_user_crop is the private key "QEL_UserCrop".
    enum Box : std::int32_t {
        e_media = 0,
        e_crop = 1,
        e_bleed = 2,
        e_trim = 3,
        e_art = 4,
        e_user_crop = 5,
    };
    // Rotations in steps of 90 degrees, clockwise.
    enum Rotate : std::int32_t {
        e_0 = 0,
        e_90 = 1,
        e_180 = 2,
        e_270 = 3,
    };

    // An empty handle.
    Page() = default;
    explicit Page(SDF::Obj* page_dict) : mp_leaf_node(page_dict) {}
    // Copying copies the pointer; the handle owns nothing.
    Page(const Page& other) = default;
    Page& operator=(const Page& other) = default;

    SDF::Obj* GetSDFObj() const { return mp_leaf_node; }

    // A usable page dictionary: a dictionary, or an indirect object that is not free and
    // whose value is a dictionary.
    static bool IsValidDict(const SDF::Obj* page);

    // The page's own "Contents" and "Annots" (not inherited), or none.
    SDF::Obj* FindContents() const;
    SDF::Obj* GetAnnotsArray() const;
    // The number of entries of "Annots" when it is an array (not a free object); else 0.
    std::uint32_t GetNumAnnots() const;
    // Entry i of "Annots"; none when i is not below GetNumAnnots.
    SDF::Obj* GetAnnot(std::uint32_t index) const;
    // Inserts the annotation into the page's "Annots" (a new indirect array when it has none)
    // before entry `position`, or at the end from the entry count on (PDF/PageAnnots.cpp). An
    // indirect page becomes the annotation's "P"; with `adjust_rotation` the page's rotation is
    // added to the annotation's (modulo 360 degrees). Nothing for an annotation without a
    // dictionary or an empty page handle.
    void AnnotInsert(std::uint32_t position, const Annot& annot, bool adjust_rotation) const;
    // AnnotInsert at the end, the rotation adjusted.
    void AnnotPushBack(const Annot& annot) const;

    // The inherited "Resources"; raises "Page resources not found." when there is none.
    SDF::Obj* GetResourceDict() const;
    // A rectangle bound to the inherited "MediaBox" when that is an array of at least four
    // numbers; otherwise the warning "MediaBox missing." and US Letter (0, 0, 612, 792).
    Rect GetMediaBox() const;
    // The inherited "Rotate" as 0..3; 0 when missing, not a number or not a multiple of 90.
    std::int32_t GetRotation() const;
    // The box of a kind (Box), derived from the media and crop boxes.
    Rect GetBoxRect(std::int32_t kind) const;
    // The crop box clipped to the media box.
    Rect GetVisibleBox() const;
    // The size of the visible box, width and height exchanged for 90 and 270 degrees.
    double GetPageWidth() const;
    double GetPageHeight() const;
    // The matrix that maps the box of a kind into the upright view starting at the origin.
    Matrix2D GetDefaultMatrix(std::int32_t kind) const;
    // The matrix that maps `box` into an upright view under rotation (rotation +
    // extra_rotation) mod 4, flipped vertically with `flip`. A rotation above 3 with no extra
    // rotation gives the identity.
    static Matrix2D GetBoxMatrix(std::int32_t rotation, bool flip, const Rect& box,
                                 std::int32_t extra_rotation);
    // Maps (x, y) of the flipped upright crop-box view back into page space; width and
    // height receive the page size, mapped by the same matrix.
    void ViewPointToPage(double& x, double& y, double& width, double& height) const;

    // The page's number in its document's page tree (from 1); 0 for an empty handle or a page
    // that is not in the tree.
    std::int32_t GetIndex() const;

    SDF::Obj* mp_leaf_node = nullptr;
};

// The value of `key` on the node or its nearest ancestor through "Parent", or none; none also
// for a node that is not a usable dictionary and for a "Parent" chain that loops.
SDF::Obj* FindInheritedAttribute(const SDF::Obj* node, const char* key);

// The implementations behind Page::GetResourceDict and Page::GetMediaBox.
SDF::Obj* IMPL_QEL_PageGetResourceDict(const Page& page);
Rect IMPL_QEL_PageGetMediaBox(const Page& page);

// The rotation (0..3) of the page that the annotation's "P" names; 0 without one.
std::int32_t GetAnnotPageRotation(const SDF::Obj* annot);

// The offset between the "Rect" corners (x1, y1) of two dictionaries: second minus first; both
// 0 unless both dictionaries exist and have "Rect".
void RectOffset(const SDF::Obj* first, const SDF::Obj* second, double& dx, double& dy);

}  // namespace PDF
}  // namespace qel
