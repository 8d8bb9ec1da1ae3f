#include <gtest/gtest.h>

#include <string>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/URI.h"

namespace qel {
namespace {

constexpr std::uint32_t kDrivePath = URI::e_file_drive_path;
constexpr std::uint32_t kNoAuthority = URI::e_file_without_authority;
constexpr std::uint32_t kDriveLetter = URI::e_drive_letter_is_path;

TEST(URI, TakesTextsApartIntoSchemeAuthorityAndPath) {
    const struct {
        const char* text;
        std::uint32_t flags;
        const char* scheme;
        std::int32_t code;
        const char* authority;
        const char* path;
    } cases[] = {
        {"http://host/a%20b?x#y", 0, "http", e_http_scheme, "host", "/a b"},
        {"HTTP://host/a%20b?x#y", 0, "HTTP", e_http_scheme, "host", "/a b"},
        {"hTTpS://h:8080/p", 0, "hTTpS", e_https_scheme, "h:8080", "/p"},
        {"C:/dir/f.png", kDriveLetter, "", e_unknown_scheme, "", "C:/dir/f.png"},
        {"C:/dir/f.png", 0, "C", e_unknown_scheme, "", "/dir/f.png"},
        {"ab:/dir/f.png", kDriveLetter, "ab", e_unknown_scheme, "", "/dir/f.png"},
        {"file:///C:/x", kDrivePath, "file", e_file_scheme, "", "C:/x"},
        {"file:///C:/x", 0, "file", e_file_scheme, "", "/C:/x"},
        {"file:///C:", kDrivePath, "file", e_file_scheme, "", "C:"},
        {"file:///C", kDrivePath, "file", e_file_scheme, "", "/C"},
        {"file:///1:/x", kDrivePath, "file", e_file_scheme, "", "/1:/x"},
        {"http:///C:/x", kDrivePath, "http", e_http_scheme, "", "/C:/x"},
        {"file://server/share", kDrivePath, "file", e_file_scheme, "server", "/share"},
        {"file://server/share", kDrivePath | kNoAuthority, "file", e_file_scheme, "",
         "server/share"},
        {"http://server/share", kNoAuthority, "http", e_http_scheme, "server", "/share"},
        {"file:/tmp/x", 0, "file", e_file_scheme, "", "/tmp/x"},
        {"urn:x:y", 0, "urn", e_unknown_scheme, "", "x:y"},
        {"/abs/path", 0, "", e_unknown_scheme, "", "/abs/path"},
        {"rel/x:y", 0, "", e_unknown_scheme, "", "rel/x:y"},
        {"x:", 0, "x", e_unknown_scheme, "", ""},
        {"", 0, "", e_unknown_scheme, "", ""},
        {"http://host?q", 0, "http", e_http_scheme, "host?q", ""},
        {"data:,abc", 0, "data", e_data_scheme, "", ",abc"},
        {"blob:https://h/id", 0, "blob", e_blob_scheme, "", "https://h/id"},
        {"a%2", 0, "", e_unknown_scheme, "", ""},
        {"a%zz", 0, "", e_unknown_scheme, "", ""},
        {"a%41", 0, "", e_unknown_scheme, "", "aA"},
        {"x:/a%2fb%2F", 0, "x", e_unknown_scheme, "", "/a/b/"},
    };
    for (const auto& c : cases) {
        const URI uri(c.text, c.flags);
        SCOPED_TRACE(std::string(c.text) + " with flags " + std::to_string(c.flags));
        EXPECT_EQ(c.scheme, uri.Scheme().ToString());
        EXPECT_EQ(c.scheme[0] == 0, uri.IsSchemeEmpty());
        EXPECT_EQ(c.code, uri.SchemeCode());
        EXPECT_EQ(c.authority, uri.Authority().ToString());
        EXPECT_EQ(c.path, uri.Path().ToString());
        EXPECT_EQ(c.text, uri.AsStringRef().ToString());
    }
}

TEST(URI, KeepsItsOwnCopyOfTheText) {
    std::string text = "http://host/a%41?q";
    const URI uri(text, 0);
    text.assign(text.size(), '#');
    EXPECT_EQ("http", uri.Scheme().ToString());
    EXPECT_EQ("host", uri.Authority().ToString());
    EXPECT_EQ("/aA", uri.Path().ToString());

    const std::string long_text = "http://h/" + std::string(300, 'p') + "%41";
    const URI long_uri(long_text, 0);
    EXPECT_EQ("/" + std::string(300, 'p') + "A", long_uri.Path().ToString());
}

TEST(URI, SchemeCodesIgnoreCaseAndRaiseForInvalidUtf8) {
    EXPECT_EQ(e_file_scheme, GetSchemeCode("FiLe"));
    EXPECT_EQ(e_data_scheme, GetSchemeCode("DATA"));
    EXPECT_EQ(e_blob_scheme, GetSchemeCode("blob"));
    EXPECT_EQ(e_unknown_scheme, GetSchemeCode("ftp"));
    EXPECT_EQ(e_unknown_scheme, GetSchemeCode("http2"));
    EXPECT_EQ(e_unknown_scheme, GetSchemeCode(""));
    EXPECT_THROW(GetSchemeCode("htt\xC3"), Common::Exception);
    EXPECT_THROW(URI("htt\xC3:x", 0), Common::Exception);
}

TEST(DataURI, ReadsMediaTypeBase64FlagAndData) {
    const struct {
        const char* text;
        const char* media_type;
        bool base64;
        const char* data;
    } cases[] = {
        {"data:,abc", "", false, "abc"},
        {"data:text/plain;base64,SGVsbG8=", "text/plain", true, "SGVsbG8="},
        {"data:a,b%41", "a", false, "bA"},
        {"data:a;BASE64,x", "a;BASE64", false, "x"},
        {"data:;base64,", "", true, ""},
        {"data:a,b,c", "a", false, "b,c"},
        {"data:,a?b#c", "", false, "a"},
    };
    for (const auto& c : cases) {
        const DataURI uri(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.media_type, uri.MediaType().ToString());
        EXPECT_EQ(c.base64, uri.IsBase64());
        EXPECT_EQ(c.data, uri.Data().ToString());
    }
}

TEST(DataURI, RaisesForAnAuthorityOrAMissingComma) {
    const struct {
        const char* text;
        const char* condition;
        std::int32_t line;
    } cases[] = {
        {"data:text", "path.Consume(',')", 122},
        {"data:a%zz,b", "path.Consume(',')", 122},
        {"data://h/x,y", "Authority().empty()", 119},
    };
    for (const auto& c : cases) {
        try {
            DataURI uri(c.text);
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const Common::Exception& e) {
            EXPECT_STREQ("Invalid data URI", e.GetMessage()) << c.text;
            EXPECT_EQ(c.condition, e.GetCondition()) << c.text;
            EXPECT_EQ(c.line, e.GetLine()) << c.text;
            EXPECT_EQ("URIUtil", e.GetFileName()) << c.text;
            EXPECT_EQ("DataURI", e.GetFunction()) << c.text;
        }
    }
}

}  // namespace
}  // namespace qel
