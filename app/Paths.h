#pragma once

#include <string>

/// Where the executable keeps and finds its files.
namespace paths {

/// An XDG base directory: `$variable` when it holds an absolute path (an
/// empty or relative one is ignored, as the XDG rules say), else
/// `$HOME/homeRelative` (or the home from the password database). "" when
/// there is no home either.
std::string xdgDirectory(const char* variable, const char* homeRelative);
/// `$XDG_DATA_HOME/zoomvale` (usually ~/.local/share/zoomvale); "" when unknown.
std::string dataDirectory();
/// `$XDG_STATE_HOME/zoomvale` (usually ~/.local/state/zoomvale); "" when unknown.
std::string stateDirectory();

/// mkdir -p with `mode` for the directories it makes; false with errno set.
bool makeDirectories(const std::string& path, unsigned mode = 0755);
bool isDirectory(const std::string& path);
/// Something (of any type) is at `path`; a dangling symbolic link counts.
bool exists(const std::string& path);
/// The directory that holds `path`: "." for a bare name, "/" at the root.
std::string directoryOf(const std::string& path);

/// The generated asset tree beside the executable, found from where the
/// executable is (nothing of the build is compiled in, so an installed tree
/// can be moved): `<bin>/../share/zoomvale/assets` when installed,
/// `<bin>/../share/games/zoomvale` from the Debian package (/usr/games),
/// `<build>/assets` in a build tree. "" when none exists.
std::string bundledAssets();
/// The window icon drawn by the asset generator for `appId`, found the same
/// way in the hicolor icon theme's layout: `<bin>/../share/icons/...` when
/// installed, `<build>/icons/...` in a build tree. "" when neither exists.
std::string bundledIcon(const std::string& appId);

}  // namespace paths
