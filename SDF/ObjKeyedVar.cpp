// The value form of objects (WorkerVar) and the way back: names and strings carry tags,
// references and file streams become tagged dictionaries that keep their numbers, generations
// and offsets.
#include <cmath>
#include <memory>
#include <mutex>
#include <string>

#include "Common/AsciiDigits.h"
#include "Common/RefCountedBuffer.h"
#include "Common/UString.h"
#include "Common/WorkerVar.h"
#include "SDF/Array.h"
#include "SDF/Bool.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/FileStream.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/Obj.h"
#include "SDF/ObjSerialize.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {

namespace {

// The member that tells tagged dictionaries apart: "I" and "X" mark references, a tag starting
// with "F" marks a file stream, and a dictionary without it reads back as a plain Dict.
constexpr const char* kTagKey = "__|P";

void Set(WorkerVar& dict, const char* key, const WorkerVar& value) {
    (*dict.GetInner()->GetMutableDict())[WorkerVar::FromCString(key)] = value;
}

WorkerVar Member(const WorkerVar& dict, const char* key) {
    return dict.DictGetByName(key);
}

// Every number read back into an integer field: floor(x + 0.5), kept inside the 64-bit range.
std::int64_t Rounded(const WorkerVar& value) {
    // Adding 0.5 before floor rounds halves upwards: 2.5 gives 3 and -2.5 gives -2.
    const double x = std::floor(value.GetDouble() + 0.5);
    // Written as a negated test so that NaN, which fails both comparisons, also gives 0; casting
    // NaN or a value beyond 64 bits would be undefined.
    if (!(x > -9.2e18 && x < 9.2e18)) {
        return 0;
    }
    return static_cast<std::int64_t>(x);
}

// Decides whether a name can go out as text or must be written in hex. Each pass takes one
// character: the lead byte gives the length and the top bits, and each following byte adds six
// more. E2 82 AC starts with 2, grows to 0x82 and ends as 0x20AC, which is valid.
bool IsValidUtf8(StringRef text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.Data());
    const std::uint32_t n = text.Length();
    for (std::uint32_t i = 0; i < n;) {
        const unsigned char b = p[i];
        std::uint32_t length;
        std::uint32_t code_point;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            code_point = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            code_point = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            code_point = b & 0x07;
        } else {
            return false;
        }
        // i is below n here, so the unsigned difference can't wrap. The test keeps the loop below
        // from reading past a text cut off inside a character.
        if (n - i < length) {
            return false;
        }
        for (std::uint32_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return false;
            }
            code_point = (code_point << 6) | (p[i + k] & 0x3F);
        }
        // The lead byte alone doesn't rule out bad forms: E0 80 80 decodes to 0, below the 0x800
        // that three bytes must reach, and ED A0 80 decodes to the surrogate 0xD800. Both are
        // refused.
        const std::uint32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code_point < minimum || code_point > 0x10FFFF ||
            (code_point >= 0xD800 && code_point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string LowerHex(const std::uint8_t* bytes, std::size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (std::size_t i = 0; i < length; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

// The bytes of pairs of hexadecimal digits; a pair that does not read ends them.
std::string FromHex(StringRef hex) {
    std::string bytes;
    // Both digits of a pair must lie inside the text, so an odd last digit is dropped: "4A4" gives
    // the single byte 4A. "41zz42" gives only 41.
    for (std::uint32_t i = 0; i + 1 < hex.Length(); i += 2) {
        const int high = HexDigitValue(hex.Data()[i]);
        const int low = HexDigitValue(hex.Data()[i + 1]);
        if (high < 0 || low < 0) {
            break;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// A dictionary key can only be a name and needs no tag; a name as a value needs one to differ from
// a string. Type becomes "Type" as a key and "|N|Type" as a value. Empty names, names that aren't
// UTF-8 and names starting with a bar go out as hex in both places, so "|A" becomes "|Nh|7c41" and
// its bar isn't read as the start of a tag.
WorkerVar NameValue(const char* text, bool key) {
    const StringRef bytes(text);
    if (!bytes.IsEmpty() && IsValidUtf8(bytes) && !bytes.StartsWith('|')) {
        return key ? WorkerVar::FromStringRef(bytes)
                   : WorkerVar::FromStdString("|N|" + bytes.ToString());
    }
    return WorkerVar::FromStdString(
        "|Nh|" + LowerHex(reinterpret_cast<const std::uint8_t*>(bytes.Data()), bytes.Length()));
}

// The options with a document: the given one, else that of the object being filled.
ObjVarOptions WithDocument(const ObjVarOptions* options, const Obj& filled) {
    // Works on a copy, so the caller's options stay as they are. Without a document FromWorkerVar
    // can't look up references and gives no object for them.
    ObjVarOptions effective = options != nullptr ? *options : ObjVarOptions();
    if (effective.doc == nullptr) {
        effective.doc = filled.GetDoc();
    }
    return effective;
}

// Deletes an object made for a container that did not take it (never an indirect object).
void DropUnplaced(Obj* obj, const Indirect* reference) {
    if (obj != nullptr && reference == nullptr) {
        DeleteDirectObj(obj);
    }
}

}  // namespace

// Writes this object into target, calling itself for elements, entries and stream dictionaries.
// References are tested for before GetType, so that they are written as references and not as what
// they refer to. Apart from the one level that expand adds, the walk therefore doesn't follow
// them, and cycles between objects do no harm.
void Obj::SerializeKeyed(WorkerVar& target, const ObjVarOptions* options) const {
    const ObjVarOptions none;
    const ObjVarOptions& o = options != nullptr ? *options : none;
    if (const auto* reference = dynamic_cast<const Indirect*>(this)) {
        target = WorkerVar::MakeDict();
        const double obj_num = reference->GetObjNum();
        if (o.full_reference) {
            Set(target, kTagKey, WorkerVar::FromCString("I"));
            Set(target, "type", WorkerVar::FromInt(reference->GetState()));
            Set(target, "offset",
                WorkerVar::FromDouble(static_cast<double>(reference->GetOffset() & 0xFFFFFFFFu)));
            Set(target, "gen_num", WorkerVar::FromDouble(reference->GetGenField()));
            Set(target, "obj", WorkerVar::FromDouble(obj_num));
        } else {
            Set(target, kTagKey, WorkerVar::FromCString("X"));
            Set(target, "obj", WorkerVar::FromDouble(obj_num));
        }
        if (o.expand && (reference->GetObjNum() == 0 || !reference->IsFree())) {
            try {
                const Obj* value = reference->GetDirectObj(true);
                if (value != nullptr) {
                    ObjVarOptions one_level = o;
                    // With expand switched off, references inside the value are written without a
                    // "direct" of their own. Otherwise a child that refers to its parent, which
                    // refers back, would recurse without end.
                    one_level.expand = false;
                    WorkerVar direct;
                    value->SerializeKeyed(direct, &one_level);
                    // Set only once the value is complete, so an exception halfway leaves no
                    // partial "direct" behind.
                    Set(target, "direct", direct);
                }
            } catch (const std::exception&) {
                // "direct" is left out when the object does not load.
            }
        }
        return;
    }
    switch (GetType()) {
        case e_null:
            target = WorkerVar::MakeNull();
            return;
        case e_bool:
            target = WorkerVar::FromBool(GetBool());
            return;
        case e_number:
            target = WorkerVar::FromDouble(GetNumber());
            return;
        case e_name:
            target = NameValue(GetName(), o.key);
            return;
        case e_string: {
            // A text that starts with a bar would be read back as tagged, so it gets a tag of its
            // own: "|N|x" goes out as "|S||N|x", which reads back as the string "|N|x" and not as
            // a name.
            const std::string text = GetAsPDFText();
            target =
                WorkerVar::FromStdString(StringRef(text).StartsWith('|') ? "|S|" + text : text);
            return;
        }
        case e_array: {
            target = WorkerVar::MakeArray();
            const std::uint32_t size = Size();
            for (std::uint32_t i = 0; i < size; ++i) {
                WorkerVar element;
                if (const Obj* value = GetAt(i)) {
                    value->SerializeKeyed(element, options);
                }
                target.ArraySetAt(i, element);
            }
            return;
        }
        case e_dict: {
            target = WorkerVar::MakeDict();
            // Only the keys get this copy. Passing it on to the values would drop the tag from
            // names there, and they would read back as strings.
            ObjVarOptions as_key = o;
            as_key.key = true;
            for (DictIterator entry = DictBegin(); entry.HasNext(); entry.Next()) {
                WorkerVar key;
                entry.Key()->SerializeKeyed(key, &as_key);
                WorkerVar value;
                if (entry.Value() != nullptr) {
                    entry.Value()->SerializeKeyed(value, options);
                }
                (*target.GetInner()->GetMutableDict())[key] = value;
            }
            return;
        }
        case e_stream:
            break;
    }
    const auto* stream = dynamic_cast<const FileStream*>(this);
    if (stream == nullptr) {
        target = WorkerVar();
        return;
    }
    target = WorkerVar::MakeDict();
    WorkerVar dict;
    stream->GetStreamDict().SerializeKeyed(dict, options);
    Set(target, "dict", dict);
    const FileStream::DataSource source = stream->GetDataSource();
    // Only the "Fb" form carries bytes, as hex in "data"; the other forms record just the
    // dictionary, the offset and the numbers.
    std::string tag = "F";
    if (source.is_new) {
        tag += "r";
    } else if (source.in_memory) {
        tag += "b";
        const RefCountedBuffer* data = source.memory_data.Get();
        Set(target, "data",
            WorkerVar::FromStdString(
                data != nullptr
                    ? LowerHex(const_cast<RefCountedBuffer*>(data)->Data(), data->Size())
                    : std::string()));
    }
    Set(target, kTagKey, WorkerVar::FromStdString(tag));
    // The offset is split into 32-bit halves, each exact as a double, which a whole 64-bit number
    // above 2^53 may not be. 0x100000010 becomes offset_h 1 and offset 16; below 4 GiB offset_h is
    // left out.
    if ((source.data_offset >> 32) != 0) {
        Set(target, "offset_h",
            WorkerVar::FromDouble(static_cast<double>(source.data_offset >> 32)));
    }
    Set(target, "offset",
        WorkerVar::FromDouble(static_cast<double>(source.data_offset & 0xFFFFFFFFu)));
    Set(target, "gen_num", WorkerVar::FromDouble(source.gen_num));
    Set(target, "obj", WorkerVar::FromDouble(source.obj_num));
}

// Makes the object that a value stands for and has Deserialize fill it. When reference is null the
// caller owns obj; when it is set, both point to the same entry of the document, which the caller
// must not delete. Both stay null for a kind not handled here, and for a reference that comes
// without a document, has a number outside 32 bits or is unknown to the document.
void Obj::FromWorkerVar(const WorkerVar& source, const ObjVarOptions* options, Obj*& obj,
                        Indirect*& reference) {
    obj = nullptr;
    reference = nullptr;
    switch (source.GetKind()) {
        case WorkerVar::e_null:
            obj = new Null();
            return;
        case WorkerVar::e_bool:
            obj = new Bool(source.GetBool());
            return;
        case WorkerVar::e_int:
        case WorkerVar::e_real:
            obj = new Number(source.GetDouble());
            return;
        case WorkerVar::e_string: {
            std::unique_ptr<Obj> made;
            if (source.GetStringRef().StartsWith("|N")) {
                made = std::make_unique<Name>("");
            } else {
                made = std::make_unique<Str>();
            }
            made->Deserialize(source, options);
            obj = made.release();
            return;
        }
        case WorkerVar::e_array: {
            auto made = std::make_unique<Array>();
            made->Deserialize(source, options);
            obj = made.release();
            return;
        }
        case WorkerVar::e_dict: {
            const std::string tag = Member(source, kTagKey).GetStdString();
            if (!tag.empty() && tag[0] == 'F') {
                auto made = std::make_unique<FileStream>(new Dict(), 0, 0, 0);
                made->Deserialize(source, options);
                obj = made.release();
                return;
            }
            if (tag == "I" || tag == "X") {
                SDFDoc* doc = options != nullptr ? options->doc : nullptr;
                const std::int64_t number = Rounded(Member(source, "obj"));
                if (doc == nullptr || number < 0 || number > 0xFFFFFFFF) {
                    return;
                }
                Indirect* found = doc->GetEntryOrNull(static_cast<std::uint32_t>(number));
                if (found == nullptr) {
                    return;
                }
                // Reading a reference also changes the document's entry: its number, and its value
                // when "direct" holds one, are taken over from the source.
                found->Deserialize(source, options);
                obj = found;
                reference = found;
                return;
            }
            auto made = std::make_unique<Dict>();
            made->Deserialize(source, options);
            obj = made.release();
            return;
        }
        default:
            return;
    }
}

// Fills an existing object from its value form; the object's own kind, not that of the source,
// decides how the value is read. An Indirect is handled before the switch on GetType, since what
// is set there belongs to the entry and not to the object it refers to.
void Obj::Deserialize(const WorkerVar& source, const ObjVarOptions* options) {
    if (auto* entry = dynamic_cast<Indirect*>(this)) {
        const std::string tag = Member(source, kTagKey).GetStdString();
        WorkerVar referenced;
        // A value without a tag is taken as the entry's content itself, while "I" and "X" carry
        // the content in "direct". If that is empty, the entry keeps the value it had.
        if (tag.empty()) {
            referenced = source;
        } else if (tag == "I") {
            const std::int64_t type = Rounded(Member(source, "type"));
            if (type >= Indirect::e_free && type <= Indirect::e_compressed) {
                entry->SetState(static_cast<Indirect::State>(type));
            }
            const std::uint64_t high =
                static_cast<std::uint64_t>(Rounded(Member(source, "offset_h")));
            const std::uint64_t low = static_cast<std::uint64_t>(Rounded(Member(source, "offset")));
            entry->SetOffset(((high & 0xFFFFFFFFu) << 32) | (low & 0xFFFFFFFFu));
            entry->SetGenField(static_cast<std::uint16_t>(Rounded(Member(source, "gen_num"))));
            entry->SetObjNum(static_cast<std::uint32_t>(Rounded(Member(source, "obj"))));
            referenced = Member(source, "direct");
        } else if (tag == "X") {
            entry->SetObjNum(static_cast<std::uint32_t>(Rounded(Member(source, "obj"))));
            referenced = Member(source, "direct");
        }
        if (referenced.GetKind() == WorkerVar::e_empty || options == nullptr ||
            options->doc == nullptr || options->doc->GetImpl() == nullptr) {
            return;
        }
        Obj* made = nullptr;
        Indirect* found = nullptr;
        FromWorkerVar(referenced, options, made, found);
        if (made == nullptr || found != nullptr) {
            return;  // a reference is no value of an entry
        }
        // Whatever the holder still owns is freed at the end, also on an exception. It is declared
        // before the lock, so the mutex is released before that happens.
        std::unique_ptr<Obj> holder(made);
        std::lock_guard<std::recursive_mutex> lock(options->doc->GetImpl()->GetLoadingMutex());
        entry->TakeValue(holder, true);
        return;
    }
    switch (GetType()) {
        case e_null:
            return;
        case e_bool:
            SetBool(source.GetKind() == WorkerVar::e_bool && source.GetBool());
            return;
        case e_number:
            SetNumber(source.GetDouble());
            return;
        case e_name: {
            const StringRef text = source.GetStringRef();
            if (!text.StartsWith('|')) {
                SetName(text.ToString().c_str());
                return;
            }
            // The tag lies between the first two bars: "|Nh|7c41" gives the tag "Nh" and the rest
            // "7c41", which the h sends through FromHex to become "|A". Without a second bar only
            // the first is dropped: "|abc" gives "abc".
            const std::uint32_t second = text.Find('|', 1);
            const StringRef tag =
                second == StringRef::npos ? StringRef() : StringRef(text.Data() + 1, second - 1);
            const StringRef rest =
                second == StringRef::npos
                    ? StringRef(text.Data() + 1, text.Length() - 1)
                    : StringRef(text.Data() + second + 1, text.Length() - second - 1);
            SetName((tag.Contains('h') ? FromHex(rest) : rest.ToString()).c_str());
            return;
        }
        case e_string: {
            StringRef text = source.GetStringRef();
            if (text.StartsWith('|')) {
                const std::uint32_t second = text.Find('|', 1);
                // Whatever the tag says, the text after the second bar is the string. Without a
                // second bar there is no tag, and the first bar stays part of the text.
                if (second != StringRef::npos) {
                    text = StringRef(text.Data() + second + 1, text.Length() - second - 1);
                }
            }
            SetString(UString(text));
            return;
        }
        case e_array: {
            auto& array = static_cast<Array&>(*this);
            // The loop inserts from index 0 upwards, so old elements have to go first or they
            // would remain among the new ones.
            array.Clear();
            const ObjVarOptions effective = WithDocument(options, *this);
            const std::uint32_t size = source.ArraySize();
            for (std::uint32_t i = 0; i < size; ++i) {
                Obj* made = nullptr;
                Indirect* found = nullptr;
                FromWorkerVar(source.ArrayAt(i), &effective, made, found);
                // Until Insert has taken the element nothing else owns it, so a direct object
                // would leak if the exception just passed through.
                try {
                    Insert(i, made);
                } catch (...) {
                    DropUnplaced(made, found);
                    throw;
                }
            }
            return;
        }
        case e_dict: {
            if (auto* dict = dynamic_cast<Dict*>(this)) {
                dict->Clear();
            }
            const ObjVarOptions effective = WithDocument(options, *this);
            ObjVarOptions as_key = effective;
            as_key.key = true;
            const auto range = source.DictRange();
            for (auto member = range.first; member != range.second; ++member) {
                Name key("");
                key.Deserialize(member->first, &as_key);
                Obj* made = nullptr;
                Indirect* found = nullptr;
                FromWorkerVar(member->second, &effective, made, found);
                try {
                    Put(key, made);
                } catch (...) {
                    DropUnplaced(made, found);
                    throw;
                }
            }
            return;
        }
        case e_stream:
            break;
    }
    auto* stream = dynamic_cast<FileStream*>(this);
    if (stream == nullptr) {
        return;
    }
    ObjVarOptions as_key = options != nullptr ? *options : ObjVarOptions();
    as_key.key = true;
    stream->GetStreamDict().Deserialize(Member(source, "dict"), &as_key);
    const std::string tag = Member(source, kTagKey).GetStdString();
    // Starts from the stream's present source, so fields that the value doesn't carry, such as
    // raw_length without a "b" in the tag, keep what they had. SetDataSource then hands over the
    // whole set at once.
    FileStream::DataSource data = stream->GetDataSource();
    if (tag.find('b') != std::string::npos) {
        const std::string bytes = FromHex(Member(source, "data").GetStringRef());
        RefCountedPtr<RefCountedBuffer> buffer =
            RefCountedBuffer::Create(static_cast<std::uint32_t>(bytes.size()));
        if (buffer) {
            std::copy(bytes.begin(), bytes.end(), buffer->Data());
            data.memory_data = buffer;
            data.in_memory = true;
            data.raw_length = bytes.size();
        }
        data.is_new = true;
    } else if (tag.find('r') != std::string::npos) {
        data.is_new = true;
    }
    const std::uint64_t high = static_cast<std::uint64_t>(Rounded(Member(source, "offset_h")));
    const std::uint64_t low = static_cast<std::uint64_t>(Rounded(Member(source, "offset")));
    // Joins the halves again: offset_h 1 and offset 16 give 0x100000010. The mask on low matters
    // for a negative number, whose set upper bits would otherwise overwrite the high half.
    data.data_offset = ((high & 0xFFFFFFFFu) << 32) | (low & 0xFFFFFFFFu);
    data.gen_num = static_cast<std::uint16_t>(Rounded(Member(source, "gen_num")));
    data.obj_num = static_cast<std::uint32_t>(Rounded(Member(source, "obj")));
    stream->SetDataSource(data);
}

}  // namespace SDF
}  // namespace qel
