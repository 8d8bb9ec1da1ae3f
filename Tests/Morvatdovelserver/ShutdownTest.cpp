// The engine's shutdown and its exit hook.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Morvat/dovelserver/dovel.h"
#include "Morvat/dovelserver/serverState.h"
#include "Morvat/global/icharCodePage.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtGlobals.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// Takes the engine through start, exit hook and shutdown and checks what is left in its
// process-wide state. The hook acts on the flag it is given: zero leaves the engine's globals
// standing, one takes them down. The second test fills the server state by hand, and a single
// shutdown must release it and leave the engine able to start again. Both tests share that state,
// so each ends with the engine taken down.
TEST(EngineShutdown, NothingArmsTheExitHook) {
    EXPECT_EQ(0, mvdExitHookArmed());
    ASSERT_EQ(0, mvdInit());
    std::uint8_t armed = 0;
    mvdExitHook(&armed);
    EXPECT_NE(nullptr, ipGlobal());
    armed = 1;
    mvdExitHook(&armed);
    EXPECT_EQ(nullptr, ipGlobal());
}

TEST(EngineShutdown, ReleasesTheWholeEngineAndAllowsARestart) {
    ASSERT_EQ(0, mvdInit());
    ASSERT_EQ(0, istrSetEncoding("ISO-8859-1"));
    auto* record = static_cast<MvtErrorRecord*>(std::calloc(1, sizeof(MvtErrorRecord)));
    mvtGlobals().errorRecord = record;

    const fs::path temp =
        fs::temp_directory_path() / ("dovel-shutdown-" + std::to_string(::getpid()) + ".tmp");
    std::ofstream(temp) << "x";
    ServerState& state = serverState();
    // The slot gets its own heap copy of the path, which does not depend on the local variable.
    state.tempFiles[1] = strdup(temp.c_str());
    state.chains[2] = mvtChainCreate(64);
    state.buffers[3] = mvtBufferCreateX(__FILE__, __LINE__);
    state.doc = static_cast<TextRunDoc*>(std::calloc(1, sizeof(TextRunDoc)));
    // The text-run document's engine document goes with it, and with it the files it removes.
    const fs::path engine_file =
        fs::temp_directory_path() / ("dovel-engine-" + std::to_string(::getpid()) + ".tmp");
    std::ofstream(engine_file) << "x";
    state.doc->engineDoc = ipDocCreate(nullptr);
    ASSERT_EQ(0, ipDocAddFileToRemove(state.doc->engineDoc, engine_file.c_str()));
    state.analysis = static_cast<ServerAnalysis*>(std::calloc(1, sizeof(ServerAnalysis)));
    // Static, because a lambda without captures, as a plain function pointer needs, can still
    // reach it.
    static std::vector<int> order;
    order.clear();
    for (int i = 0; i < 2; ++i) {
        auto* pending =
            static_cast<ServerPendingCallback*>(std::calloc(1, sizeof(ServerPendingCallback)));
        // Each callback leaves an error behind, yet the next one must still run and the shutdown
        // must still return 0.
        pending->run = [](void* data) {
            order.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
            mvtSetError("x", 1, 2, "left by the callback");
        };
        pending->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(i));
        // Each entry goes in at the head, so the list reads 1, 0 and the newest callback runs
        // first.
        pending->older = state.analysis->pending;
        state.analysis->pending = pending;
    }

    EXPECT_EQ(0, mvdShutdown());
    EXPECT_EQ((std::vector<int>{1, 0}), order);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(engine_file));
    EXPECT_EQ(nullptr, state.analysis);
    EXPECT_EQ(nullptr, state.doc);
    EXPECT_EQ(nullptr, istrCodePageState().converter);
    EXPECT_EQ(nullptr, mvtGlobals().errorRecord);
    EXPECT_EQ(nullptr, ipGlobal());
    EXPECT_STREQ("Dovel Shutdown", mvtGlobals().message);

    ASSERT_EQ(0, mvdInit());
    // Object ids start over at 1, so nothing of the first run's count carries into the second.
    EXPECT_EQ(1u, ipGlobalNextObjectId());
    EXPECT_EQ(0, mvdShutdown());
}

}  // namespace
}  // namespace qel
