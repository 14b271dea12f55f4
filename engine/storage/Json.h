#pragma once
// The JSON serializer for plain records.
//
// A record lists its fields, in declaration order, through a static Fields function:
//     struct Score {
//         int32_t Best = 0;
//         std::vector<int32_t> Last;
//         template <typename Self, typename Visit>
//         static void Fields(Self& self, Visit& visit) { visit("Best", self.Best); visit("Last", self.Last); }
//     };
// Field types: bool, integers, float, double, std::string, enums (as their integer), Vector2/3/4
// (arrays of numbers), std::vector of any of these, and nested records (objects).
//
// Write gives compact text: no whitespace, one key per field in declaration order, integers in
// decimal, booleans as true/false, lists as arrays. Read fills the fields present, leaves the
// others as they were, ignores unknown keys, and refuses (with "field: reason" messages, never
// an exception) text that is not JSON, nests deeper than MaxDepth, holds a value of the wrong
// type, or a number outside the field's range (-5 for an unsigned field, 3.9e9 for an int32).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"

namespace engine::Json {

// Deepest nesting of objects and arrays that Read accepts (the root object is depth 1).
inline constexpr int MaxDepth = 64;

// What a read found wrong; empty when the text was read.
struct ReadResult {
    std::vector<std::string> errors;  // each "field.path: reason"
    bool Ok() const { return errors.empty(); }
    explicit operator bool() const { return Ok(); }
    // Every error joined with "; " (empty when Ok).
    std::string Message() const;
};

namespace detail {

struct Probe {
    template <typename F>
    void operator()(const char*, F&) {}
};

template <typename T>
concept Record = requires(T& record, Probe& probe) { T::Fields(record, probe); };

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
struct IsGlmVector : std::false_type {};
template <glm::length_t N, glm::qualifier Q>
struct IsGlmVector<glm::vec<N, float, Q>> : std::true_type {};

// Appends compact JSON to a string.
class Writer {
public:
    explicit Writer(std::string& out) : out(out) {}
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view name);
    void Bool(bool value);
    void Integer(int64_t value);
    void Unsigned(uint64_t value);
    void Float(float value);
    void Double(double value);
    void String(std::string_view value);

private:
    void BeforeValue();
    void AppendQuoted(std::string_view value);
    std::string& out;
    bool needComma[MaxDepth + 2] = {};
    int depth = 0;
    bool afterKey = false;
};

// A parsed document with checked accessors. Nodes are opaque and live as long as the reader.
class Reader {
public:
    using Node = const void*;
    // Parses the text; errors (not JSON, too deep) are recorded and Root() is then null.
    explicit Reader(std::string_view text);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    Node Root() const;
    bool IsObject(Node node) const;
    bool IsArray(Node node) const;
    // The member of an object node, or null when it is absent.
    Node Member(Node object, std::string_view name) const;
    size_t Size(Node array) const;
    Node Element(Node array, size_t index) const;

    // Typed reads: on a wrong type or an out-of-range number they record an error at the
    // current path and return false, leaving out unchanged.
    bool ReadBool(Node node, bool& out);
    bool ReadInteger(Node node, int64_t& out, int64_t min, int64_t max);
    bool ReadUnsigned(Node node, uint64_t& out, uint64_t max);
    bool ReadNumber(Node node, double& out, double lowest, double highest);
    bool ReadString(Node node, std::string& out);

    void PushField(std::string_view name);
    void PushIndex(size_t index);
    void Pop();
    // Records an error at the current path.
    void Fail(std::string_view reason);
    int ErrorCount() const { return static_cast<int>(result.errors.size()); }
    ReadResult TakeResult() { return std::move(result); }

private:
    struct Document;
    std::unique_ptr<Document> document;
    std::vector<std::string> path;
    ReadResult result;
};

template <typename T>
void WriteValue(Writer& writer, const T& value);

struct FieldWriter {
    Writer& writer;
    template <typename F>
    void operator()(const char* name, const F& field) {
        writer.Key(name);
        WriteValue(writer, field);
    }
};

template <typename T>
void WriteValue(Writer& writer, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::is_enum_v<T>) {
        WriteValue(writer, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        writer.Integer(static_cast<int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        writer.Unsigned(static_cast<uint64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        writer.Float(value);
    } else if constexpr (std::is_same_v<T, double>) {
        writer.Double(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        writer.String(std::string_view(value));
    } else if constexpr (IsGlmVector<T>::value) {
        writer.BeginArray();
        for (glm::length_t i = 0; i < T::length(); ++i) writer.Float(value[i]);
        writer.EndArray();
    } else if constexpr (IsVector<T>::value) {
        writer.BeginArray();
        for (const auto& element : value) WriteValue(writer, element);
        writer.EndArray();
    } else {
        static_assert(Record<T>, "a JSON field must be a plain value, a list or a record");
        writer.BeginObject();
        FieldWriter fields{writer};
        T::Fields(value, fields);
        writer.EndObject();
    }
}

template <typename T>
bool ReadValue(Reader& reader, Reader::Node node, T& value);

struct FieldReader {
    Reader& reader;
    Reader::Node object;
    template <typename F>
    void operator()(const char* name, F& field) {
        Reader::Node member = reader.Member(object, name);
        if (!member) return;  // absent: the field keeps its value
        reader.PushField(name);
        ReadValue(reader, member, field);
        reader.Pop();
    }
};

template <typename T>
bool ReadValue(Reader& reader, Reader::Node node, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return reader.ReadBool(node, value);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadValue(reader, node, raw)) return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        int64_t raw = 0;
        if (!reader.ReadInteger(node, raw, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())) return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        uint64_t raw = 0;
        if (!reader.ReadUnsigned(node, raw, std::numeric_limits<T>::max())) return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        double raw = 0;
        if (!reader.ReadNumber(node, raw, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()))
            return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return reader.ReadString(node, value);
    } else if constexpr (IsGlmVector<T>::value) {
        if (!reader.IsArray(node) || reader.Size(node) != static_cast<size_t>(T::length())) {
            reader.Fail("expected an array of " + std::to_string(T::length()) + " numbers");
            return false;
        }
        T read{};
        bool ok = true;
        for (glm::length_t i = 0; i < T::length(); ++i) {
            reader.PushIndex(static_cast<size_t>(i));
            ok = ReadValue(reader, reader.Element(node, static_cast<size_t>(i)), read[i]) && ok;
            reader.Pop();
        }
        if (ok) value = read;
        return ok;
    } else if constexpr (IsVector<T>::value) {
        if (!reader.IsArray(node)) {
            reader.Fail("expected an array");
            return false;
        }
        // Elements that cannot be read are reported and left out; the others are kept.
        T read;
        size_t size = reader.Size(node);
        read.reserve(size);
        bool ok = true;
        for (size_t i = 0; i < size; ++i) {
            reader.PushIndex(i);
            typename T::value_type element{};
            if (ReadValue(reader, reader.Element(node, i), element)) read.push_back(std::move(element));
            else ok = false;
            reader.Pop();
        }
        value = std::move(read);
        return ok;
    } else {
        static_assert(Record<T>, "a JSON field must be a plain value, a list or a record");
        if (!reader.IsObject(node)) {
            reader.Fail("expected an object");
            return false;
        }
        int before = reader.ErrorCount();
        FieldReader fields{reader, node};
        T::Fields(value, fields);
        return reader.ErrorCount() == before;
    }
}

}  // namespace detail

// The record as compact JSON text.
template <typename T>
std::string Write(const T& record) {
    std::string out;
    detail::Writer writer(out);
    detail::WriteValue(writer, record);
    return out;
}

// Reads every field it can into record and reports the fields it could not read (each of
// those keeps its value; a list keeps the elements that could be read). For data where a good
// field is worth keeping beside a bad one.
template <typename T>
[[nodiscard]] ReadResult ReadPartial(std::string_view text, T& record) {
    detail::Reader reader(text);
    if (detail::Reader::Node root = reader.Root()) detail::ReadValue(reader, root, record);
    return reader.TakeResult();
}

// Reads the text into record only when all of it is right; on any error record is unchanged.
template <typename T>
[[nodiscard]] ReadResult Read(std::string_view text, T& record) {
    T copy = record;
    ReadResult result = ReadPartial(text, copy);
    if (result.Ok()) record = std::move(copy);
    return result;
}

}  // namespace engine::Json
