// The JSON serializer's backend: writing by hand (compact, shortest round-trip numbers),
// reading through nlohmann-json with every type and range checked here, since the library
// converts numbers without checking them.
#include "engine/storage/Json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

namespace engine::Json {

// The separator goes in front of every error but the first, so two errors "A: x" and "B: y" give
// "A: x; B: y". Notes are left out: they do not make a read fail.
std::string ReadResult::Message() const {
    std::string message;
    for (const std::string& error : errors) {
        if (!message.empty()) message += "; ";
        message += error;
    }
    return message;
}

namespace detail {

// Runs before each key and each value and decides whether a comma is due. For {"a":1,"b":2} the
// key "a" finds needComma[1] false and sets it, the value 1 only clears afterKey, and the key "b"
// then finds needComma[1] true and writes the comma.
void Writer::BeforeValue() {
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (needComma[depth]) out += ',';
    needComma[depth] = true;
}

// BeforeValue must run before depth goes up, so that the comma is judged by the enclosing level.
// The new level then starts with no comma due. The cap holds depth at 65 at most, the last index
// of needComma.
void Writer::BeginObject() {
    BeforeValue();
    out += '{';
    if (depth < MaxDepth + 1) ++depth;
    needComma[depth] = false;
}

// No comma state needs restoring: BeginObject already marked the enclosing level through
// BeforeValue, so the next sibling gets its comma.
void Writer::EndObject() {
    out += '}';
    if (depth > 0) --depth;
}

void Writer::BeginArray() {
    BeforeValue();
    out += '[';
    if (depth < MaxDepth + 1) ++depth;
    needComma[depth] = false;
}

void Writer::EndArray() {
    out += ']';
    if (depth > 0) --depth;
}

// The comma belongs before the key, not before its value. Setting afterKey makes the next
// BeforeValue write nothing, so exactly one value has to follow each key.
void Writer::Key(std::string_view name) {
    BeforeValue();
    AppendQuoted(name);
    out += ':';
    afterKey = true;
}

void Writer::Bool(bool value) {
    BeforeValue();
    out += value ? "true" : "false";
}

void Writer::Integer(int64_t value) {
    BeforeValue();
    // The longest int64, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room. It writes no terminating NUL, hence the append by range.
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

void Writer::Unsigned(uint64_t value) {
    BeforeValue();
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// Separate from Double so that the value is not widened first: as a double, 0.1f is
// 0.10000000149011612, and its shortest text would carry all those digits.
void Writer::Float(float value) {
    BeforeValue();
    if (!std::isfinite(value)) {  // JSON has no infinity or NaN
        out += "null";
        return;
    }
    NumberText::Append(out, value);
}

void Writer::Double(double value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    NumberText::Append(out, value);
}

void Writer::String(std::string_view value) {
    BeforeValue();
    AppendQuoted(value);
}

// Escapes what JSON forbids inside a string: the quote, the backslash and control characters.
// Other bytes, those of multi-byte UTF-8 characters included, are copied as they are.
void Writer::AppendQuoted(std::string_view value) {
    out += '"';
    for (char c : value) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

namespace {

using json = nlohmann::json;

// Deepest nesting of objects and arrays in the text, stopping early once past the limit, so
// that the parser never recurses into a hostile document.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    // Brackets inside strings must not count, so the scan follows quotes; escaped keeps the quote
    // in \" from ending the string. For {"a":["[["]} the result is 2.
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
            // The result is then limit + 1, not the true depth, which is enough for the caller's
            // comparison.
            if (deepest > limit) return deepest;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// The node must not be null and must come from Root, Member or Element, since the cast from void*
// checks nothing. The opaque pointer keeps the JSON library out of the header.
const json& AsJson(Reader::Node node) { return *static_cast<const json*>(node); }

// Names the found value for an error message. Strings, arrays and objects are named by kind only,
// so their content stays out of the message; a number is shown as such.
std::string Describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return value.dump();
    }
}

}  // namespace

// parsed tells a failed parse from the valid text "null", whose root is a null value too. The
// latter gives a usable node, which the typed reads then refuse.
struct Reader::Document {
    json root;
    bool parsed = false;
};

Reader::Reader(std::string_view text) : document(std::make_unique<Document>()) {
    // The parser takes a NUL byte for the end of the text: say so rather than drop the rest
    // silently.
    if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
        // With 10 bytes of text and a NUL at offset 4, the note reports 10 - 4 - 1 = 5 ignored
        // bytes.
        Note("the text ends at a NUL byte at offset " + std::to_string(nul) + "; the " +
             std::to_string(text.size() - nul - 1) + " bytes after it are ignored");
        text = text.substr(0, nul);
    }
    // Has to come before the parse. Returning here leaves parsed false, so Root() gives null and
    // the recorded error is the whole outcome.
    if (NestingDepth(text, MaxDepth) > MaxDepth) {
        Fail("nesting deeper than " + std::to_string(MaxDepth) + " levels");
        return;
    }
    try {
        document->root = json::parse(text.begin(), text.end());
        document->parsed = true;
    } catch (const json::parse_error& error) {
        // The library's message quotes the text around the fault (a record or settings file may
        // hold what should not be logged): the reason names only the place.
        Fail("not valid JSON: a syntax error at byte " + std::to_string(error.byte));
    } catch (const std::exception&) {
        // Reached by exceptions other than syntax errors, such as the library's out_of_range for
        // 1e400, which no double can hold. They end as a recorded error like the rest.
        Fail("not valid JSON");
    }
}

// Defined here, where Document is complete; unique_ptr could not delete the type that the header
// only declares.
Reader::~Reader() = default;

Reader::Node Reader::Root() const { return document->parsed ? &document->root : nullptr; }

bool Reader::IsObject(Node node) const { return node && AsJson(node).is_object(); }

bool Reader::IsArray(Node node) const { return node && AsJson(node).is_array(); }

// Gives a pointer into the parsed tree, not a copy. Null stands both for an absent key and for a
// node that is not an object; a key present with the value null gives a node.
Reader::Node Reader::Member(Node object, std::string_view name) const {
    if (!IsObject(object)) return nullptr;
    const json& value = AsJson(object);
    auto found = value.find(name);
    return found == value.end() ? nullptr : &*found;
}

std::vector<std::string> Reader::Keys(Node object) const {
    std::vector<std::string> keys;
    if (!IsObject(object)) return keys;
    for (const auto& [key, value] : AsJson(object).items()) keys.push_back(key);
    return keys;
}

size_t Reader::Size(Node array) const { return IsArray(array) ? AsJson(array).size() : 0; }

Reader::Node Reader::Element(Node array, size_t index) const {
    // The library's const operator[] does not check the index, so the test has to come first.
    if (!IsArray(array) || index >= AsJson(array).size()) return nullptr;
    return &AsJson(array)[index];
}

// Nothing is converted: 0, 1 and "true" are refused like any other wrong type.
bool Reader::ReadBool(Node node, bool& out) {
    if (!node || !AsJson(node).is_boolean()) {
        Fail("expected true or false, found " + (node ? Describe(AsJson(node)) : std::string("nothing")));
        return false;
    }
    out = AsJson(node).get<bool>();
    return true;
}

// The parser stores whole numbers without a minus sign as unsigned, negative ones as signed, and
// those with a fraction or exponent as double, hence the three branches.
bool Reader::ReadInteger(Node node, int64_t& out, int64_t min, int64_t max) {
    const json* value = static_cast<const json*>(node);
    auto range = [&] { return " is outside " + std::to_string(min) + ".." + std::to_string(max); };
    // Must be tested before is_number_integer(), which is true for unsigned values as well; 2^63
    // or more read as int64_t would come out wrong. For an int32 field, 3000000000 exceeds
    // 2147483647 and is refused here.
    if (value && value->is_number_unsigned()) {
        uint64_t number = value->get<uint64_t>();
        if (number > static_cast<uint64_t>(max)) {
            Fail(std::to_string(number) + range());
            return false;
        }
        out = static_cast<int64_t>(number);
        return true;
    }
    if (value && value->is_number_integer()) {
        int64_t number = value->get<int64_t>();
        if (number < min || number > max) {
            Fail(std::to_string(number) + range());
            return false;
        }
        out = number;
        return true;
    }
    if (value && value->is_number_float()) {
        double number = value->get<double>();
        // 5.0 and 1e3 pass as 5 and 1000, while 2.5 is refused rather than rounded.
        if (std::trunc(number) != number) {
            Fail("expected a whole number, found " + value->dump());
            return false;
        }
        // Compare as doubles: every int32 bound is exact; the int64 bounds round outward safely.
        if (number < static_cast<double>(min) || number > static_cast<double>(max) ||
            number >= 9.2233720368547758e18) {
            Fail(value->dump() + range());
            return false;
        }
        // The largest int64 becomes 2^63 as a double, so comparing with max alone would let 2^63
        // through. The separate >= test stops it, as this cast would be undefined for it.
        out = static_cast<int64_t>(number);
        return true;
    }
    Fail("expected a whole number, found " + (value ? Describe(*value) : std::string("nothing")));
    return false;
}

// ReadValue comes here for 64-bit unsigned fields, whose upper half does not fit the int64_t of
// ReadInteger; narrower unsigned types go through that one.
bool Reader::ReadUnsigned(Node node, uint64_t& out, uint64_t max) {
    const json* value = static_cast<const json*>(node);
    auto range = [&] { return " is outside 0.." + std::to_string(max); };
    if (value && value->is_number_unsigned()) {
        uint64_t number = value->get<uint64_t>();
        if (number > max) {
            Fail(std::to_string(number) + range());
            return false;
        }
        out = number;
        return true;
    }
    if (value && value->is_number_integer()) {  // a negative number
        Fail(std::to_string(value->get<int64_t>()) + range());
        return false;
    }
    if (value && value->is_number_float()) {
        double number = value->get<double>();
        if (std::trunc(number) != number) {
            Fail("expected a whole number, found " + value->dump());
            return false;
        }
        // As a double the largest uint64 rounds up to 2^64, so the last test is what keeps 2^64
        // itself from the cast below.
        if (number < 0 || number > static_cast<double>(max) || number >= 1.8446744073709552e19) {
            Fail(value->dump() + range());
            return false;
        }
        out = static_cast<uint64_t>(number);
        return true;
    }
    Fail("expected a whole number, found " + (value ? Describe(*value) : std::string("nothing")));
    return false;
}

// Whole numbers are accepted too, so 3 is a valid value for a float field.
bool Reader::ReadNumber(Node node, double& out, double lowest, double highest) {
    const json* value = static_cast<const json*>(node);
    if (!value || !value->is_number()) {
        Fail("expected a number, found " + (value ? Describe(*value) : std::string("nothing")));
        return false;
    }
    double number = value->get<double>();
    // Both bounds are included. With Range(0, 100), 250 is reported as "250 is outside 0..100". A
    // float field without limits has bounds of about ±3.4028e38, beyond the ±3.4e38 tested below,
    // and so gets the message without figures.
    if (!std::isfinite(number) || number < lowest || number > highest) {
        // A declared range is named; the type's own range of a float needs no figures.
        if (lowest > -3.4e38 || highest < 3.4e38)
            Fail(fmt::format("{:g} is outside {:g}..{:g}", number, lowest, highest));
        else
            Fail(value->dump() + " is outside the range of the field");
        return false;
    }
    out = number;
    return true;
}

// Clamping forgives only the size of a number: a wrong type or a fraction such as 2.5 is still an
// error.
bool Reader::ReadClampedInteger(Node node, int64_t& out, int64_t min, int64_t max) {
    const json* value = static_cast<const json*>(node);
    if (!value || !value->is_number()) {
        Fail("expected a whole number, found " + (value ? Describe(*value) : std::string("nothing")));
        return false;
    }
    int64_t clamped = 0;
    bool changed = false;
    if (value->is_number_unsigned()) {
        uint64_t raw = value->get<uint64_t>();
        // min is compared as unsigned only when positive, because a negative one would convert to
        // a huge number and mark every value as changed. With bounds 10..100, 3 is read as 10 and
        // 500 as 100, both noted.
        changed = raw > static_cast<uint64_t>(max) || (min > 0 && raw < static_cast<uint64_t>(min));
        clamped = raw > static_cast<uint64_t>(max) ? max : std::max(min, static_cast<int64_t>(raw));
    } else if (value->is_number_integer()) {
        int64_t raw = value->get<int64_t>();
        clamped = std::clamp(raw, min, max);
        changed = clamped != raw;
    } else {
        double raw = value->get<double>();
        if (!std::isfinite(raw) || std::trunc(raw) != raw) {
            Fail("expected a whole number, found " + value->dump());
            return false;
        }
        // Compared as doubles before any conversion, so that 1e300 never meets an integer cast.
        clamped = raw <= static_cast<double>(min) ? min : raw >= static_cast<double>(max) ? max : static_cast<int64_t>(raw);
        changed = static_cast<double>(clamped) != raw;
    }
    // Only a note is recorded, so the read still succeeds; it quotes the number as read beside the
    // one used.
    if (changed)
        Note(value->dump() + " is outside " + std::to_string(min) + ".." + std::to_string(max) + "; read as " +
             std::to_string(clamped));
    out = clamped;
    return true;
}

bool Reader::ReadClampedNumber(Node node, double& out, double lowest, double highest) {
    const json* value = static_cast<const json*>(node);
    if (!value || !value->is_number()) {
        Fail("expected a number, found " + (value ? Describe(*value) : std::string("nothing")));
        return false;
    }
    double number = value->get<double>();
    if (!std::isfinite(number)) {
        Fail(value->dump() + " is not a finite number");
        return false;
    }
    // std::clamp requires lowest <= highest, which the caller must ensure. With 0..1, 1.5 is read
    // as 1 and noted, while 0.5 passes without a note.
    double clamped = std::clamp(number, lowest, highest);
    if (clamped != number)
        Note(value->dump() + " is outside " + fmt::format("{:g}..{:g}", lowest, highest) + "; read as " +
             fmt::format("{:g}", clamped));
    out = clamped;
    return true;
}

bool Reader::ReadString(Node node, std::string& out) {
    if (!node || !AsJson(node).is_string()) {
        Fail("expected a string, found " + (node ? Describe(AsJson(node)) : std::string("nothing")));
        return false;
    }
    out = AsJson(node).get<std::string>();
    return true;
}

// The dot is stored with the piece, so Pop removes both at once. Pushing Props, index 3 and Size
// gives "Props[3].Size". Each push needs its own Pop, or later messages name the wrong place.
void Reader::PushField(std::string_view name) {
    path.push_back(path.empty() ? std::string(name) : "." + std::string(name));
}

void Reader::PushIndex(size_t index) { path.push_back("[" + std::to_string(index) + "]"); }

void Reader::Pop() {
    if (!path.empty()) path.pop_back();
}

// Only records, without stopping the read, so one pass can report several bad fields. ReadValue
// compares ErrorCount() before and after a record to learn whether anything inside it failed.
void Reader::Fail(std::string_view reason) {
    std::string where;
    for (const std::string& piece : path) where += piece;
    if (where.empty()) where = "(record)";
    result.errors.push_back(where + ": " + std::string(reason));
}

// Kept apart from the errors, so ErrorCount() and Ok() are unaffected.
void Reader::Note(std::string_view what) {
    std::string where;
    for (const std::string& piece : path) where += piece;
    if (where.empty()) where = "(record)";
    result.notes.push_back(where + ": " + std::string(what));
}

// Words its message as Reader does, but path is one string here, which the checker extends and
// cuts back. {:g} shows six significant digits, so 1000000 appears as 1e+06.
void LimitChecker::OutOfRange(double value, const Limits& limits) {
    errors.push_back((path.empty() ? std::string("(record)") : path) +
                     fmt::format(": {:g} is outside {:g}..{:g}", value, limits.min, limits.max));
}

// what is the unit, "bytes" or "elements", as in "Props: 300 elements are more than 256". The
// elements of an overlong list are still checked afterwards.
void LimitChecker::TooMany(size_t count, size_t most, const char* what) {
    errors.push_back((path.empty() ? std::string("(record)") : path) +
                     fmt::format(": {} {} are more than {}", count, what, most));
}

}  // namespace detail
}  // namespace engine::Json
