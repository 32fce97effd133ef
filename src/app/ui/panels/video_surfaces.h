#pragma once
// Marks for the surfaces that show video, so panels can fade them the way video wants: the video
// player's 2D display graphic (faded by its colour's alpha) and the component that maps the
// picture onto a mesh (its object's renderer is faded through "_Color"). The player implements
// them; panels only look for them.
namespace UI {

// On a component that derives from engine::Graphic.
class IVideoDisplay {
  public:
    virtual ~IVideoDisplay() = default;
};

// On the object whose renderer shows the video picture.
class IVideoMeshApplier {
  public:
    virtual ~IVideoMeshApplier() = default;
};

}  // namespace UI
