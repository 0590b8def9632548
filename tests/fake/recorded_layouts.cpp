// The recorded layouts. Each key's characters at its four levels come from
// the xkb symbols files us, gb, de and fr (section "basic", with the "latin"
// and "pc" files they include) of Debian's xkb-data 2.35.1, in
// /usr/share/X11/xkb/symbols; the trailing comment of a row is its xkb line.
// The virtual keys are those the Windows layouts of the same names give each
// position (the letters and digits by the character they type, the OEM keys by
// position). Caps Lock shifts the letters, the German umlauts and, as the
// Windows French layout has it, the French digit row.
#include "tests/fake/recorded_layouts.h"

#include "platform/keys.h"

namespace {

constexpr uint8_t OEM_8 = 0xDF;
constexpr uint8_t OEM_102 = 0xE2; // the key between the left Shift and Z
constexpr int LEVELS = 4;
// The shift state of each level in VkKeyScanExW's high byte.
constexpr int levelShifts[LEVELS] = {0, 1, 6, 7};

// clang-format off
const RecordedKey usKeys[] = {
//   key     virtual key        levels                         dead    Caps   xkb
    {"TLDE", vk::OEM_3,         u"`~",                         0,      false }, // grave asciitilde
    {"AE01", '1',               u"1!",                         0,      false }, // 1 exclam
    {"AE02", '2',               u"2@",                         0,      false }, // 2 at
    {"AE03", '3',               u"3#",                         0,      false }, // 3 numbersign
    {"AE04", '4',               u"4$",                         0,      false }, // 4 dollar
    {"AE05", '5',               u"5%",                         0,      false }, // 5 percent
    {"AE06", '6',               u"6^",                         0,      false }, // 6 asciicircum
    {"AE07", '7',               u"7&",                         0,      false }, // 7 ampersand
    {"AE08", '8',               u"8*",                         0,      false }, // 8 asterisk
    {"AE09", '9',               u"9(",                         0,      false }, // 9 parenleft
    {"AE10", '0',               u"0)",                         0,      false }, // 0 parenright
    {"AE11", vk::OEM_MINUS,     u"-_",                         0,      false }, // minus underscore
    {"AE12", vk::OEM_PLUS,      u"=+",                         0,      false }, // equal plus
    {"AD01", 'Q',               u"qQ",                         0,      true  }, // q Q
    {"AD02", 'W',               u"wW",                         0,      true  }, // w W
    {"AD03", 'E',               u"eE",                         0,      true  }, // e E
    {"AD04", 'R',               u"rR",                         0,      true  }, // r R
    {"AD05", 'T',               u"tT",                         0,      true  }, // t T
    {"AD06", 'Y',               u"yY",                         0,      true  }, // y Y
    {"AD07", 'U',               u"uU",                         0,      true  }, // u U
    {"AD08", 'I',               u"iI",                         0,      true  }, // i I
    {"AD09", 'O',               u"oO",                         0,      true  }, // o O
    {"AD10", 'P',               u"pP",                         0,      true  }, // p P
    {"AD11", vk::OEM_4,         u"[{",                         0,      false }, // bracketleft braceleft
    {"AD12", vk::OEM_6,         u"]}",                         0,      false }, // bracketright braceright
    {"AC01", 'A',               u"aA",                         0,      true  }, // a A
    {"AC02", 'S',               u"sS",                         0,      true  }, // s S
    {"AC03", 'D',               u"dD",                         0,      true  }, // d D
    {"AC04", 'F',               u"fF",                         0,      true  }, // f F
    {"AC05", 'G',               u"gG",                         0,      true  }, // g G
    {"AC06", 'H',               u"hH",                         0,      true  }, // h H
    {"AC07", 'J',               u"jJ",                         0,      true  }, // j J
    {"AC08", 'K',               u"kK",                         0,      true  }, // k K
    {"AC09", 'L',               u"lL",                         0,      true  }, // l L
    {"AC10", vk::OEM_1,         u";:",                         0,      false }, // semicolon colon
    {"AC11", vk::OEM_7,         u"'\"",                        0,      false }, // apostrophe quotedbl
    {"BKSL", vk::OEM_5,         u"\\|",                        0,      false }, // backslash bar
    {"AB01", 'Z',               u"zZ",                         0,      true  }, // z Z
    {"AB02", 'X',               u"xX",                         0,      true  }, // x X
    {"AB03", 'C',               u"cC",                         0,      true  }, // c C
    {"AB04", 'V',               u"vV",                         0,      true  }, // v V
    {"AB05", 'B',               u"bB",                         0,      true  }, // b B
    {"AB06", 'N',               u"nN",                         0,      true  }, // n N
    {"AB07", 'M',               u"mM",                         0,      true  }, // m M
    {"AB08", vk::OEM_COMMA,     u",<",                         0,      false }, // comma less
    {"AB09", vk::OEM_PERIOD,    u".>",                         0,      false }, // period greater
    {"AB10", vk::OEM_2,         u"/?",                         0,      false }, // slash question
};
const RecordedKey ukKeys[] = {
//   key     virtual key        levels                         dead    Caps   xkb
    {"TLDE", OEM_8,             u"`\u00AC||",                  0,      false }, // grave notsign bar bar
    {"AE01", '1',               u"1!\u00B9\u00A1",             0,      false }, // 1 exclam onesuperior exclamdown
    {"AE02", '2',               u"2\"\u00B2\u215B",            0,      false }, // 2 quotedbl twosuperior oneeighth
    {"AE03", '3',               u"3\u00A3\u00B3\u00A3",        0,      false }, // 3 sterling threesuperior sterling
    {"AE04", '4',               u"4$\u20AC\u00BC",             0,      false }, // 4 dollar EuroSign onequarter
    {"AE05", '5',               u"5%\u00BD\u215C",             0,      false }, // 5 percent onehalf threeeighths
    {"AE06", '6',               u"6^\u00BE\u215D",             0,      false }, // 6 asciicircum threequarters fiveeighths
    {"AE07", '7',               u"7&{\u215E",                  0,      false }, // 7 ampersand braceleft seveneighths
    {"AE08", '8',               u"8*[\u2122",                  0,      false }, // 8 asterisk bracketleft trademark
    {"AE09", '9',               u"9(]\u00B1",                  0,      false }, // 9 parenleft bracketright plusminus
    {"AE10", '0',               u"0)}\u00B0",                  0,      false }, // 0 parenright braceright degree
    {"AE11", vk::OEM_MINUS,     u"-_\\\u00BF",                 0,      false }, // minus underscore backslash questiondown
    {"AE12", vk::OEM_PLUS,      u"=+\u00B8\u02DB",             0xC,    false }, // equal plus dead_cedilla dead_ogonek
    {"AD01", 'Q',               u"qQ@\u03A9",                  0,      true  }, // q Q at Greek_OMEGA
    {"AD02", 'W',               u"wW\u017F\u00A7",             0,      true  }, // w W U017F section
    {"AD03", 'E',               u"eEeE",                       0,      true  }, // e E e E
    {"AD04", 'R',               u"rR\u00B6\u00AE",             0,      true  }, // r R paragraph registered
    {"AD05", 'T',               u"tT\u0167\u0166",             0,      true  }, // t T tslash Tslash
    {"AD06", 'Y',               u"yY\u2190\u00A5",             0,      true  }, // y Y leftarrow yen
    {"AD07", 'U',               u"uU\u2193\u2191",             0,      true  }, // u U downarrow uparrow
    {"AD08", 'I',               u"iI\u2192\u0131",             0,      true  }, // i I rightarrow idotless
    {"AD09", 'O',               u"oO\u00F8\u00D8",             0,      true  }, // o O oslash Ooblique
    {"AD10", 'P',               u"pP\u00FE\u00DE",             0,      true  }, // p P thorn THORN
    {"AD11", vk::OEM_4,         u"[{\u00A8\u02DA",             0xC,    false }, // bracketleft braceleft dead_diaeresis dead_abovering
    {"AD12", vk::OEM_6,         u"]}~\u00AF",                  0xC,    false }, // bracketright braceright dead_tilde dead_macron
    {"AC01", 'A',               u"aA\u00E6\u00C6",             0,      true  }, // a A ae AE
    {"AC02", 'S',               u"sS\u00DF\u1E9E",             0,      true  }, // s S ssharp U1E9E
    {"AC03", 'D',               u"dD\u00F0\u00D0",             0,      true  }, // d D eth ETH
    {"AC04", 'F',               u"fF\u0111\u00AA",             0,      true  }, // f F dstroke ordfeminine
    {"AC05", 'G',               u"gG\u014B\u014A",             0,      true  }, // g G eng ENG
    {"AC06", 'H',               u"hH\u0127\u0126",             0,      true  }, // h H hstroke Hstroke
    {"AC07", 'J',               u"jJ\u0309\u031B",             0xC,    true  }, // j J dead_hook dead_horn
    {"AC08", 'K',               u"kK\u0138&",                  0,      true  }, // k K kra ampersand
    {"AC09", 'L',               u"lL\u0142\u0141",             0,      true  }, // l L lstroke Lstroke
    {"AC10", vk::OEM_1,         u";:\u00B4\u02DD",             0xC,    false }, // semicolon colon dead_acute dead_doubleacute
    {"AC11", vk::OEM_3,         u"'@^\u02C7",                  0xC,    false }, // apostrophe at dead_circumflex dead_caron
    {"BKSL", vk::OEM_7,         u"#~`\u02D8",                  0xC,    false }, // numbersign asciitilde dead_grave dead_breve
    {"AB01", 'Z',               u"zZ\u00AB<",                  0,      true  }, // z Z guillemotleft less
    {"AB02", 'X',               u"xX\u00BB>",                  0,      true  }, // x X guillemotright greater
    {"AB03", 'C',               u"cC\u00A2\u00A9",             0,      true  }, // c C cent copyright
    {"AB04", 'V',               u"vV\u201E\u201A",             0,      true  }, // v V doublelowquotemark singlelowquotemark
    {"AB05", 'B',               u"bB\u201C\u2018",             0,      true  }, // b B leftdoublequotemark leftsinglequotemark
    {"AB06", 'N',               u"nN\u201D\u2019",             0,      true  }, // n N rightdoublequotemark rightsinglequotemark
    {"AB07", 'M',               u"mM\u00B5\u00BA",             0,      true  }, // m M mu masculine
    {"AB08", vk::OEM_COMMA,     u",<\u2022\u00D7",             0,      false }, // comma less U2022 multiply
    {"AB09", vk::OEM_PERIOD,    u".>\u00B7\u00F7",             0,      false }, // period greater periodcentered division
    {"AB10", vk::OEM_2,         u"/?\u0323\u02D9",             0xC,    false }, // slash question dead_belowdot dead_abovedot
    {"LSGT", vk::OEM_5,         u"\\||\u00A6",                 0,      false }, // backslash bar bar brokenbar
};
const RecordedKey germanKeys[] = {
//   key     virtual key        levels                         dead    Caps   xkb
    {"TLDE", vk::OEM_5,         u"^\u00B0\u2032\u2033",        0x1,    false }, // dead_circumflex degree U2032 U2033
    {"AE01", '1',               u"1!\u00B9\u00A1",             0,      false }, // 1 exclam onesuperior exclamdown
    {"AE02", '2',               u"2\"\u00B2\u215B",            0,      false }, // 2 quotedbl twosuperior oneeighth
    {"AE03", '3',               u"3\u00A7\u00B3\u00A3",        0,      false }, // 3 section threesuperior sterling
    {"AE04", '4',               u"4$\u00BC\u00A4",             0,      false }, // 4 dollar onequarter currency
    {"AE05", '5',               u"5%\u00BD\u215C",             0,      false }, // 5 percent onehalf threeeighths
    {"AE06", '6',               u"6&\u00AC\u215D",             0,      false }, // 6 ampersand notsign fiveeighths
    {"AE07", '7',               u"7/{\u215E",                  0,      false }, // 7 slash braceleft seveneighths
    {"AE08", '8',               u"8([\u2122",                  0,      false }, // 8 parenleft bracketleft trademark
    {"AE09", '9',               u"9)]\u00B1",                  0,      false }, // 9 parenright bracketright plusminus
    {"AE10", '0',               u"0=}\u00B0",                  0,      false }, // 0 equal braceright degree
    {"AE11", vk::OEM_4,         u"\u00DF?\\\u00BF",            0,      false }, // ssharp question backslash questiondown
    {"AE12", vk::OEM_6,         u"\u00B4`\u00B8\u02DB",        0xF,    false }, // dead_acute dead_grave dead_cedilla dead_ogonek
    {"AD01", 'Q',               u"qQ@\u03A9",                  0,      true  }, // q Q at Greek_OMEGA
    {"AD02", 'W',               u"wW\u017F\u00A7",             0,      true  }, // w W U017F section
    {"AD03", 'E',               u"eE\u20AC\u20AC",             0,      true  }, // e E EuroSign EuroSign
    {"AD04", 'R',               u"rR\u00B6\u00AE",             0,      true  }, // r R paragraph registered
    {"AD05", 'T',               u"tT\u0167\u0166",             0,      true  }, // t T tslash Tslash
    {"AD06", 'Z',               u"zZ\u2190\u00A5",             0,      true  }, // z Z leftarrow yen
    {"AD07", 'U',               u"uU\u2193\u2191",             0,      true  }, // u U downarrow uparrow
    {"AD08", 'I',               u"iI\u2192\u0131",             0,      true  }, // i I rightarrow idotless
    {"AD09", 'O',               u"oO\u00F8\u00D8",             0,      true  }, // o O oslash Ooblique
    {"AD10", 'P',               u"pP\u00FE\u00DE",             0,      true  }, // p P thorn THORN
    {"AD11", vk::OEM_1,         u"\u00FC\u00DC\u00A8\u02DA",   0xC,    true  }, // udiaeresis Udiaeresis dead_diaeresis dead_abovering
    {"AD12", vk::OEM_PLUS,      u"+*~\u00AF",                  0,      false }, // plus asterisk asciitilde macron
    {"AC01", 'A',               u"aA\u00E6\u00C6",             0,      true  }, // a A ae AE
    {"AC02", 'S',               u"sS\u017F\u1E9E",             0,      true  }, // s S U017F U1E9E
    {"AC03", 'D',               u"dD\u00F0\u00D0",             0,      true  }, // d D eth ETH
    {"AC04", 'F',               u"fF\u0111\u00AA",             0,      true  }, // f F dstroke ordfeminine
    {"AC05", 'G',               u"gG\u014B\u014A",             0,      true  }, // g G eng ENG
    {"AC06", 'H',               u"hH\u0127\u0126",             0,      true  }, // h H hstroke Hstroke
    {"AC07", 'J',               u"jJ\u0323\u02D9",             0xC,    true  }, // j J dead_belowdot dead_abovedot
    {"AC08", 'K',               u"kK\u0138&",                  0,      true  }, // k K kra ampersand
    {"AC09", 'L',               u"lL\u0142\u0141",             0,      true  }, // l L lstroke Lstroke
    {"AC10", vk::OEM_3,         u"\u00F6\u00D6\u02DD\u0323",   0xC,    true  }, // odiaeresis Odiaeresis dead_doubleacute dead_belowdot
    {"AC11", vk::OEM_7,         u"\u00E4\u00C4^\u02C7",        0xC,    true  }, // adiaeresis Adiaeresis dead_circumflex dead_caron
    {"BKSL", vk::OEM_2,         u"#'\u2019\u02D8",             0x8,    false }, // numbersign apostrophe rightsinglequotemark dead_breve
    {"AB01", 'Y',               u"yY\u00BB\u203A",             0,      true  }, // y Y guillemotright U203A
    {"AB02", 'X',               u"xX\u00AB\u2039",             0,      true  }, // x X guillemotleft U2039
    {"AB03", 'C',               u"cC\u00A2\u00A9",             0,      true  }, // c C cent copyright
    {"AB04", 'V',               u"vV\u201E\u201A",             0,      true  }, // v V doublelowquotemark singlelowquotemark
    {"AB05", 'B',               u"bB\u201C\u2018",             0,      true  }, // b B leftdoublequotemark leftsinglequotemark
    {"AB06", 'N',               u"nN\u201D\u2019",             0,      true  }, // n N rightdoublequotemark rightsinglequotemark
    {"AB07", 'M',               u"mM\u00B5\u00BA",             0,      true  }, // m M mu masculine
    {"AB08", vk::OEM_COMMA,     u",;\u00B7\u00D7",             0,      false }, // comma semicolon periodcentered multiply
    {"AB09", vk::OEM_PERIOD,    u".:\u2026\u00F7",             0,      false }, // period colon U2026 division
    {"AB10", vk::OEM_MINUS,     u"-_\u2013\u2014",             0,      false }, // minus underscore endash emdash
    {"LSGT", OEM_102,           u"<>|\u0331",                  0x8,    false }, // less greater bar dead_belowmacron
};
const RecordedKey frenchKeys[] = {
//   key     virtual key        levels                         dead    Caps   xkb
    {"TLDE", vk::OEM_7,         u"\u00B2~\u00AC\u00AC",        0,      false }, // twosuperior asciitilde notsign notsign
    {"AE01", '1',               u"&1\u00B9\u00A1",             0,      true  }, // ampersand 1 onesuperior exclamdown
    {"AE02", '2',               u"\u00E92~\u215B",             0,      true  }, // eacute 2 asciitilde oneeighth
    {"AE03", '3',               u"\"3#\u00A3",                 0,      true  }, // quotedbl 3 numbersign sterling
    {"AE04", '4',               u"'4{$",                       0,      true  }, // apostrophe 4 braceleft dollar
    {"AE05", '5',               u"(5[\u215C",                  0,      true  }, // parenleft 5 bracketleft threeeighths
    {"AE06", '6',               u"-6|\u215D",                  0,      true  }, // minus 6 bar fiveeighths
    {"AE07", '7',               u"\u00E87`\u215E",             0,      true  }, // egrave 7 grave seveneighths
    {"AE08", '8',               u"_8\\\u2122",                 0,      true  }, // underscore 8 backslash trademark
    {"AE09", '9',               u"\u00E79^\u00B1",             0,      true  }, // ccedilla 9 asciicircum plusminus
    {"AE10", '0',               u"\u00E00@\u00B0",             0,      true  }, // agrave 0 at degree
    {"AE11", vk::OEM_4,         u")\u00B0]\u00BF",             0,      false }, // parenright degree bracketright questiondown
    {"AE12", vk::OEM_PLUS,      u"=+}\u02DB",                  0x8,    false }, // equal plus braceright dead_ogonek
    {"AD01", 'A',               u"aA\u00E6\u00C6",             0,      true  }, // a A ae AE
    {"AD02", 'Z',               u"zZ\u00AB<",                  0,      true  }, // z Z guillemotleft less
    {"AD03", 'E',               u"eE\u20AC\u00A2",             0,      true  }, // e E EuroSign cent
    {"AD04", 'R',               u"rR\u00B6\u00AE",             0,      true  }, // r R paragraph registered
    {"AD05", 'T',               u"tT\u0167\u0166",             0,      true  }, // t T tslash Tslash
    {"AD06", 'Y',               u"yY\u2190\u00A5",             0,      true  }, // y Y leftarrow yen
    {"AD07", 'U',               u"uU\u2193\u2191",             0,      true  }, // u U downarrow uparrow
    {"AD08", 'I',               u"iI\u2192\u0131",             0,      true  }, // i I rightarrow idotless
    {"AD09", 'O',               u"oO\u00F8\u00D8",             0,      true  }, // o O oslash Ooblique
    {"AD10", 'P',               u"pP\u00FE\u00DE",             0,      true  }, // p P thorn THORN
    {"AD11", vk::OEM_6,         u"^\u00A8\u00A8\u02DA",        0xF,    false }, // dead_circumflex dead_diaeresis dead_diaeresis dead_abovering
    {"AD12", vk::OEM_1,         u"$\u00A3\u00A4\u00AF",        0x8,    false }, // dollar sterling currency dead_macron
    {"AC01", 'Q',               u"qQ@\u03A9",                  0,      true  }, // q Q at Greek_OMEGA
    {"AC02", 'S',               u"sS\u00DF\u1E9E",             0,      true  }, // s S ssharp U1E9E
    {"AC03", 'D',               u"dD\u00F0\u00D0",             0,      true  }, // d D eth ETH
    {"AC04", 'F',               u"fF\u0111\u00AA",             0,      true  }, // f F dstroke ordfeminine
    {"AC05", 'G',               u"gG\u014B\u014A",             0,      true  }, // g G eng ENG
    {"AC06", 'H',               u"hH\u0127\u0126",             0,      true  }, // h H hstroke Hstroke
    {"AC07", 'J',               u"jJ\u0309\u031B",             0xC,    true  }, // j J dead_hook dead_horn
    {"AC08", 'K',               u"kK\u0138&",                  0,      true  }, // k K kra ampersand
    {"AC09", 'L',               u"lL\u0142\u0141",             0,      true  }, // l L lstroke Lstroke
    {"AC10", 'M',               u"mM\u00B5\u00BA",             0,      true  }, // m M mu masculine
    {"AC11", vk::OEM_3,         u"\u00F9%^\u02C7",             0xC,    false }, // ugrave percent dead_circumflex dead_caron
    {"BKSL", vk::OEM_5,         u"*\u00B5`\u02D8",             0xC,    false }, // asterisk mu dead_grave dead_breve
    {"AB01", 'W',               u"wW\u0142\u0141",             0,      true  }, // w W lstroke Lstroke
    {"AB02", 'X',               u"xX\u00BB>",                  0,      true  }, // x X guillemotright greater
    {"AB03", 'C',               u"cC\u00A2\u00A9",             0,      true  }, // c C cent copyright
    {"AB04", 'V',               u"vV\u201E\u201A",             0,      true  }, // v V doublelowquotemark singlelowquotemark
    {"AB05", 'B',               u"bB\u201C\u2018",             0,      true  }, // b B leftdoublequotemark leftsinglequotemark
    {"AB06", 'N',               u"nN\u201D\u2019",             0,      true  }, // n N rightdoublequotemark rightsinglequotemark
    {"AB07", vk::OEM_COMMA,     u",?\u00B4\u02DD",             0xC,    false }, // comma question dead_acute dead_doubleacute
    {"AB08", vk::OEM_PERIOD,    u";.\u2022\u00D7",             0,      false }, // semicolon period U2022 multiply
    {"AB09", vk::OEM_2,         u":/\u00B7\u00F7",             0,      false }, // colon slash periodcentered division
    {"AB10", OEM_8,             u"!\u00A7\u0323\u02D9",        0xC,    false }, // exclam section dead_belowdot dead_abovedot
    {"LSGT", OEM_102,           u"<>|\u00A6",                  0,      false }, // less greater bar brokenbar
};
// clang-format on

int levelCount(const RecordedKey& k) { return int(std::char_traits<char16_t>::length(k.levels)); }

} // namespace

#define RECORDED(name, keys) {name, keys, int(sizeof keys / sizeof keys[0])}
const RecordedLayout usLayout = RECORDED("US", usKeys);
const RecordedLayout ukLayout = RECORDED("UK", ukKeys);
const RecordedLayout germanLayout = RECORDED("German", germanKeys);
const RecordedLayout frenchLayout = RECORDED("French", frenchKeys);
#undef RECORDED

plat::LayoutKey recordedLayoutKey(const RecordedLayout& layout, char16_t c) {
    plat::LayoutKey k;
    if (c == u' ') {
        k.scan = int16_t(vk::SPACE);
        return k;
    }
    for (int level = 0; level < LEVELS; ++level) {
        for (int i = 0; i < layout.keyCount; ++i) {
            const RecordedKey& key = layout.keys[i];
            if (level >= levelCount(key) || key.levels[level] != c) continue;
            k.scan = int16_t(levelShifts[level] << 8 | key.vk);
            k.dead = (key.deadLevels >> level) & 1;
            k.capsLockShifts = key.capsLock;
            return k;
        }
    }
    return k;
}

std::u16string typedUnderLayout(const RecordedLayout& layout, const std::vector<plat::KeyEvent>& events,
                                bool capsLockAtStart) {
    std::u16string out;
    bool shift = false, ctrl = false, alt = false, caps = capsLockAtStart;
    for (const plat::KeyEvent& e : events) {
        const bool down = !(e.flags & plat::KEY_UP);
        if (e.flags & plat::KEY_UNICODE) {
            if (down) out += char16_t(e.scan);
            continue;
        }
        switch (e.vk) {
        case vk::SHIFT: shift = down; continue;
        case vk::CONTROL: ctrl = down; continue;
        case vk::MENU: alt = down; continue;
        case vk::CAPITAL:
            if (down) caps = !caps;
            continue;
        default: break;
        }
        if (!down) continue;
        if (e.vk == vk::SPACE) {
            out += u' ';
            continue;
        }
        for (int i = 0; i < layout.keyCount; ++i) {
            const RecordedKey& key = layout.keys[i];
            if (key.vk != e.vk) continue;
            const bool shifted = shift != (caps && key.capsLock);
            int level = (ctrl && alt ? 2 : 0) + (shifted ? 1 : 0);
            if ((ctrl || alt) && !(ctrl && alt)) break; // a shortcut types nothing
            if (level < levelCount(key)) out += (key.deadLevels >> level) & 1 ? u'\uFFFD' : key.levels[level];
            break;
        }
    }
    return out;
}
