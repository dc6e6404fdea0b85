#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/assetgen/Assets.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {

/// One unit of work; returns "" on success or a message naming the file and the reason.
using Task = std::function<std::string()>;

/// Draws one image at one set's scale.
std::unique_ptr<Canvas> renderImage(const ImageSpec& spec, const AssetSet& set);
/// Draws one frame at a scale (rounded pixel size).
std::unique_ptr<Canvas> renderFrame(const FrameSpec& spec, double scale);

/// The tasks that write a set's images and its sprite sheet under root/<set>/.
void addImageTasks(const AssetSet& set, const std::string& root, std::vector<Task>& tasks);
/// The tasks that write the shared sounds and music under root/.
void addSoundTasks(const std::string& root, std::vector<Task>& tasks);

/// Runs the tasks on `threads` threads; returns the failure messages.
std::vector<std::string> runTasks(const std::vector<Task>& tasks, int threads);

/// Writes the contact sheet of the "ipad" set and the mock screens into dir.
std::string writePreviews(const std::string& dir);

}  // namespace assetgen
