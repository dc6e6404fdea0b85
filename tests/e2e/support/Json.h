/*
 * Parses JSON text by recursive descent into a tree of values that tests can query without
 * checking each step. One index into the text is passed by reference through the helpers, and each
 * moves it past what it has read, so the next continues from there. A failure at any depth returns
 * false up to parse, which drops the partly built tree. Lookups that find nothing give a null
 * value, so they can be chained.
 */
#pragma once

// Just enough JSON to read the game's trace lines and node dumps in tests:
// objects, arrays, strings (with the escapes the trace writes), numbers,
// true, false and null. A malformed text gives a null value.

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace json {

// The kind says which of the other members holds the value; the rest keep their defaults, so
// reading the wrong one gives false, 0 or something empty.
struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Value> items;
    std::map<std::string, Value> fields;

    // A field that is absent and one written as null look the same here.
    bool isNull() const { return kind == Kind::Null; }
    /// The field `key` of an object; a null value when there is none.
    const Value& operator[](const std::string& key) const {
        // Static, so the returned reference stays valid after the call. Using find instead of the
        // map's own operator keeps a lookup from adding the key.
        static const Value none;
        auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
    const Value& operator[](size_t i) const {
        static const Value none;
        return i < items.size() ? items[i] : none;
    }
};

namespace detail {

inline void skipSpace(const std::string& s, size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) ++i;
}

inline bool parseString(const std::string& s, size_t& i, std::string& out) {
    // The index may equal the size after trailing space; a string then gives a zero character, so
    // this fails cleanly.
    if (s[i] != '"') return false;
    for (++i; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u':
                // Only the control characters the trace escapes this way matter here.
                if (i + 4 >= s.size()) return false;
                out += char(std::strtol(s.substr(i + 1, 4).c_str(), nullptr, 16));
                i += 4;
                break;
            // Covers the escaped quote, backslash and slash, which stand for themselves.
            default: out += s[i]; break;
        }
    }
    return false;
}

inline bool parseValue(const std::string& s, size_t& i, Value& v) {
    skipSpace(s, i);
    if (i >= s.size()) return false;
    char c = s[i];
    if (c == '{') {
        v.kind = Value::Kind::Object;
        ++i;
        skipSpace(s, i);
        // The empty object is handled first because the loop insists on a key. That is also why
        // {"a":1,} is refused: after the comma it finds a brace where a key should start.
        if (i < s.size() && s[i] == '}') return ++i, true;
        while (i < s.size()) {
            skipSpace(s, i);
            std::string key;
            if (!parseString(s, i, key)) return false;
            skipSpace(s, i);
            if (i >= s.size() || s[i++] != ':') return false;
            if (!parseValue(s, i, v.fields[key])) return false;
            skipSpace(s, i);
            if (i < s.size() && s[i] == ',') {
                ++i;
                continue;
            }
            return i < s.size() && s[i++] == '}';
        }
        return false;
    }
    if (c == '[') {
        v.kind = Value::Kind::Array;
        ++i;
        skipSpace(s, i);
        if (i < s.size() && s[i] == ']') return ++i, true;
        while (i < s.size()) {
            // The element is added first and filled in place. Its reference stays valid, since the
            // nested call adds only to the element's own items.
            v.items.emplace_back();
            if (!parseValue(s, i, v.items.back())) return false;
            skipSpace(s, i);
            if (i < s.size() && s[i] == ',') {
                ++i;
                continue;
            }
            return i < s.size() && s[i++] == ']';
        }
        return false;
    }
    if (c == '"') {
        v.kind = Value::Kind::String;
        return parseString(s, i, v.text);
    }
    for (const char* word : {"true", "false", "null"}) {
        // compare stops at the end of the text, so a cut-off word such as "tru" simply doesn't
        // match.
        if (s.compare(i, std::char_traits<char>::length(word), word) == 0) {
            i += std::char_traits<char>::length(word);
            v.kind = word[0] == 'n' ? Value::Kind::Null : Value::Kind::Bool;
            v.boolean = word[0] == 't';
            return true;
        }
    }
    char* end = nullptr;
    v.number = std::strtod(s.c_str() + i, &end);
    // Nothing consumed means no number starts here. This is where stray characters end up,
    // including the bracket after the comma in [1,].
    if (end == s.c_str() + i) return false;
    v.kind = Value::Kind::Number;
    i = size_t(end - s.c_str());
    return true;
}

}  // namespace detail

/// The value of `text`; null when it is not well-formed JSON.
inline Value parse(const std::string& text) {
    Value v;
    size_t i = 0;
    if (!detail::parseValue(text, i, v)) return Value{};
    return v;
}

}  // namespace json
