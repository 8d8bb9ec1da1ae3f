// Image objects: the information record named from the XObject, the outline under the image
// matrix, and the caches with their share of the document's total.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipimage.h"
#include "Morvat/mvd/ipobj.h"
#include "PDF/PDFDoc.h"
#include "SDF/Obj.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

// Checks image objects built on a bound document: the outline computed from an image's matrix, and
// the caches counted in the document's cacheTotal. Image() makes an object and attaches its
// information record, which Cache() then fills, so Image() has to come first. The total is shared
// state: Cache() raises it by hand, and the freeing calls under test must lower it by the same
// sizes.
class ImageObjects : public testing::EngineFixture {
protected:
    void SetUp() override {
        testing::EngineFixture::SetUp();
        ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    }
    IPVisImage* Image(std::uint8_t kind, SDF::Obj* xobject) {
        // The kind must be an image kind: for a text object the conversion gives null, which the
        // next line would dereference.
        IPVisImage* image = ipImageAsImage(Make(kind));
        // Set before attaching, since the record is stored in this dictionary under PicInfo.
        image->xobject = xobject;
        EXPECT_EQ(0, ipImageAttachInfo(image, m_doc));
        return image;
    }
    void Cache(IPVisImage* image, std::uint32_t size) {
        image->picInfo->cacheSize = size;
        image->picInfo->cacheData = std::malloc(size);
        m_doc->cacheTotal += size;
    }
};

TEST_F(ImageObjects, OutlineUnderTheMatrix) {
    IPVisImage* image = Image(IPVIS_IMAGE, nullptr);
    ipImageSetOutline(image);
    const MvtQuad unit{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(unit.p[i].x, image->vis.quad.p[i].x);
        EXPECT_FLOAT_EQ(unit.p[i].y, image->vis.quad.p[i].y);
    }
    EXPECT_FLOAT_EQ(0, image->vis.bounds.left);
    EXPECT_FLOAT_EQ(1, image->vis.bounds.right);
    EXPECT_FLOAT_EQ(0, image->vis.bounds.bottom);
    EXPECT_FLOAT_EQ(1, image->vis.bounds.top);

    // Right edge 200 * 1 + 50 = 250, top edge 100 * 1 + 60 = 160.
    image->matrix = IPMatrix{200, 0, 0, 100, 50, 60};
    ipImageSetOutline(image);
    EXPECT_FLOAT_EQ(250, image->vis.bounds.right);
    EXPECT_FLOAT_EQ(160, image->vis.bounds.top);
    const IPMatrix none = ipImageGetMatrix(nullptr);
    EXPECT_FLOAT_EQ(0, none.a);
    EXPECT_EQ(nullptr, ipImageAsImage(Make(IPVIS_TEXT)));
}

TEST_F(ImageObjects, CachesAndTheirTotal) {
    SDF::Obj* xobject = ipDocNewIndirectDict(m_doc);
    IPVisImage* image = Image(IPVIS_IMAGE, xobject);
    EXPECT_EQ(image->picInfo, ipPdfGetPointer(ipPdfGet(xobject, "PicInfo")));
    IPVisImage* sharing = Image(IPVIS_IMAGE, xobject);
    // Linked by hand: the second image is not put in the page's list, so freeing reaches its cache
    // through this pointer.
    image->nextSharing = sharing;
    IPVisImage* inlined = Image(IPVIS_INLINE_IMAGE, nullptr);
    EXPECT_EQ(1, ipImageIsInline(&inlined->vis));
    Cache(image, 100);
    Cache(sharing, 30);
    Cache(inlined, 7);
    inlined->picInfo->extraCache = static_cast<IPImageCache*>(std::malloc(sizeof(IPImageCache)));
    inlined->picInfo->extraCache->size = 5;
    inlined->picInfo->extraCache->data = std::malloc(5);
    m_doc->cacheTotal += 5;

    // An inline image keeps its decoded data; its extra cache goes.
    ipImageFreeCache(m_doc, inlined);
    // 100 + 30 + 7 + 5 = 142, less the extra cache's 5.
    EXPECT_EQ(137u, m_doc->cacheTotal);
    EXPECT_EQ(7u, inlined->picInfo->cacheSize);
    EXPECT_EQ(nullptr, inlined->picInfo->extraCache);

    m_page->root.firstChild = &image->vis;
    ipVisSetNext(&image->vis, &inlined->vis);
    ipPageFreeImageCaches(m_doc, &image->vis);
    // 137 less 100 and 30; the inline image's 7 bytes stay counted.
    EXPECT_EQ(7u, m_doc->cacheTotal);
    EXPECT_EQ(0u, sharing->picInfo->cacheSize);
    EXPECT_EQ(nullptr, ipPdfGet(xobject, "PicInfo"));
    // Neither freeing call released the inline data, so the test does.
    std::free(inlined->picInfo->cacheData);
    m_page->root.firstChild = nullptr;
}

}  // namespace
}  // namespace qel
