// NChannel colour spaces of named channels: channel names, Colorants made or copied from the
// document's Separation spaces, and the process colorants and alpha left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMS/ColorManagement.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Color/NChannel.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDFColor/ColorTestDoc.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

// Fixture that makes an NChannel space in the open document, so Open() has to run before Make().
class NChannelTest : public ColorDocTest {
protected:
    // The colour list is padded with default entries to one per name, so a test passes just the
    // colours it needs. The tests index the returned array: 0 is the family, 1 the names, 2 the
    // alternate space, 3 the tint transform and 4 the attributes.
    SDF::Obj* Make(const std::vector<std::string>& names, std::vector<TintChannel> colours = {}) {
        colours.resize(names.size());
        return CreateNChannelColorSpace(*m_doc, names, colours, {}).GetImpl()->GetSDFObj();
    }
};

// An element that is not a name makes GetName() raise, so it fails the test instead of being
// dropped.
std::vector<std::string> Names(SDF::Obj* array) {
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < array->Size(); ++i) {
        names.push_back(array->GetAt(i)->GetName());
    }
    return names;
}

// Keys come in the iterator's order, and the expectations depend on it.
std::vector<std::string> Keys(SDF::Obj* dict) {
    std::vector<std::string> keys;
    for (auto it = dict->DictBegin(); it != dict->DictEnd(); it.Next()) {
        keys.push_back(it.Key()->GetName());
    }
    return keys;
}

TEST_F(NChannelTest, NamesAndColorants) {
    Open({});
    SDF::Obj* const space = Make({"Cyan", "", "Gold", "Alpha"});
    EXPECT_EQ("DeviceN", std::string(space->GetAt(0)->GetName()));
    // The empty second name has become Color1; Alpha keeps its place as a channel.
    EXPECT_EQ((std::vector<std::string>{"Cyan", "Color1", "Gold", "Alpha"}),
              Names(space->GetAt(1)));
    EXPECT_EQ("DeviceCMYK", std::string(space->GetAt(2)->GetName()));
    SDF::Obj* const attributes = space->GetAt(4);
    EXPECT_EQ("NChannel", std::string(attributes->FindObj(SDF::Name("Subtype"))->GetName()));
    SDF::Obj* const colorants = attributes->FindObj(SDF::Name("Colorants"));
    // Cyan and Alpha are channels but get no entry here.
    EXPECT_EQ((std::vector<std::string>{"Color1", "Gold"}), Keys(colorants));
    SDF::Obj* const gold = colorants->FindObj(SDF::Name("Gold"));
    EXPECT_EQ("Separation", std::string(gold->GetAt(0)->GetName()));
    EXPECT_EQ(2, gold->GetAt(3)->FindObj(SDF::Name("FunctionType"))->GetNumber());
    // Reading the array back through the factory shows that it parses as a DeviceN space.
    EXPECT_EQ(ColorSpace::e_device_n,
              ColorSpace(ColorSpaceImpl::Create(space).release()).GetType());
}

TEST_F(NChannelTest, AnExistingSeparationIsCopied) {
    Open({{12, "[/Separation /Gold /DeviceCMYK 13 0 R]"},
          {13, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>"}});
    TintChannel lab;
    lab.has_lab = true;
    lab.l = 50;
    // The Lab colour is passed although Gold already has a Separation, to show that the document's
    // space wins over one made from the colour.
    SDF::Obj* const space = Make({"Gold"}, {lab});
    SDF::Obj* const gold = space->FindObjWithPath("/4/Colorants/Gold");
    ASSERT_NE(nullptr, gold);
    EXPECT_FALSE(gold->IsIndirect());
    EXPECT_NE(Object(12)->GetDirectObj(true), gold);
    EXPECT_EQ((std::vector<std::string>{"Separation", "Gold", "DeviceCMYK"}),
              std::vector<std::string>({gold->GetAt(0)->GetName(), gold->GetAt(1)->GetName(),
                                        gold->GetAt(2)->GetName()}));
    // The copy is shallow at this point: its tint function is still the reference to object 13.
    EXPECT_EQ(13u, gold->GetAt(3)->GetObjNum());
}

TEST_F(NChannelTest, ALabColourGoesThroughTheEngine) {
    // The engine has to be running before Make(), which converts the Lab colours.
    CMS::InitColorManagement(0);
    Open({});
    TintChannel white;
    white.has_lab = true;
    white.l = 100;
    TintChannel grey = white;
    grey.l = 40;
    SDF::Obj* const space = Make({"Snow", "Slate"}, {white, grey});
    // Element 3 of the Separation is its tint function, whose C1 is the colour at full tint.
    SDF::Obj* const snow = space->FindObjWithPath("/4/Colorants/Snow/3/C1");
    ASSERT_NE(nullptr, snow);
    ASSERT_EQ(4u, snow->Size());
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(0, snow->GetAt(i)->GetNumber(), 0.05) << i;
    }
    // A dark colour is not the 0 0 0 0 of a build without the engine.
    SDF::Obj* const slate = space->FindObjWithPath("/4/Colorants/Slate/3/C1");
    ASSERT_NE(nullptr, slate);
    double ink = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        ink += slate->GetAt(i)->GetNumber();
    }
    // The sum can reach 4, so 0.5 merely asks for clearly visible ink.
    EXPECT_GT(ink, 0.5);
}

// The document's Separation has the number 5 as its name. The search for Gold reads that name and
// raises instead of passing over the array.
TEST_F(NChannelTest, ASeparationWithoutAColorantNameIsAnError) {
    Open({{12, "[/Separation 5 /DeviceCMYK 13 0 R]"}, {13, "<< /FunctionType 2 >>"}});
    EXPECT_EQ("GetName() can't be invoked on Obj of this type.",
              TestSupport::CaughtMessage([&] { Make({"Gold"}); }));
}

}  // namespace
}  // namespace Color
}  // namespace PDF
}  // namespace qel
