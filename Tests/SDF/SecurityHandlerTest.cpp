// The security handler interface (the retry protocol of GetPermission) and the registry.
#include "SDF/SecurityHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SDF/DefaultSecurityHandler.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SecurityManager.h"
#include "Tests/SDF/ParserTestSupport.h"

namespace qel {
namespace SDF {
namespace {

// Authorize answers from a script; every call is counted.
class ScriptedHandler : public SecurityHandler {
public:
    // `succeed_on_call` counts Authorize calls from 1. Since the counter is raised before it is
    // compared, 0 never matches and the handler never authorises. The 2 and 16 given to the base
    // are the algorithm version and key length that the base class test reads back.
    ScriptedHandler(int succeed_on_call, bool more_credentials)
        : SecurityHandler("Scripted", 2, 16),
          m_succeed_on_call(succeed_on_call),
          m_more_credentials(more_credentials) {}

    void OnAuthorizationFailed() override { ++m_failures; }
    bool Authorize(std::uint32_t) override { return ++m_authorize_calls == m_succeed_on_call; }
    // Gives the same answer each time, so a handler with more credentials never ends the retries
    // by itself; the limit has to come from GetPermission.
    bool RequestCredentials(std::uint32_t) override {
        ++m_credential_requests;
        return m_more_credentials;
    }
    bool RequestSecurityEdit(void*) override { return false; }
    Obj* FillEncryptDict(SDFDoc&) override { return nullptr; }
    void Initialize(SDFDoc&, Obj&, void*) override {}
    std::unique_ptr<Filters::Filter> CreateEncryptFilter(std::unique_ptr<Filters::Filter> source,
                                                         std::uint32_t, std::uint16_t) override {
        // The source is handed back as the filter, so ownership passes straight through and no
        // bytes change.
        return source;
    }
    std::unique_ptr<Filters::Filter> CreateDecryptFilter(std::unique_ptr<Filters::Filter> source,
                                                         std::uint32_t, std::uint16_t) override {
        return source;
    }
    void EncryptString(FlexVector<std::uint8_t>&, std::uint32_t, std::uint16_t) override {}
    void DecryptString(FlexVector<std::uint8_t>&, std::uint32_t, std::uint16_t) override {}
    std::unique_ptr<SecurityHandler> Clone() const override { return nullptr; }

    int m_succeed_on_call;
    bool m_more_credentials;
    int m_authorize_calls = 0;
    int m_credential_requests = 0;
    int m_failures = 0;
};

// Pins the order of the callbacks inside GetPermission by their counts. A first refusal leads to a
// request for credentials, and only a retry that is refused reports a failure. With success on
// call 3: call 1 fails, request 1, call 2 fails and is reported, request 2, call 3 succeeds,
// giving 3 calls, 2 requests and 1 failure.
TEST(SecurityHandlerGetPermission, RetriesWhileCredentialsComeAtMostThreeTimes) {
    struct Case {
        int succeed_on_call;  // 0: never
        bool more_credentials;
        bool granted;
        int authorize_calls;
        int credential_requests;
        int failures;
    };
    // In the last row the first attempt and three retries make 4 calls. Each retry has its own
    // request and its own reported failure, and after the third no further credentials are asked
    // for.
    const Case kCases[] = {
        {1, true, true, 1, 0, 0},    // first try
        {0, false, false, 1, 1, 0},  // no credentials to retry with: asked once
        {3, true, true, 3, 2, 1},    // the second retry succeeds
        {0, true, false, 4, 3, 3},   // three failed retries
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.succeed_on_call);
        // A new handler for each row keeps the counters starting at zero.
        ScriptedHandler handler(c.succeed_on_call, c.more_credentials);
        EXPECT_EQ(c.granted, handler.GetPermission(SecurityHandler::e_doc_open));
        EXPECT_EQ(c.authorize_calls, handler.m_authorize_calls);
        EXPECT_EQ(c.credential_requests, handler.m_credential_requests);
        EXPECT_EQ(c.failures, handler.m_failures);
    }
}

// These are the values before any Authorize call: owner access is already reported although
// nothing has been authorised yet.
TEST(SecurityHandlerBase, StartsUnmodifiedWithOwnerAccess) {
    ScriptedHandler handler(1, false);
    EXPECT_FALSE(handler.IsModified());
    EXPECT_TRUE(handler.HasOwnerAccess());
    EXPECT_TRUE(handler.EncryptsMetadata());
    EXPECT_EQ("Scripted", handler.FilterName());
    EXPECT_EQ(2, handler.AlgorithmVersion());
    EXPECT_EQ(16, handler.KeyLength());
    handler.SetModified(true);
    EXPECT_TRUE(handler.IsModified());
}

// Makes the record the registry takes. The length is in bits, while KeyLength of a handler is in
// bytes, so 128 here becomes 16 there.
SecHdlrNumbers Numbers(std::int32_t r, std::int32_t v, std::int32_t length) {
    SecHdlrNumbers numbers;
    numbers.m_r = r;
    numbers.m_v = v;
    numbers.m_length = length;
    return numbers;
}

// Ignores the name and the numbers, and keeps in m_more_credentials whether custom data arrived,
// which lets a test see that the registry passed the pointer on.
std::unique_ptr<SecurityHandler> OtherFactory(const std::string&, std::int32_t, std::int32_t,
                                              void* custom_data) {
    return std::make_unique<ScriptedHandler>(1, custom_data != nullptr);
}

class SecurityManagerTest : public ::testing::Test {
protected:
    // Registrations made by a test do not outlive it.
    ~SecurityManagerTest() override { SecurityManager::DestroyInstance(); }
};

TEST_F(SecurityManagerTest, StandardMakesADefaultHandlerWithTheGuessedRevision) {
    std::unique_ptr<SecurityHandler> handler = SecurityManager::Instance().GetSecurityHandler(
        "Standard", Numbers(3, 2, 128), nullptr, true);
    // The cast checks the concrete class; the assertion stops the test before a null result is
    // used.
    auto* standard = dynamic_cast<DefaultSecurityHandler*>(handler.get());
    ASSERT_NE(nullptr, standard);
    EXPECT_EQ(2, standard->AlgorithmVersion());
    EXPECT_EQ(16, standard->KeyLength());
    EXPECT_EQ(3, standard->GetRevision());
    EXPECT_EQ("Standard", standard->FilterName());

    // The revision comes from V, whatever R says, until Initialize reads /R.
    const std::int32_t kGuesses[][2] = {{1, 2}, {4, 4}, {5, 6}, {9, 6}, {0, 3}, {3, 3}, {-1, 3}};
    for (const auto& guess : kGuesses) {
        // Each pair is V and the expected revision: 1 gives 2, 4 gives 4, 5 and 9 give 6, and 0, 3
        // and -1 give 3. R is passed as 0 throughout, so it cannot be the source of the result.
        // V=1 needs the length 40, because the registry refuses it with 128.
        handler = SecurityManager::Instance().GetSecurityHandler(
            "Standard", Numbers(0, guess[0], guess[0] == 1 ? 40 : 128), nullptr, false);
        EXPECT_EQ(guess[1], static_cast<StdSecurityHandler&>(*handler).GetRevision()) << guess[0];
    }
}

// "Standards" differs from a registered name by one letter, so the lookup has to match the whole
// name. An unknown name throws even when only the standard handler is wanted, unlike a registered
// other name, which then gives null.
TEST_F(SecurityManagerTest, UnknownNamesThrowEvenForStandardOnly) {
    for (bool standard_only : {false, true}) {
        const testing::Thrown thrown = testing::ThrownBy([&] {
            SecurityManager::Instance().GetSecurityHandler("Standards", Numbers(3, 2, 128), nullptr,
                                                           standard_only);
        });
        EXPECT_EQ("Requested security handler was not found.", thrown.message);
        EXPECT_EQ("GetSecurityHandler", thrown.function);
    }
}

TEST_F(SecurityManagerTest, OtherFactoriesServeOnlyWithoutStandardOnly) {
    SecurityManager::Instance().RegisterSecurityHandler("Other", {"Other Security", &OtherFactory});
    // Only the address matters: it is the non-null custom data that OtherFactory looks for.
    int custom_data = 0;
    // The name is registered, so this is not an error: the caller gets null and OtherFactory's
    // handler is held back.
    EXPECT_EQ(nullptr, SecurityManager::Instance().GetSecurityHandler("Other", Numbers(3, 2, 128),
                                                                      &custom_data, true));
    std::unique_ptr<SecurityHandler> handler = SecurityManager::Instance().GetSecurityHandler(
        "Other", Numbers(3, 2, 128), &custom_data, false);
    ASSERT_NE(nullptr, handler);
    // The static cast is valid because OtherFactory makes nothing but ScriptedHandler objects.
    EXPECT_TRUE(static_cast<ScriptedHandler&>(*handler).m_more_credentials);

    // A new registration replaces the one of the same name; destroying the registry forgets it.
    SecurityManager::Instance().RegisterSecurityHandler(
        "Standard", {"Replaced", &SecurityManager::StdSecurityHandlerFactory});
    SecurityManager::DestroyInstance();
    EXPECT_EQ("Requested security handler was not found.",
              testing::ThrownBy([] {
                  // "Other" was found before the registry was destroyed; now it ends in the same
                  // message as a name that was never registered.
                  SecurityManager::Instance().GetSecurityHandler("Other", Numbers(3, 2, 128),
                                                                 nullptr, false);
              }).message);
}

// The record is checked before a handler is returned, so a bad pair of V and length surfaces as an
// exception from GetSecurityHandler.
TEST_F(SecurityManagerTest, KeyLengthChecksOfTheRecord) {
    struct Case {
        std::int32_t v;
        std::int32_t length;
        const char* message;
    };
    // V=1 is tried with a length other than 40, and V=2 with one length too short and one too
    // long; 128 with V=2 is accepted in the tests above.
    const Case kCases[] = {{1, 128, "The encryption algorithm V=1 supports only 40 bits keys."},
                           {2, 32, "Invalid key length for V=2 encryption."},
                           {2, 256, "Invalid key length for V=2 encryption."}};
    for (const Case& c : kCases) {
        EXPECT_EQ(c.message, testing::ThrownBy([&] {
                                 SecurityManager::Instance().GetSecurityHandler(
                                     "Standard", Numbers(3, c.v, c.length), nullptr, true);
                             }).message);
    }
}

}  // namespace
}  // namespace SDF
}  // namespace qel
