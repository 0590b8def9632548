// Sound keys of English words, and the words that share a typed word's.
//
// People who spell by ear write what they hear: the consonants mostly right
// and in order, the vowels anyhow, silent letters left out, doubled letters
// single, and one spelling of a sound for another (f for ph, k for c or ck,
// sh for ti, cher for ture, ort for ought). The key keeps what such a
// spelling keeps: a code for each consonant sound, the spellings of one
// sound sharing one code, with the vowels (and y, w and h where they spell no
// consonant) dropped except that a word starting with a vowel says so. A
// typed word is then looked up by its key, and the words filed there are
// weighed by how close they are as spellings of the same sounds
// (soundSpellingCost), where typoCost weighs slips of the finger.
//
// The index comes made with the program (data/soundindex_en.bin, taken only
// for the list it was made from); for any other list start-up builds it (some
// 6 ms for 60,000 words), so no keystroke waits for it. Every word's key is
// hashed into a bucket; a bucket's entries hold a word index and more bits of
// the hash, in index order (most frequent first).
#include "predict/phonetic.h"

#include <vector>

#include "base/text.h"
#include "predict/dictionary.h"
#include "predict/index.h"

namespace {

bool isVowelLetter(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }

// The codes: B D F G H K L M N P R S T V W Y, 0 for th, X for sh and ch, A
// for a vowel at the start.
struct KeyWriter {
    char* out;
    char* letterCodes; // per letter of the word: the code it spells, else 0; may be null
    int letter = 0;    // the letter being read
    int length = 0;
    char last = 0;     // the code just written
    void put(char code) {
        if (letterCodes) letterCodes[letter] = code;
        if (code == last || length >= SOUND_KEY_UNITS - 1) return;
        out[length++] = code;
        last = code;
    }
    // A vowel between two of one sound does not part them: probably is
    // written probly, remember rember.
    void vowel() {}
};

// The key of w (n units) into out, and when letterCodes is not null the code
// each of its letters spells (0 for a vowel or a silent letter) into it, with
// the letters themselves, apostrophes left out, into letters; the key's
// length (0 for a word it cannot read).
int keyOf(const char16_t* w, int n, char out[SOUND_KEY_UNITS], char* letters, char* letterCodes, int* letterCount);

} // namespace

int soundKey(const char16_t* w, int n, char out[SOUND_KEY_UNITS]) {
    return keyOf(w, n, out, nullptr, nullptr, nullptr);
}

namespace {

int keyOf(const char16_t* w, int n, char out[SOUND_KEY_UNITS], char* letters, char* letterCodes, int* letterCount) {
    char buffer[SOUND_KEY_UNITS + 2];
    char* s = letters ? letters : buffer;
    int len = 0;
    for (int i = 0; i < n && len < SOUND_KEY_UNITS; ++i) {
        const char16_t c = w[i];
        if (c == u'\'') continue;
        if (c < u'a' || c > u'z') {
            out[0] = 0;
            return 0;
        }
        s[len++] = char(c);
    }
    s[len] = s[len + 1] = 0;
    if (letterCount) *letterCount = len;
    if (letterCodes)
        for (int k = 0; k < len; ++k) letterCodes[k] = 0;
    auto at = [&](int k) { return k >= 0 && k < len ? s[k] : char(0); };
    // A final e is silent: "-re" ends a word as "-r" does.
    auto vowelAt = [&](int k) { return isVowelLetter(at(k)) && !(at(k) == 'e' && k == len - 1); };

    // ti, ci, si before the vowels of -tion, -tial, -tient, -cious say sh.
    auto saysSh = [&](int k) {
        const char v = at(k + 2), then = at(k + 3);
        return k > 0 && (v == 'o' || v == 'a' || v == 'e' || v == 'u') && (then == 'n' || then == 'l' || then == 'u');
    };

    KeyWriter key{out, letterCodes};
    int i = 0;
    // Silent first letters: knee, gnome, wrist, psalm, pneumonia.
    if (len >= 3 && ((s[0] == 'k' && s[1] == 'n') || (s[0] == 'g' && s[1] == 'n') || (s[0] == 'w' && s[1] == 'r') ||
                     (s[0] == 'p' && (s[1] == 's' || s[1] == 'n'))))
        i = 1;
    for (; i < len; ++i) {
        const char c = s[i], next = at(i + 1), after = at(i + 2), before = at(i - 1);
        key.letter = i;
        // A doubled letter is one sound (accident's cc too, as acident is
        // written more often than aksident).
        if (c == next) continue;
        switch (c) {
        case 'a': case 'e': case 'i': case 'o': case 'u':
            if (i == 0) key.put('A');
            key.vowel();
            break;
        case 'y':
            if (i == 0 && isVowelLetter(next)) key.put('Y');
            else {
                if (i == 0) key.put('A');
                key.vowel();
            }
            break;
        case 'b':
            if (before != 'm') key.put('B'); // climb, lamb
            break;
        case 'c':
            if (next == 'e' || next == 'i' || next == 'y') {
                if ((next == 'i' || next == 'e') && saysSh(i)) key.put('X'); // special, ocean
                else key.put('S');
            } else if (next == 'h') {
                key.put(before == 's' ? 'K' : 'X'); // school
                ++i;
            } else if (next != 'k' && next != 'q') {
                key.put('K');
            }
            break;
        case 'd':
            if (!(next == 'g' && (after == 'e' || after == 'i' || after == 'y'))) key.put('D'); // edge, as in ej
            break;
        case 'f':
            key.put('F');
            break;
        case 'g':
            if (next == 'h') {
                // gh: a g at the start, f after u (enough, laughing) unless
                // a t follows (thought, daughter), silent otherwise (night).
                if (i == 0) key.put('G');
                else if (before == 'u' && after != 't') key.put('F');
                ++i;
            } else if (next == 'n' && (i == 0 || i + 2 == len || (i + 3 == len && after == 's'))) {
                // sign, foreign
            } else if (before == 'n' && !isVowelLetter(next)) {
                // the g of -ng: strenth, lenth
            } else {
                // Soft or hard, one code: a g's sound hangs on the vowel
                // after it, which is what a speller by ear gets wrong or
                // leaves out (vegtable, gess, tounge).
                key.put('G');
            }
            break;
        case 'h':
            if (i == 0 && isVowelLetter(next)) key.put('H'); // otherwise its pairs are taken by the letter before
            break;
        case 'j':
            key.put('G');
            break;
        case 'k':
            key.put('K');
            break;
        case 'l':
            key.put('L');
            break;
        case 'm':
            key.put('M');
            break;
        case 'n':
            if (!(before == 'm' && i + 1 == len) && next != 'm') key.put('N'); // autumn, government
            break;
        case 'p':
            if (next == 'h') {
                key.put('F');
                ++i;
            } else if (next != 'b') {
                key.put('P');
            }
            break;
        case 'q':
            key.put('K');
            if (next == 'u') {
                key.put('W');
                ++i;
                key.vowel();
            }
            break;
        case 'r':
            // Not sounded after a vowel unless one follows (thort, dorter).
            if (!(isVowelLetter(before) && !vowelAt(i + 1))) key.put('R');
            break;
        case 's':
            if (next == 'h') {
                key.put('X');
                ++i;
            } else if ((next == 'i' && saysSh(i)) || (next == 'c' && after == 'i' && at(i + 3) != 'e' && saysSh(i + 1))) {
                key.put('X'); // mission, conscious
                if (next == 'c') ++i;
            } else if (next == 'u' && after == 'a' && i > 0) {
                key.put('X'); // usual
            } else {
                key.put('S');
                if (next == 'c' && (after == 'e' || after == 'i' || after == 'y')) ++i; // science
            }
            break;
        case 't':
            if (next == 'h') {
                key.put('0');
                ++i;
            } else if (next == 'c' && after == 'h') {
                // the ch says it
            } else if (next == 'i' && saysSh(i)) {
                key.put('X'); // nation, patient
            } else if (next == 'u' && i > 0 && (isVowelLetter(after) || (after == 'r' && at(i + 3) == 'e'))) {
                key.put('X'); // actual, nature
            } else if ((before == 's' || before == 'f') &&
                       ((next == 'l' && after == 'e') ||
                        (next == 'e' && after == 'n' &&
                         (i + 3 == len || at(i + 3) == 's' || at(i + 3) == 'e' || at(i + 3) == 'i')))) {
                // castle, listen, often (not existence)
            } else {
                key.put('T');
            }
            break;
        case 'v':
            key.put('V');
            break;
        case 'w':
            if (isVowelLetter(next) || (next == 'h' && isVowelLetter(after))) key.put('W');
            else key.vowel(); // as in saw, owl
            if (next == 'h') ++i;
            break;
        case 'x':
            if (i == 0) key.put('S');
            else {
                key.put('K');
                key.put('S');
            }
            break;
        case 'z':
            key.put('S');
            break;
        default:
            break;
        }
    }
    out[key.length] = 0;
    return key.length;
}

} // namespace

// ---------------------------------------------------------------- weighing

namespace {

constexpr float VOWEL_FOR_VOWEL = 1.0f;   // also a vowel for a silent letter, or one silent for another
constexpr float VOWEL_IN_OR_OUT = 1.0f;   // a vowel or a silent letter left out or added
constexpr float DOUBLED_IN_OR_OUT = 0.6f; // one of a doubled pair left out, or a letter doubled
constexpr float SAME_CODE = 0.8f;         // another spelling of the same consonant sound (sh for ti)
constexpr float SAME_SOUND = 1.2f;        // letters that can spell one sound (c and k, s and z)
constexpr float OTHER_IN_OR_OUT = 3.0f;
constexpr float OTHER_FOR_OTHER = 3.5f;
constexpr float AT_START = 1.0f;          // added to an edit of the first letter

// Letters that spell one consonant sound between them, as a table of a-z
// built once.
struct SameSoundTable {
    bool alike[26][26] = {};
    SameSoundTable() {
        static const char* const groups[] = {"cksqx", "sz", "fvp", "gj", "dt", "mn", "iy"};
        for (const char* g : groups)
            for (const char* p = g; *p; ++p)
                for (const char* q = g; *q; ++q) alike[*p - 'a'][*q - 'a'] = true;
    }
};

const SameSoundTable sameSoundTable;

bool sameSound(char a, char b) {
    return a >= 'a' && a <= 'z' && b >= 'a' && b <= 'z' && sameSoundTable.alike[a - 'a'][b - 'a'];
}

float inOrOut(const SpelledWord& x, int k) {
    const char c = x.letters[k];
    if ((k > 0 && x.letters[k - 1] == c) || (k + 1 < x.length && x.letters[k + 1] == c)) return DOUBLED_IN_OR_OUT;
    return x.codes[k] == 0 ? VOWEL_IN_OR_OUT : OTHER_IN_OR_OUT;
}

float replaced(const SpelledWord& x, int i, const SpelledWord& y, int j) {
    const char a = x.letters[i], b = y.letters[j], ca = x.codes[i], cb = y.codes[j];
    if (ca == 0 && cb == 0) return VOWEL_FOR_VOWEL;
    if (ca != 0 && ca == cb) return SAME_CODE;
    if (sameSound(a, b)) return SAME_SOUND;
    return OTHER_FOR_OTHER;
}

// Read where it lies: in the vectors when built here, in the executable's
// image when carried.
struct SoundIndex {
    uint32_t generation = 0; // of the list it serves
    int32_t wordCount = 0;
    bool carried = false;
    const uint32_t* bucketStart = nullptr; // BUCKETS + 1
    const uint32_t* entries = nullptr;     // word index in the low 16 bits, hash bits above
    std::vector<uint32_t> bucketStore;
    std::vector<uint32_t> entryStore;
};

constexpr int BUCKET_BITS = 14;
constexpr uint32_t BUCKETS = 1u << BUCKET_BITS;
constexpr int FILED_FROM = 4;  // units of the shortest word filed

SoundIndex soundIndexes[LANGUAGE_CAPACITY];

// The carried form: a header of 32 bytes (magic, version, word count, bucket
// bits, the list's hash in two halves, entry count, shortest word filed),
// then bucketStart and entries, little-endian. A change of the layout, the
// hashing or the key's rules takes a new version.
constexpr CarriedHeader carriedSoundIndex = {0x4B535051u /* "QPSK" */, 1, BUCKET_BITS, FILED_FROM};

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

bool isCurrent(const SoundIndex& x, int language) {
    const WordList& list = wordLists[language];
    return x.bucketStart && x.generation == list.generation && x.wordCount == list.wordCount;
}

uint32_t hashKey(const char* key, int len) {
    uint32_t h = 2166136261u;
    for (int k = 0; k < len; ++k) h = (h ^ uint8_t(key[k])) * 16777619u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

} // namespace

SpelledWord spellOut(const char16_t* w, int n) {
    SpelledWord x;
    char key[SOUND_KEY_UNITS];
    keyOf(w, n, key, x.letters, x.codes, &x.length);
    return x;
}

float soundSpellingCost(const SpelledWord& t, const char16_t* meant, int m, float limit) {
    constexpr float ABOVE = 1e9f;
    const int rows = t.length;
    // Each letter of difference in length is one left out or added at the least.
    if (rows == 0 || m <= 0 || float(m > rows ? m - rows : rows - m) * DOUBLED_IN_OR_OUT > limit) return ABOVE;
    const SpelledWord w = spellOut(meant, m);
    const int cols = w.length;
    if (cols == 0) return ABOVE;
    // What leaving out or adding each letter costs, the first letter's more.
    float in[SOUND_KEY_UNITS + 1], out[SOUND_KEY_UNITS + 1];
    for (int i = 0; i < rows; ++i) in[i] = inOrOut(t, i) + (i == 0 ? AT_START : 0.0f);
    for (int j = 0; j < cols; ++j) out[j] = inOrOut(w, j) + (j == 0 ? AT_START : 0.0f);
    float d[SOUND_KEY_UNITS + 1][SOUND_KEY_UNITS + 1];
    d[0][0] = 0;
    for (int j = 1; j <= cols; ++j) d[0][j] = d[0][j - 1] + out[j - 1];
    for (int i = 1; i <= rows; ++i) {
        d[i][0] = d[i - 1][0] + in[i - 1];
        float least = d[i][0];
        const char a = t.letters[i - 1];
        for (int j = 1; j <= cols; ++j) {
            float v = d[i - 1][j - 1];
            if (a != w.letters[j - 1]) v += replaced(t, i - 1, w, j - 1) + (i == 1 || j == 1 ? AT_START : 0.0f);
            if (d[i][j - 1] + out[j - 1] < v) v = d[i][j - 1] + out[j - 1];
            if (d[i - 1][j] + in[i - 1] < v) v = d[i - 1][j] + in[i - 1];
            if (i >= 2 && j >= 2 && a == w.letters[j - 2] && t.letters[i - 2] == w.letters[j - 1] &&
                d[i - 2][j - 2] + SAME_SOUND < v)
                v = d[i - 2][j - 2] + SAME_SOUND;
            d[i][j] = v;
            if (v < least) least = v;
        }
        // Every way to the end crosses a row, or skips it by a swap from the
        // one before: past the limit in both, it cannot come back.
        if (least > limit && i >= 2) {
            bool all = true;
            for (int j = 0; j <= cols && all; ++j) all = d[i - 1][j] > limit;
            if (all) return ABOVE;
        }
    }
    return d[rows][cols];
}

void buildSoundIndex(int language) {
    if (!isLanguage(language)) return;
    soundIndexes[language] = SoundIndex{};
    if (!languageRules(language).soundIndex || !isWordListUsable(language)) return;
    const WordList& list = wordLists[language];
    SoundIndex& x = soundIndexes[language];
    const int32_t count = list.wordCount;
    // Hashed once, then counted into buckets and filed in index order.
    std::vector<uint32_t> hashes(size_t(count), 0);
    std::vector<uint8_t> filed(size_t(count), 0);
    x.bucketStore.assign(BUCKETS + 1, 0);
    for (int32_t i = 0; i < count; ++i) {
        const int len = list.length(i);
        if (len < FILED_FROM) continue;
        char key[SOUND_KEY_UNITS];
        const int k = soundKey(list.word(i), len, key);
        if (k < 2) continue;
        hashes[size_t(i)] = hashKey(key, k);
        filed[size_t(i)] = 1;
        ++x.bucketStore[(hashes[size_t(i)] & (BUCKETS - 1)) + 1];
    }
    for (uint32_t b = 0; b < BUCKETS; ++b) x.bucketStore[b + 1] += x.bucketStore[b];
    x.entryStore.resize(x.bucketStore[BUCKETS]);
    std::vector<uint32_t> fill(x.bucketStore.begin(), x.bucketStore.end() - 1);
    for (int32_t i = 0; i < count; ++i)
        if (filed[size_t(i)]) {
            const uint32_t h = hashes[size_t(i)];
            x.entryStore[fill[h & (BUCKETS - 1)]++] = (h >> BUCKET_BITS << 16) | uint32_t(i);
        }
    x.bucketStart = x.bucketStore.data();
    x.entries = x.entryStore.data();
    x.generation = list.generation;
    x.wordCount = count;
}

std::vector<uint8_t> serializeSoundIndex(int language) {
    std::vector<uint8_t> out;
    if (!isLanguage(language) || !isWordListUsable(language)) return out;
    if (!isCurrent(soundIndexes[language], language)) buildSoundIndex(language);
    const SoundIndex& x = soundIndexes[language];
    if (!isCurrent(x, language)) return out;
    const uint32_t entryCount = x.bucketStart[BUCKETS];
    putCarriedHeader(out, language, carriedSoundIndex, entryCount);
    for (uint32_t b = 0; b <= BUCKETS; ++b) putU32(out, x.bucketStart[b]);
    for (uint32_t e = 0; e < entryCount; ++e) putU32(out, x.entries[e]);
    return out;
}

bool adoptSoundIndex(int language, const uint8_t* data, size_t size) {
    if (!isLanguage(language) || !isWordListUsable(language) || !data) return false;
    uint32_t entryCount = 0;
    if (!carriedHeaderFits(language, data, size, carriedSoundIndex, &entryCount)) return false;
    const WordList& list = wordLists[language];
    const uint32_t n = uint32_t(list.wordCount);
    const size_t entriesAt = CARRIED_HEADER_BYTES + (size_t(BUCKETS) + 1) * 4;
    if (size != entriesAt + size_t(entryCount) * 4) return false;
    const uint32_t* bucketStart = reinterpret_cast<const uint32_t*>(data + CARRIED_HEADER_BYTES);
    // A lookup walks a bucket's range, which must lie inside the block; the
    // words it names are checked against the list as they are read.
    if (bucketStart[0] != 0 || bucketStart[BUCKETS] != entryCount) return false;
    for (uint32_t b = 0; b < BUCKETS; ++b)
        if (bucketStart[b] > bucketStart[b + 1]) return false;
    SoundIndex& x = soundIndexes[language];
    x = SoundIndex{};
    x.carried = true;
    x.bucketStart = bucketStart;
    x.entries = reinterpret_cast<const uint32_t*>(data + entriesAt);
    x.generation = list.generation;
    x.wordCount = int32_t(n);
    return true;
}

bool soundIndexCarried(int language) {
    return isLanguage(language) && isWordListUsable(language) &&
           soundIndexes[language].carried && isCurrent(soundIndexes[language], language);
}

int32_t findSoundAlikes(int language, const char16_t* w, int n, int32_t* out, int32_t capacity) {
    if (!isLanguage(language) || capacity <= 0 || !isWordListUsable(language)) return 0;
    const SoundIndex& x = soundIndexes[language];
    const WordList& list = wordLists[language];
    if (!isCurrent(x, language)) return 0;
    char key[SOUND_KEY_UNITS];
    const int k = soundKey(w, n, key);
    if (k < 2) return 0;
    const uint32_t h = hashKey(key, k), b = h & (BUCKETS - 1), tag = (h >> BUCKET_BITS) & 0xFFFF;
    int32_t count = 0;
    for (uint32_t e = x.bucketStart[b]; e < x.bucketStart[b + 1] && count < capacity; ++e) {
        const uint32_t entry = x.entries[e];
        if (entry >> 16 != tag) continue;
        const int32_t word = int32_t(entry & 0xFFFF);
        if (word >= list.wordCount) continue;
        const int m = list.length(word);
        if (m - n > SOUND_LENGTH_SPREAD || n - m > SOUND_LENGTH_SPREAD) continue;
        out[count++] = word;
    }
    return count;
}
