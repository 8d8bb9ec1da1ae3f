/*
 * Reads a page dictionary's attributes and turns them into boxes, rotations and view matrices.
 * Inheritable entries come through FindInheritedAttribute, which climbs the "Parent" chain, and
 * rectangles then go through ReadBox, whose false makes the caller use a fallback. GetBoxRect
 * combines the media and crop boxes; the page size, the default matrix and the view-to-page
 * mapping build on it together with GetRotation. Boxes and rotation are read anew on each call,
 * while GetIndex goes through the document's shared page-number cache.
 */
#include "PDF/Page.h"

#include <exception>
#include <set>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Common/Warning.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Page";

// The rectangle of an array of at least four numbers; false for anything else.
bool ReadBox(SDF::Obj* array, Rect& box) {
    if (!SDF::ObjIsArray(array) || array->Size() < 4) {
        return false;
    }
    // Four entries need not be four numbers; an exception from Attach becomes false, so a damaged
    // box is treated like a missing one.
    try {
        box.Attach(array);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The media box with a usable size: a zero width or height is widened by 0.0001.
Rect NormalizedMediaBox(const Page& page) {
    Rect media = page.GetMediaBox();
    if (media.Width() == 0 || media.Height() == 0) {
        // Both flags are taken before the corners change. A box (0, 0, 0, 792) becomes (0, 0,
        // 0.0001, 792); a box with no zero side is returned as it was read, not normalized.
        const bool no_width = media.Width() == 0;
        const bool no_height = media.Height() == 0;
        media.Normalize();
        if (no_width) {
            media.m_x2 += 0.0001;
        }
        if (no_height) {
            media.m_y2 += 0.0001;
        }
    }
    return media;
}

}  // namespace

bool Page::IsValidDict(const SDF::Obj* page) {
    if (page == nullptr) {
        return false;
    }
    // Damage met while the object is examined counts as "not usable" instead of reaching the
    // caller.
    try {
        return !page->IsFree() && page->IsDict();
    } catch (const std::exception&) {
        return false;
    }
}

SDF::Obj* FindInheritedAttribute(const SDF::Obj* node, const char* key) {
    if (!Page::IsValidDict(node)) {
        return nullptr;
    }
    const SDF::Name name(key);
    std::set<const SDF::Obj*> visited;
    for (const SDF::Obj* current = node;;) {
        // The node's own value is looked up before its parent is considered, so the nearest
        // definition wins.
        if (SDF::Obj* value = current->FindObj(name)) {
            return value;
        }
        const SDF::Obj* parent = current->FindObj(SDF::Name(SDF::e_Parent));
        // A "Parent" chain that comes back to a node it passed is damage: nothing is inherited.
        visited.insert(current->GetDirectObj(true));
        if (!SDF::ObjIsDict(parent) || visited.count(parent->GetDirectObj(true)) != 0 ||
            visited.size() >= static_cast<std::size_t>(SDF::gl_max_levels)) {
            return nullptr;
        }
        current = parent;
    }
}

SDF::Obj* IMPL_QEL_PageGetResourceDict(const Page& page) {
    SDF::Obj* o = FindInheritedAttribute(page.mp_leaf_node, "Resources");
    if (o == nullptr) {
        throw Common::FormatException("o != 0", 87, kFile, "GetResourceDict",
                                      "Page resources not found.");
    }
    return o;
}

Rect IMPL_QEL_PageGetMediaBox(const Page& page) {
    Rect box;
    if (ReadBox(FindInheritedAttribute(page.mp_leaf_node, "MediaBox"), box)) {
        return box;
    }
    Common::ReportWarning("false", 98, kFile, "GetMediaBox", "MediaBox missing.");
    return Rect(0, 0, 612, 792);
}

SDF::Obj* Page::FindContents() const {
    return IsValidDict(mp_leaf_node) ? mp_leaf_node->FindObj(SDF::Name(SDF::e_Contents)) : nullptr;
}

SDF::Obj* Page::GetAnnotsArray() const {
    return IsValidDict(mp_leaf_node) ? mp_leaf_node->FindObj(SDF::Name(SDF::e_Annots)) : nullptr;
}

std::uint32_t Page::GetNumAnnots() const {
    const SDF::Obj* annots = GetAnnotsArray();
    return SDF::ObjIsArray(annots) ? annots->Size() : 0;
}

SDF::Obj* Page::GetAnnot(std::uint32_t index) const {
    // The count is 0 unless "Annots" is an array, so an index that passes this test also
    // guarantees a non-null array.
    return index < GetNumAnnots() ? GetAnnotsArray()->GetAt(index) : nullptr;
}

SDF::Obj* Page::GetResourceDict() const {
    return IMPL_QEL_PageGetResourceDict(*this);
}

Rect Page::GetMediaBox() const {
    return IMPL_QEL_PageGetMediaBox(*this);
}

std::int32_t Page::GetRotation() const {
    const SDF::Obj* rotate = FindInheritedAttribute(mp_leaf_node, "Rotate");
    if (!SDF::ObjIsNumber(rotate)) {
        return e_0;
    }
    // The remainder keeps the sign of the dividend, hence the correction below: -90 stays -90 and
    // becomes 270, while 450 becomes 90. A value such as 45 falls to the default case, e_0.
    std::int32_t degrees = IntegerPart(rotate->GetNumber()) % 360;
    if (degrees < 0) {
        degrees += 360;
    }
    switch (degrees) {
        case 90:
            return e_90;
        case 180:
            return e_180;
        case 270:
            return e_270;
        default:
            return e_0;
    }
}

Rect Page::GetBoxRect(std::int32_t kind) const {
    if (kind == e_media) {
        return NormalizedMediaBox(*this);
    }
    const Rect media = GetMediaBox();
    Rect crop = media;
    Rect raw_crop;
    if (ReadBox(FindInheritedAttribute(mp_leaf_node, "CropBox"), raw_crop)) {
        Rect clipped;
        // With media (0, 0, 612, 792), a crop box (-10, -10, 600, 800) is cut to (0, 0, 600, 792).
        if (clipped.Intersect(raw_crop, media)) {
            crop = clipped;
        } else if (raw_crop.Width() == 0 || raw_crop.Height() == 0) {
            // A crop box without area gives way to the media box for every kind that gets here,
            // before any bleed, trim, art or user crop entry is read.
            return NormalizedMediaBox(*this);
        } else {
            // A crop box that has an area but fails the intersection is kept unclipped.
            crop = raw_crop;
        }
    }
    const char* key = nullptr;
    switch (kind) {
        case e_crop:
            return crop;
        case e_bleed:
            key = "BleedBox";
            break;
        case e_trim:
            key = "TrimBox";
            break;
        case e_art:
            key = "ArtBox";
            break;
        case e_user_crop: {
            Rect user;
            Rect clipped;
            // The user crop is clipped to the crop box worked out above, not to the media box;
            // without an overlap the crop box stands.
            if (ReadBox(FindInheritedAttribute(mp_leaf_node, "QEL_UserCrop"), user) &&
                clipped.Intersect(user, crop)) {
                return clipped;
            }
            return crop;
        }
        default:
            return crop;
    }
    Rect box;
    if (!ReadBox(FindInheritedAttribute(mp_leaf_node, key), box)) {
        return crop;
    }
    Rect clipped;
    // Bleed, trim and art boxes are limited by the media box only, so they may reach beyond the
    // crop box.
    clipped.Intersect(box, media);
    return clipped;
}

Rect Page::GetVisibleBox() const {
    return GetBoxRect(e_crop);
}

double Page::GetPageWidth() const {
    const Rect box = GetVisibleBox();
    const std::int32_t rotation = GetRotation();
    return rotation == e_90 || rotation == e_270 ? box.Height() : box.Width();
}

double Page::GetPageHeight() const {
    const Rect box = GetVisibleBox();
    const std::int32_t rotation = GetRotation();
    return rotation == e_90 || rotation == e_270 ? box.Width() : box.Height();
}

Matrix2D Page::GetDefaultMatrix(std::int32_t kind) const {
    Rect box = GetBoxRect(kind);
    // GetBoxMatrix takes (x1, y1) as the low corner and (x2, y2) as the high one, so the corners
    // are put in order first.
    box.Normalize();
    return GetBoxMatrix(GetRotation(), false, box, 0);
}

Matrix2D Page::GetBoxMatrix(std::int32_t rotation, bool flip, const Rect& box,
                            std::int32_t extra_rotation) {
    if (rotation > 3 && extra_rotation == 0) {
        return Matrix2D::Identity();
    }
    // Adding 4 before the second remainder keeps negative sums in 0..3: rotation 0 with extra -1
    // gives 3, which is e_270.
    const std::int32_t effective = ((rotation + extra_rotation) % 4 + 4) % 4;
    const double x1 = box.m_x1;
    const double y1 = box.m_y1;
    const double x2 = box.m_x2;
    const double y2 = box.m_y2;
    switch (effective) {
        case e_90:
            // Without flip, x' = y - y1 and y' = x2 - x. For the box (0, 0, 612, 792) the corner
            // (0, 0) goes to (0, 612), in a view 792 wide and 612 high.
            return flip ? Matrix2D(0, 1, 1, 0, -y1, -x1) : Matrix2D(0, -1, 1, 0, -y1, x2);
        case e_180:
            return flip ? Matrix2D(-1, 0, 0, 1, x2, -y1) : Matrix2D(-1, 0, 0, -1, x2, y2);
        case e_270:
            return flip ? Matrix2D(0, -1, -1, 0, y2, x2) : Matrix2D(0, 1, -1, 0, y2, -x1);
        default:
            return flip ? Matrix2D(1, 0, 0, -1, -x1, y2) : Matrix2D(1, 0, 0, 1, -x1, -y1);
    }
}

void Page::ViewPointToPage(double& x, double& y, double& width, double& height) const {
    Rect crop = GetBoxRect(e_crop);
    crop.Normalize();
    // For an unrotated crop box (0, 0, 612, 792) the view point (100, 92) maps back to (100, 700).
    const Matrix2D inverse = GetBoxMatrix(GetRotation(), true, crop, 0).Inverse();
    inverse.Mult(x, y);
    width = GetPageWidth();
    height = GetPageHeight();
    // The size is mapped as a point, translation included: 612 by 792 in that example gives (612,
    // 0).
    inverse.Mult(width, height);
}

std::int32_t Page::GetIndex() const {
    if (mp_leaf_node == nullptr) {
        return 0;
    }
    SDF::SDFDoc* doc = mp_leaf_node->GetDoc();
    if (doc == nullptr) {
        return 0;
    }
    // LookupPage takes both values by reference; a non-null page asks it for the number.
    SDF::Obj* page = mp_leaf_node;
    std::int32_t number = 0;
    return PDFDoc::LookupPage(*doc, page, number) ? number : 0;
}

std::int32_t GetAnnotPageRotation(const SDF::Obj* annot) {
    if (!SDF::ObjIsDict(annot)) {
        return Page::e_0;
    }
    // A missing "P" makes an empty handle, whose rotation is 0.
    return Page(annot->FindObj(SDF::Name("P"))).GetRotation();
}

void RectOffset(const SDF::Obj* first, const SDF::Obj* second, double& dx, double& dy) {
    dx = 0;
    dy = 0;
    if (!SDF::ObjIsDict(first) || !SDF::ObjIsDict(second)) {
        return;
    }
    Rect a;
    Rect b;
    if (ReadBox(first->FindObj(SDF::Name("Rect")), a) &&
        ReadBox(second->FindObj(SDF::Name("Rect")), b)) {
        dx = b.m_x1 - a.m_x1;
        dy = b.m_y1 - a.m_y1;
    }
}

}  // namespace PDF
}  // namespace qel
