// Image, form and marked-content elements of the element record, and the measuring of a text
// run.
#include <cstring>

#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Private/RunCharacters.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

// Fills the element record for XObjects, marked content and inline images by storing the operands,
// setting m_element_type and raising m_ready. Marked content and inline images pair an owning
// pointer with a raw one: the raw pointer names the current object, whether the record owns it or
// borrows it from the caller. InitXObject returns 0 for an accepted image or form, and 1 with
// mp_xobject cleared for anything else. MeasureText stores the length of a text run and, where
// needed, a padded copy of its bytes.
std::int32_t ElementBuilderImpl::InitXObject(SDF::Obj* xobject) {
    mp_xobject = xobject;
    const SDF::Obj* subtype = xobject->FindObj(SDF::Name("Subtype"));
    if (subtype == nullptr) {
        const bool image = xobject->FindObj(SDF::Name("BitsPerComponent")) != nullptr;
        // A missing Subtype is inferred and written into the XObject's own dictionary: one with
        // BitsPerComponent becomes an image, any other a form.
        subtype = xobject->PutName("Subtype", image ? "Image" : "Form");
    }
    const char* const name = SDF::ObjIsName(subtype) ? subtype->GetName() : "";
    if (std::strcmp(name, "Image") == 0) {
        m_element_type = e_image;
        m_ready = true;
        return 0;
    }
    if (std::strcmp(name, "Form") == 0) {
        const SDF::Obj* const subtype2 = xobject->FindObj(SDF::Name("Subtype2"));
        // A form whose Subtype2 is /PS is not accepted and falls through to the failure return.
        if (!SDF::ObjIsName(subtype2) || std::strcmp(subtype2->GetName(), "PS") != 0) {
            m_element_type = e_form;
            m_ready = true;
            m_form.SetSDFObj(xobject);
            return 0;
        }
    }
    mp_xobject = nullptr;
    return 1;
}

void ElementBuilderImpl::ClearTextAdjustments() {
    m_last_pos_adjust = 0;
    m_extra_pos_adjust = 0;
}

void ElementBuilderImpl::SetOwnedTag(const char* tag) {
    // The new name is built before the old one is destroyed, so `tag` may still point into the old
    // name's text while it is being read.
    mp_owned_tag = std::make_unique<SDF::Name>(tag);
    mp_tag = mp_owned_tag.get();
}

void ElementBuilderImpl::MakeMarkedContentBegin(const char* tag, SDF::Obj* properties) {
    SetOwnedTag(tag);
    if (properties != nullptr) {
        // The caller keeps ownership of `properties`; the object the record owned before is no
        // longer needed and is released.
        mp_owned_properties.reset();
    }
    mp_properties = properties;
    m_element_type = e_marked_content_begin;
    m_ready = true;
}

void ElementBuilderImpl::MakeMarkedContentBeginOwned(const char* tag,
                                                     std::unique_ptr<SDF::Obj> properties) {
    SetOwnedTag(tag);
    mp_owned_properties = std::move(properties);
    // Read from the member after the move, as the parameter is empty by then. Null properties give
    // a null mp_properties.
    mp_properties = mp_owned_properties.get();
    m_element_type = e_marked_content_begin;
    m_ready = true;
}

void ElementBuilderImpl::MakeMarkedContentPoint(const char* tag, SDF::Obj* properties) {
    SetOwnedTag(tag);
    if (properties != nullptr) {
        mp_owned_properties.reset();
    }
    mp_properties = properties;
    m_element_type = e_marked_content_point;
    m_ready = true;
}

void ElementBuilderImpl::MakeMarkedContentPointWithDict(const char* tag) {
    SetOwnedTag(tag);
    // The point gets a fresh, empty dictionary owned by the record, reachable through
    // mp_properties.
    mp_owned_properties = std::make_unique<SDF::Dict>();
    mp_properties = mp_owned_properties.get();
    m_element_type = e_marked_content_point;
    m_ready = true;
}

void ElementBuilderImpl::MakeMarkedContentEnd() {
    mp_owned_tag.reset();
    mp_tag = nullptr;
    mp_properties = nullptr;
    m_element_type = e_marked_content_end;
    m_ready = true;
}

void ElementBuilderImpl::MeasureText() {
    std::int32_t consumed = 0;
    m_text_length =
        mp_characters->Measure(*this, m_run_start_x, m_run_start_y, m_run_end_x, m_run_end_y,
                               consumed, mp_known_widths, m_known_width_count);
    const std::int32_t run_size =
        mp_text_run != nullptr ? static_cast<std::int32_t>(mp_text_run->Size()) : 0;
    // Copies the run only if measuring consumed more bytes than it holds and no text data is
    // stored yet. A run of 3 bytes with 4 consumed becomes those 3 bytes followed by a 0.
    if (m_text_data.empty() && mp_text_run != nullptr && run_size < consumed) {
        m_text_data.assign(mp_text_run->GetBuffer(), mp_text_run->GetBuffer() + run_size);
        m_text_data.resize(static_cast<std::size_t>(consumed), 0);
    }
}

std::vector<std::uint8_t>& ElementBuilderImpl::MakeInlineImage(
    std::int32_t width, std::int32_t height, std::int32_t bpc, std::int32_t components,
    SDF::Obj* cs, std::unique_ptr<SDF::Obj> owned_cs, std::unique_ptr<SDF::Obj> decode, bool mask,
    bool interpolate, std::int32_t intent, std::size_t size) {
    m_element_type = e_inline_image;
    m_inline_width = width;
    m_inline_height = height;
    m_inline_bpc = bpc;
    m_inline_components = components;
    mp_owned_inline_cs = std::move(owned_cs);
    // A borrowed colour space takes precedence over the owned one; if both are null, mp_inline_cs
    // is null.
    mp_inline_cs = cs != nullptr ? cs : mp_owned_inline_cs.get();
    mp_owned_inline_decode = std::move(decode);
    mp_inline_decode = mp_owned_inline_decode.get();
    m_inline_mask = mask;
    m_inline_interpolate = interpolate;
    m_inline_intent = intent;
    // Hands back `size` zeroed bytes for the caller to fill. The size is taken as given and is not
    // checked against width, height or depth.
    m_inline_data.assign(size, 0);
    m_ready = true;
    return m_inline_data;
}

}  // namespace PDF
}  // namespace qel
