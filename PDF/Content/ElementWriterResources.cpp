// Resource naming of the element writer: one name per object and category in the resources
// of the target, from one writer-wide counter ("%s%d"); the names a given resources dictionary
// already holds; equal ExtGState dictionaries shared; the operators of elements that are one
// named resource, and inline images.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Private/ElementWriterImpl.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/ObjCompare.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

// Numbers of ExtGState entries that differ by less than this count as equal.
constexpr double kExtGStateTolerance = 0.006;

// Whether `obj` is an indirect object itself (not a value inside one).
bool IsIndirectObject(const SDF::Obj* obj) {
    return obj->GetIndirectObj() == obj;
}

// The name as written in PDF syntax, without its leading "/".
std::string NameText(SDF::Obj& name) {
    Filters::MemoryFilter buffer(256, false);
    {
        Filters::FilterWriter writer(&buffer);
        name.Write(writer, nullptr);
        // Without the flush, bytes could still sit in the writer when the buffer is read below.
        writer.Flush();
    }
    const std::string text(reinterpret_cast<const char*>(buffer.GetBuffer()),
                           static_cast<std::size_t>(buffer.Count()));
    // Escapes of the written syntax stay in the text, so it can be put straight after a "/" in
    // content.
    return !text.empty() && text[0] == '/' ? text.substr(1) : text;
}

// The hash under which an ExtGState dictionary is indexed: the hash of its keys and of its
// values with every number taken as 0, so that dictionaries whose numbers are equal within the
// tolerance meet under one hash and the deep comparison decides.
std::uint32_t ExtGStateHash(const SDF::Obj& dict) {
    const SDF::Obj* const direct = dict.GetDirectObj(true);
    if (direct == nullptr || !direct->IsDict()) {
        return dict.GetHash();
    }
    SDF::Dict shape;
    // Values that are themselves numbers become 0, while arrays are cloned with the numbers inside
    // them. Opacities of 0.5 and 0.503 thus share a hash, and their difference of 0.003 lies
    // within the tolerance.
    for (SDF::DictIterator it = direct->DictBegin(); it != direct->DictEnd(); it.Next()) {
        SDF::Obj* const value = it.Value();
        shape.Put(*it.Key(),
                  value != nullptr && value->IsNumber() ? new SDF::Number(0) : value->Clone());
    }
    return shape.GetHash();
}

}  // namespace

std::string ElementWriterImpl::AddResource(const char* category, const char* prefix,
                                           SDF::Obj* object) {
    const SDF::Name category_key(category);
    SDF::Obj* dict = mp_resources->FindObj(category_key);
    if (dict == nullptr) {
        dict = mp_doc->AddObj(new SDF::Dict());
        mp_resources->Put(category_key, dict);
    }
    // The index goes by address, so only an indirect object is looked up. A direct one gets a new
    // entry and a new name on each call.
    if (IsIndirectObject(object)) {
        const auto found = m_names.find({object, category});
        if (found != m_names.end()) {
            return found->second;
        }
    }
    char name[256];
    // The counter moves on even when a name is taken: at 3, with Im3 already in the category, the
    // result is Im4 and the counter stands at 5.
    do {
        std::snprintf(name, sizeof(name), "%s%d", prefix, m_name_counter);
        ++m_name_counter;
    } while (dict->FindObj(SDF::Name(name)) != nullptr);
    SDF::Obj* const clone = object->Clone();
    dict->Put(SDF::Name(name), clone);
    // The key is the object now held in the dictionary, so a later call finds the name only if it
    // passes that same pointer.
    m_names[{clone, category}] = name;
    return name;
}

void ElementWriterImpl::SetDocument(SDF::SDFDoc& doc) {
    std::uint8_t id[16];
    doc.GetUniqueID(id);
    // A new document can lie at the address of a deleted one, so the ID is compared as well.
    // Within one document the known graphics states carry over from target to target.
    if (&doc != mp_doc || std::memcmp(id, m_doc_id, sizeof(id)) != 0) {
        m_ext_gstates.clear();
        mp_spare_ext_gstate = nullptr;
    }
    // Names belong to the resources of one target. Kept for the next, they could be returned for a
    // dictionary that does not hold them.
    m_names.clear();
    mp_doc = &doc;
    std::memcpy(m_doc_id, id, sizeof(id));
}

void ElementWriterImpl::IndexExistingResources(SDF::Obj* resources) {
    if (resources == nullptr || !resources->IsDict()) {
        return;
    }
    SDF::Obj* const states = resources->FindObj(SDF::Name("ExtGState"));
    if (states != nullptr && states->IsDict()) {
        // Registers the graphics states already there, so that an equal one written later uses the
        // existing dictionary; the return value is not needed for that.
        for (SDF::DictIterator it = states->DictBegin(); it != states->DictEnd(); it.Next()) {
            SDF::Obj* const value = it.Value();
            if (value != nullptr && IsIndirectObject(value) && value->IsDict()) {
                DedupExtGState(value);
            }
        }
    }
    for (SDF::DictIterator it = resources->DictBegin(); it != resources->DictEnd(); it.Next()) {
        SDF::Obj* const category = it.Value();
        // Resources can also hold entries that are no category dictionaries, such as the ProcSet
        // array.
        if (category == nullptr || !category->IsDict()) {
            continue;
        }
        const std::string category_name = it.Key()->GetName();
        for (SDF::DictIterator entry = category->DictBegin(); entry != category->DictEnd();
             entry.Next()) {
            if (entry.Value() != nullptr) {
                // An object listed under two names of one category keeps the name met last; both
                // lead to the same object.
                m_names[{entry.Value(), category_name}] = NameText(*entry.Key());
            }
        }
    }
}

// Returns the first known dictionary that is equal within the tolerance, or adds this one and
// returns it. The comparison is with the dictionaries held, not with those merged earlier: if
// 0.500 is held, 0.505 is merged into it, but 0.510 is 0.010 away and is held separately.
SDF::Obj* ElementWriterImpl::DedupExtGState(SDF::Obj* dict) {
    std::vector<SDF::Obj*>& list = m_ext_gstates[ExtGStateHash(*dict)];
    for (SDF::Obj* held : list) {
        SDF::ObjCompareOptions options(kExtGStateTolerance);
        if (held == dict ||
            held->GetDirectObj(true)->IsEqualDeep(dict->GetDirectObj(true), false, options)) {
            return held;
        }
    }
    list.push_back(dict);
    return dict;
}

void ElementWriterImpl::WriteExtGState() {
    SDF::Obj* const used = DedupExtGState(mp_ext_gstate);
    // The replaced dictionary is only noted here; End frees it once the target has been stored.
    if (used != mp_ext_gstate) {
        mp_spare_ext_gstate = mp_ext_gstate;
    }
    const std::string name = AddResource("ExtGState", "G", used);
    Write("/");
    Write(name.c_str());
    WriteLine(" gs");
}

void ElementWriterImpl::WriteNamed(const char* category, const char* prefix, SDF::Obj* object,
                                   const char* op) {
    // Tested before the name is made, so a missing object leaves neither a resource entry nor an
    // operator behind.
    if (object == nullptr) {
        throw Common::FormatException("xobject", 0, "PDF/ElementWriterImpl", "WriteElement",
                                      "Bad xobj");
    }
    const std::string name = AddResource(category, prefix, object);
    Write("/");
    Write(name.c_str());
    WriteLine(op);
}

void ElementWriterImpl::WriteInlineImage(Element& element) {
    WriteLine("BI");
    // The slash of the next key also ends the number before it, so width, height and depth need no
    // space between them.
    Write("/W ");
    mp_writer->WriteInt(element.GetWidth());
    Write("/H ");
    mp_writer->WriteInt(element.GetHeight());
    Write("/BPC ");
    mp_writer->WriteInt(element.GetBitsPerComponent());
    // An image mask paints with the current colour, so the format allows it no colour space.
    if (!element.IsImageMask()) {
        const ColorSpace space = element.GetImageColorSpace();
        SDF::Obj* const object =
            space.GetImpl() != nullptr ? space.GetImpl()->GetSDFObj() : nullptr;
        if (object != nullptr) {
            Write("/CS ");
            if (object->GetDoc() != nullptr) {
                Write("/");
                Write(AddResource("ColorSpace", "CS", object).c_str());
            } else {
                WriteObj(*object);
            }
            EndLine();
        }
    }
    if (SDF::Obj* const decode = element.GetDecodeArray()) {
        Write("/D ");
        WriteObj(*decode);
        EndLine();
    }
    if (element.IsImageMask()) {
        WriteLine("/IM true");
    }
    if (element.IsInterpolated()) {
        WriteLine("/I true");
    }
    static const char* const kIntents[] = {"/Intent /AbsoluteColorimetric",
                                           "/Intent /RelativeColorimetric", "/Intent /Saturation",
                                           "/Intent /Perceptual"};
    const std::int32_t intent = element.GetRenderingIntent();
    // The test also guards the table index; a value outside 0 to 3 writes no intent.
    if (intent >= 0 && intent <= 3) {
        WriteLine(kIntents[intent]);
    }
    // The format wants one white-space byte between ID and the data, and the CR of WriteLine is
    // that byte.
    WriteLine("ID");
    // The data is written decoded, which is why the image dictionary above names no filter.
    std::unique_ptr<Filters::Filter> data = element.GetDecodedData();
    if (data != nullptr) {
        Filters::FilterReader reader(data.get());
        std::uint8_t piece[4096];
        while (const std::uint32_t n = reader.Read(piece, sizeof(piece))) {
            mp_writer->WriteBuffer(piece, n);
        }
    }
    // Sets EI apart from the last data byte, so that it can be read as an operator.
    EndLine();
    WriteLine("EI");
}

}  // namespace PDF
}  // namespace qel
