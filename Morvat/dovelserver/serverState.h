// The editor-server state of the engine: one process-wide record with the server's text-run
// document, chain buffers, message and analysis records, trees, temporary files and a table of
// buffers, and its release. Nothing in the program fills it; the release checks every slot.
#pragma once

#include <cstdint>

#include "Morvat/causey2/textRunDoc.h"
#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/global/mvtTree.h"

namespace qel {

// A callback the analysis still has to run; the list is newest first.
struct ServerPendingCallback {
    void (*run)(void* data);
    void* data;
    ServerPendingCallback* older;
};

struct ServerAnalysis {
    ServerPendingCallback* pending;
    MvtBuffer* messages;
    MvtBuffer* wordLists;
    TextRunDoc** docs;  // docCount documents, in an owned array
    std::int32_t docCount;
    MvtBuffer* fontNamePairs;
    MvtBuffer* fontNameLists;
};

constexpr std::int32_t kServerBufferCount = 8;
constexpr std::int32_t kServerTempFileCount = 4;

struct ServerState {
    TextRunDoc* doc;
    MvtChain* chains[3];
    MvtBuffer* messages;
    MvtTree* trees[2];  // headers owned; the nodes live in the chains
    MvtBuffer* lists[2];
    char* tempFiles[kServerTempFileCount];  // owned paths; the files are deleted at release
    MvtBuffer* buffers[kServerBufferCount];
    ServerAnalysis* analysis;  // owned
};

ServerState& serverState();
// Tears the text-run document down (textRunDocFree) after releasing the engine document it holds
// (ipDocFree, which also removes its autosave file); nothing for none.
void serverTextRunDocFree(TextRunDoc* doc);
// Releases what the record holds and clears it: the chains, then the buffers, trees, lists and
// temporary files, then the analysis (its pending callbacks newest first, the error record
// cleared after each, then its records and documents).
void serverStateFree();

}  // namespace qel
