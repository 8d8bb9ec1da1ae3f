// The appearance of an annotation that XFDF delivered with its picture as image data.
#pragma once

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// Makes the picture of the annotation's "imagedata" (a name holding a data URI of Base64 image
// bytes) its normal appearance: the image fills a form of its size, turned for a /Rotate of 90,
// 180 or 270; any other /Rotate of a stamp, or of an annotation with the custom data
// "qel-unrotated-rect", turns the finished appearance and keeps /Rect. The annotation is marked
// "__qelFromImage". "imagedata" is erased first, whatever follows: an annotation with /AP keeps
// its appearance, and a failure leaves no appearance and reports the cause as a warning.
// Never raises.
void IMPL_QEL_FDFDocPutAP(SDF::SDFDoc& doc, SDF::Obj* annot);

}  // namespace PDF
}  // namespace qel
