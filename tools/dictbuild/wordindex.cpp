// Writes the carried word index of a word list, and with a third file its
// sound index (English): the list is parsed as the program parses it and its
// indexes built by the program's own code, then written in the form the
// program takes from its resources.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "predict/dictionary.h"
#include "predict/index.h"
#include "predict/phonetic.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: qp_wordindex words.txt wordindex.bin [soundindex.bin]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> words{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "qp_wordindex: cannot read %s\n", argv[1]);
        return 1;
    }
    if (parseWordList(0, words.data(), words.size()) == 0) {
        std::fprintf(stderr, "qp_wordindex: no words in %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> index = serializeWordIndex(0);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(index.data()), std::streamsize(index.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "qp_wordindex: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %d words, %zu bytes\n", argv[2], wordLists[0].wordCount, index.size());
    if (argc == 4) {
        // The sound index is English's: the list is read as English.
        parseWordList(1, words.data(), words.size());
        std::vector<uint8_t> sounds = serializeSoundIndex(1);
        std::ofstream soundOut(argv[3], std::ios::binary | std::ios::trunc);
        soundOut.write(reinterpret_cast<const char*>(sounds.data()), std::streamsize(sounds.size()));
        soundOut.close();
        if (!soundOut || sounds.empty()) {
            std::fprintf(stderr, "qp_wordindex: cannot write %s\n", argv[3]);
            return 1;
        }
        std::printf("%s: %zu bytes\n", argv[3], sounds.size());
    }
    return 0;
}
