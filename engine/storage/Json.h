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
// others as they were, notes unknown keys, and refuses (with "field: reason" messages, never
// an exception) text that is not JSON, nests deeper than MaxDepth, holds a value of the wrong
// type, or a number outside the field's range (-5 for an unsigned field, 3.9e9 for an int32).
//
// A field may declare what it accepts beyond its type, as a third argument of visit:
//     visit("Coin", self.Coin, Json::Clamp(0, 999999999));   // out of range: clamped, noted
//     visit("Size", self.Size, Json::Range(0, 100));          // out of range: refused
//     visit("Props", self.Props, Json::Count(256));           // at most 256 elements
// A range applies to a number, to each component of a Vector2/3/4 and to each element of a
// list of numbers; a count to the elements of a list and to the bytes of a text.
#include <algorithm>
#include <cmath>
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

// What a field accepts beyond its type (see the top of this file).
struct Limits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    size_t maxCount = std::numeric_limits<size_t>::max();  // elements of a list, bytes of a text
    bool clamp = false;  // out-of-range numbers are brought to the nearest bound (and noted), not refused
    // The same limits with a largest count.
    constexpr Limits Count(size_t count) const {
        Limits limits = *this;
        limits.maxCount = count;
        return limits;
    }
};
// Numbers from min to max, both included; others are refused.
constexpr Limits Range(double min, double max) { return Limits{min, max}; }
// Numbers from min to max; others are clamped into it and noted.
constexpr Limits Clamp(double min, double max) { return Limits{min, max, std::numeric_limits<size_t>::max(), true}; }
// At most count elements (a list) or bytes (a text); more is refused.
constexpr Limits Count(size_t count) { return Limits{}.Count(count); }

// What a read found wrong; empty when the text was read.
struct ReadResult {
    std::vector<std::string> errors;  // each "field.path: reason"
    // What was read but not as written, each "field.path: what": values clamped into their
    // range, keys that name no field (ignored), text after a NUL byte (ignored). Not errors.
    std::vector<std::string> notes;
    bool Ok() const { return errors.empty(); }
    explicit operator bool() const { return Ok(); }
    // Every error joined with "; " (empty when Ok).
    std::string Message() const;
};

namespace detail {

struct Probe {
    template <typename F>
    void operator()(const char*, F&) {}
    template <typename F>
    void operator()(const char*, F&, const Limits&) {}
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
    explicit Writer(std::string& out_) : out(out_) {}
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
    // The keys of an object node, in the text's order.
    std::vector<std::string> Keys(Node object) const;
    size_t Size(Node array) const;
    Node Element(Node array, size_t index) const;

    // Typed reads: on a wrong type or an out-of-range number they record an error at the
    // current path and return false, leaving out unchanged.
    bool ReadBool(Node node, bool& out);
    bool ReadInteger(Node node, int64_t& out, int64_t min, int64_t max);
    bool ReadUnsigned(Node node, uint64_t& out, uint64_t max);
    bool ReadNumber(Node node, double& out, double lowest, double highest);
    bool ReadString(Node node, std::string& out);
    // Reads a whole number of any size and brings it into min..max (noting when it had to).
    bool ReadClampedInteger(Node node, int64_t& out, int64_t min, int64_t max);
    // Reads a number and brings it into lowest..highest (noting when it had to).
    bool ReadClampedNumber(Node node, double& out, double lowest, double highest);

    void PushField(std::string_view name);
    void PushIndex(size_t index);
    void Pop();
    // Records an error at the current path.
    void Fail(std::string_view reason);
    // Records a note at the current path.
    void Note(std::string_view what);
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
    template <typename F>
    void operator()(const char* name, const F& field, const Limits&) {
        (*this)(name, field);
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
bool ReadValue(Reader& reader, Reader::Node node, T& value, const Limits& limits = Limits{});

struct FieldReader {
    Reader& reader;
    Reader::Node object;
    std::vector<const char*> names;  // the fields visited, for the note on unknown keys
    template <typename F>
    void operator()(const char* name, F& field) {
        (*this)(name, field, Limits{});
    }
    template <typename F>
    void operator()(const char* name, F& field, const Limits& limits) {
        names.push_back(name);
        Reader::Node member = reader.Member(object, name);
        if (!member) return;  // absent: the field keeps its value
        reader.PushField(name);
        ReadValue(reader, member, field, limits);
        reader.Pop();
    }
};

// The field's own type range narrowed by the declared limits.
template <typename T>
constexpr double LowestOf(const Limits& limits) {
    return std::max(static_cast<double>(std::numeric_limits<T>::lowest()), limits.min);
}
template <typename T>
constexpr double HighestOf(const Limits& limits) {
    return std::min(static_cast<double>(std::numeric_limits<T>::max()), limits.max);
}

template <typename T>
bool ReadValue(Reader& reader, Reader::Node node, T& value, const Limits& limits) {
    if constexpr (std::is_same_v<T, bool>) {
        return reader.ReadBool(node, value);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadValue(reader, node, raw, limits)) return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        // Bounds as whole numbers inside the type (a double bound rounds inward).
        const double lowest = std::ceil(LowestOf<T>(limits)), highest = std::floor(HighestOf<T>(limits));
        if (!(lowest <= highest)) {
            reader.Fail("the field accepts no number");
            return false;
        }
        if constexpr (std::is_signed_v<T> || sizeof(T) < sizeof(uint64_t)) {
            const auto min = static_cast<int64_t>(lowest);
            const auto max = highest >= 9.2233720368547758e18 ? std::numeric_limits<int64_t>::max()
                                                               : static_cast<int64_t>(highest);
            int64_t raw = 0;
            bool ok = limits.clamp ? reader.ReadClampedInteger(node, raw, min, max)
                                   : reader.ReadInteger(node, raw, min, max);
            if (!ok) return false;
            value = static_cast<T>(raw);
            return true;
        } else {
            const uint64_t max = highest >= 1.8446744073709552e19 ? std::numeric_limits<uint64_t>::max()
                                                                  : static_cast<uint64_t>(highest);
            uint64_t raw = 0;
            if (!reader.ReadUnsigned(node, raw, max)) return false;
            value = static_cast<T>(raw);
            return true;
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        double raw = 0;
        const double lowest = LowestOf<T>(limits), highest = HighestOf<T>(limits);
        bool ok = limits.clamp ? reader.ReadClampedNumber(node, raw, lowest, highest)
                               : reader.ReadNumber(node, raw, lowest, highest);
        if (!ok) return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::string read;
        if (!reader.ReadString(node, read)) return false;
        if (read.size() > limits.maxCount) {
            reader.Fail(std::to_string(read.size()) + " bytes are more than " + std::to_string(limits.maxCount));
            return false;
        }
        value = std::move(read);
        return true;
    } else if constexpr (IsGlmVector<T>::value) {
        if (!reader.IsArray(node) || reader.Size(node) != static_cast<size_t>(T::length())) {
            reader.Fail("expected an array of " + std::to_string(T::length()) + " numbers");
            return false;
        }
        T read{};
        bool ok = true;
        for (glm::length_t i = 0; i < T::length(); ++i) {
            reader.PushIndex(static_cast<size_t>(i));
            ok = ReadValue(reader, reader.Element(node, static_cast<size_t>(i)), read[i], limits) && ok;
            reader.Pop();
        }
        if (ok) value = read;
        return ok;
    } else if constexpr (IsVector<T>::value) {
        if (!reader.IsArray(node)) {
            reader.Fail("expected an array");
            return false;
        }
        size_t size = reader.Size(node);
        if (size > limits.maxCount) {
            reader.Fail(std::to_string(size) + " elements are more than " + std::to_string(limits.maxCount));
            return false;
        }
        // Elements that cannot be read are reported and left out; the others are kept.
        T read;
        read.reserve(size);
        bool ok = true;
        Limits elementLimits = limits;
        elementLimits.maxCount = std::numeric_limits<size_t>::max();
        for (size_t i = 0; i < size; ++i) {
            reader.PushIndex(i);
            typename T::value_type element{};
            if (ReadValue(reader, reader.Element(node, i), element, elementLimits)) read.push_back(std::move(element));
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
        FieldReader fields{reader, node, {}};
        T::Fields(value, fields);
        for (const std::string& key : reader.Keys(node)) {
            bool known = false;
            for (const char* name : fields.names) known = known || key == name;
            if (known) continue;
            std::string note(1, '"');
            note.append(key).append("\" is not a field; ignored");
            reader.Note(note);
        }
        return reader.ErrorCount() == before;
    }
}

// Checks values already in memory against the limits their fields declare (for records built
// in code rather than read, e.g. a level made by a test or a tool).
class LimitChecker {
public:
    explicit LimitChecker(std::vector<std::string>& errors_) : errors(errors_) {}
    template <typename F>
    void operator()(const char* name, const F& field) {
        (*this)(name, field, Limits{});
    }
    template <typename F>
    void operator()(const char* name, const F& field, const Limits& limits) {
        size_t mark = path.size();
        if (!path.empty()) path += '.';
        path += name;
        Check(field, limits);
        path.resize(mark);
    }

    template <typename T>
    void Check(const T& value, const Limits& limits) {
        if constexpr (std::is_same_v<T, bool>) {
        } else if constexpr (std::is_enum_v<T>) {
            Check(static_cast<std::underlying_type_t<T>>(value), limits);
        } else if constexpr (std::is_arithmetic_v<T>) {
            const double number = static_cast<double>(value);
            if (!(number >= limits.min && number <= limits.max)) OutOfRange(number, limits);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (value.size() > limits.maxCount) TooMany(value.size(), limits.maxCount, "bytes");
        } else if constexpr (IsGlmVector<T>::value) {
            for (glm::length_t i = 0; i < T::length(); ++i) Indexed(static_cast<size_t>(i), value[i], limits);
        } else if constexpr (IsVector<T>::value) {
            if (value.size() > limits.maxCount) TooMany(value.size(), limits.maxCount, "elements");
            Limits elementLimits = limits;
            elementLimits.maxCount = std::numeric_limits<size_t>::max();
            for (size_t i = 0; i < value.size(); ++i) Indexed(i, value[i], elementLimits);
        } else {
            static_assert(Record<T>, "a JSON field must be a plain value, a list or a record");
            T::Fields(value, *this);
        }
    }

private:
    template <typename E>
    void Indexed(size_t index, const E& element, const Limits& limits) {
        size_t mark = path.size();
        path += '[';
        path += std::to_string(index);
        path += ']';
        Check(element, limits);
        path.resize(mark);
    }
    void OutOfRange(double value, const Limits& limits);
    void TooMany(size_t count, size_t most, const char* what);
    std::vector<std::string>& errors;
    std::string path;
};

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

// Every value of the record outside the limits its fields declare, each "field.path: reason"
// (empty when all are inside).
template <typename T>
std::vector<std::string> CheckLimits(const T& record) {
    std::vector<std::string> errors;
    detail::LimitChecker checker(errors);
    checker.Check(record, Limits{});
    return errors;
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
