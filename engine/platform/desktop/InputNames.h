#pragma once

#include <string>

namespace zv::input_names {

/// The keys and pad controls that scripts press, by the names README lists:
/// the SDL key code, button or axis, or -1 for a name not among them.
int keyCode(const std::string& name);
int padButton(const std::string& name);
int padAxis(const std::string& name);
/// The names, comma-separated, for messages.
std::string keyList();
std::string padButtonList();
std::string padAxisList();

}  // namespace zv::input_names
