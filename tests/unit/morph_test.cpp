// Indonesian word formation: which words are a listed stem with its regular
// affixes, and which only look like one.
#include <string>

#include "base/text.h"
#include "predict/morph.h"
#include "tests/fake/fixture.h"

namespace {

// In frequency order, as a list is; gabungkan stands for the derived words a
// list holds itself.
constexpr const char* STEMS = "baca\nbuang\nbukan\nketik\ntakwil\nsapu\npukul\ntulis\nkirim\nambil\nlihat\nnaik\n"
                              "rasa\nkerja\nrenang\nhasil\nkotor\ntukar\nserbu\nsebut\ncari\nproses\ntraktir\n"
                              "kritik\nsyukur\nnyanyi\nmakan\ncat\nacu\nan\ngabungkan\nomel\ntabrak\ninget\nraya\nintai\n";

class MorphTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        loadTestWords(0, STEMS);
    }
    // The stem found, empty for none, and whether a prefix or suffix was taken.
    std::u16string stemOf(const char16_t* w, bool* affixed) {
        const IndonesianStem s = findIndonesianStem(w, u16len(w));
        *affixed = s.affixed;
        return s.word < 0 ? std::u16string() : std::u16string(wordLists[0].word(s.word));
    }
};

TEST_F(MorphTest, RegularFormsOfAListedStem) {
    struct Case { const char16_t* word; const char16_t* stem; bool affixed; };
    const Case cases[] = {
        {u"bacanya",       u"baca",      false}, // a possessive
        {u"buanglah",      u"buang",     false}, // a particle
        {u"bukankah",      u"bukan",     false},
        {u"gabungkanlah",  u"gabungkan", false}, // on a derived word the list holds
        {u"bacakanlah",    u"baca",      true},  // suffix, then particle
        {u"dibacakannya",  u"baca",      true},  // di- ... -kan -nya
        {u"sebutkan",      u"sebut",     true},
        {u"kekotoran",     u"kotor",     true},  // ke- ... -an
        {u"keberhasilan",  u"hasil",     true},
        {u"diacu",         u"acu",       true},  // three letters behind a prefix
        // meN- and peN-: the nasal takes a first k, p, t, s
        {u"menakwilkan",   u"takwil",    true},
        {u"mengetikkan",   u"ketik",     true},
        {u"menyapu",       u"sapu",      true},
        {u"memukul",       u"pukul",     true},
        {u"menulis",       u"tulis",     true},
        {u"mengirim",      u"kirim",     true},
        {u"penukar",       u"tukar",     true},
        {u"penyerbu",      u"serbu",     true},
        // ...keeps them in a cluster, a vowel, and stems of its own sound
        {u"memproses",     u"proses",    true},
        {u"mentraktir",    u"traktir",   true},
        {u"mengkritik",    u"kritik",    true},
        {u"mensyukuri",    u"syukur",    true},
        {u"mengambil",     u"ambil",     true},
        {u"menyanyi",      u"nyanyi",    true},
        {u"memakan",       u"makan",     true},
        {u"melihat",       u"lihat",     true},
        {u"menaikkan",     u"naik",      true},
        {u"mengecat",      u"cat",       true},  // menge- before one syllable
        // ber-, ter- before a stem's r or -er-
        {u"berenang",      u"renang",    true},
        {u"bekerja",       u"kerja",     true},
        {u"terasa",        u"rasa",      true},
        // chat: the nasal alone, -in for -kan and -i
        {u"ngomel",        u"omel",      true},
        {u"nabrak",        u"tabrak",    true},
        {u"nulis",         u"tulis",     true},
        {u"diingetin",     u"inget",     true},
        {u"ngerayain",     u"raya",      true},
        {u"kebaca",        u"baca",      true},  // ke- alone for ter-
        {u"kebuangnya",    u"buang",     true},
    };
    for (const Case& c : cases) {
        bool affixed = !c.affixed;
        EXPECT_EQ(stemOf(c.word, &affixed), c.stem) << std::string(c.word, c.word + u16len(c.word));
        EXPECT_EQ(affixed, c.affixed) << std::string(c.word, c.word + u16len(c.word));
    }
}

TEST_F(MorphTest, FormsTheLanguageDoesNotMake) {
    const char16_t* const words[] = {
        u"baca",        // a bare stem is no form
        u"menulisan",   // meN- never takes -an
        u"membacaan",
        u"kebacakan",   // ke- takes no other suffix
        u"keacu",       // ...nor alone a stem of three letters
        u"peambil",     // no nasal where one belongs
        u"mebaca",
        u"mentulis",    // t kept before a vowel
        u"mempukul",
        u"mengkirim",
        u"berrenang",   // ber- doubles no r
        u"dicarii",     // -i, -in after a stem's i
        u"ngintaiin",
        u"anan",        // a stem of two letters
        u"acuan",       // three letters with a suffix alone
        u"seacu",       // ...or behind se-, ku-
        u"kuacu",
        u"bacakanlahnya", // endings out of order
        u"tulisx",
        u"",
    };
    for (const char16_t* w : words) {
        bool affixed;
        EXPECT_EQ(stemOf(w, &affixed), u"") << std::string(w, w + u16len(w));
    }
}

TEST_F(MorphTest, NoListNoStem) {
    resetDictionaries();
    EXPECT_LT(findIndonesianStem(u"dibacakannya", 12).word, 0);
}

} // namespace
