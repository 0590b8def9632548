// Bigram tables come from a resource or from any file beside the executable:
// loading must accept only tables whose indices stay inside a word list, and
// the lookup must stay inside the table whatever its order.
#include <cstdlib>
#include <vector>

#include "app/data.h"
#include "app/state.h"
#include "predict/dictionary.h"
#include "tests/fake/fake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetDictionaries();
    fake::reset();
    app.language = 0;
    static const char words[] = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n";
    parseWordList(0, reinterpret_cast<const uint8_t*>(words), sizeof words - 1);
    fake::files[u"C:\\Program Files\\Quillpane\\bigrams_id.bin"] = std::vector<uint8_t>(data, data + size);
    loadBigramTable(0);
    const BigramTable& t = bigramTables[0];
    if (t.pairs) {
        if (size == 0 || size % 4 || int64_t(size) > MAX_BIGRAM_FILE_BYTES || size_t(t.pairCount) != size / 4)
            std::abort();
        for (int i = 0; i < t.pairCount; ++i)
            if (t.pairs[i].previous >= WORD_LIST_CAPACITY || t.pairs[i].next >= WORD_LIST_CAPACITY) std::abort();
    }
    int32_t out[MAX_SUCCESSORS];
    for (int32_t p : {-1, 0, 1, 5, 9, 59999}) {
        int32_t n = findSuccessors(app.language, p, out);
        if (n < 0 || n > MAX_SUCCESSORS) std::abort();
        for (int i = 0; i < n; ++i)
            if (out[i] < 0 || out[i] >= wordLists[0].wordCount) std::abort();
    }
    resetDictionaries();
    return 0;
}
