// The option indices that a choice field's value selects.
#include "PDF/Forms/SelectedOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "Tests/PDF/FormTestSupport.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using testing::AddKid;
using testing::Node;
using Indices = std::vector<std::int32_t>;

// A choice field with the options (a), [(e1) (D1)], (c) and one widget kid.
class SelectedOptionsTest : public ::testing::Test {
protected:
    // FT and Opt are put on the field alone, so an answer for the widget has to come from its
    // parent. An option may be a string or a pair of export value and display text.
    SelectedOptionsTest() {
        m_field = Node(m_doc, "choice");
        m_field->PutName("FT", "Ch");
        SDF::Obj* opt = m_field->PutArray("Opt");
        opt->PushBackString(reinterpret_cast<const std::uint8_t*>("a"), 1);
        SDF::Obj* pair = opt->PushBackArray();
        pair->PushBackString(reinterpret_cast<const std::uint8_t*>("e1"), 2);
        pair->PushBackString(reinterpret_cast<const std::uint8_t*>("D1"), 2);
        opt->PushBackString(reinterpret_cast<const std::uint8_t*>("c"), 1);
        m_widget = AddKid(m_field, Node(m_doc));
    }

    void SetValues(std::initializer_list<const char*> values) {
        // A fresh array takes the place of the old V, so values do not add up between calls.
        SDF::Obj* v = m_field->PutArray("V");
        for (const char* value : values) {
            v->PushBackString(reinterpret_cast<const std::uint8_t*>(value),
                              static_cast<std::uint32_t>(std::strlen(value)));
        }
    }

    PDFDoc m_doc;
    SDF::Obj* m_field;
    SDF::Obj* m_widget;
};

TEST_F(SelectedOptionsTest, IndicesInTheOrderOfTheValue) {
    EXPECT_EQ(Indices(), GetSelectedOptionIndices(m_widget));  // no value
    m_field->PutString("V", "c");
    EXPECT_EQ(Indices{2}, GetSelectedOptionIndices(m_widget));
    EXPECT_EQ(Indices{2}, GetSelectedOptionIndices(m_field));
    m_field->PutString("V", "e1");  // a pair's export value
    EXPECT_EQ(Indices{1}, GetSelectedOptionIndices(m_widget));
    m_field->PutString("V", "D1");  // its display text is no value
    EXPECT_EQ(Indices(), GetSelectedOptionIndices(m_widget));
    // The result follows V and not Opt: c is 2, a is 0, e1 is 1, and the string that matches no
    // option is left out.
    SetValues({"c", "nothing", "a", "e1"});
    EXPECT_EQ((Indices{2, 0, 1}), GetSelectedOptionIndices(m_widget));
    // A number as the value selects nothing, even though 1 would be a valid index into the
    // options.
    m_field->PutNumber("V", 1);
    EXPECT_EQ(Indices(), GetSelectedOptionIndices(m_widget));
}

TEST_F(SelectedOptionsTest, WithoutTypeOrOptionsNothingIsSelected) {
    SetValues({"a"});
    m_field->Erase(SDF::Name("Opt"));
    EXPECT_EQ(Indices(), GetSelectedOptionIndices(m_widget));
    // An Opt of the wrong type throws, while a missing one just selects nothing.
    m_field->PutNumber("Opt", 3);
    EXPECT_EQ("Optional Opt object is not an array",
              TestSupport::CaughtMessage([&] { GetSelectedOptionIndices(m_widget); }));
    // Opt is still the number 3, so the empty result shows that the type is looked at before the
    // options.
    m_field->Erase(SDF::Name("FT"));
    EXPECT_EQ(Indices(), GetSelectedOptionIndices(m_widget));
    EXPECT_EQ("Field is not valid.",
              TestSupport::CaughtMessage([&] { GetSelectedOptionIndices(nullptr); }));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
