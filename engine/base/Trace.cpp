/*
 * Passes trace events to one process-wide receiver and formats fields as JSON. emit hands the type
 * and fields to the installed sink unformatted; a sink that wants text can call jsonObject, which
 * uses jsonString for keys and string values. The sink has no lock, so setSink must not run while
 * another thread emits.
 */
#include "engine/base/Trace.h"

#include <cmath>
#include <cstdio>

namespace zv::trace {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
}  // namespace

void setSink(Sink s) { sink() = std::move(s); }
bool enabled() { return static_cast<bool>(sink()); }

void emit(const char* type, std::vector<Field> fields) {
    if (sink()) sink()(type, fields);
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // The loop reads unsigned bytes, so UTF-8 bytes from 0x80 up are not mistaken for
                // control characters and pass through unchanged.
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string jsonObject(const std::vector<Field>& fields) {
    std::string out = "{";
    bool first = true;
    for (const Field& f : fields) {
        if (!first) out += ",";
        first = false;
        out += jsonString(f.key) + ":";
        switch (f.kind) {
            case Field::Kind::Null: out += "null"; break;
            case Field::Kind::Bool: out += f.i ? "true" : "false"; break;
            case Field::Kind::Int: out += std::to_string(f.i); break;
            case Field::Kind::Double: {
                // JSON has no notation for NaN or infinity.
                if (!std::isfinite(f.d)) {
                    out += "null";
                } else {
                    char buf[32];
                    // Nine significant digits are enough to restore a float exactly: 0.1f is
                    // written as 0.100000001.
                    std::snprintf(buf, sizeof buf, "%.9g", f.d);
                    out += buf;
                }
                break;
            }
            case Field::Kind::String: out += jsonString(f.s); break;
            case Field::Kind::Raw: out += f.s; break;
        }
    }
    return out + "}";
}

}  // namespace zv::trace
