#pragma once

namespace ostrel {

// Makes Xlib safe for use from several threads; must run before any display connection opens.
void enableX11Threads();

} // namespace ostrel
