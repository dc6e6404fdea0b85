#pragma once

#include "engine/base/Ref.h"

namespace zv {

/// Member functions the engine calls back, stored as members of `Ref`.
using SelSchedule = void (Ref::*)(float);
using SelCallFunc = void (Ref::*)();
using SelMenuHandler = void (Ref::*)(Ref*);

template <class T>
SelSchedule scheduleSelector(void (T::*f)(float)) { return static_cast<SelSchedule>(f); }
template <class T>
SelCallFunc callfuncSelector(void (T::*f)()) { return static_cast<SelCallFunc>(f); }
template <class T>
SelMenuHandler menuSelector(void (T::*f)(Ref*)) { return static_cast<SelMenuHandler>(f); }

}  // namespace zv
