// Chat's own word forms (see wordforms.h).
#include "predict/wordforms.h"

#include "base/text.h"
#include "predict/dictionary.h"

namespace {

constexpr int32_t MIN_STEM = 3;       // a foreign stem of fewer letters makes too many slips look like a form
constexpr int32_t MIN_HALF = 2;       // the shorter half of a reduplication
constexpr int32_t MAX_HELD_RUNS = 3;  // runs of a held letter tried (2^runs forms)
constexpr int32_t DOUBLED_LAST_MOST = 5; // the longest word whose doubled last letter is emphasis
constexpr int32_t LAST_SYLLABLE_E_MOST = 7; // the longest word whose last syllable's e may stand for a

bool equalUnits(const char16_t* a, const char16_t* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Whether the n units of part occur within the m units of whole.
bool contains(const char16_t* whole, int32_t m, const char16_t* part, int32_t n) {
    for (int32_t i = 0; i + n <= m; ++i)
        if (equalUnits(whole + i, part, n)) return true;
    return false;
}

//   the affixes chat puts on a foreign stem, longest first within each kind
const char16_t* const stemPrefixes[] = {u"nge", u"ter", u"ber", u"di", u"ke", u"se", u"ng", u"me", u"pe"};
const char16_t* const stemSuffixes[] = {u"kan", u"nya", u"lah", u"in", u"an", u"ku", u"mu", u"i"};

} // namespace

bool isReduplication(const char16_t* w, int32_t n) {
    int32_t hyphen = -1;
    for (int32_t i = 0; i < n; ++i)
        if (w[i] == u'-') {
            if (hyphen >= 0) return false; // one hyphen only
            hyphen = i;
        }
    if (hyphen < 0) return false;
    const char16_t* left = w;
    const char16_t* right = w + hyphen + 1;
    const int32_t ln = hyphen, rn = n - hyphen - 1;
    if (ln < MIN_HALF || rn < MIN_HALF) return false;
    return ln <= rn ? contains(right, rn, left, ln) : contains(left, ln, right, rn);
}

bool isElongatedWord(const char16_t* w, int32_t n, KnownWordTest known, void* context, bool doubledLast) {
    if (n >= WORD_SLOT_UNITS) return false;
    // The runs of three or more of one letter: where each starts and ends.
    int32_t runStart[MAX_HELD_RUNS], runEnd[MAX_HELD_RUNS], runs = 0;
    for (int32_t i = 0; i < n;) {
        int32_t j = i;
        while (j < n && w[j] == w[i]) ++j;
        // Held for emphasis: a vowel, the last letter, or four or more
        // (yaaa, bangeeet, hmmm); a consonant tripled inside a word is a slip
        // (acccept).
        // Chat also doubles the last vowel or h of a short word (apaa, nihh);
        // in a longer one it is more often a slip (rumahnyaa).
        const bool vowel = w[i] == u'a' || w[i] == u'e' || w[i] == u'i' || w[i] == u'o' || w[i] == u'u';
        const bool held = j - i >= 3 ? vowel || j == n || j - i >= 4 : doubledLast && n <= DOUBLED_LAST_MOST && j - i == 2 && j == n && (vowel || w[i] == u'h');
        if (held && isAsciiLower(w[i])) {
            if (runs == MAX_HELD_RUNS) return false;
            runStart[runs] = i;
            runEnd[runs++] = j;
        }
        i = j;
    }
    if (runs == 0) return false;
    for (int32_t choice = 0; choice < (1 << runs); ++choice) {
        char16_t form[WORD_SLOT_UNITS];
        int32_t m = 0, r = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (r < runs && i == runStart[r]) {
                const int32_t keep = (choice >> r & 1) ? 2 : 1;
                for (int32_t k = 0; k < keep; ++k) form[m++] = w[i];
                i = runEnd[r++] - 1;
                continue;
            }
            form[m++] = w[i];
        }
        form[m] = 0;
        if (known(form, m, context)) return true;
    }
    return false;
}

bool isRepeatedSyllable(const char16_t* w, int32_t n) {
    if (n < 4) return false;
    for (int32_t period = 1; period <= 3 && 2 * period <= n; ++period) {
        bool repeats = true;
        for (int32_t i = period; i < n && repeats; ++i) repeats = w[i] == w[i - period];
        if (!repeats) continue;
        // One letter held (aaaa) is no syllable; two different letters are.
        bool mixed = false;
        for (int32_t i = 1; i < period; ++i) mixed = mixed || w[i] != w[0];
        if (mixed) return true;
    }
    return false;
}

bool isIndonesianAffixOnStem(const char16_t* w, int32_t n, KnownWordTest known, void* context) {
    if (n >= WORD_SLOT_UNITS) return false;
    // Each way of taking off at most one prefix and one suffix, a hyphen
    // between either and the stem allowed.
    for (int32_t p = -1; p < int32_t(sizeof stemPrefixes / sizeof stemPrefixes[0]); ++p) {
        int32_t from = 0;
        if (p >= 0) {
            const int32_t k = u16len(stemPrefixes[p]);
            if (n <= k || !equalUnits(w, stemPrefixes[p], k)) continue;
            from = k + (w[k] == u'-' ? 1 : 0);
        }
        for (int32_t s = -1; s < int32_t(sizeof stemSuffixes / sizeof stemSuffixes[0]); ++s) {
            if (p < 0 && s < 0) continue; // the bare word is not a form
            int32_t to = n;
            if (s >= 0) {
                const int32_t k = u16len(stemSuffixes[s]);
                if (n - from <= k || !equalUnits(w + n - k, stemSuffixes[s], k)) continue;
                to = n - k - (w[n - k - 1] == u'-' ? 1 : 0);
            }
            if (to - from < MIN_STEM) continue;
            char16_t stem[WORD_SLOT_UNITS];
            bool plain = true;
            for (int32_t i = from; i < to; ++i) {
                plain = plain && isAsciiLower(w[i]);
                stem[i - from] = w[i];
            }
            stem[to - from] = 0;
            if (plain && known(stem, to - from, context)) return true;
        }
    }
    return false;
}

bool isRegionalSpelling(const char16_t* w, int32_t n, KnownWordTest known, void* context) {
    if (n < 4 || n >= WORD_SLOT_UNITS) return false;
    char16_t form[WORD_SLOT_UNITS];
    auto vowel = [](char16_t c) { return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u'; };
    u16copy(form, n, w); // all but the last unit
    // ituh, inih: a final h after a vowel.
    if (w[n - 1] == u'h' && vowel(w[n - 2]) && known(form, n - 1, context)) return true;
    // pinjem, sanget, dicatet: Jakarta's e for the a of a closed last
    // syllable, after one of its own. A longer word's e is as often a slip of
    // one vowel for another (mementingken).
    const int32_t at = n - (w[n - 2] == u'n' && w[n - 1] == u'g' ? 3 : 2);
    bool syllableBefore = false;
    for (int32_t i = 0; i + 1 < at; ++i) syllableBefore = syllableBefore || vowel(w[i]);
    if (n <= LAST_SYLLABLE_E_MOST && syllableBefore && w[at] == u'e' && !vowel(w[at - 1]) && !vowel(w[n - 1])) {
        u16copy(form, n + 1, w);
        form[at] = u'a';
        if (known(form, n, context)) return true;
    }
    if (w[n - 1] != u'e') return false;
    // gimane: a for the final e.
    u16copy(form, n + 1, w);
    form[n - 1] = u'a';
    if (known(form, n, context)) return true;
    // kabare, fotone: the stem before -e, or -ne after a vowel.
    u16copy(form, n, w);
    if (n - 1 >= MIN_STEM && known(form, n - 1, context)) return true;
    if (n - 2 >= MIN_STEM && w[n - 2] == u'n' && vowel(w[n - 3])) {
        form[n - 2] = 0;
        if (known(form, n - 2, context)) return true;
    }
    return false;
}

bool isContractionWithoutApostrophe(const char16_t* w, int32_t n, KnownWordTest known, void* context,
                                    char16_t* withApostrophe) {
    if (n < 2 || n + 1 >= WORD_SLOT_UNITS) return false;
    for (int32_t i = 0; i < n; ++i)
        if (!isAsciiLower(w[i])) return false;
    // The apostrophe goes before the last one or two letters: don't, you're, they'll.
    for (int32_t tail = 1; tail <= 2; ++tail) {
        const int32_t at = n - tail;
        if (at < 1) continue;
        int32_t m = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (i == at) withApostrophe[m++] = u'\'';
            withApostrophe[m++] = w[i];
        }
        withApostrophe[m] = 0;
        if (known(withApostrophe, m, context)) return true;
    }
    return false;
}
