#pragma once

// A two-row panel of every interface widget (joystick, button, slider, toggle,
// drop-down, scroll views, tabs, grid) along the bottom of the gallery; built
// only when the ui module is part of the build.
void BuildGalleryWidgets();
