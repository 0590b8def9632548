// The offensive words' lookup: a binary search over the lines of a list.
#include "predict/offensive.h"

#include "predict/dictionary.h"

namespace {

// Keeps one word list per language and answers whether a word is in one of them. Adopting a list
// checks the whole block and records where each line starts; the lookup then bisects those offsets
// and compares against the bytes in place. Both go through the same comparison, so the order
// checked is the order searched.
constexpr int MAX_LETTERS = 31;

struct OffensiveList {
    const uint8_t* text = nullptr;
    uint32_t starts[MAX_OFFENSIVE_WORDS] = {}; // each word's first byte; it ends at '\n'
    int32_t count = 0;
};

OffensiveList lists[LANGUAGE_CAPACITY];

int32_t lineLength(const uint8_t* p) {
    // No bound but the newline: adoption refuses a block whose last byte is not one.
    int32_t k = 0;
    while (p[k] != '\n') ++k;
    return k;
}

// -1, 0 or 1 as the word sorts before, equal to or after the line at p.
int compare(const char16_t* word, int32_t n, const uint8_t* p) {
    const int32_t k = lineLength(p);
    for (int32_t i = 0; i < n && i < k; ++i)
        if (word[i] != p[i]) return word[i] < p[i] ? -1 : 1;
    // With all shared letters equal the shorter sorts first: abc before abcd.
    return n == k ? 0 : (n < k ? -1 : 1);
}

} // namespace

bool adoptOffensiveWords(int language, const uint8_t* data, size_t size) {
    if (!isLanguage(language) || !data || size == 0 || data[size - 1] != '\n') return false;
    OffensiveList next;
    next.text = data;
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') {
            // The 32nd letter of a line is refused here, so the copy into word below stays within
            // its 31 units.
            if (data[i] < 'a' || data[i] > 'z' || i - start >= MAX_LETTERS) return false;
            continue;
        }
        const size_t length = i - start;
        if (length < 3 || next.count == MAX_OFFENSIVE_WORDS) return false;
        if (next.count > 0) { // sorted and each once
            const uint8_t* before = data + next.starts[next.count - 1];
            char16_t word[MAX_LETTERS];
            for (size_t k = 0; k < length; ++k) word[k] = data[start + k];
            if (compare(word, int32_t(length), before) <= 0) return false;
        }
        next.starts[next.count++] = uint32_t(start);
        start = i + 1;
    }
    // Stored only once every line has passed, so a refused block leaves the old list whole.
    lists[language] = next;
    return true;
}

bool isOffensiveWord(const char16_t* word, int32_t n) {
    if (n < 3 || n > MAX_LETTERS) return false;
    for (const OffensiveList& list : lists) {
        // A language without a list has count 0, so its null text is not read.
        int32_t lo = 0, hi = list.count;
        while (lo < hi) {
            const int32_t mid = (lo + hi) / 2;
            const int c = compare(word, n, list.text + list.starts[mid]);
            if (c == 0) return true;
            if (c < 0) hi = mid;
            else lo = mid + 1;
        }
    }
    return false;
}

int32_t offensiveWordCount(int language) {
    return isLanguage(language) ? lists[language].count : 0;
}

void resetOffensiveWords() {
    for (OffensiveList& list : lists) list = OffensiveList{};
}
