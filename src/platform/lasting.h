#pragma once
// platform/lasting.h: Lasting<T>, a process-wide object that is never
// destroyed. Detached threads (the splash watch, the window fitting, the
// start-up tool look, the trash emptier) may still sleep, read the time or
// ask the display while the program's statics are torn down at exit; an
// object half destroyed by then answers a virtual call with "pure virtual
// method called" and the program aborts on its way out. Only for objects
// whose destruction would free nothing the system does not reclaim anyway.

namespace kelvoranth::platform {

template <class T>
union Lasting {
    T value;
    constexpr Lasting() : value() {}
    ~Lasting() {}  // NOLINT: the member is deliberately left alive
};

}  // namespace kelvoranth::platform
