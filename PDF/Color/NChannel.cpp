/*
 * Builds a DeviceN array of subtype NChannel over DeviceCMYK, with its tint transform and
 * attributes. CreateNChannelColorSpace first lets a collector walk the document, then writes the
 * names, the tint function and an attributes dictionary, which FillNChannelAttributes completes
 * from the written name array and the collector. One Lab to CMYK transform, possibly null, serves
 * both the tint function and the new Separation spaces, so both convert Lab colours alike.
 */
#include "PDF/Color/NChannel.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "CMS/ColorManagement.h"
#include "PDF/Color/SepCollector.h"
#include "PDF/Color/Separation.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Color {

namespace {

void PushName(SDF::Obj& array, const char* name) {
    array.PushBackName(name, static_cast<std::uint32_t>(std::strlen(name)));
}

SDF::Obj* NewIndirectDict(SDF::SDFDoc& doc) {
    return doc.AddObj(new SDF::Dict());
}

// The Lab profile of white point 1 1 1 to the engine's CMYK profile, or none.
std::unique_ptr<CMS::ColorTransform> LabToCMYK() {
    CMS::CMSBase* const engine = CMS::GetInstanceLocked();
    if (engine == nullptr) {
        return nullptr;
    }
    const std::unique_ptr<CMS::ColorProfile> lab = engine->CreateLabProfile(1, 1, 1);
    // Unlike the Lab profile, which is owned here and freed on return, this pointer is only
    // borrowed and must not be deleted.
    CMS::ColorProfile* const cmyk = engine->GetDefaultCMYKProfile();
    if (lab == nullptr || cmyk == nullptr) {
        return nullptr;
    }
    return engine->CreateTransform(*lab, *cmyk);
}

}  // namespace

// A non-null cmyk must point to four readable values, since all four are copied into C1.
SDF::Obj* CreateSeparationColorSpace(SDF::SDFDoc& doc, const char* name, const double* cmyk) {
    static const double kNone[4] = {0, 0, 0, 0};
    const double* const c1 = cmyk != nullptr ? cmyk : kNone;
    SDF::Obj* const function = NewIndirectDict(doc);
    SDF::Array* const c0_array = function->PutArray("C0");
    SDF::Array* const c1_array = function->PutArray("C1");
    for (int i = 0; i < 4; ++i) {
        c0_array->PushBackNumber(0);
        c1_array->PushBackNumber(c1[i]);
    }
    SDF::Array* const domain = function->PutArray("Domain");
    domain->PushBackNumber(0);
    domain->PushBackNumber(1);
    function->PutNumber("FunctionType", 2);
    // With exponent 1 the function is linear, C0 + t * (C1 - C0), and as C0 is zero that is t *
    // C1: for cmyk 0.2 0.8 0 0.1 a tint of 0.5 gives 0.1 0.4 0 0.05.
    function->PutNumber("N", 1);
    SDF::Array* const range = function->PutArray("Range");
    for (int i = 0; i < 4; ++i) {
        range->PushBackNumber(0);
        range->PushBackNumber(1);
    }
    SDF::Obj* const separation = doc.CreateIndirectArray();
    PushName(*separation, "Separation");
    PushName(*separation, name);
    PushName(*separation, "DeviceCMYK");
    separation->PushBack(function);
    return separation;
}

void FillNChannelAttributes(SDF::SDFDoc& doc, const SDF::Obj& names, SDF::Obj& attributes,
                            SepCollector& collector,
                            const std::vector<TintChannel>& colorant_colours,
                            const CMS::ColorTransform* lab_to_cmyk) {
    SDF::Obj* const process = NewIndirectDict(doc);
    attributes.Put(SDF::Name("Process"), process);
    process->PutName("ColorSpace", "DeviceCMYK");
    SDF::Obj* const components = doc.CreateIndirectArray();
    process->Put(SDF::Name("Components"), components);
    for (const char* name : {"Cyan", "Magenta", "Yellow", "Black"}) {
        PushName(*components, name);
    }
    SDF::Obj* const colorants = NewIndirectDict(doc);
    attributes.Put(SDF::Name("Colorants"), colorants);
    // m indexes the names and the colours alike, so a skipped name still uses up its colour: in
    // Cyan, Alpha, Gold the colour of Gold is entry 2.
    for (std::uint32_t m = 0; m < names.Size(); ++m) {
        const std::string name = names.GetAt(m)->GetName();
        if (IsProcessColorantName(name) || name == "Alpha") {
            continue;
        }
        // Looking up with operator[] leaves a null entry for an unknown name, so null, not
        // absence, is the test for a colorant the document lacks. The entry stays null after a new
        // space is made.
        SDF::Obj*& known = collector.GetSeparations()[name];
        SDF::Obj* separation = nullptr;
        if (known != nullptr) {
            // The dictionary gets its own copy, so the array found in the document is not shared
            // with it.
            separation = known->Clone();
        } else {
            double cmyk[4] = {0, 0, 0, 0};
            if (m < colorant_colours.size() && colorant_colours[m].has_lab &&
                lab_to_cmyk != nullptr) {
                const TintChannel& lab = colorant_colours[m];
                // Scales Lab to the transform's input range as the tint transform code does; the
                // two must stay in step. L 50, a 0, b 0 becomes 0.5 0.5 0.5.
                const double in[3] = {lab.l / 100, (lab.a + 128) / 256, (lab.b + 128) / 256};
                lab_to_cmyk->TransformColor(in, cmyk);
            }
            separation = CreateSeparationColorSpace(doc, name.c_str(), cmyk);
        }
        colorants->Put(SDF::Name(name.c_str()), separation);
    }
    attributes.PutName("Subtype", "NChannel");
}

ColorSpace CreateNChannelColorSpace(SDF::SDFDoc& doc, const std::vector<std::string>& names,
                                    const std::vector<TintChannel>& colorant_colours,
                                    const std::vector<TintChannel>& tint_colours) {
    SepCollector collector;
    // Runs before anything is created, so the collector sees just the Separation arrays that were
    // there before this call.
    doc.VisitAllObjects(collector);
    SDF::Obj* const space = doc.CreateIndirectArray();
    PushName(*space, "DeviceN");
    SDF::Obj* const name_array = doc.CreateIndirectArray();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) {
            char unnamed[24];
            // The made-up name goes into the array that FillNChannelAttributes reads, so an
            // unnamed channel 2 also gets a Colorants entry, under "Color2".
            std::snprintf(unnamed, sizeof unnamed, "Color%d", static_cast<int>(i));
            PushName(*name_array, unnamed);
        } else {
            name_array->PushBackName(names[i].data(), static_cast<std::uint32_t>(names[i].size()));
        }
    }
    space->PushBack(name_array);
    PushName(*space, "DeviceCMYK");
    const std::vector<TintChannel>& tints =
        tint_colours.size() == colorant_colours.size() ? tint_colours : colorant_colours;
    // One channel per name, whatever the length of the tint list, because the tint function must
    // take as many inputs as the space has names. Surplus tints are dropped and missing ones have
    // no Lab colour: with 5 names and 3 tints, channel 3 counts as pure black and channel 4 adds
    // nothing.
    std::vector<TintChannel> channels(names.size());
    for (std::size_t i = 0; i < channels.size() && i < tints.size(); ++i) {
        channels[i] = tints[i];
    }
    const std::unique_ptr<CMS::ColorTransform> lab_to_cmyk = LabToCMYK();
    space->PushBack(CreateNChannelTintTransform(doc, channels, lab_to_cmyk.get()));
    SDF::Obj* const attributes = space->PushBackDict();
    FillNChannelAttributes(doc, *name_array, *attributes, collector, colorant_colours,
                           lab_to_cmyk.get());
    return ColorSpace(space);
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
