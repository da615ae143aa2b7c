// Included by every header of include/hostenv/: those are the console's and the tests' view of
// the host, and the module's build (which defines LX_MODULE_SOURCE) refuses them.
#pragma once

#ifdef LX_MODULE_SOURCE
#error \
    "hostenv/ is the console's and the tests' view of the host; the module reaches the host through include/host/ alone"
#endif
