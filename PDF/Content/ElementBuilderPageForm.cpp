// A page made a form XObject: its content, its annotations drawn from their normal
// appearances, its resources, visible box and rotation; and the naming of resources that the
// form adds.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/FlateEncode.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Content/BBoxReaders.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ObjMatrix.h"
#include "PDF/Page.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/ElementBuilder";
// The q is closed by the Q that CreateForm writes after the page content, so that the annotations
// drawn later start from the form's own coordinates and not from a matrix set by the page.
constexpr const char kPrologue[] = "q 0 G 0 g 1 w 1 i 0 j 0 J 10 M [] 0 d\n";

// Appends the decoded bytes of a content stream.
void AppendDecoded(const SDF::Obj& stream, Filters::FilterWriter& out) {
    // The filter has to outlive the reader, which works on the raw pointer; a read of 0 bytes ends
    // the loop.
    std::unique_ptr<Filters::Filter> decoded = stream.GetDecodedStream();
    Filters::FilterReader reader(decoded.get());
    std::uint8_t buffer[4096];
    for (std::uint32_t count = reader.Read(buffer, sizeof buffer); count > 0;
         count = reader.Read(buffer, sizeof buffer)) {
        out.WriteBuffer(buffer, count);
    }
}

// The page's content, each stream of a Contents array followed by a space.
void WritePageContent(SDF::Obj* contents, Filters::FilterWriter& out) {
    if (SDF::ObjIsArray(contents)) {
        for (std::uint32_t i = 0; i < contents->Size(); ++i) {
            SDF::Obj* const stream = contents->GetAt(i);
            if (SDF::ObjIsStream(stream)) {
                AppendDecoded(*stream, out);
            }
            // Streams of the array are joined into one, and without a separator the last token of
            // one could fuse with the first of the next: ET and Q would read as ETQ. An entry that
            // is no stream adds just the space.
            out.WriteUChar(' ');
        }
    } else if (SDF::ObjIsStream(contents)) {
        AppendDecoded(*contents, out);
    }
}

// A direct copy of the dictionary under `key` in `dict` when it is an indirect one, so that
// changes leave the original alone; the dictionary itself otherwise, none when absent.
SDF::Obj* OwnDictionary(SDF::Obj& dict, const char* key) {
    const SDF::DictIterator pos = dict.Find(SDF::Name(key));
    if (pos == dict.DictEnd()) {
        return nullptr;
    }
    SDF::Obj* const value = pos.Value();
    if (!SDF::ObjIsDict(value)) {
        return nullptr;
    }
    SDF::Obj* const direct = value->GetDirectObj(true);
    // The same object means the dictionary already lies inside the resource copy and can be
    // changed in place.
    if (direct == value) {
        return value;
    }
    return dict.PutCopy(key, *direct);
}

// Applies the opacity to the resource copy: "ca" and "AIS" of GS0 when it has them, and,
// without a "ca" number there, a new graphics state << /ca opacity >> whose "gs" operator is
// given back for the content.
std::string ApplyOpacity(SDF::SDFDoc& doc, SDF::Obj& resources, double opacity) {
    SDF::Obj* const ext_gstates = OwnDictionary(resources, "ExtGState");
    SDF::Obj* const gs0 = ext_gstates != nullptr ? OwnDictionary(*ext_gstates, "GS0") : nullptr;
    bool has_alpha = false;
    if (gs0 != nullptr) {
        SDF::Obj* const ca = gs0->FindObj(SDF::Name("ca"));
        if (SDF::ObjIsNumber(ca)) {
            ca->SetNumber(opacity);
            has_alpha = true;
        }
        SDF::Obj* const ais = gs0->FindObj(SDF::Name("AIS"));
        if (ais != nullptr && ais->IsBool()) {
            ais->SetBool(false);
        }
    }
    if (has_alpha) {
        // GS0 now carries the opacity wherever the content selects it, so no operator is added.
        return std::string();
    }
    // When GS0 exists without a ca number, AddUniqueResource finds that name taken and the result
    // is "/GS1 gs ". The spaces keep the operator apart from the content behind it.
    SDF::Obj* const alpha = doc.AddObj(new SDF::Dict());
    alpha->PutNumber("ca", opacity);
    std::int32_t counter = 0;
    return "/" +
           ElementBuilder::AddUniqueResource(doc, resources, counter, "ExtGState", "GS", alpha) +
           " gs ";
}

}  // namespace

// Tries prefix plus counter until a name is free, then enters the object under it. The counter is
// left one past the number used, so a caller adding several objects does not search from the start
// again: with Fm0 taken and a counter of 0, the name is Fm1 and the counter ends at 2. A category
// that is missing or no dictionary is replaced by a new one.
std::string ElementBuilder::AddUniqueResource(SDF::SDFDoc& doc, SDF::Obj& resources,
                                              std::int32_t& counter, const char* category,
                                              const char* prefix, SDF::Obj* object) {
    SDF::Obj* dict = resources.FindObj(SDF::Name(category));
    if (!SDF::ObjIsDict(dict)) {
        dict = doc.AddObj(new SDF::Dict());
        resources.Put(SDF::Name(category), dict);
    }
    std::string name;
    do {
        char text[64];
        std::snprintf(text, sizeof text, "%s%d", prefix, counter);
        ++counter;
        name = text;
    } while (dict->FindObj(SDF::Name(name.c_str())) != nullptr);
    dict->Put(SDF::Name(name.c_str()), object);
    return name;
}

// Collects page content and annotations in one buffer, puts the prologue and the opacity operator
// in front in a second, and compresses that into a new form stream. The builder's element is
// touched last, so an exception on the way leaves the previous element as it was.
Element* ElementBuilder::CreateForm(const Page& page, double opacity) {
    SDF::Obj* const page_dict = page.GetSDFObj();
    if (page_dict == nullptr || page_dict->GetDoc() == nullptr) {
        throw Common::FormatException("page_dict && page_dict->GetDoc()", 0, kFile, "CreateForm",
                                      "Corrupt page");
    }
    SDF::SDFDoc& doc = *page_dict->GetDoc();
    SDF::Obj* const contents = page.FindContents();
    // Missing or null contents are a blank page, which is allowed; an object of another type is an
    // error.
    if (contents != nullptr && !contents->IsNull() && !SDF::ObjIsArray(contents) &&
        !SDF::ObjIsStream(contents)) {
        throw Common::FormatException("false", 0, kFile, "CreateForm", "Corrupt page");
    }
    Filters::MemoryFilter body(8192, false);
    Filters::FilterWriter out(&body);
    WritePageContent(contents, out);
    // The leading space is needed because a single content stream is copied without a separator
    // behind it.
    out.WriteCString(" Q\n");

    SDF::Obj* const page_resources = FindInheritedAttribute(page_dict, "Resources");
    std::unique_ptr<SDF::Obj> resources;
    if (SDF::ObjIsDict(page_resources)) {
        // A reference is resolved before the copy, so names added for annotations and opacity go
        // into a dictionary of the form's own.
        resources.reset(page_resources->GetDirectObj(true)->Clone());
    } else {
        resources = std::make_unique<SDF::Dict>();
    }
    Rect bbox = page.GetVisibleBox();
    bbox.Normalize();

    // Shared by all annotations of the page, so the Fm numbers keep rising through the loop.
    std::int32_t counter = 0;
    SDF::Obj* const annots = page.GetAnnotsArray();
    const std::uint32_t annot_count = SDF::ObjIsArray(annots) ? annots->Size() : 0;
    for (std::uint32_t i = 0; i < annot_count; ++i) {
        const Annot annot(annots->GetAt(i));
        if (!annot.IsValid()) {
            continue;
        }
        SDF::Obj* appearance = annot.GetNormalAppearance();
        // An annotation without an appearance gets one attempt to build it. A failure there costs
        // that annotation alone: it is reported and the page goes on without it.
        if (appearance == nullptr) {
            try {
                annot.RefreshAppearanceActiveOnly();
            } catch (const Common::Exception& e) {
                Common::ReportWarning("false", 0, kFile, "CreateForm", e.GetMessage());
                continue;
            }
            appearance = annot.GetNormalAppearance();
        }
        const Rect place = Annots::GetPlacementRect(annot, page);
        if (!SDF::ObjIsStream(appearance)) {
            continue;
        }
        // Without a BBox the annotation's own rectangle serves as the appearance box.
        Rect box = place;
        if (SDF::Obj* const appearance_bbox = appearance->FindObj(SDF::Name("BBox"))) {
            box.Attach(appearance_bbox);
            box.Normalize();
        }
        ObjMatrix matrix;
        matrix.Init(appearance->FindObj(SDF::Name("Matrix")));
        // The appearance's Matrix applies before the fit, so the scale is taken from the
        // transformed box and not from BBox itself.
        const Rect placed = box.Transform(matrix);
        const double w = placed.m_x2 - placed.m_x1;
        const double h = placed.m_y2 - placed.m_y1;
        // A box without width or height cannot be scaled to the target and would divide by zero
        // below.
        if (w == 0 || h == 0) {
            continue;
        }
        const double sx = place.Width() / w;
        const double sy = place.Height() / h;
        // Scale and shift that map the transformed box onto the annotation's place. With a box of
        // 10 10 110 60 and a place of 200 300 250 325, both scales are 0.5 and the shift is 195
        // 295: the corner 10 10 lands on 200 300, and 110 60 on 250 325.
        const double numbers[6] = {
            sx, 0, 0, sy, place.m_x1 - sx * placed.m_x1, place.m_y1 - sy * placed.m_y1};
        out.WriteCString("\nq ");
        out.WriteUChar(13);
        for (int k = 0; k < 6; ++k) {
            out.WriteDouble(numbers[k]);
            if (k < 5) {
                out.WriteUChar(' ');
            }
        }
        out.WriteCString(" cm /");
        out.WriteCString(
            AddUniqueResource(doc, *resources, counter, "XObject", "Fm", appearance).c_str());
        out.WriteCString(" Do Q ");
    }
    // The writer buffers its output, so body is complete for GetBuffer and Count after this flush
    // and not before.
    out.Flush();

    // Runs before the resources are attached to the form, since it may add a graphics state to
    // them. An opacity of 1 or more leaves them unchanged.
    const std::string alpha = opacity < 1 ? ApplyOpacity(doc, *resources, opacity) : std::string();
    Filters::MemoryFilter data(8192, false);
    Filters::FilterWriter writer(&data);
    writer.WriteCString(kPrologue);
    writer.WriteCString(alpha.c_str());
    writer.WriteBuffer(body.GetBuffer(), static_cast<std::size_t>(body.Count()));
    writer.Flush();

    SDF::Obj* const form =
        doc.CreateIndirectStream(data.GetBuffer(), static_cast<std::size_t>(data.Count()),
                                 std::make_unique<Filters::FlateEncode>(nullptr, -1, 4096));
    form->PutName("Type", "XObject");
    form->PutName("Subtype", "Form");
    // BBox is in the page's own coordinates; the Matrix below carries the crop box and rotation,
    // so the content needs no rewriting.
    form->PutRect("BBox", bbox.m_x1, bbox.m_y1, bbox.m_x2, bbox.m_y2);
    form->PutMatrix("Matrix", page.GetDefaultMatrix(Page::e_crop));
    form->Put(SDF::Name("Resources"), resources.get());
    // The form's dictionary owns the resources after Put, and keeping the pointer here would free
    // them twice. Releasing after the call means an exception in Put does not leak them.
    resources.release();

    m_builder->PrepareNewElement();
    m_builder->InitXObject(form);
    return m_builder;
}

}  // namespace PDF
}  // namespace qel
