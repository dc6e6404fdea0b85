#include "engine/platform/desktop/WindowIdentity.h"

#include <SDL.h>        // window icon, hints
#include <SDL_image.h>  // the icon's PNG

#include <cstdlib>

#include "engine/base/CloseOnExec.h"
#include "engine/platform/desktop/GLSurface.h"

namespace zv::window_identity {

void setApplicationId(const std::string& appId) {
    // SDL 2.26 takes the class from these variables, not from a hint; its
    // Wayland driver falls back to the X11 one, so both are set alike.
    setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
}

bool setIcon(GLSurface& surface, const std::string& pngPath, std::string* error) {
    auto* window = static_cast<SDL_Window*>(surface.nativeWindow());
    if (!window) {
        if (error) *error = "no window to give an icon";
        return false;
    }
    SDL_Surface* image = IMG_Load_RW(SDL_RWFromFile(pngPath.c_str(), kReadFileMode), 1);
    if (!image) {
        if (error) *error = pngPath + ": cannot read the window icon (" + IMG_GetError() + ")";
        return false;
    }
    SDL_SetWindowIcon(window, image);  // copies the pixels
    SDL_FreeSurface(image);
    return true;
}

}  // namespace zv::window_identity
