// The image branch of template nodes: a box of the given size holding an image from a URL, a
// QR code or bytes in memory.
#include <cmath>

#include "Common/Network/URIDataProvider.h"
#include "Layout/FlowDocument/Model/Private/SimpleTransformation.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleImage.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Template/CSSToLayout.h"
#include "Layout/FlowDocument/Template/Private/TemplateError.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"

namespace qel {
namespace Layout {

namespace {

// Reported as the place of the errors raised below, together with the line number written out in
// each call. Neither follows the code when it moves, so edits here leave the reported places as
// they are.
constexpr const char* kFile = "Layout/FlowDocument/Template/SimpleTemplateNode";

// Puts the common "Template error: " prefix before the message. Being marked as not returning, it
// may end functions that must yield a value, such as ReadEccLevel, without a return after it.
[[noreturn]] void Raise(const char* condition, std::int32_t line, const char* function,
                        const std::string& message) {
    Template::RaiseTemplateError(condition, line, kFile, function, "Template error: " + message);
}

}  // namespace

// Checks the size keys and reads both measures before it touches the node's children, so a missing
// or unusable size raises while the node is still as it was. The box and its image are then added
// and flagged, and the source is set last.
void SimpleTemplateNode::ProcessImage(const WorkerVar& dict, TemplateFillContext& context) {
    // A kind other than e_empty selects the QR branch, also when image_url is given as well. The
    // same test picks the directive's name for the error message.
    const WorkerVar qr_code = dict.DictGetByName("qr_code");
    const char* directive = qr_code.GetKind() != WorkerVar::e_empty ? "qr_code" : "image_url";
    // Passing this check means that each measure has a key to read. With width 100 and size 50 but
    // no height, the width becomes 100 and the height falls back to 50.
    if (!((dict.DictHasName("width") && dict.DictHasName("height")) || dict.DictHasName("size"))) {
        Raise(
            "(dict.HasKey(TemplateDict::Keyword::k_width) && "
            "dict.HasKey(TemplateDict::Keyword::k_height)) || "
            "dict.HasKey(TemplateDict::Keyword::k_size)",
            40, "ProcessImage",
            std::string("The ") + directive +
                " directive requires 'width' and 'height' properties, or 'size' property");
    }
    const double width = ReadImageWidthHeight(dict, "width", context);
    const double height = ReadImageWidthHeight(dict, "height", context);
    // The placeholder stays in the tree and is merely flagged as removed. This must come before
    // AddBox, because in a node without children FirstChild would otherwise find the new box and
    // flag that.
    if (iContentElement* placeholder = FirstChild()) {
        placeholder->SetFlags(kTemplateRemoved);
    }
    SimpleBox* box = AddBox(ChildPosition::AtEnd());
    box->SetFlags(kTemplateInserted);
    box->SetWidth(width);
    box->SetHeight(height);
    SimpleImage* image = box->AddImage(ChildPosition::AtEnd());
    image->SetFlags(kTemplateInserted);
    // The image takes its measures back from the box, so the two agree on what the box holds.
    image->SetWidth(box->GetWidth());
    image->SetHeight(box->GetHeight());
    image->SetTemplateBoxText(JoinNameList());
    if (qr_code.GetKind() != WorkerVar::e_empty) {
        ProcessQrCode(qr_code, dict, *box, *image);
        return;
    }
    const WorkerVar url = dict.DictGetByName("image_url");
    if (url.GetKind() != WorkerVar::e_empty) {
        ProcessImageUrl(url, *image, context);
    }
    // "_qel_image_buffer": no value kind carries bytes, so the image stays without a source.
}

// Numbers are taken as they stand, and strings are parsed as CSS lengths. The bases for relative
// lengths may be null: one when the node's style has no manager, the other when the context has no
// document.
double SimpleTemplateNode::ReadImageWidthHeight(const WorkerVar& dict, const char* key,
                                                TemplateFillContext& context) {
    const WorkerVar value = dict.DictGetByName(key);
    switch (value.GetKind()) {
        case WorkerVar::e_int:
        case WorkerVar::e_real:
            return value.GetDouble();
        case WorkerVar::e_string: {
            const iTextStyle* em_base =
                m_text_style.GetManager() != nullptr ? GetTextStyle() : nullptr;
            const iTextStyle* rem_base =
                context.m_document != nullptr ? &context.m_document->GetDefaultStyle() : nullptr;
            return Template::ReadCSSLength(value.GetStringRef(), em_base, rem_base, "pt");
        }
        default:
            break;
    }
    // Reached when the key is absent or of an unsupported kind; "size" then serves for both
    // measures. The test for "size" itself ends the recursion after one step, so a bad "size"
    // raises with that name in the message, not "width" or "height".
    if (std::string(key) != "size" && dict.DictHasName("size")) {
        return ReadImageWidthHeight(dict, "size", context);
    }
    Raise("false", 90, "ReadImageWidthHeight", std::string("Invalid type for image ") + key);
}

// ProcessImage calls this for a value of any kind but e_empty, so a number or a dictionary arrives
// here and is turned away by the kind check.
void SimpleTemplateNode::ProcessImageUrl(const WorkerVar& value, SimpleImage& image,
                                         TemplateFillContext&) {
    if (value.GetKind() != WorkerVar::e_string) {
        Raise("image_url.is_string()", 100, "ProcessImageUrl",
              "The image_url property must be a string");
    }
    image.SetName(value.GetStringRef());
    // Every source, named with a scheme or not, is read through the URI provider under the
    // document's image-source policy: a name from outside never opens a file or a connection
    // the policy does not allow.
    image.SetSourceProvider(&URIDataProvider::GetInstance());
}

// Stores the code's text and error correction level as properties of the image. The level is read
// before either property is set, so an invalid level raises without leaving the image with text
// but no level.
void SimpleTemplateNode::ProcessQrCode(const WorkerVar& value, const WorkerVar& dict,
                                       SimpleBox& box, SimpleImage& image) {
    if (value.GetKind() != WorkerVar::e_string) {
        Raise("qr_code_data.is_string()", 115, "ProcessQrCode",
              "The qr_code property must be a string");
    }
    if (value.GetStringRef().IsEmpty()) {
        Raise("!qr_code_data.AsStringRef().empty()", 118, "ProcessQrCode",
              "The qr_code property must be non-empty");
    }
    const double width = box.GetWidth();
    const double height = box.GetHeight();
    // A box without width is left unscaled: its ratio has no value.
    if (width > 0 && !(width == height)) {
        // The horizontal factor stays 1 and the vertical one is height / width: a box 100 wide and
        // 50 high gets 0.5, which turns a 100 by 100 square into 100 by 50.
        iTransformation& transformation = box.GetOrCreateTransformation();
        transformation.Scale(1, height / width);
        transformation.SetVerticalCenterAlignment(1);
    }
    const std::int32_t level = ReadEccLevel(dict.DictGetByName("error_correction_level"));
    image.SetProperty(kPropQRCodeData, PropertyValue::String(value.GetStringRef()));
    image.SetProperty(kPropECCLevel, PropertyValue::Number(level));
}

// Yields a level from 0 to 3, the position of the letter in "LMQH". Anything else raises,
// including lowercase letters and digits given as a string, such as "1".
std::int32_t SimpleTemplateNode::ReadEccLevel(const WorkerVar& value) {
    switch (value.GetKind()) {
        case WorkerVar::e_empty:
            // Without the key the level is 2, the same as 'Q'.
            return 2;
        case WorkerVar::e_string: {
            const std::string text = value.GetStdString();
            // The order is the result: 'M' at position 1 yields 1, so reordering the letters would
            // change the levels.
            static const char kLetters[] = "LMQH";
            if (text.size() == 1) {
                for (std::int32_t i = 0; i < 4; ++i) {
                    if (text[0] == kLetters[i]) {
                        return i;
                    }
                }
            }
            break;
        }
        case WorkerVar::e_int:
        case WorkerVar::e_real: {
            // Reals are rounded before the range check. In the default rounding mode 1.4 yields 1
            // and 3.4 yields 3, while 3.5 becomes 4 and is refused. NaN fails both comparisons and
            // is refused too.
            const double number = std::nearbyint(value.GetDouble());
            if (number >= 0 && number <= 3) {
                return static_cast<std::int32_t>(number);
            }
            break;
        }
        default:
            break;
    }
    Raise("false", 150, "ReadEccLevel",
          "The error_correction_level property must be one of: 'L' or 0 (lowest error "
          "correction), 'M' or 1, 'Q' or 2, or 'H' or 3 (highest error correction).");
}

}  // namespace Layout
}  // namespace qel
