#pragma once
// How the scenes enter the menu scene: its controller implements it.
#include "app/core/interfaces/scene_interface.h"

namespace Interface {

class IMovieMenu {
  public:
    virtual ~IMovieMenu() = default;
    // First entry after start-up (or after a first-run tutorial).
    virtual void StartOpeningMode() = 0;
    // Back from the settings or a tutorial opened from the menu.
    virtual void StartReturnFromMenu(bool listReload) = 0;
    // Back from the player at the end of a movie or on "home".
    virtual void StartReturnFromPlayer() = 0;
};

// What each way into the menu starts; a menu controller's Enter calls it.
inline void EnterMovieMenu(IMovieMenu& menu, const SceneEntry& entry) {
    switch (entry.way) {
        case SceneEntry::Way::Direct:
            break;
        case SceneEntry::Way::Opening:
            menu.StartOpeningMode();
            break;
        case SceneEntry::Way::FromMenu:
            menu.StartReturnFromMenu(entry.listReload);
            break;
        case SceneEntry::Way::FromPlayer:
            menu.StartReturnFromPlayer();
            break;
    }
}

}  // namespace Interface
