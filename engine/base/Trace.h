#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zv::trace {

/// Pre-formatted JSON, embedded as it is (used for the node-tree dump).
struct RawJson {
    std::string text;
};

/// One key and value of a trace event.
struct Field {
    enum class Kind { Null, Bool, Int, Double, String, Raw };
    Field(const char* k, std::nullptr_t) : key(k) {}
    Field(const char* k, bool v) : key(k), kind(Kind::Bool), i(v) {}
    Field(const char* k, int v) : key(k), kind(Kind::Int), i(v) {}
    Field(const char* k, unsigned v) : key(k), kind(Kind::Int), i(v) {}
    Field(const char* k, long v) : key(k), kind(Kind::Int), i(v) {}
    Field(const char* k, long long v) : key(k), kind(Kind::Int), i(v) {}
    Field(const char* k, float v) : key(k), kind(Kind::Double), d(v) {}
    Field(const char* k, double v) : key(k), kind(Kind::Double), d(v) {}
    Field(const char* k, const char* v) : key(k), kind(Kind::String), s(v ? v : "") {}
    Field(const char* k, std::string v) : key(k), kind(Kind::String), s(std::move(v)) {}
    Field(const char* k, RawJson v) : key(k), kind(Kind::Raw), s(std::move(v.text)) {}

    const char* key;
    Kind kind = Kind::Null;
    long long i = 0;
    double d = 0;
    std::string s;
};

/// Receives every event: its type ("scene", "sound", "store", ...) and fields.
using Sink = std::function<void(const char* type, const std::vector<Field>& fields)>;

/// Installs the receiver of events; an empty sink turns tracing off.
void setSink(Sink sink);
/// True while a sink is installed (callers may skip building costly fields).
bool enabled();
/// Sends one event to the sink, if any.
void emit(const char* type, std::vector<Field> fields);

/// Quotes and escapes `text` as a JSON string.
std::string jsonString(const std::string& text);
/// `{"k":v,...}` for the fields, in order; `prefix` fields come first.
std::string jsonObject(const std::vector<Field>& fields);

}  // namespace zv::trace
