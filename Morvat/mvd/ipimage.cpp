/*
 * Manages the record that holds an image's decoded data, places the image's outline on the page
 * and frees the caches. The record is reached in two ways: through the image itself and, for an
 * image with an XObject, through a pointer entry in that XObject's dictionary. Freeing therefore
 * clears the heap blocks, the document's cache total, the dictionary entry and the pointer handle
 * together.
 */
#include "Morvat/mvd/ipimage.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "Morvat/global/geometry.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ipvis.h"

namespace qel {
namespace {

// Stops at 0, because the total is unsigned: taking 150 off a total of 100 gives 0, where plain
// subtraction would wrap to a huge number.
void TakeOffTotal(IPDoc* document, std::uint32_t size) {
    if (document) {
        document->cacheTotal = document->cacheTotal > size ? document->cacheTotal - size : 0;
    }
}

// Withdraws the handle as well as the entry, so a copy of the "PicInfo" string held elsewhere no
// longer resolves. The record's pool memory is not given back here.
void ForgetInfo(IPDoc* document, IPVisImage* image) {
    if (image->xobject) {
        ipPdfErase(image->xobject, "PicInfo");
    }
    ipPdfReleasePointer(document, image->picInfo);
}

}  // namespace

std::int32_t ipImageAttachInfo(IPVisImage* image, IPDoc* document) {
    if (!image || !document) {
        return 0;
    }
    auto* info = static_cast<IPImageInfo*>(
        mvtChainAlloc(document->objectPool, sizeof(IPImageInfo), "ipimage", 38));
    if (!info) {
        return mvtGetError();
    }
    std::memset(info, 0, sizeof(IPImageInfo));
    image->picInfo = info;
    if (image->xobject) {
        ipPdfPutPointer(document, image->xobject, "PicInfo", info);
    }
    return 0;
}

void ipImageSetOutline(IPVisImage* image) {
    if (!image) {
        return;
    }
    // The corners run from the origin up the y side and round. With the matrix 200 0 0 100 50 60
    // they become (50, 60), (50, 160), (250, 160) and (250, 60), and the bounds span 50 to 250 by
    // 60 to 160.
    const MvtQuad unit{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    ipQuadTransform(&image->vis.quad, &image->matrix, &unit);
    quadBounds(&image->vis.bounds, &image->vis.quad);
}

std::int32_t ipImageIsInline(const IPVis* o) {
    return o && o->kind == IPVIS_INLINE_IMAGE ? 1 : 0;
}

std::uint32_t ipImageIsChanged(const IPVisImage* image) {
    return image ? image->imageChanged : 0;
}

IPVisImage* ipImageAsImage(IPVis* o) {
    return o && (o->kind == IPVIS_IMAGE || o->kind == IPVIS_INLINE_IMAGE)
               ? reinterpret_cast<IPVisImage*>(o)
               : nullptr;
}

IPMatrix ipImageGetMatrix(const IPVisImage* image) {
    return image ? image->matrix : IPMatrix{0, 0, 0, 0, 0, 0};
}

void ipImageFreeCache(IPDoc* document, IPVisImage* image) {
    IPImageInfo* info = image ? image->picInfo : nullptr;
    if (!info) {
        return;
    }
    const bool inlineImage = ipImageIsInline(&image->vis) != 0;
    // The second block goes for inline images too; only the main data and the record are spared
    // for them below.
    if (IPImageCache* extra = info->extraCache) {
        TakeOffTotal(document, extra->size);
        std::free(extra->data);
        std::free(extra);
        info->extraCache = nullptr;
    }
    if (info->cacheSize != 0) {
        if (inlineImage) {
            return;
        }
        TakeOffTotal(document, info->cacheSize);
        std::free(info->cacheData);
        info->cacheData = nullptr;
        info->cacheSize = 0;
    } else if (inlineImage) {
        return;
    }
    ForgetInfo(document, image);
}

void ipPageFreeImageCaches(IPDoc* document, IPVis* first) {
    for (IPVis* o = first; o; o = ipVisNextInOrder(o)) {
        IPVisImage* image = ipImageAsImage(o);
        // A sharing chain that loops back is walked once.
        std::unordered_set<const IPVisImage*> visited;
        // The set starts empty for each object, so an image can be reached again from another one.
        // That pass finds the blocks already null and the size 0, and takes nothing off the total
        // twice.
        for (; image && visited.insert(image).second; image = image->nextSharing) {
            ipImageFreeCache(document, image);
        }
    }
}

}  // namespace qel
