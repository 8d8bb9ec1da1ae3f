/*
 * Ties an engine document to the library document it then owns and unties the two again, with the
 * `bound` flag guarding against a second binding or a second release.
 */
#include "Morvat/mvd/ipbinding.h"

#include <random>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/PDFDoc.h"

namespace qel {

std::int32_t ipBindingCreate(IPDoc* document, PDF::PDFDoc* libraryDoc) {
    if (!document || !libraryDoc || document->bound || !ipGlobal()) {
        mvtSetError("ipbinding", 14, MVT_ERR_INVALID, "ipBindingCreate");
        return MVT_ERR_INVALID;
    }
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    // Both bounds are inclusive and sizeof counts the closing zero: 63 bytes give the indexes 0 to
    // 61.
    std::uniform_int_distribution<int> pick(0, sizeof(kAlphabet) - 2);
    for (std::int32_t i = 0; i < kIPBindingIdLength; ++i) {
        document->bindingId[i] = kAlphabet[pick(source)];
    }
    document->bindingId[kIPBindingIdLength] = '\0';
    document->libraryDoc = libraryDoc;
    document->bound = 1;
    ipGlobalRegisterDoc(libraryDoc, document);
    return 0;
}

PDF::PDFDoc* ipBindingDoc(const IPDoc* document) {
    return document ? document->libraryDoc : nullptr;
}

void ipBindingFree(IPDoc* document) {
    if (!document || !document->bound) {
        return;
    }
    if (ipGlobal()) {
        // Unregistered while the library document still exists, since the registry is keyed by its
        // pointer.
        ipGlobalUnregisterDoc(document);
    }
    delete document->libraryDoc;
    document->libraryDoc = nullptr;
    document->bound = 0;
}

}  // namespace qel
