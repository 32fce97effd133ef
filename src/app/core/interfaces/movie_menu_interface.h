#pragma once
// How the scenes enter the menu scene: its controller implements it.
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

}  // namespace Interface
