#pragma once
// Between the movie player and the controller of a branching movie.
namespace Interface {

class ICustomMovie {
  public:
    virtual ~ICustomMovie() = default;
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
    virtual void OnReturnHome() = 0;
    // The section on show ended: the index of the section to play next, or -1 for the end.
    virtual int OnStop() = 0;
    virtual void OnNextMovie() = 0;
};

}  // namespace Interface
