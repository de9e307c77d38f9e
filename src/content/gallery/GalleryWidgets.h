#pragma once

// A strip of interface widgets (panel, text, button, slider, toggle) at the
// top of the gallery; built only when the ui module is part of the build.
void BuildGalleryWidgets();
