// Reads the input as JSON text into a WorkerVar tree, writes the tree as JSON again (compact,
// pretty and through the JSON serializer) and reads that back; then replays the same bytes as a
// binary key/value recording into every kind of serializer. The library's exception is an
// answer, not a finding; a text the library wrote that does not read back, or that reads back as
// something else, aborts so that the fuzzer reports it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Common/BinaryKeyValueSerializer.h"
#include "Common/Exception.h"
#include "Common/FlexStringStream.h"
#include "Common/HashingSerializer.h"
#include "Common/JsonDocument.h"
#include "Common/JsonSerializer.h"
#include "Common/KeyValueSerializerWithImpl.h"
#include "Common/NullKeyValueSerializer.h"
#include "Common/WorkerVarJson.h"

namespace {

using namespace qel;

[[noreturn]] void Fail(const char* what, StringRef text) {
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(text.Length()), text.Data());
    std::abort();
}

std::string Compact(const WorkerVar& value) {
    FlexStringStream<512> stream;
    return WorkerVarToJson(value, stream, false).ToString();
}

std::string Pretty(const WorkerVar& value) {
    FlexStringStream<512> stream;
    return WorkerVarToJson(value, stream, true).ToString();
}

// A tree read from a text that this library wrote.
WorkerVar Reread(const std::string& text) {
    const char* message = nullptr;
    const WorkerVar tree = ParseJsonToWorkerVar(text, nullptr, &message);
    if (message != nullptr) {
        Fail(message, text);
    }
    return tree;
}

std::uint32_t Hash(bool values_only, const WorkerVar& tree) {
    HashingSerializer hasher(values_only);
    hasher.PutVar("v", tree);
    return hasher.GetHash();
}

void RoundTripJson(StringRef bytes) {
    const WorkerVar tree = ParseJsonToWorkerVar(bytes);
    if (tree.AsDict() == nullptr && tree.AsArray() == nullptr) {
        return;
    }
    // The first writing drops zero bytes and rounds reals; from then on the text stays.
    const std::string compact = Compact(Reread(Compact(tree)));
    if (Compact(Reread(Pretty(tree))) != compact || Compact(Reread(compact)) != compact) {
        Fail("JSON text changed on rereading", compact);
    }

    JsonSerializer json(true, false, true);
    json.PutVar("v", tree);
    const JsonDocument reread(json.GetText());
    if (reread.HasParseError()) {
        Fail(reread.GetParseErrorMessage(), json.GetText());
    }

    // A recording of the tree replays the calls that wrote it.
    BinaryKeyValueSerializer recorder;
    recorder.PutVar("v", tree);
    for (const bool values_only : {false, true}) {
        HashingSerializer replayed(values_only);
        recorder.Replay(replayed);
        if (replayed.GetHash() != Hash(values_only, tree)) {
            Fail("the replayed recording hashes differently", compact);
        }
    }
}

void ReplayRecording(StringRef bytes) {
    BinaryKeyValueSerializer recording(bytes);
    recording.GetDigest();

    // Whatever the bytes were, what a replay wrote replays into the same bytes.
    BinaryKeyValueSerializer first;
    recording.Replay(first);
    BinaryKeyValueSerializer second;
    first.Replay(second);
    if (first.GetBuffer() != second.GetBuffer()) {
        Fail("a replayed recording changed on replaying", first.GetBuffer());
    }
    first.GetDigest();

    for (const bool values_only : {false, true}) {
        HashingSerializer hasher(values_only);
        recording.Replay(hasher);
        hasher.GetHash();
    }
    KeyValueSerializerWithImpl forwarder;
    NullKeyValueSerializer null;
    forwarder.SetImpl(&null);
    recording.Replay(forwarder);

    for (int options = 0; options < 8; ++options) {
        JsonSerializer json((options & 1) != 0, (options & 2) != 0, (options & 4) != 0);
        try {
            recording.Replay(json);
            const JsonDocument reread(json.GetText());
            static_cast<void>(reread.GetSize());
        } catch (const Common::Exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFF000u) {
        return 0;
    }
    const StringRef bytes(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size));
    RoundTripJson(bytes);
    ReplayRecording(bytes);
    return 0;
}
