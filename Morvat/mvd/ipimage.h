// Image objects: the information record that links an image XObject to its engine object, the
// outline of an image on the page, and the decoded-data caches with their share of the
// document's cache total.
#pragma once

#include <cstdint>

#include "Morvat/mvd/ipmatrix.h"

namespace qel {

struct IPDoc;
struct IPVis;
struct IPVisImage;

// A second cache block of an image.
struct IPImageCache {
    std::uint32_t size;
    void* data;  // heap
};

// Zero-filled, from the document's object pool.
struct IPImageInfo {
    std::uint32_t cacheSize;   // bytes of decoded data held
    void* cacheData;           // heap
    IPImageCache* extraCache;  // heap
};

// Makes the image's information record and, for an image with an XObject, names it there
// under "PicInfo". Gives 0 or the allocator's error code.
std::int32_t ipImageAttachInfo(IPVisImage* image, IPDoc* document);
// The quad is the matrix applied to the unit square, the box that quad's bounds.
void ipImageSetOutline(IPVisImage* image);
std::int32_t ipImageIsInline(const IPVis* o);
std::uint32_t ipImageIsChanged(const IPVisImage* image);
// The object when it is an image or an inline image, else none.
IPVisImage* ipImageAsImage(IPVis* o);
// The image's matrix; zeroed for none.
IPMatrix ipImageGetMatrix(const IPVisImage* image);
// Frees the image's caches and takes their sizes off the document's total; an inline image
// keeps its decoded data.
void ipImageFreeCache(IPDoc* document, IPVisImage* image);
// Frees the caches of every image from the object on in document order, with those of the
// images that share each one's XObject.
void ipPageFreeImageCaches(IPDoc* document, IPVis* first);

}  // namespace qel
