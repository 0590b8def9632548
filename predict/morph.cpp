// Indonesian word formation (see morph.h).
//
// A word is taken apart from the outside in: a particle, then a possessive,
// then a suffix, each optional, and at most one prefix from the table below
// (the table holds the usual stacks, memper-, diper-, keber-, as prefixes of
// their own). The prefix must take the suffix found (meN- takes -kan and -i,
// never -an; ke- comes only with -an, or alone as chat's ter-: kebaca,
// kehapus, on a stem past three letters), and meN- and peN- meet the stem the
// way the language sounds them: the nasal takes the place of a first k, p, t
// or s (menulis from tulis, memukul from pukul, mengirim from kirim, menyapu
// from sapu) and is left out before l, m, n, r, w, y (melihat); chat writes
// the nasal alone (nulis, ngomel) and -in for -kan, -i. What is left
// must be a word of the list: each way of taking the word apart costs one
// lookup, and the first that holds ends the search.
#include "predict/morph.h"

#include "base/text.h"
#include "predict/dictionary.h"
#include "predict/index.h"
#include "predict/typo.h"

namespace {

constexpr int INDONESIAN = 0;
// A stem of two letters (an, as, ia) makes too many slips look like a form,
// and one of three (acu, gen, bak) only behind a prefix that is no mere
// syllable: diacu, but no bakan for bukan, semek for semak or kugak for kagak.
constexpr int MIN_STEM_UNITS = 3;
constexpr int SHORT_STEM_UNITS = 3;

enum Suffix : uint8_t { NO_SUFFIX = 1, KAN = 2, I = 4, AN = 8, IN = 16 };
enum Meeting : uint8_t {
    PLAIN,    // the prefix, then the stem as it is
    NASAL,    // meN-, peN-: the nasal's rules
    BEFORE_R, // be-, te-: the r of ber-, ter- merged into a stem's first r (berenang) or before -er- (bekerja)
};

struct Prefix {
    const char16_t* text;
    uint8_t suffixes; // the suffixes it comes with
    Meeting meeting;
    bool shortStems;  // whether it takes a stem of SHORT_STEM_UNITS
};

//   prefix       suffixes                   meets the stem  short stems
const Prefix prefixes[] = {
    {u"memper", NO_SUFFIX | KAN | I,       PLAIN,          true},
    {u"diper",  NO_SUFFIX | KAN | I,       PLAIN,          true},
    {u"keber",  AN,                        PLAIN,          true},
    {u"keter",  AN,                        PLAIN,          true},
    {u"kese",   AN,                        PLAIN,          true},
    {u"ber",    NO_SUFFIX | KAN | AN,      PLAIN,          true},
    {u"be",     NO_SUFFIX | KAN | AN,      BEFORE_R,       true},
    {u"ter",    NO_SUFFIX | KAN | I,       PLAIN,          true},
    {u"te",     NO_SUFFIX | KAN | I,       BEFORE_R,       true},
    {u"per",    NO_SUFFIX | KAN | I | AN,  PLAIN,          true},
    {u"kau",    NO_SUFFIX | KAN | I,       PLAIN,          false},
    {u"ku",     NO_SUFFIX | KAN | I,       PLAIN,          false},
    {u"di",     NO_SUFFIX | KAN | I | IN,  PLAIN,          true},
    {u"ke",     AN,                        PLAIN,          true},
    {u"ke",     NO_SUFFIX,                 PLAIN,          false}, // chat's ter- (kebaca, kehapus)
    {u"se",     NO_SUFFIX,                 PLAIN,          false},
    {u"me",     NO_SUFFIX | KAN | I | IN,  NASAL,          true},
    {u"",       NO_SUFFIX | IN,            NASAL,          true},  // the colloquial nasal alone: nulis, ngomel
    {u"pe",     NO_SUFFIX | AN,            NASAL,          true},
};

//   ending     as a suffix
struct Ending {
    const char16_t* text;
    uint8_t suffix;
};
const Ending particles[] = {{u"", 0}, {u"lah", 0}, {u"kah", 0}, {u"pun", 0}, {u"tah", 0}};
const Ending possessives[] = {{u"", 0}, {u"nya", 0}, {u"ku", 0}, {u"mu", 0}};
// -in is the colloquial -kan and -i (diingetin, ngerayain).
const Ending suffixes[] = {{u"", NO_SUFFIX}, {u"kan", KAN}, {u"i", I}, {u"an", AN}, {u"in", IN}};

bool startsWith(const char16_t* s, int n, const char16_t* p) {
    for (int i = 0; p[i]; ++i)
        if (i >= n || s[i] != p[i]) return false;
    return true;
}

bool isOneOf(char16_t c, const char16_t* set) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// The index of the stem `first` (when not 0) then s[0..n), -1 when the list
// lacks it or it is too short. Any word of the list will do: the formal
// stems (takwil, tegur, liput) are among its rarest, so a bar of frequency
// loses them.
int32_t stem(const char16_t* s, int n, char16_t first = 0) {
    const int k = n + (first ? 1 : 0);
    if (n < 1 || k < MIN_STEM_UNITS || k >= WORD_SLOT_UNITS) return -1;
    char16_t buf[WORD_SLOT_UNITS];
    int at = 0;
    if (first) buf[at++] = first;
    for (int i = 0; i < n; ++i) buf[at++] = s[i];
    buf[at] = 0;
    return findExactWord(INDONESIAN, buf);
}

// The stem behind meN- or peN- once its "me"/"pe" is taken off (r, n units).
int32_t nasalStem(const char16_t* r, int n) {
    if (n < 2) return -1;
    int32_t found = -1;
    auto tryStem = [&](const char16_t* s, int k, char16_t first = 0) {
        if (found < 0) found = stem(s, k, first);
    };
    // A first k, p, t or s stays only in a cluster (mengkritik, memproses,
    // mentraktir, mensyukuri): before a vowel the nasal takes its place.
    const bool cluster = n >= 3 && !isVowel(r[2]);
    if (r[0] == u'n' && r[1] == u'g') { // meng-: before vowels, g, h, and for a lost k
        const char16_t* a = r + 2;
        const int k = n - 2;
        if (k < 1) return -1;
        if (isVowel(a[0])) {
            tryStem(a, k);
            tryStem(a, k, u'k');
            if (a[0] == u'e') tryStem(a + 1, k - 1); // menge- before a stem of one syllable (mengecat)
        } else if (isOneOf(a[0], u"gh") || (a[0] == u'k' && k >= 2 && !isVowel(a[1]))) {
            tryStem(a, k);
        }
    } else if (r[0] == u'n' && r[1] == u'y') { // meny-: for a lost s; nyanyi is its own stem
        if (isVowel(r[2])) tryStem(r + 2, n - 2, u's');
        tryStem(r, n);
    } else if (r[0] == u'm') { // mem-: before b, f, v, and for a lost p
        if (isOneOf(r[1], u"bfv") || (r[1] == u'p' && cluster)) tryStem(r + 1, n - 1);
        else if (isVowel(r[1])) tryStem(r + 1, n - 1, u'p');
        tryStem(r, n); // me- before m (memakan)
    } else if (r[0] == u'n') { // men-: before c, d, j, z, and for a lost t
        if (isOneOf(r[1], u"cdjz") || (isOneOf(r[1], u"ts") && cluster)) tryStem(r + 1, n - 1);
        else if (isVowel(r[1])) tryStem(r + 1, n - 1, u't');
        tryStem(r, n); // me- before n (menaikkan)
    } else if (isOneOf(r[0], u"lrwy")) {
        tryStem(r, n);
    }
    return found;
}

// The stem of body (n units) behind a prefix that takes the suffix found,
// or with no prefix; -1 for none.
int32_t stemOfBody(const char16_t* body, int n, uint8_t suffix, bool anyEnding, bool* prefixed) {
    if (anyEnding && (suffix == NO_SUFFIX || n > SHORT_STEM_UNITS)) {
        const int32_t bare = stem(body, n);
        if (bare >= 0) return bare;
    }
    for (const Prefix& p : prefixes) {
        if (!(p.suffixes & suffix) || !startsWith(body, n, p.text)) continue;
        const int k = u16len(p.text);
        const char16_t* r = body + k;
        const int m = n - k;
        int32_t found = -1;
        switch (p.meeting) {
        case PLAIN:
            if (!p.shortStems && m <= SHORT_STEM_UNITS) break;
            // ber-, ter-, per- lose their r before a stem's own (berenang): a doubled r is a slip
            if (p.text[k - 1] == u'r' && r[0] == u'r') break;
            found = stem(r, m);
            break;
        case NASAL: found = nasalStem(r, m); break;
        case BEFORE_R:
            if (m >= 3 && (r[0] == u'r' || (r[1] == u'e' && r[2] == u'r'))) found = stem(r, m);
            break;
        }
        if (found >= 0) {
            *prefixed = true;
            return found;
        }
    }
    return -1;
}

} // namespace

IndonesianStem findIndonesianStem(const char16_t* w, int n) {
    IndonesianStem result;
    if (n < MIN_STEM_UNITS + 1 || n >= WORD_SLOT_UNITS) return result;
    for (const Ending& particle : particles) {
        const int pk = u16len(particle.text);
        if (pk && (n - pk < MIN_STEM_UNITS || !u16eq(w + n - pk, particle.text))) continue;
        for (const Ending& possessive : possessives) {
            const int ck = u16len(possessive.text);
            const int afterPossessive = n - pk - ck;
            if (ck && (afterPossessive < MIN_STEM_UNITS || !startsWith(w + afterPossessive, ck, possessive.text)))
                continue;
            for (const Ending& suffix : suffixes) {
                const int sk = u16len(suffix.text);
                const int bodyUnits = afterPossessive - sk;
                if (sk && (bodyUnits < MIN_STEM_UNITS - 1 || !startsWith(w + bodyUnits, sk, suffix.text)))
                    continue;
                if ((suffix.suffix & (I | IN)) && w[bodyUnits - 1] == u'i') continue; // -i, -in never follow a stem's i
                bool prefixed = false;
                const int32_t found = stemOfBody(w, bodyUnits, suffix.suffix, pk + ck + sk > 0, &prefixed);
                if (found >= 0) {
                    result.word = found;
                    result.affixed = prefixed || sk > 0;
                    return result;
                }
            }
        }
    }
    return result;
}
