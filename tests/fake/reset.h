// A clean program and a clean fake machine, for the unit tests, fuzzers and
// tools that drive the program on the fake platform.
#pragma once

#include "app/data.h"
#include "app/state.h"
#include "app/states.h"
#include "app/window.h"
#include "clipboard/history.h"
#include "input/inject.h"
#include "input/privacy.h"
#include "input/recorder.h"
#include "input/target.h"
#include "input/typing.h"
#include "platform/charkeys.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/engine.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "shortcuts/recording.h"
#include "shortcuts/slots.h"
#include "surface/keytable.h"
#include "surface/render.h"
#include "surface/toolbar.h"
#include "tests/fake/fake.h"

// Every module's state back to its start value (the list of app/states.h),
// the fake back to an empty machine once nothing holds its objects.
inline void resetProgramState() {
    for (int i = 0; i < PROGRAM_STATE_COUNT; ++i)
        if (programStates[i].releases) programStates[i].reset();
    fake::reset();
    for (int i = 0; i < PROGRAM_STATE_COUNT; ++i)
        if (!programStates[i].releases) programStates[i].reset();
    // Automatic capitals change the letters a test types at the start of a
    // field; the tests of other behaviours type without them, those of the
    // capitals switch them on.
    app.autoCapsEnabled = 0;
    // Likewise both languages at once: the tests of one language's rules
    // weigh that language alone, those of the mixing switch it on.
    app.mixedEnabled = 0;
    engineSettings.mixed = false;
}
