#!/usr/bin/env python3
"""Writes data/emoji.bin: the emoji panel's entries in tab order, their
UTF-16 text, short names and search terms in Indonesian and English.

    build.py UNPACKED_DIR OUT_FILE

UNPACKED_DIR holds the unpacked npm tarballs (see build.sh): emojibase-data
gives the emoji, their Unicode groups, order, presentation and skin-tone
forms; cldr-annotations-full and cldr-annotations-derived-full give each
one's short name ("tts") and keywords. The kaomoji and the text symbols'
choice are the project's own (below); the symbols' names come from CLDR too.

The file, little-endian (read by emoji/emojidata.cpp, which checks every
offset against the file's size):

    header   "QPEM", u32 version 1, u32 entries, u32 units, u32 terms,
             u32 postings, u32 tabs, u32 0
    tabs     per tab: u16 first entry, u16 count (tab 0, recently used, is empty)
    entries  per entry, 20 bytes: u32 text, u32 English name, u32 Indonesian
             name (offsets into units), u8 text length, u8 English length,
             u8 Indonesian length, u8 tone mask (bit i: a skin tone goes after
             code point i), u8 tab, u8 flags (1: painted with the keyboard's
             font), u16 rank (how common: lower first)
    terms    per term, 12 bytes, sorted by their units: u32 text, u16 length,
             u16 postings, u32 first posting
    postings per posting, 4 bytes: u16 entry, u8 language (0 id, 1 en), u8 kind
             (0 the whole short name, 1 a whole keyword, 2 the short name's
             first word, 3 any other word of a name or keyword)
    units    UTF-16 code units
"""

import json
import os
import struct
import sys
import unicodedata

GROUP_TABS = {0: 1, 1: 2, 3: 3, 4: 4, 5: 5, 6: 6, 7: 7, 8: 8, 9: 9}  # emojibase group -> tab
TAB_KAOMOJI = 10
TAB_SYMBOLS = 11
TAB_COUNT = 12
FLAG_TEXT_STYLE = 1
TONES = [0x1F3FB, 0x1F3FC, 0x1F3FD, 0x1F3FE, 0x1F3FF]

# The emoji people type most in chat, most common first: their rank orders
# equal search results and picks the emoji a suggestion offers for a keyword.
COMMON = """
😂 ❤️ 😊 🤣 👍 😭 🙏 😘 🥰 😍 🔥 😁 🎉 💕 🥺 😅 ☺️ 🤦 ♥️ 🤷 🙄 😆 🤗 😉 🎂 🤔
👏 🙂 😳 🥳 😎 👌 💜 😔 💪 ✨ 💖 👀 😋 😏 😢 👉 💗 😩 💯 🌹 💞 🎈 💙 😃 😡 💐
😜 🙈 🤞 😄 🤤 🙌 🤪 ❣️ 😀 💋 💀 👇 💔 😌 💓 🤩 🙃 😬 😱 😴 🤭 😐 🌞 😒 😇 🌸
😈 🎶 ✌️ 🎊 🥵 😞 💚 ☀️ 🖤 💰 😚 👑 🎁 💥 🙋 ☹️ 😑 🥴 👈 💩 ✅ 👋 🤝 😷 😤
""".split()

# Kaomoji: text (no spaces, the recent list's separator), English name,
# Indonesian name, English keywords, Indonesian keywords.
KAOMOJI = [
    ("(^_^)", "happy", "senang", "smile happy", "senyum senang"),
    ("(^o^)", "cheerful", "gembira", "laugh joy", "tertawa gembira"),
    ("\\(^o^)/", "hooray", "hore", "cheer yay", "hore horee"),
    ("(^_^)v", "peace", "damai", "victory peace", "damai menang"),
    ("(*^_^*)", "blushing", "tersipu", "blush shy", "malu tersipu"),
    ("(^_-)", "wink", "kedip", "wink", "kedip"),
    ("(^3^)", "kiss", "cium", "kiss love", "cium cinta"),
    ("(>_<)", "frustrated", "kesal", "annoyed ouch", "kesal aduh"),
    ("(T_T)", "crying", "menangis", "cry sad", "nangis sedih"),
    ("(;_;)", "tearful", "berkaca-kaca", "sad tears", "sedih air mata"),
    ("(o_O)", "confused", "bingung", "what surprised", "bingung heran"),
    ("(-_-)", "unamused", "jengkel", "bored annoyed", "bosan jengkel"),
    ("(-_-)zzz", "sleepy", "mengantuk", "sleep tired", "tidur ngantuk"),
    ("(^_^;)", "nervous", "gugup", "sweat awkward", "gugup canggung"),
    ("(*_*)", "amazed", "kagum", "wow starstruck", "wow kagum"),
    ("(x_x)", "knocked out", "pingsan", "dead tired", "capek lelah"),
    ("(=^.^=)", "cat", "kucing", "cat meow", "kucing meong"),
    ("m(__)m", "bow", "membungkuk", "sorry thanks please", "maaf terima kasih mohon"),
    ("(\u00AC_\u00AC)", "suspicious", "curiga", "doubt side eye", "curiga lirik"),
    ("(\u2022\u203F\u2022)", "smiling", "tersenyum", "smile cute", "senyum imut"),
    ("(\u25D5\u203F\u25D5)", "sweet smile", "senyum manis", "smile cute happy", "senyum manis imut"),
    ("\u266A(^_^)\u266A", "singing", "bernyanyi", "sing music", "nyanyi lagu"),
    ("\u00AF\\_(\u30C4)_/\u00AF", "shrug", "angkat bahu", "whatever dunno", "entah tidak tahu"),
    ("(\u256F\u00B0\u25A1\u00B0)\u256F\uFE35\u253B\u2501\u253B", "table flip", "banting meja", "angry rage flip", "marah kesal"),
    ("\u0295\u2022\u1D25\u2022\u0294", "bear", "beruang", "bear cute", "beruang imut"),
    ("(\u0CA0_\u0CA0)", "disapproval", "tidak setuju", "stare disapprove", "tatap tidak setuju"),
]

# The text symbols tab: arrows, mathematics, currency, punctuation.
SYMBOLS = (
    "\u2190\u2191\u2192\u2193\u2194\u2195\u2196\u2197\u2198\u2199\u21D0\u21D2\u21D4\u21A9\u21AA\u21BA\u21BB"
    "+\u2212\u00D7\u00F7\u00B1=\u2260\u2248\u2264\u2265\u221E\u221A\u2211\u220F\u222B\u2202\u2206\u03C0\u00B5\u00B0\u2030%"
    "\u00BD\u00BC\u00BE\u00B9\u00B2\u00B3\u2032\u2033"
    "$\u20AC\u00A3\u00A5\u00A2\u20B9\u20A9\u20BD\u20BA\u0E3F\u20AB\u20B1\u20BF\u00A4"
    "\u00AB\u00BB\u2039\u203A\u201C\u201D\u2018\u2019\u201E\u2014\u2013\u2026\u2022\u00B7\u00B6\u00A7\u00A9\u00AE\u2122"
    "\u2020\u2021\u00A1\u00BF\u203D\u2116\u2605\u2606\u2713\u2717\u2660\u2663\u2665\u2666"
)


def load_annotations(root, lang):
    full = json.load(open(os.path.join(root, "cldr-annotations-full/package/annotations", lang, "annotations.json"),
                          encoding="utf-8"))["annotations"]["annotations"]
    derived = json.load(open(os.path.join(root, "cldr-annotations-derived-full/package/annotationsDerived", lang,
                                          "annotations.json"), encoding="utf-8"))["annotationsDerived"]["annotations"]
    merged = dict(derived)
    merged.update(full)
    return merged


def annotation(ann, text):
    for key in (text, text.replace("\uFE0F", "")):
        if key in ann:
            return ann[key]
    return None


def fold(word):
    """Lower case, accents off: the letters the search's keys type."""
    w = unicodedata.normalize("NFKD", word.lower())
    return "".join(c for c in w if not unicodedata.combining(c))


def words(text):
    out, cur = [], ""
    for c in fold(text):
        if c.isascii() and c.isalnum():
            cur += c
        else:
            if cur:
                out.append(cur)
            cur = ""
    if cur:
        out.append(cur)
    return out


def units(s):
    b = s.encode("utf-16-le")
    return list(struct.unpack("<%dH" % (len(b) // 2), b))


def from_hex(hexcode):
    return "".join(chr(int(h, 16)) for h in hexcode.split("-"))


def apply_tone(text, mask, tone):
    """The runtime's rule (emoji/emojidata.cpp): the tone goes after each
    marked code point, in place of a presentation selector right after it."""
    cps = [ord(c) for c in text]
    out = []
    i = 0
    while i < len(cps):
        out.append(cps[i])
        if mask >> i & 1:
            out.append(tone)
            if i + 1 < len(cps) and cps[i + 1] == 0xFE0F:
                i += 1
        i += 1
    return "".join(chr(c) for c in out)


def tone_mask(base, skins):
    """The code points a tone follows, checked against every one-tone form."""
    one_tone = [s for s in skins if isinstance(s.get("tone"), int)]
    if len(one_tone) != 5:
        return 0
    cps = [ord(c) for c in base]
    toned = [ord(c) for c in from_hex(one_tone[0]["hexcode"])]
    mask, j = 0, -1
    for c in toned:
        if c in TONES:
            if j < 0:
                return 0
            mask |= 1 << j
            continue
        j += 1
        while j < len(cps) and cps[j] != c:
            j += 1  # a presentation selector the tone took the place of
        if j >= len(cps):
            return 0
    if mask == 0 or mask >= 256:
        return 0
    if all(apply_tone(base, mask, TONES[t["tone"] - 1]) == from_hex(t["hexcode"]) for t in one_tone):
        return mask
    return 0


def main():
    src, out = sys.argv[1], sys.argv[2]
    data = json.load(open(os.path.join(src, "emojibase-data/package/en/data.json"), encoding="utf-8"))
    ann = {"id": load_annotations(src, "id"), "en": load_annotations(src, "en")}
    rank_of = {}
    for i, e in enumerate(COMMON):
        rank_of.setdefault(e.replace("\uFE0F", ""), i)

    entries = []  # dicts: text, en, id, en_kw, id_kw, mask, tab, flags, rank
    dropped_tones = 0
    for e in sorted((e for e in data if e.get("group") in GROUP_TABS), key=lambda e: e["order"]):
        text = from_hex(e["hexcode"])
        # A lone code point shown as text by default needs the emoji selector.
        if len(text) == 1 and e.get("type") == 0:
            text += "\uFE0F"
        names = {}
        for lang in ("id", "en"):
            a = annotation(ann[lang], text)
            names[lang] = (a["tts"][0] if a and a.get("tts") else None, a.get("default", []) if a else [])
        en_name = names["en"][0] or e["label"]
        id_name = names["id"][0] or en_name
        mask = tone_mask(text, e.get("skins", [])) if e.get("skins") else 0
        if e.get("skins") and not mask:
            dropped_tones += 1
        entries.append(dict(text=text, en=en_name, id=id_name, en_kw=names["en"][1] + e.get("tags", []),
                            id_kw=names["id"][1], mask=mask, tab=GROUP_TABS[e["group"]], flags=0,
                            rank=rank_of.get(text.replace("\uFE0F", ""), 1000)))
    for text, en, idn, en_kw, id_kw in KAOMOJI:
        entries.append(dict(text=text, en=en, id=idn, en_kw=en_kw.split(), id_kw=id_kw.split(), mask=0,
                            tab=TAB_KAOMOJI, flags=FLAG_TEXT_STYLE, rank=1000))
    missing = []
    for c in SYMBOLS:
        a_en, a_id = annotation(ann["en"], c), annotation(ann["id"], c)
        en = a_en["tts"][0] if a_en and a_en.get("tts") else None
        if not en:
            missing.append(c)
            en = unicodedata.name(c).lower()
        idn = a_id["tts"][0] if a_id and a_id.get("tts") else en
        entries.append(dict(text=c, en=en, id=idn, en_kw=a_en.get("default", []) if a_en else [],
                            id_kw=a_id.get("default", []) if a_id else [], mask=0, tab=TAB_SYMBOLS,
                            flags=FLAG_TEXT_STYLE, rank=1000))
    entries.sort(key=lambda e: e["tab"])  # stable: each tab keeps its order

    pool = []
    offsets = {}

    def put(s):
        if s not in offsets:
            offsets[s] = len(pool)
            pool.extend(units(s))
        return offsets[s]

    postings = {}  # term -> {(entry, lang): kind}
    for i, e in enumerate(entries):
        for lang, name, kws in (("id", e["id"], e["id_kw"]), ("en", e["en"], e["en_kw"])):
            li = 0 if lang == "id" else 1
            found = {}

            def note(term, kind):
                if len(term) < 2:
                    return
                if term not in found or kind < found[term]:
                    found[term] = kind
            nw = words(name)
            if len(nw) == 1:
                note(nw[0], 0)
            for j, w in enumerate(nw):
                note(w, 2 if j == 0 else 3)
            for kw in kws:
                kww = words(kw)
                if len(kww) == 1:
                    note(kww[0], 1)
                for w in kww:
                    note(w, 3)
            for term, kind in found.items():
                postings.setdefault(term, {})[(i, li)] = kind

    terms = sorted(postings, key=lambda t: units(t))
    term_records, posting_records = [], []
    for t in terms:
        first = len(posting_records)
        for (entry, lang), kind in sorted(postings[t].items()):
            posting_records.append(struct.pack("<HBB", entry, lang, kind))
        term_records.append((put(t), len(units(t)), len(posting_records) - first, first))

    entry_records = []
    for e in entries:
        t, en, idn = e["text"], e["en"], e["id"]
        assert len(units(t)) < 256 and len(units(en)) < 256 and len(units(idn)) < 256
        entry_records.append(struct.pack("<IIIBBBBBBH", put(t), put(en), put(idn), len(units(t)), len(units(en)),
                                         len(units(idn)), e["mask"], e["tab"], e["flags"], e["rank"]))
    tabs = []
    for tab in range(TAB_COUNT):
        idx = [i for i, e in enumerate(entries) if e["tab"] == tab]
        tabs.append(struct.pack("<HH", idx[0] if idx else 0, len(idx)))

    blob = b"QPEM" + struct.pack("<IIIIIII", 1, len(entries), len(pool), len(term_records), len(posting_records),
                                 TAB_COUNT, 0)
    blob += b"".join(tabs) + b"".join(entry_records)
    blob += b"".join(struct.pack("<IHHI", *r) for r in term_records)
    blob += b"".join(posting_records)
    blob += struct.pack("<%dH" % len(pool), *pool)
    with open(out, "wb") as f:
        f.write(blob)
    print("emoji.bin: %d entries (%d emoji, %d kaomoji, %d symbols), %d terms, %d postings, %d bytes; "
          "%d with skins not toned by the rule; symbols without a CLDR name: %s"
          % (len(entries), sum(1 for e in entries if e["tab"] < TAB_KAOMOJI), len(KAOMOJI), len(SYMBOLS),
             len(term_records), len(posting_records), len(blob), dropped_tones, "".join(missing) or "none"))


if __name__ == "__main__":
    main()
