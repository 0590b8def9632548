// Word lists come from a resource or from any file beside the executable:
// every byte sequence must parse without reading outside the data, and every
// accepted word must keep the list's promises.
#include <cstdlib>

#include "predict/dictionary.h"
#include "tests/fake/fake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetDictionaries();
    int32_t n = parseWordList(0, data, size);
    const WordList& list = wordLists[0];
    if (n != list.wordCount || n < 0 || n > WORD_LIST_CAPACITY) std::abort();
    if ((n == 0) != (list.text == nullptr)) std::abort();
    for (int i = 0; i < n; ++i) {
        int len = 0;
        for (; len < WORD_SLOT_UNITS && list.word(i)[len]; ++len) {
            char16_t c = list.word(i)[len];
            if (!((c >= u'a' && c <= u'z') || c == u'\'')) std::abort();
        }
        if (len < 1 || len > WORD_SLOT_UNITS - 1) std::abort();
        if (list.length(i) != len) std::abort();
    }
    resetDictionaries();
    return 0;
}
