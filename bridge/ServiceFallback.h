#pragma once

#include <functional>
#include <string>

namespace bridge {

/// Answers the service calls where no Java VM is there (the desktop host):
/// given the Java method's name and the call's text, returns the call's
/// result. Without one, every such call gives -1.
using ServiceFallback = std::function<int(const std::string& method, const std::string& text)>;

/// Installs `fallback` (an empty one removes it); the host does this before
/// the game starts. The bridge still traces every call and its result.
void setServiceFallback(ServiceFallback fallback);

}  // namespace bridge
