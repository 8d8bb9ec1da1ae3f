#include "Morvat/dovelserver/serverState.h"

#include <cstdlib>

#include "Morvat/global/file.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipdoc.h"

namespace qel {
namespace {

ServerState g_state{};

void FreeAnalysis(ServerAnalysis* analysis) {
    if (!analysis) {
        return;
    }
    ServerPendingCallback* pending = analysis->pending;
    while (pending) {
        ServerPendingCallback* older = pending->older;
        if (pending->run) {
            pending->run(pending->data);
        }
        mvtClearError();
        std::free(pending);
        pending = older;
    }
    mvtBufferFree(analysis->messages);
    mvtBufferFree(analysis->wordLists);
    for (std::int32_t i = 0; analysis->docs && i < analysis->docCount; ++i) {
        serverTextRunDocFree(analysis->docs[i]);
    }
    std::free(analysis->docs);
    mvtBufferFree(analysis->fontNamePairs);
    mvtBufferFree(analysis->fontNameLists);
    std::free(analysis);
}

}  // namespace

ServerState& serverState() {
    return g_state;
}

void serverTextRunDocFree(TextRunDoc* doc) {
    if (!doc) {
        return;
    }
    ipDocFree(doc->engineDoc);
    doc->engineDoc = nullptr;
    textRunDocFree(doc);
}

void serverStateFree() {
    for (MvtChain* chain : g_state.chains) {
        mvtChainFree(chain);
    }
    mvtBufferFree(g_state.messages);
    for (MvtTree* tree : g_state.trees) {
        std::free(tree);
    }
    for (MvtBuffer* list : g_state.lists) {
        mvtBufferFree(list);
    }
    for (char* path : g_state.tempFiles) {
        if (path) {
            mvtFileRemove(path);
            std::free(path);
        }
    }
    for (MvtBuffer* buffer : g_state.buffers) {
        mvtBufferFree(buffer);
    }
    FreeAnalysis(g_state.analysis);
    g_state = ServerState{};
}

}  // namespace qel
