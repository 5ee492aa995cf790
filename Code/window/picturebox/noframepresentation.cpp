// Built where no display reports presentation to the program (no Wayland client files at
// configure time): the window keeps to its own clock.
#include "window/picturebox/framepresentation.h"

std::unique_ptr<FramePresentation> FramePresentation::forWindow(QWidget*)
{
    return nullptr;
}
