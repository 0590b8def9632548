// Test-build triggers: each runs one injection path of the real program.
#include "app/testhooks.h"

#include "clipboard/history.h"
#include "input/inject.h"
#include "input/privacy.h"
#include "input/target.h"
#include "platform/platform.h"
#include "predict/suggest.h"
#include "predict/typed.h"

// Fixed texts, so that a test message never carries a pointer into this process.
static const char16_t* const testTexts[] = {
    u"Hi\U0001F600", // a surrogate pair goes out as two units
    u"",
};
constexpr intptr_t TEST_TEXT_COUNT = sizeof testTexts / sizeof testTexts[0];

intptr_t onTestHook(uintptr_t command, intptr_t argument) {
    switch (command) {
    case TEST_TAP_KEY:
        tapKey(int(argument & 0xFFFF));
        return 1;
    case TEST_SEND_COMBINATION:
        sendCombination(uint32_t(argument >> 16) & 0xF, int(argument & 0xFFFF));
        return 1;
    case TEST_SEND_TEXT:
        if (argument < 0 || argument >= TEST_TEXT_COUNT) return 0;
        sendUnicodeText(testTexts[argument]);
        return 1;
    case TEST_FOCUS_TARGET:
        focusTarget();
        return 1;
    case TEST_TYPED_LENGTH:
        return typedWord.typedLength;
    case TEST_HAS_SUGGESTION:
        return suggestionTexts[0][0] != 0;
    case TEST_TIME_PASSWORD_CHECKS: {
        if (argument < 1 || argument > 100000) return -1;
        uint32_t start = plat::tickCount();
        for (intptr_t i = 0; i < argument; ++i) targetIsPasswordField();
        return intptr_t(plat::tickCount() - start);
    }
    case TEST_PRIVATE_TYPING:
        return typingIsPrivate();
    case TEST_CLIP_COUNT:
        return clips.clipCount;
    default:
        return 0;
    }
}
