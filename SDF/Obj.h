// The PDF object: the abstract base of every value kind (null, boolean, number, name, string,
// array, dictionary, stream) and of the indirect object. Every operation of every kind is
// declared here; a kind that does not support an operation throws the unsupported-operation
// exception naming it. Callers hold plain Obj pointers and test the kind or call and let fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"
#include "SDF/PredefinedNameId.h"

namespace qel {

class KeyValueSerializerBase;
class Matrix2D;
class UString;
class WorkerVar;
class XMLWriter;

namespace Filters {
class Filter;
class FilterWriter;
}  // namespace Filters

namespace SDF {

class Array;
class Bool;
class Dict;
class DictIterator;
class Indirect;
class Name;
class Number;
class ObjHasher;
class ObjVisitor;
struct ObjWriteContext;
class SDFDoc;
class Str;
struct ObjCompareOptions;
struct ObjIgnoreSet;
struct ObjSerializeContext;
struct ObjVarOptions;

class Obj;

// The containers whose XML elements are being written (ObjXml.cpp).
using XmlVisitedSet = std::set<const Obj*>;

class Obj {
public:
    // The kind codes of GetType.
    enum Type : std::uint8_t {
        e_null = 0,
        e_bool = 1,
        e_number = 2,
        e_name = 3,
        e_string = 4,
        e_dict = 5,
        e_array = 6,
        e_stream = 7,
    };

    // The order of dictionary keys: byte-wise on the texts (unsigned bytes), a text that begins
    // a longer one first.
    struct NameCompare {
        using is_transparent = void;
        bool operator()(const Name* a, const Name* b) const;
    };

    Obj(const Obj&) = delete;
    Obj& operator=(const Obj&) = delete;

    // Objects take their memory from the document being worked on while it loads or receives
    // objects (else from the general allocator), and give it back there.
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

    // The virtual operations, in the order of the object interface.
    virtual ~Obj();
    virtual Type GetType() const = 0;
    // Calls the visitor's operation for this kind.
    virtual void Accept(ObjVisitor& visitor) = 0;
    // The document of the owner; none for a free-standing object.
    virtual SDFDoc* GetDoc() const;
    // A new free-standing copy (an indirect object gives itself).
    virtual Obj* Clone() const = 0;
    // Writes the object in PDF syntax, with no separator before or after it; `context` (may be
    // none) comes from the file writer for one save. Every kind writes itself; the base raises
    // the unsupported-operation exception.
    virtual void Write(Filters::FilterWriter& writer, const ObjWriteContext* context);
    // Identity: the same object, or an indirect object and the loaded object it refers to (an
    // indirect object that is not loaded equals only itself).
    virtual bool IsEqual(const Obj* other) const;
    // Structural equality: same kinds and content, numbers within the options' tolerance,
    // strings also as the same text in another encoding, streams by their decoded data. An
    // object met again counts as equal. Without following references two references are
    // equal when their object numbers are.
    virtual bool IsEqualDeep(const Obj* other, bool follow_references,
                             ObjCompareOptions& options) const;
    // As IsEqualDeep, passing over container entries whose value is in `ignore` and recording
    // the pairs found equal in the options.
    virtual bool IsEqualValue(const Obj* other, const ObjIgnoreSet& ignore, bool follow_references,
                              ObjCompareOptions& options) const;
    // The object itself; an indirect object gives the object it refers to (loading it when
    // `load` is set, else none while it is not loaded).
    virtual Obj* GetDirectObj(bool load);
    virtual const Obj* GetDirectObj(bool load) const;
    // The owner; an indirect object gives itself.
    virtual Indirect* GetIndirectObj();
    virtual const Indirect* GetIndirectObj() const;

    virtual bool IsBool() const;
    virtual bool GetBool() const;
    virtual void SetBool(bool value);
    virtual bool IsNumber() const;
    virtual double GetNumber() const;
    virtual void SetNumber(double value);
    virtual bool IsNull() const;

    virtual bool IsString() const;
    // The first byte, or none for an empty string.
    virtual const std::uint8_t* GetBuffer() const;
    // The string's bytes as they stand in the file, before decryption.
    virtual FlexVector<std::uint8_t> GetRawBuffer() const;
    // The bytes decoded as a PDF text string.
    virtual void GetAsPDFText(UString& text) const;
    // The text in UTF-8.
    virtual std::string GetAsPDFText() const;
    virtual void SetString(const std::uint8_t* bytes, std::uint32_t length);
    // Stores the text encoded as a PDF text string.
    virtual void SetString(const UString& text);

    virtual bool IsName() const;
    virtual const char* GetName() const;
    virtual void SetName(const char* text);

    // Identity of the holding indirect object; a direct object answers with its owner's.
    virtual bool IsIndirect() const;
    virtual std::uint32_t GetObjNum() const;
    virtual std::uint16_t GetGenNum() const;
    virtual std::uint64_t GetOffset() const;
    virtual bool IsFree() const;
    virtual void SetMark(bool mark);
    virtual bool IsMarked() const;
    virtual bool IsLoaded() const;

    virtual bool IsContainer() const;
    // Bytes of a string, elements of an array, entries of a dictionary; 1 for other kinds.
    virtual std::uint32_t Size() const;

    // Dictionary operations (a stream answers them through its dictionary).
    virtual DictIterator DictBegin();
    virtual DictIterator DictBegin() const;
    virtual DictIterator DictEnd();
    virtual DictIterator DictEnd() const;
    virtual bool IsDict() const;
    // The entry of the key; the end position when it is missing or its value counts as absent
    // (the null object, a reference to a free object or to null).
    virtual DictIterator Find(const Name& key) const;
    // The value that Find gives, or none.
    virtual Obj* FindObj(const Name& key) const;
    // The entry of the key whatever its value; throws when there is none.
    virtual DictIterator Get(const Name& key) const;
    // Stores `value` under a copy of the key, replacing an earlier entry; gives the entry.
    virtual DictIterator Put(const Name& key, Obj* value);
    virtual void Erase(const Name& key);
    virtual void Erase(DictIterator pos);
    virtual void Replace(DictIterator pos, Obj* value);
    // Gives the entry under the new key, or the end position when that key exists already.
    virtual DictIterator Rename(DictIterator pos, StringRef new_key);
    virtual DictIterator Rename(StringRef old_key, StringRef new_key);

    // Array operations.
    virtual bool IsArray() const;
    virtual Obj* GetAt(std::uint32_t index) const;
    // Inserts before element `pos`, or appends when pos is at or past the end; gives `value`.
    virtual Obj* Insert(std::uint32_t pos, Obj* value);
    virtual Obj* PushBack(Obj* value);
    virtual void EraseAt(std::uint32_t index);
    virtual void Replace(std::uint32_t pos, Obj* value);

    // Stream operations.
    virtual bool IsStream() const;
    virtual bool IsNewStream() const;
    virtual std::size_t GetRawStreamLength() const;
    virtual std::unique_ptr<Filters::Filter> GetRawStream(bool decrypt) const;
    // The data decoded through the stream's filters, all of them or all but the last.
    virtual std::unique_ptr<Filters::Filter> GetDecodedStream(bool skip_last) const;
    virtual std::unique_ptr<Filters::Filter> GetDecodedStream() const;
    virtual void SetStreamData(const std::uint8_t* data, std::size_t length,
                               std::unique_ptr<Filters::Filter> encoder);

    // The index of the element that is `value` itself, or kNotFound.
    virtual std::uint32_t GetObjIndex(const Obj* value) const;

    // Marks the holding indirect object changed (or clears the mark), naming the changed object
    // (this one when none is given).
    virtual void SetDirty(bool dirty, Obj* changed);
    virtual void ClearDirty();
    virtual bool IsDirty() const;

    // The hash of the object and everything it holds directly (references inside contribute
    // their object numbers); an indirect object hashes the object it refers to, loading it.
    virtual std::uint32_t GetHash() const;
    // The hash of the object without its children.
    virtual std::uint32_t GetHashShallow() const;
    // Feed the object's shallow or deep form into a running hash.
    virtual void HashShallow(ObjHasher& hasher) const;
    virtual void HashDeep(ObjHasher& hasher) const;

    // True for the document's shared null (and its indirect object), which containers never
    // delete.
    virtual bool IsSharedObj() const;
    virtual bool IsDummyPage() const;

    // Sets a number without marking anything dirty.
    virtual void SetNumberNoSetDirty(double value);

    // GetObjIndex of an object that is not in the array.
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

    // Raises the unsupported-operation exception for `operation`.
    [[noreturn]] static void ThrowUnsupported(const char* operation);

    // Sets the owner field: the indirect object that holds this object, or none. Used by the
    // containers and the owner walk; never changes an indirect object.
    void SetOwner(Indirect* owner) { m_owner = owner; }

    // Creating a value and putting it under a key of this dictionary (or stream). The key is a
    // zero-terminated text, a byte string or a predefined key; each gives the value stored.
    Name* PutName(const char* key, const char* value);
    Name* PutNameForKeyId(PredefinedNameId key, const char* value);
    Name* PutNameIdForKeyId(PredefinedNameId key, PredefinedNameId value);
    Name* PutNameStrForKeyId(PredefinedNameId key, StringRef value);
    Name* PutNameStr(StringRef key, StringRef value);
    Array* PutArray(const char* key);
    Array* PutArrayForKeyId(PredefinedNameId key);
    Dict* PutDict(const char* key);
    Dict* PutDictForKeyId(PredefinedNameId key);
    Bool* PutBool(const char* key, bool value);
    Bool* PutBoolForKeyId(PredefinedNameId key, bool value);
    Bool* PutBoolTrue(const char* key);
    Number* PutNumber(const char* key, double value);
    Number* PutNumberForKeyId(PredefinedNameId key, double value);
    Number* PutNumberOne(const char* key);
    Str* PutEmptyString(const char* key);
    // A string of the bytes of a zero-terminated text.
    Str* PutString(const char* key, const char* value);
    Str* PutStringForKeyId(PredefinedNameId key, const char* value);
    Str* PutBytes(const char* key, const std::uint8_t* bytes, std::uint32_t length);
    Str* PutBytesForKeyId(PredefinedNameId key, const std::uint8_t* bytes, std::uint32_t length);
    // A string holding the text encoded as a PDF text string.
    Str* PutText(const char* key, const UString& text);
    Str* PutTextForKeyId(PredefinedNameId key, const UString& text);
    // A clone of `value` (a reference stays the same reference).
    Obj* PutCopy(const char* key, const Obj& value);
    Obj* PutCopyForKeyId(PredefinedNameId key, const Obj& value);
    void PutNull(const char* key);
    // Arrays of numbers [x1 y1 x2 y2] and [a b c d h v].
    Array* PutRect(const char* key, double x1, double y1, double x2, double y2);
    Array* PutRectForKeyId(PredefinedNameId key, double x1, double y1, double x2, double y2);
    Array* PutMatrix(const char* key, const Matrix2D& matrix);
    Array* PutMatrixForKeyId(PredefinedNameId key, const Matrix2D& matrix);

    // Creating a value and inserting it into this array; each gives the value inserted.
    Array* PushBackArray();
    Dict* PushBackDict();
    Bool* PushBackBool(bool value);
    Number* PushBackNumber(double value);
    Name* PushBackName(const char* text, std::uint32_t length);
    Name* PushBackNameForKeyId(PredefinedNameId name);
    Str* PushBackString(const std::uint8_t* bytes, std::uint32_t length);
    Str* PushBackText(const UString& text);
    Obj* PushBackNull();
    Array* InsertArray(std::uint32_t pos);
    Number* InsertNumber(std::uint32_t pos, double value);

    // This object's array (through a reference, loaded) when it answers IsArray, else none.
    Array* AsArray();
    // Whether Find gives an entry for the key.
    bool HasKey(StringRef key) const;
    // The object at a path of "/"-separated dictionary keys and array indices below this
    // container ("Resources/Font/F1", "Kids/0"), or none; references on the way are followed.
    // The empty path gives this object. Raises the unsupported-operation exception on an
    // object that is not a container.
    Obj* FindObjWithPath(const char* path) const;
    // The first key of the "N" dictionary of `dict` that is not "Off": the "on" state of a
    // widget's appearance states. None without "N" or without such a key.
    static Name* GetOnStateName(Obj* dict);

    // Stores an object under a fixed key of a fixed dictionary.
    using ValueSetter = std::function<void(Obj* value)>;
    struct DictPutter {
        DictPutter(Obj& dict, const Name& key);
        ~DictPutter();

        Obj* m_dict;
        std::unique_ptr<Name> m_key;
        ValueSetter m_setter;
    };
    using ValueVisit = std::function<void(Obj* value, std::uint32_t index, const ValueSetter&)>;
    // Visits the value under the putter's key: a single value once (index 0, with the putter's
    // setter), an array element by element (each with a setter that replaces that element).
    // Nothing happens when the key is absent.
    static void ForEachValue(const DictPutter& putter, const ValueVisit& visit);
    static void ForEachValue(const DictPutter& putter,
                             const std::function<void(Obj* value, std::uint32_t index)>& visit);

    // The object as an XML element (NULL, BOOL, NAME, INT, FIXED, STRING, ARRAY, DICT, STREAM
    // with DATA) with the attribute KEY when `key` is given; references are followed (a free one
    // writes nothing). A container already in `visited` writes nothing, so a cycle is written
    // once; the dictionary of object 0 (the trailer) writes nothing. Nesting is walked without
    // recursion. Errors of the output and of loading pass. In ObjXml.cpp.
    void WriteXML(XMLWriter& writer, const char* key, XmlVisitedSet& visited) const;
    // One entry under `key` in a keyed serializer: references as objects with "indirect" and,
    // within the context's depth limit and outside a cycle, "value". In ObjSerialize.cpp.
    void Serialize(KeyValueSerializerBase& serializer, StringRef key,
                   ObjSerializeContext& context) const;
    // The object's value form (names and strings tagged, references and file streams as tagged
    // dictionaries), and the reverse. In ObjKeyedVar.cpp.
    void SerializeKeyed(WorkerVar& target, const ObjVarOptions* options) const;
    void Deserialize(const WorkerVar& source, const ObjVarOptions* options);
    // A new object of the kind `source` asks for (none for an empty value), or, for a
    // reference, the indirect object it names in the options' document (none when there is
    // none); the indirect object is also given in `reference`.
    static void FromWorkerVar(const WorkerVar& source, const ObjVarOptions* options, Obj*& obj,
                              Indirect*& reference);
    // Writes into the dictionary of a form XObject the keys of an appearance of `widget` of
    // width w and height h, turned by the widget's rotation (ReadMKRotation): "Matrix",
    // "FormType" 1, "Type" /XObject, "Subtype" /Form and "BBox" ([0 0 h w] at 90 and 270).
    // Gives the "Matrix" array. In FormXObjectKeys.cpp.
    static Array* PutFormXObjectKeys(Obj& form, const Obj& widget, double width, double height);

protected:
    Obj() = default;

    // The indirect object whose value contains this object, or none while free-standing.
    Indirect* m_owner = nullptr;

private:
    // The null to store in this container.
    Obj* NewNullForContainer() const;
};

// How a container lets go of a direct child: nothing for none; the shared null only loses its
// owner; anything else is deleted.
void DeleteDirectObj(Obj* obj);

// Kind tests of a possibly absent object: false for none and for a reference to a free object
// (without loading it).
bool ObjIsArray(const Obj* obj);
bool ObjIsDict(const Obj* obj);
bool ObjIsStream(const Obj* obj);
bool ObjIsName(const Obj* obj);
bool ObjIsNumber(const Obj* obj);
bool ObjIsString(const Obj* obj);

}  // namespace SDF
}  // namespace qel
