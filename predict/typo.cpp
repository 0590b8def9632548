// The cost of a slip: a weighted restricted edit distance whose weights say
// how often each kind of slip happens (in natural-log units, so that a cost
// adds to the word's own frequency cost in autocorrect.cpp).
//
// On a keyboard of keys under a pointer or a finger the usual slips are a
// neighbouring key, a letter left out (above all one of a doubled pair, or a
// vowel), a letter doubled, two letters swapped, and one vowel for another:
// what people unsure of a spelling also do. A slip at the first letter is
// rarer than one later in the word.
#include "predict/typo.h"

#include <cmath>

// The letter rows as the keyboard's layouts draw them, and how far each row
// starts to the right of the top one (in key widths).
//   row           offset
const char16_t* const keyRows[KEY_ROW_COUNT] = {u"qwertyuiop", u"asdfghjkl", u"zxcvbnm"};
const float keyRowOffsets[KEY_ROW_COUNT] = {0.0f, 0.25f, 0.75f};

namespace {

// The weights of each kind of slip.
constexpr float SUB_NEIGHBOUR = 3.0f;   // a key next to the one meant
constexpr float SUB_VOWEL = 2.5f;       // one vowel for another
constexpr float SUB_SOUND = 2.5f;       // letters that can spell the same sound
constexpr float SUB_OTHER = 4.5f;
constexpr float LEFT_OUT_DOUBLE = 1.2f; // one of a doubled pair left out
constexpr float LEFT_OUT_VOWEL = 1.5f;
constexpr float LEFT_OUT_OTHER = 2.0f;
constexpr float EXTRA_DOUBLE = 1.5f;    // a letter typed twice
constexpr float EXTRA_NEIGHBOUR = 3.0f; // a neighbour of a letter beside it
constexpr float EXTRA_OTHER = 4.0f;
constexpr float SWAPPED = 1.5f;
constexpr float AT_FIRST_LETTER = 1.5f; // added to any edit of the first letter
static_assert(TYPO_COST_LEAST <= SUB_NEIGHBOUR && TYPO_COST_LEAST <= SUB_VOWEL && TYPO_COST_LEAST <= SUB_SOUND &&
                  TYPO_COST_LEAST <= SUB_OTHER && TYPO_COST_LEAST <= LEFT_OUT_DOUBLE &&
                  TYPO_COST_LEAST <= LEFT_OUT_VOWEL && TYPO_COST_LEAST <= LEFT_OUT_OTHER &&
                  TYPO_COST_LEAST <= EXTRA_DOUBLE && TYPO_COST_LEAST <= EXTRA_NEIGHBOUR &&
                  TYPO_COST_LEAST <= EXTRA_OTHER && TYPO_COST_LEAST <= SWAPPED,
              "the search's bound must not exceed any edit's cost");

// Pairs that often stand for one another when a word is spelled by its sound.
constexpr char16_t soundPairs[][2] = {
    {u'c', u'k'}, {u'c', u's'}, {u's', u'z'}, {u'i', u'y'}, {u'f', u'v'},
    {u'g', u'j'}, {u'q', u'k'}, {u'x', u'z'}, {u'm', u'n'},
};

bool keyPlace(char16_t c, int* row, float* x) {
    for (int r = 0; r < KEY_ROW_COUNT; ++r)
        for (int k = 0; keyRows[r][k]; ++k)
            if (keyRows[r][k] == c) {
                *row = r;
                *x = keyRowOffsets[r] + float(k);
                return true;
            }
    return false;
}

// Built once from the rows: neighbours[a][b] for letters a-z.
struct NeighbourTable {
    bool near[26][26] = {};
    NeighbourTable() {
        for (int a = 0; a < 26; ++a)
            for (int b = 0; b < 26; ++b) {
                int ra, rb;
                float xa, xb;
                if (a == b || !keyPlace(char16_t(u'a' + a), &ra, &xa) || !keyPlace(char16_t(u'a' + b), &rb, &xb))
                    continue;
                const float dx = std::fabs(xa - xb);
                near[a][b] = (ra == rb && dx < 1.5f) || ((ra - rb == 1 || rb - ra == 1) && dx < 1.0f);
            }
    }
};

const NeighbourTable neighbourTable;

bool soundAlike(char16_t a, char16_t b) {
    for (const auto& p : soundPairs)
        if ((p[0] == a && p[1] == b) || (p[0] == b && p[1] == a)) return true;
    return false;
}

float substitutedByRule(char16_t typed, char16_t meant) {
    if (areNeighbourKeys(typed, meant)) return SUB_NEIGHBOUR;
    if (isVowel(typed) && isVowel(meant)) return SUB_VOWEL;
    if (soundAlike(typed, meant)) return SUB_SOUND;
    return SUB_OTHER;
}

// The rule's answers for letters a-z, looked up: a correction weighs dozens
// of words, each cell of each table asking once.
struct SubstitutionTable {
    float cost[26][26];
    SubstitutionTable() {
        for (int a = 0; a < 26; ++a)
            for (int b = 0; b < 26; ++b) cost[a][b] = substitutedByRule(char16_t(u'a' + a), char16_t(u'a' + b));
    }
};

const SubstitutionTable substitutionTable;

float substituted(char16_t typed, char16_t meant) {
    if (typed >= u'a' && typed <= u'z' && meant >= u'a' && meant <= u'z')
        return substitutionTable.cost[typed - u'a'][meant - u'a'];
    return substitutedByRule(typed, meant);
}

// The typed word lacks meant[j].
float leftOut(const char16_t* meant, int m, int j) {
    const char16_t c = meant[j];
    if ((j > 0 && meant[j - 1] == c) || (j + 1 < m && meant[j + 1] == c)) return LEFT_OUT_DOUBLE;
    return isVowel(c) ? LEFT_OUT_VOWEL : LEFT_OUT_OTHER;
}

// typed[i] is one too many.
float extra(const char16_t* typed, int n, int i) {
    const char16_t c = typed[i];
    const char16_t before = i > 0 ? typed[i - 1] : 0, after = i + 1 < n ? typed[i + 1] : 0;
    if (c == before || c == after) return EXTRA_DOUBLE;
    if ((before && areNeighbourKeys(c, before)) || (after && areNeighbourKeys(c, after))) return EXTRA_NEIGHBOUR;
    return EXTRA_OTHER;
}

} // namespace

bool isVowel(char16_t c) { return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u'; }

bool areNeighbourKeys(char16_t a, char16_t b) {
    if (a < u'a' || a > u'z' || b < u'a' || b > u'z') return false;
    return neighbourTable.near[a - u'a'][b - u'a'];
}

float typoCost(const char16_t* typed, int n, const char16_t* meant, int m) {
    constexpr int BAND = 2;
    if (n - m > BAND || m - n > BAND || n > 31 || m > 31) return TYPO_COST_UNREACHABLE;
    // The common beginning and end need no edit; the costs still look at the
    // letters beside an edit in the whole words.
    int p = 0;
    while (p < n && p < m && typed[p] == meant[p]) ++p;
    int s = 0;
    while (s < n - p && s < m - p && typed[n - 1 - s] == meant[m - 1 - s]) ++s;
    const int rows = n - p - s, cols = m - p - s;
    constexpr float FAR = TYPO_COST_UNREACHABLE;
    // What leaving out or adding each letter of the middle costs depends on
    // that letter alone.
    float extraCost[32], leftOutCost[33];
    for (int i = 1; i <= rows; ++i) {
        const int ti = p + i - 1;
        extraCost[i] = extra(typed, n, ti) + (ti == 0 ? AT_FIRST_LETTER : 0.0f);
    }
    for (int j = 1; j <= cols; ++j) {
        const int mj = p + j - 1;
        leftOutCost[j] = leftOut(meant, m, mj) + (mj == 0 ? AT_FIRST_LETTER : 0.0f);
    }
    // Only cells within the band are worked out; the one beside it on each
    // side stands for "out of reach" to the cells that look at it.
    float d[32][33];
    for (int i = 0; i <= rows; ++i) {
        const int lo = i > BAND ? i - BAND : 0, hi = i + BAND < cols ? i + BAND : cols;
        if (lo > 0) d[i][lo - 1] = FAR;
        if (hi < cols) d[i][hi + 1] = FAR;
        for (int j = lo; j <= hi; ++j) {
            if (i == 0 && j == 0) {
                d[i][j] = 0;
                continue;
            }
            const int ti = p + i - 1, mj = p + j - 1; // the letters this cell adds
            float v = FAR;
            if (i > 0 && j > 0) {
                float c = typed[ti] == meant[mj] ? 0.0f : substituted(typed[ti], meant[mj]);
                if (c > 0 && mj == 0) c += AT_FIRST_LETTER;
                v = d[i - 1][j - 1] + c;
            }
            if (i > 0 && d[i - 1][j] + extraCost[i] < v) v = d[i - 1][j] + extraCost[i];
            if (j > 0 && d[i][j - 1] + leftOutCost[j] < v) v = d[i][j - 1] + leftOutCost[j];
            if (i >= 2 && j >= 2 && typed[ti] == meant[mj - 1] && typed[ti - 1] == meant[mj]) {
                float c = SWAPPED + (mj - 1 == 0 ? AT_FIRST_LETTER : 0.0f);
                if (d[i - 2][j - 2] + c < v) v = d[i - 2][j - 2] + c;
            }
            d[i][j] = v;
        }
    }
    return d[rows][cols];
}
