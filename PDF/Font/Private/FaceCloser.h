// Closes a FreeType face when it goes out of scope, under the global FreeType lock.
#pragma once

#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"

namespace qel {
namespace PDF {
namespace Fnt {

class FaceCloser {
public:
    explicit FaceCloser(FT_Face face) : m_face(face) {}
    ~FaceCloser() {
        if (m_face != nullptr) {
            const FT::LockFreeType lock;
            FontSupport::LibFreeType().FT_Done_Face(m_face);
        }
    }
    FaceCloser(const FaceCloser&) = delete;
    FaceCloser& operator=(const FaceCloser&) = delete;

private:
    FT_Face m_face;
};

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
