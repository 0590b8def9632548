// A known set comes from a resource or from any file beside the executable:
// taking one must refuse a header that does not fit its size, and the lookup
// must stay inside the set whatever its blocks hold.
#include <cstdlib>
#include <vector>

#include "app/data.h"
#include "predict/dictionary.h"
#include "predict/known.h"
#include "tests/fake/fake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetKnownSets();
    fake::reset();
    fake::files[u"C:\\Program Files\\Quillpane\\known_en.bin"] = std::vector<uint8_t>(data, data + size);
    loadKnownSet(1);
    const int32_t count = knownSetWordCount(1);
    if (count < 0 || (count > 0 && (size < 20 || int64_t(size) > MAX_KNOWN_FILE_BYTES))) std::abort();
    static const char16_t* const words[] = {u"a", u"glinted", u"scotty", u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", u"'s", u"m"};
    for (const char16_t* w : words) {
        int32_t n = 0;
        while (w[n]) ++n;
        const KnownSpelling k = findKnownSpelling(1, w, n);
        if (count == 0 && k != KnownSpelling::Unknown) std::abort();
    }
    // Words taken from the input itself reach deeper into its blocks.
    char16_t w[WORD_SLOT_UNITS];
    for (size_t at = 20; at + 8 <= size && at < 20 + 64; at += 8) {
        for (int i = 0; i < 8; ++i) w[i] = data[at + i];
        w[8] = 0;
        (void)findKnownSpelling(1, w, 8);
    }
    resetKnownSets();
    return 0;
}
